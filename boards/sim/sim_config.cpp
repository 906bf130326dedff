/*
 * Turns environment text into the simulated boards' setup and answers the simulated driver's
 * questions about it. Each Parse function splits its text with ForEachPart and checks every
 * number's range with WholeNumber. Any malformed part makes the parser reject the whole value.
 * Read hands each parser and its target field to the settings reader. The query methods read the
 * resulting bitmasks, event list and failure list, and an out-of-range board or channel counts as
 * having nothing configured.
 */
#include "boards/sim/sim_config.h"

#include <utility>

#include "boards/common/environment_settings.h"

using environment_settings::ForEachPart;
using environment_settings::Trimmed;
using environment_settings::WholeNumber;

// Board 1 gets channels 1 and 3 and board 2 gets channels 2 and 5. Boards 3 and 4 have none. Bit 0
// of every entry stays unused because channels count from 1.
SimConfig::SignalMap SimConfig::DefaultSignals() {
  SignalMap signals{};
  signals[0] = (1u << 1) | (1u << 3);
  signals[1] = (1u << 2) | (1u << 5);
  return signals;
}

bool SimConfig::HasSignal(int board, int channel) const {
  // Channel 9 tests bit 9 of the 16-bit entry. An out-of-range board or channel answers false
  // before any array index or shift is made.
  if (board < 1 || board > kMaxBoards || channel < 1 || channel > kChannels) return false;
  return (Signals[static_cast<size_t>(board - 1)] >> channel) & 1u;
}

bool SimConfig::Still(int board, int channel) const {
  // The same bit layout and range check as HasSignal, applied to StillInputs instead of Signals.
  if (board < 1 || board > kMaxBoards || channel < 1 || channel > kChannels) return false;
  return (StillInputs[static_cast<size_t>(board - 1)] >> channel) & 1u;
}

bool SimConfig::Crossing(int board, int channel, int64_t micros) const {
  constexpr int64_t kMicrosPerSecond = 1'000'000;
  // Each event covers a half-open span in microseconds. For example, 1:1@20+4 matches 20,000,000
  // up to but not including 24,000,000. Any one matching event is enough, so overlapping events
  // act as one. The start and length are widened to 64 bits before they are multiplied.
  for (const Event& event : Events)
    if (event.Board == board && event.Channel == channel &&
        micros >= event.StartSeconds * kMicrosPerSecond &&
        micros < (int64_t{event.StartSeconds} + event.Seconds) * kMicrosPerSecond)
      return true;
  return false;
}

int16_t SimConfig::FailureCode(SimOperation operation, int16_t grabber) const {
  // The first listed failure for this operation and grabber wins. 0 means no configured failure,
  // which is why ParseFailures refuses a zero code.
  for (const Failure& failure : Failures)
    if (failure.Operation == operation && failure.Grabber == grabber) return failure.Code;
  return 0;
}

std::optional<int> SimConfig::ParseBoardCount(std::string_view text) {
  // Surrounding spaces are allowed, and 0 boards is accepted.
  return WholeNumber(Trimmed(text), 0, kMaxBoards);
}

std::optional<SimConfig::SignalMap> SimConfig::ParseSignals(std::string_view text) {
  SignalMap signals{};
  // Blank text gives a map with no signals at all, not the defaults.
  if (Trimmed(text).empty()) return signals;
  // Each ';' entry is board:channels, and a board named twice ORs its channels together. For
  // example, "1:1,3;2:2" sets bits 1 and 3 of entry 0 and bit 2 of entry 1.
  const bool wellFormed = ForEachPart(text, ';', [&](std::string_view entry) {
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos) return false;
    const auto board = WholeNumber(Trimmed(entry.substr(0, colon)), 1, kMaxBoards);
    if (!board) return false;
    uint16_t& channels = signals[static_cast<size_t>(*board - 1)];
    return ForEachPart(entry.substr(colon + 1), ',', [&](std::string_view item) {
      const auto channel = WholeNumber(item, 1, kChannels);
      if (channel) channels |= static_cast<uint16_t>(1u << *channel);
      return channel.has_value();
    });
  });
  // One bad entry discards the whole value, including bits that earlier entries already set in the
  // local map.
  if (!wellFormed) return std::nullopt;
  return signals;
}

std::optional<std::vector<SimConfig::Event>> SimConfig::ParseEvents(std::string_view text) {
  // A day is longer than any test or demonstration runs.
  constexpr int kLatestSecond = 86'400;
  std::vector<Event> events;
  if (Trimmed(text).empty()) return events;
  const bool wellFormed = ForEachPart(text, ',', [&](std::string_view entry) {
    const auto colon = entry.find(':');
    const auto at = entry.find('@');
    const auto plus = entry.find('+');
    // The three separators must occur in the order ':', '@', '+'. find takes the first of each, so
    // "1:1@20+4" splits into board 1, channel 1, start 20 and length 4.
    if (colon == std::string_view::npos || at == std::string_view::npos ||
        plus == std::string_view::npos || !(colon < at && at < plus))
      return false;
    const auto board = WholeNumber(Trimmed(entry.substr(0, colon)), 1, kMaxBoards);
    const auto channel =
        WholeNumber(Trimmed(entry.substr(colon + 1, at - colon - 1)), 1, kChannels);
    const auto start = WholeNumber(Trimmed(entry.substr(at + 1, plus - at - 1)), 0, kLatestSecond);
    // A start may be 0, but a length must be at least 1 second, so every event covers some time.
    const auto seconds = WholeNumber(Trimmed(entry.substr(plus + 1)), 1, kLatestSecond);
    if (!board || !channel || !start || !seconds) return false;
    events.push_back({*board, *channel, *start, *seconds});
    return true;
  });
  if (!wellFormed) return std::nullopt;
  return events;
}

std::optional<std::vector<SimConfig::Failure>> SimConfig::ParseFailures(std::string_view text) {
  std::vector<Failure> failures;
  if (Trimmed(text).empty()) return failures;
  const bool wellFormed = ForEachPart(text, ';', [&](std::string_view entry) {
    const auto first = entry.find(':');
    // The first and last colons bound the grabber number, so an entry with a single colon is
    // refused. Any colons in between stay in the grabber text, which must still parse as a number
    // from 1 up.
    const auto second = entry.rfind(':');
    if (first == std::string_view::npos || first == second) return false;
    const auto operation = SimOperationNamed(Trimmed(entry.substr(0, first)));
    const auto grabber =
        WholeNumber(Trimmed(entry.substr(first + 1, second - first - 1)), 1, INT16_MAX);
    const auto code = WholeNumber(Trimmed(entry.substr(second + 1)), INT16_MIN, INT16_MAX);
    // A zero code is refused because FailureCode uses 0 to mean that nothing fails.
    if (!operation || !grabber || !code || *code == 0) return false;
    failures.push_back({*operation, static_cast<int16_t>(*grabber), static_cast<int16_t>(*code)});
    return true;
  });
  if (!wellFormed) return std::nullopt;
  return failures;
}

SimConfig SimConfig::Read(const char* (*lookup)(const char* name), std::ostream& errors) {
  SimConfig config;
  const environment_settings::SettingsReader settings(lookup, errors,
                                                      "libmorvane (simulated boards)");
  // The settings are read in this order. A rejected value is reported with the format text beside
  // it, and the field keeps the value it was initialised with.
  settings.Read("MORVANE_SIM_BOARDS", ParseBoardCount, config.BoardCount,
                "a number of boards, 0 to 4");
  settings.Read("MORVANE_SIM_SIGNALS", ParseSignals, config.Signals,
                "board:channel,channel;... with boards 1 to 4 and channels 1 to 9, e.g. 1:1,3;2:2");
  settings.Read("MORVANE_SIM_STILL", ParseSignals, config.StillInputs,
                "board:channel,channel;... with boards 1 to 4 and channels 1 to 9, e.g. 1:1,3;2:2");
  settings.Read("MORVANE_SIM_EVENTS", ParseEvents, config.Events,
                "board:channel@second+seconds,... e.g. 1:1@20+4,2:2@60+3");
  settings.Read("MORVANE_SIM_FAIL", ParseFailures, config.Failures,
                "Operation:grabber:code;... with a non-zero code, e.g. Set_Image:3:5");
  return config;
}
