#pragma once

// Counts the program's heap allocations through the global operator new, which
// allocation_counter.cpp replaces in every program linked with it.
namespace allocation_counter {
void Start();
// Stops counting and returns the allocations since Start().
long Stop();
}  // namespace allocation_counter
