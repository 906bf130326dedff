#pragma once

#include <memory>

#include "app/publishing_port.h"
#include "recording/window_encoders.h"

// The publishing the program runs with, sharing the live windows' `encoders` with the
// recording.
std::unique_ptr<PublishingPort> NewPublishingPort(std::shared_ptr<WindowEncoders> encoders);
