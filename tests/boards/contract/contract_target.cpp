/*
 * Reads the driver contract suite's target from the environment once, starting from the defaults
 * in the struct and the compiled-in library path. Count parses a variable only if the whole string
 * is an integer within an inclusive range. A malformed variable keeps its default and adds a
 * message to Error, which fails every test in SetUp. FromEnvironment keeps the result in a
 * function-local static, so changes to the environment after the first call are not seen.
 */
#include "tests/boards/contract/contract_target.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace {

// from_chars must consume the whole text, so "3x" or "3 " is rejected, and so is an empty string.
// Both low and high are inclusive.
std::optional<int> Count(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

ContractTarget Read() {
  ContractTarget target;
  target.Library = MORVANE_LIBRARY_PATH;
  if (const char* library = std::getenv("MORVANE_CONTRACT_LIBRARY")) target.Library = library;
  // An unset variable leaves the member at its default. Only a set but malformed one is reported.
  auto count = [&](const char* name, int low, int high, int& member) {
    const char* text = std::getenv(name);
    if (!text) return;
    if (const auto value = Count(text, low, high))
      member = *value;
    else
      target.Error += std::string(name) + "=\"" + text + "\" is malformed. ";
  };
  count("MORVANE_CONTRACT_BOARDS", 1, SimConfig::kMaxBoards, target.Boards);
  count("MORVANE_CONTRACT_BUSY_FIELDS", 0, 100, target.BusyFields);
  count("MORVANE_CONTRACT_READY_FIELDS", 1, 100, target.ReadyFields);
  if (const char* text = std::getenv("MORVANE_CONTRACT_SIGNALS")) {
    if (const auto signals = SimConfig::ParseSignals(text))
      target.Signals = *signals;
    else
      target.Error += std::string("MORVANE_CONTRACT_SIGNALS=\"") + text + "\" is malformed. ";
  }
  return target;
}

}  // namespace

// Builds a SimConfig holding only these signals, so the lookup is the same one the simulated
// boards use.
bool ContractTarget::HasSignal(int board, int channel) const {
  SimConfig config;
  config.Signals = Signals;
  return config.HasSignal(board, channel);
}

// A function-local static is initialised once and thread-safely, so every test shares one reading.
const ContractTarget& ContractTarget::FromEnvironment() {
  static const ContractTarget kTarget = Read();
  return kTarget;
}
