#pragma once

#include <memory>

#include "app/publishing_port.h"

// The publishing the program runs with.
std::unique_ptr<PublishingPort> NewPublishingPort();
