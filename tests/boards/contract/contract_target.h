#pragma once

#include <string>

#include "boards/sim/sim_config.h"

// The driver library the contract suite runs against, and what the suite may expect of
// it, from the environment:
//   MORVANE_CONTRACT_LIBRARY       the library's path; unset: the simulated boards built
//                                  with the suite
//   MORVANE_CONTRACT_BOARDS        how many boards it has (2)
//   MORVANE_CONTRACT_SIGNALS       which inputs carry a signal, written as for
//                                  MORVANE_SIM_SIGNALS ("1:1,3;2:2,5")
//   MORVANE_CONTRACT_BUSY_FIELDS   for how many field times at most the ready bit reads
//                                  busy after a channel switch (1)
//   MORVANE_CONTRACT_READY_FIELDS  within how many field times of Start_Grabber a
//                                  picture is ready (2)
// The defaults are those of the simulated boards. A malformed value fails the suite.
struct ContractTarget {
  std::string Library;
  int Boards = 2;
  SimConfig::SignalMap Signals = SimConfig::DefaultSignals();
  int BusyFields = 1;
  int ReadyFields = 2;
  // What went wrong reading the environment, or nothing.
  std::string Error;

  bool HasSignal(int board, int channel) const;

  static const ContractTarget& FromEnvironment();
};
