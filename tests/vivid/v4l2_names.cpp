/*
 * Turns raw V4L2 values (errno codes, fourccs, field orders, capability and input-status masks,
 * control types) into short readable text for traces. Single values go through switches that fall
 * back to a number for anything not listed. Bit masks go through FlagNames, which walks a table of
 * flag and name pairs in table order and joins the set ones with '|'. Hex formats numbers for
 * FlagNames and for callers.
 */
#include "tests/vivid/v4l2_names.h"

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

// Any bits left over after the table has been walked are added as hex. For example, no-power,
// no-signal and an unnamed bit 0x40 give "no-power|no-signal|0x00000040".
template <size_t N>
std::string FlagNames(uint32_t value, const std::pair<uint32_t, const char*> (&names)[N]) {
  std::string text;
  for (const auto& [flag, name] : names) {
    if (!(value & flag)) continue;
    if (!text.empty()) text += '|';
    text += name;
    // Clearing each bit once it is named leaves only unnamed bits for the hex tail, and a bit that
    // two entries share is printed only once.
    value &= ~flag;
  }
  if (value != 0) text += (text.empty() ? "" : "|") + Hex(value);
  // A value of 0 has no set bits, so it reads "none" rather than an empty string.
  return text.empty() ? "none" : text;
}

}  // namespace

// 0 reads "ok" because VideoNode calls answer 0 on success. Any errno not listed reads as its
// number, such as "errno 110".
std::string ErrnoName(int error) {
  switch (error) {
    case 0:
      return "ok";
    case EBUSY:
      return "EBUSY";
    case EINVAL:
      return "EINVAL";
    case ENODATA:
      return "ENODATA";
    case ENOTTY:
      return "ENOTTY";
    case EAGAIN:
      return "EAGAIN";
    case EACCES:
      return "EACCES";
    case EPERM:
      return "EPERM";
    case ENODEV:
      return "ENODEV";
    case EIO:
      return "EIO";
    case ENOLINK:
      return "ENOLINK";
    case ENOLCK:
      return "ENOLCK";
    case ERANGE:
      return "ERANGE";
    case ENOMEM:
      return "ENOMEM";
    default:
      return "errno " + std::to_string(error);
  }
}

// Bytes are read lowest first, which is a fourcc's character order. Each byte is masked to 7 bits
// so the big-endian marker bit does not corrupt the last character. Spaces are dropped anywhere,
// so a padded code such as "Y16 " shows as "Y16".
std::string FourccName(uint32_t fourcc) {
  std::string name;
  for (int shift = 0; shift < 32; shift += 8) {
    const char c = static_cast<char>((fourcc >> shift) & 0x7f);
    if (c != ' ') name += c;
  }
  // The top bit marks the big-endian twin of a format.
  return fourcc & (1u << 31) ? name + "-BE" : name;
}

// Anything not listed reads as "field" followed by its number.
std::string FieldName(uint32_t field) {
  switch (field) {
    case V4L2_FIELD_ANY:
      return "any";
    case V4L2_FIELD_NONE:
      return "none";
    case V4L2_FIELD_TOP:
      return "top";
    case V4L2_FIELD_BOTTOM:
      return "bottom";
    case V4L2_FIELD_INTERLACED:
      return "interlaced";
    case V4L2_FIELD_SEQ_TB:
      return "seq-tb";
    case V4L2_FIELD_SEQ_BT:
      return "seq-bt";
    case V4L2_FIELD_ALTERNATE:
      return "alternate";
    case V4L2_FIELD_INTERLACED_TB:
      return "interlaced-tb";
    case V4L2_FIELD_INTERLACED_BT:
      return "interlaced-bt";
    default:
      return "field " + std::to_string(field);
  }
}

// The 24 bytes hold "0x", up to 16 digits and the terminator, which is enough for any 64-bit value
// at a width of 16 or less. For example, Hex(255, 4) gives "0x00ff".
std::string Hex(uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

std::string InputStatusNames(uint32_t status) {
  // Table order is print order, so the names join in this order whatever the bit values are.
  static const std::pair<uint32_t, const char*> kNames[] = {
      {V4L2_IN_ST_NO_POWER, "no-power"},
      {V4L2_IN_ST_NO_SIGNAL, "no-signal"},
      {V4L2_IN_ST_NO_COLOR, "no-color"},
      {V4L2_IN_ST_HFLIP, "hflip"},
      {V4L2_IN_ST_VFLIP, "vflip"},
      {V4L2_IN_ST_NO_H_LOCK, "no-h-lock"},
      {V4L2_IN_ST_COLOR_KILL, "color-kill"},
      {V4L2_IN_ST_NO_V_LOCK, "no-v-lock"},
      {V4L2_IN_ST_NO_STD_LOCK, "no-std-lock"},
      {V4L2_IN_ST_NO_SYNC, "no-sync"},
      {V4L2_IN_ST_NO_EQU, "no-equ"},
      {V4L2_IN_ST_NO_CARRIER, "no-carrier"},
      {V4L2_IN_ST_MACROVISION, "macrovision"},
      {V4L2_IN_ST_NO_ACCESS, "no-access"},
      {V4L2_IN_ST_VTR, "vtr"},
  };
  return FlagNames(status, kNames);
}

std::string CapabilityNames(uint32_t caps) {
  // The device-caps bit is named too, so a capabilities field that has it set shows it in the
  // list.
  static const std::pair<uint32_t, const char*> kNames[] = {
      {V4L2_CAP_VIDEO_CAPTURE, "video-capture"},
      {V4L2_CAP_VIDEO_OUTPUT, "video-output"},
      {V4L2_CAP_VIDEO_OVERLAY, "video-overlay"},
      {V4L2_CAP_VBI_CAPTURE, "vbi-capture"},
      {V4L2_CAP_VBI_OUTPUT, "vbi-output"},
      {V4L2_CAP_SLICED_VBI_CAPTURE, "sliced-vbi-capture"},
      {V4L2_CAP_SLICED_VBI_OUTPUT, "sliced-vbi-output"},
      {V4L2_CAP_VIDEO_OUTPUT_OVERLAY, "video-output-overlay"},
      {V4L2_CAP_HW_FREQ_SEEK, "hw-freq-seek"},
      {V4L2_CAP_RDS_OUTPUT, "rds-output"},
      {V4L2_CAP_VIDEO_CAPTURE_MPLANE, "video-capture-mplane"},
      {V4L2_CAP_VIDEO_OUTPUT_MPLANE, "video-output-mplane"},
      {V4L2_CAP_VIDEO_M2M_MPLANE, "video-m2m-mplane"},
      {V4L2_CAP_VIDEO_M2M, "video-m2m"},
      {V4L2_CAP_TUNER, "tuner"},
      {V4L2_CAP_AUDIO, "audio"},
      {V4L2_CAP_RADIO, "radio"},
      {V4L2_CAP_MODULATOR, "modulator"},
      {V4L2_CAP_SDR_CAPTURE, "sdr-capture"},
      {V4L2_CAP_EXT_PIX_FORMAT, "ext-pix-format"},
      {V4L2_CAP_SDR_OUTPUT, "sdr-output"},
      {V4L2_CAP_META_CAPTURE, "meta-capture"},
      {V4L2_CAP_READWRITE, "readwrite"},
      {V4L2_CAP_STREAMING, "streaming"},
      {V4L2_CAP_META_OUTPUT, "meta-output"},
      {V4L2_CAP_TOUCH, "touch"},
      {V4L2_CAP_IO_MC, "io-mc"},
      {V4L2_CAP_DEVICE_CAPS, "device-caps"},
  };
  return FlagNames(caps, kNames);
}

// Anything not listed reads as "type" followed by its number.
std::string ControlTypeName(uint32_t type) {
  switch (type) {
    case V4L2_CTRL_TYPE_INTEGER:
      return "int";
    case V4L2_CTRL_TYPE_BOOLEAN:
      return "bool";
    case V4L2_CTRL_TYPE_MENU:
      return "menu";
    case V4L2_CTRL_TYPE_BUTTON:
      return "button";
    case V4L2_CTRL_TYPE_INTEGER64:
      return "int64";
    case V4L2_CTRL_TYPE_CTRL_CLASS:
      return "class";
    case V4L2_CTRL_TYPE_STRING:
      return "string";
    case V4L2_CTRL_TYPE_BITMASK:
      return "bitmask";
    case V4L2_CTRL_TYPE_INTEGER_MENU:
      return "intmenu";
    default:
      return "type " + std::to_string(type);
  }
}
