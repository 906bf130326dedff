// A library planted where the program must never look for its driver. Loading it ends
// the process at once with status 42, so a test sees that it was loaded.
#include <cstdlib>

namespace {
__attribute__((constructor)) void EndTheProcess() {
  std::_Exit(42);
}
}  // namespace
