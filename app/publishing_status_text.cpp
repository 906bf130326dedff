/*
 * Counts the connected streams for the LIVE figure and builds one tooltip line per stream from its
 * caption, shown address and state, with the waiting lines ahead of the connected ones, then masks
 * the password in them.
 */
#include "app/publishing_status_text.h"

#include "recording/publish_address.h"

PublishingStatus PublishingStatusText(const std::vector<PublishingPort::State>& streams,
                                      const std::string& password) {
  size_t connected = 0;
  std::string waiting;
  std::string sending;
  for (const PublishingPort::State& stream : streams) {
    const std::string line = stream.Caption + " to " + stream.ShownAddress;
    if (stream.Connected) {
      ++connected;
      sending += "\n" + line + ": connected";
    } else {
      waiting +=
          "\n" + line + ": waiting, " + (stream.Waiting.empty() ? "connecting" : stream.Waiting);
    }
  }
  PublishingStatus status;
  status.Text = "LIVE " + std::to_string(connected) + "/" + std::to_string(streams.size());
  // The waiting ones first: they are what the operator looks for.
  const std::string lines = waiting + sending;
  // Each line starts with a newline, so substr(1) drops the leading one; no streams give an empty
  // tooltip.
  status.ToolTip = MaskPassword(lines.empty() ? std::string() : lines.substr(1), password);
  return status;
}
