#pragma once

#include <string>
#include <vector>

#include "app/publishing_port.h"

// What the status bar shows while publishing: "LIVE 4/4" when every stream is connected,
// else "LIVE 3/4", with a tooltip that names each window, the address it publishes to and,
// for each one waiting, why.
struct PublishingStatus {
  std::string Text;
  std::string ToolTip;

  bool operator==(const PublishingStatus&) const = default;
};

// The streams' own texts are masked already; `password` is masked once more wherever it
// appears, so that no text the program shows can carry it.
PublishingStatus PublishingStatusText(const std::vector<PublishingPort::State>& streams,
                                      const std::string& password);
