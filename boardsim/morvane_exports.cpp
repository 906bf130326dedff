// The driver's C interface, exported by the simulated boards under the driver's names.

#include <cstdint>
#include <cstdlib>

#include "boardsim/simulated_boards.h"
#include "driver/morvane_abi.h"

// Gives each export C linkage, so its name stays unmangled, and default visibility, so it is
// exported even when the library hides its symbols by default.
#define MORVANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Built on first use and shared by every export. With two boards, grabbers 1 and 2 are the valid
// numbers, and Max_Device_Number answers 2.
SimulatedBoards& Boards() {
  static SimulatedBoards boards(2);
  return boards;
}

// Runs `action` on the grabber's board, or answers -1 with error 4 set.
template <typename Action>
int16_t OnBoard(int16_t grabber, Action action) {
  // Find sets error 4 itself when the number is out of range. Otherwise the action's own result is
  // returned unchanged.
  SimulatedBoards::Board* board = Boards().Find(grabber);
  if (!board) return -1;
  return action(*board);
}

}  // namespace

MORVANE_EXPORT int16_t MORVANE_CALL Max_Device_Number(void) { return Boards().BoardCount(); }

MORVANE_EXPORT int16_t MORVANE_CALL Initialize(int16_t grabber) {
  return OnBoard(grabber, [](auto& board) {
    board.initialized = true;
    return int16_t{0};
  });
}

// An unknown grabber sets error 4, but a size of zero or less answers null without setting any
// error.
MORVANE_EXPORT void* MORVANE_CALL GetPictureBufferAddress(int16_t grabber, int32_t size) {
  SimulatedBoards::Board* board = Boards().Find(grabber);
  if (!board || size <= 0) return nullptr;
  // The buffer only grows: a smaller request keeps the larger buffer. A larger request may
  // reallocate, so an address returned by an earlier call can stop being valid.
  if (board->buffer.size() < static_cast<size_t>(size)) board->buffer.resize(size);
  return board->buffer.data();
}

// Of all the picture settings only colorSystem is kept; every other argument is ignored.
MORVANE_EXPORT int16_t MORVANE_CALL Set_Image(int16_t grabber, int16_t, int16_t, int16_t, int16_t,
                                              int16_t, int16_t, int16_t, int16_t, int16_t,
                                              int16_t, int16_t, int16_t, int16_t, int16_t,
                                              int16_t colorSystem, int16_t, int16_t) {
  return OnBoard(grabber, [&](auto& board) {
    board.colorSystem = colorSystem;
    return int16_t{0};
  });
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Color_System(int16_t grabber, int16_t code) {
  return OnBoard(grabber, [&](auto& board) {
    board.colorSystem = code;
    return int16_t{0};
  });
}

// Set_Composite, Get_Signal_Status and Data_Present change nothing. They answer 0 for a known
// grabber and -1, with error 4, for an unknown one.
MORVANE_EXPORT int16_t MORVANE_CALL Set_Composite(int16_t grabber) {
  return OnBoard(grabber, [](auto&) { return int16_t{0}; });
}

// Any nonzero `on` turns the filter on; the last argument is ignored.
MORVANE_EXPORT int16_t MORVANE_CALL Set_LDec(int16_t grabber, int16_t on, int16_t) {
  return OnBoard(grabber, [&](auto& board) {
    board.lumaLowPass = on != 0;
    return int16_t{0};
  });
}

MORVANE_EXPORT int16_t MORVANE_CALL Set_Channel(int16_t grabber, int16_t channel) {
  return OnBoard(grabber, [&](auto& board) {
    board.channel = channel;
    return int16_t{0};
  });
}

MORVANE_EXPORT int16_t MORVANE_CALL Get_Signal_Status(int16_t grabber) {
  return OnBoard(grabber, [](auto&) { return int16_t{0}; });
}

// The address argument is ignored, so every address reads and writes the same register0. A null
// `value` still answers 0.
MORVANE_EXPORT int16_t MORVANE_CALL Read_Local_DWord(int16_t grabber, int16_t, uint32_t* value) {
  return OnBoard(grabber, [&](auto& board) {
    if (value) *value = board.register0;
    return int16_t{0};
  });
}

MORVANE_EXPORT int16_t MORVANE_CALL Write_Local_DWord(int16_t grabber, int16_t, uint32_t value) {
  return OnBoard(grabber, [&](auto& board) {
    board.register0 = value;
    return int16_t{0};
  });
}

// Only the running flag changes; Data_Present does not read it and keeps answering 0.
MORVANE_EXPORT int16_t MORVANE_CALL Start_Grabber(int16_t grabber) {
  return OnBoard(grabber, [](auto& board) {
    board.running = true;
    return int16_t{0};
  });
}

MORVANE_EXPORT int16_t MORVANE_CALL Stop_Grabber(int16_t grabber) {
  return OnBoard(grabber, [](auto& board) {
    board.running = false;
    return int16_t{0};
  });
}

MORVANE_EXPORT int16_t MORVANE_CALL Data_Present(int16_t grabber) {
  return OnBoard(grabber, [](auto&) { return int16_t{0}; });
}

// Reading the error clears it, so a second call right after answers 0 unless another call failed
// in between.
MORVANE_EXPORT int16_t MORVANE_CALL Get_Error(void) { return Boards().TakeError(); }

MORVANE_EXPORT int16_t MORVANE_CALL Set_ColorBars(int16_t grabber, int16_t on) {
  return OnBoard(grabber, [&](auto& board) {
    board.colorBars = on != 0;
    return int16_t{0};
  });
}

// Each getter answers the stored setting itself, where the setters answer 0. Unlike a setter, it
// returns the value rather than a status.
#define MORVANE_GETTER(Name, member)                          \
  MORVANE_EXPORT int16_t MORVANE_CALL Name(int16_t grabber) { \
    return OnBoard(grabber, [](auto& board) { return board.member; }); \
  }
MORVANE_GETTER(Get_Brightness, brightness)
MORVANE_GETTER(Get_Contrast, contrast)
MORVANE_GETTER(Get_Sat_U, satU)
MORVANE_GETTER(Get_Sat_V, satV)
MORVANE_GETTER(Get_HUE, hue)

#define MORVANE_SETTER(Name, member)                                         \
  MORVANE_EXPORT int16_t MORVANE_CALL Name(int16_t grabber, int16_t value) { \
    return OnBoard(grabber, [&](auto& board) {                               \
      board.member = value;                                                  \
      return int16_t{0};                                                     \
    });                                                                      \
  }
MORVANE_SETTER(Set_Brightness, brightness)
MORVANE_SETTER(Set_Contrast, contrast)
MORVANE_SETTER(Set_Hue, hue)

MORVANE_EXPORT int16_t MORVANE_CALL Set_Saturation(int16_t grabber, int16_t u, int16_t v) {
  return OnBoard(grabber, [&](auto& board) {
    board.satU = u;
    board.satV = v;
    return int16_t{0};
  });
}

// Operations the driver offers that this program never calls; present so the library
// is a complete stand-in, and harmless.
#define MORVANE_UNUSED(Name) \
  MORVANE_EXPORT int16_t MORVANE_CALL Name(int16_t, int16_t) { return 0; }
// These take any grabber number without looking it up, so they answer 0 and leave the error
// untouched even for a grabber that does not exist. Set_Color_Bars here does not touch the
// colorBars flag that Set_ColorBars sets.
MORVANE_UNUSED(TemporalDect)
MORVANE_UNUSED(Get_Video_Status)
MORVANE_UNUSED(Set_CKill)
MORVANE_UNUSED(LumaControl)
MORVANE_UNUSED(Set_Color_Bars)
MORVANE_UNUSED(Set_AGC)
MORVANE_UNUSED(Set_Interlace)
MORVANE_UNUSED(Set_BW)
MORVANE_UNUSED(Set_S_Video)
