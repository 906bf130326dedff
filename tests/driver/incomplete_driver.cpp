// A driver library with one operation only.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int16_t Max_Device_Number(void) { return 1; }
