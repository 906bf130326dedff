/*
 * Probes the first V4L2 capture node and writes what it answers as "question -> answer" lines.
 * Every step works on the one open node in a fixed order, and each step either leaves the device
 * in a state the next step relies on or resets what it changed. The steps cover inputs and formats
 * per standard, the field of each stream's first buffer, signal modes, the tuner, what an input
 * switch keeps, what is refused while buffers exist, controls, and colour-bar pixels. The run ends
 * with input 0 at a full PAL frame.
 */
#include "tests/vivid/calibration_trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <sstream>

#include "tests/vivid/analogue_setup.h"
#include "tests/vivid/capture_nodes.h"
#include "tests/vivid/device_controls.h"
#include "tests/vivid/mapped_stream.h"
#include "tests/vivid/v4l2_names.h"
#include "tests/vivid/video_node.h"

namespace {

class Trace {
 public:
  void Add(const std::string& question, const std::string& answer) {
    lines_.push_back(question + " -> " + answer);
  }
  // Lines is rvalue-qualified and moves the lines out, so it is called once, at the end, as
  // std::move(trace).Lines().
  std::vector<std::string> Lines() && { return std::move(lines_); }

 private:
  std::vector<std::string> lines_;
};

struct NamedStandard {
  const char* Name;
  v4l2_std_id Id;
  // FrameHeight is the number of lines in a full frame; the field asks use half of it.
  unsigned FrameHeight;
};
constexpr NamedStandard kPal{"PAL", V4L2_STD_PAL, 576};
constexpr NamedStandard kNtsc{"NTSC-M", V4L2_STD_NTSC_M, 480};

std::string Text(const uint8_t* bytes) {
  // Reads up to the first NUL of a fixed-size name field in a kernel structure.
  return reinterpret_cast<const char*>(bytes);
}

std::string Describe(const v4l2_pix_format& f) {
  std::ostringstream out;
  out << f.width << "x" << f.height << " " << FourccName(f.pixelformat) << " " << FieldName(f.field)
      << " bytesperline=" << f.bytesperline << " sizeimage=" << f.sizeimage;
  return out.str();
}

std::string Describe(const v4l2_input& input) {
  std::ostringstream out;
  out << "name=\"" << Text(input.name)
      << "\" type=" << (input.type == V4L2_INPUT_TYPE_TUNER ? "tuner" : "camera")
      << " std=" << Hex(input.std) << " capabilities=" << Hex(input.capabilities)
      << " audioset=" << Hex(input.audioset, 1) << " status=" << InputStatusNames(input.status);
  return out.str();
}

std::string StandardNow(const VideoNode& node) {
  v4l2_std_id id = 0;
  const int error = node.Call(VIDIOC_G_STD, id);
  // Gives the errno name if the call is refused, otherwise the standard's id in hex.
  return error ? ErrnoName(error) : Hex(id);
}

std::string QueryStandard(const VideoNode& node) {
  v4l2_std_id id = 0;
  const int error = node.Call(VIDIOC_QUERYSTD, id);
  return error ? ErrnoName(error) : Hex(id);
}

std::string CurrentStatus(const VideoNode& node) {
  const auto input = node.Input(node.CurrentInput());
  // Reads the status by enumerating the input whose index G_INPUT answers.
  return input ? InputStatusNames(input->status) : "ENUMINPUT failed";
}

std::optional<v4l2_buffer> FirstGoodFrame(MappedStream& stream) {
  // Dequeues at most ten times. Buffers flagged with an error are requeued so the stream does not
  // run out of them. A failed dequeue ends the search at once.
  for (int tries = 0; tries < 10; ++tries) {
    auto buffer = stream.Dequeue(5000);
    if (!buffer) return std::nullopt;
    if (!(buffer->flags & V4L2_BUF_FLAG_ERROR)) return buffer;
    stream.Requeue(*buffer);
  }
  return std::nullopt;
}

std::string TimestampKind(uint32_t flags) {
  std::string clock;
  switch (flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) {
    case V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC:
      clock = "monotonic";
      break;
    case V4L2_BUF_FLAG_TIMESTAMP_COPY:
      clock = "copy";
      break;
    default:
      clock = "unknown";
      break;
  }
  // Example: MONOTONIC with SRC_EOF gives "monotonic,end-of-frame", and COPY with SRC_SOE gives
  // "copy,start-of-exposure".
  const bool startOfExposure =
      (flags & V4L2_BUF_FLAG_TSTAMP_SRC_MASK) == V4L2_BUF_FLAG_TSTAMP_SRC_SOE;
  return clock + (startOfExposure ? ",start-of-exposure" : ",end-of-frame");
}

void RecordNodes(Trace& trace) {
  const auto capture = CaptureNodePaths();
  for (const auto& path : VideoNodePaths()) {
    VideoNode node(path);
    const auto caps = node.Capabilities();
    // Every video node is listed, and "kept" marks the ones CaptureNodePaths accepted.
    const bool kept = std::find(capture.begin(), capture.end(), path) != capture.end();
    trace.Add("node " + path, "driver=" + Text(caps.driver) + " card=\"" + Text(caps.card) +
                                  "\" bus=" + Text(caps.bus_info) +
                                  " device_caps=" + CapabilityNames(caps.device_caps) +
                                  (kept ? " (kept)" : " (skipped)"));
  }
}

void RecordInputs(Trace& trace, const VideoNode& node) {
  for (const auto& input : node.Inputs()) {
    trace.Add("ENUMINPUT " + std::to_string(input.index), Describe(input));
  }
  // Asks for the index one past the last input, to record whether the driver refuses it.
  trace.Add("ENUMINPUT " + std::to_string(node.Inputs().size()),
            node.Input(static_cast<unsigned>(node.Inputs().size())) ? "ok" : "refused");
}

void RecordFormats(Trace& trace, const VideoNode& node, const std::string& prefix,
                   const NamedStandard& standard) {
  // The standard is set first so that the format answers below apply to it. Its errno is recorded,
  // and probing goes on even if it was refused.
  trace.Add(prefix + " S_STD " + standard.Name, ErrnoName(node.SetStandard(standard.Id)));
  trace.Add(prefix + " G_STD", StandardNow(node));
  v4l2_streamparm parm{};
  parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  const int parmError = node.Call(VIDIOC_G_PARM, parm);
  trace.Add(prefix + " G_PARM timeperframe",
            parmError ? ErrnoName(parmError)
                      : std::to_string(parm.parm.capture.timeperframe.numerator) + "/" +
                            std::to_string(parm.parm.capture.timeperframe.denominator));
  const unsigned frame = standard.FrameHeight;
  struct Ask {
    unsigned Width, Height, Field, Bytesperline;
  };
  // Each ask is tried with each of the 7 formats, giving 13 × 7 = 91 S_FMT lines per standard.
  // Odd, tiny and oversized sizes and a 2048 bytesperline show how the driver rounds and clamps.
  // For NTSC (480 lines) the odd field ask is 721 × 241.
  const Ask asks[] = {
      {720, frame, V4L2_FIELD_INTERLACED, 0},
      {720, frame / 2, V4L2_FIELD_TOP, 0},
      {720, frame / 2, V4L2_FIELD_BOTTOM, 0},
      {720, frame / 2, V4L2_FIELD_ALTERNATE, 0},
      {720, frame, V4L2_FIELD_ANY, 0},
      {720, frame, V4L2_FIELD_NONE, 0},
      {384, frame / 2, V4L2_FIELD_TOP, 0},
      {384, frame, V4L2_FIELD_INTERLACED, 0},
      {768, frame, V4L2_FIELD_INTERLACED, 0},
      {721, frame / 2 + 1, V4L2_FIELD_TOP, 0},
      {16, 16, V4L2_FIELD_TOP, 0},
      {4000, 4000, V4L2_FIELD_INTERLACED, 0},
      {720, frame, V4L2_FIELD_INTERLACED, 2048},
  };
  const uint32_t formats[] = {V4L2_PIX_FMT_GREY,  V4L2_PIX_FMT_YUYV,  V4L2_PIX_FMT_UYVY,
                              V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_BGR32,
                              V4L2_PIX_FMT_XBGR32};
  for (const uint32_t pixelformat : formats) {
    for (const auto& ask : asks) {
      const auto wanted =
          PixFormat(ask.Width, ask.Height, pixelformat, ask.Field, ask.Bytesperline);
      int error = 0;
      const auto answer = node.SetFormat(wanted, &error);
      std::string question = prefix + " S_FMT " + std::to_string(ask.Width) + "x" +
                             std::to_string(ask.Height) + " " + FourccName(pixelformat) + " " +
                             FieldName(ask.Field);
      // bytesperline appears in the question only when it was asked, so asks with 0 read as plain
      // sizes.
      if (ask.Bytesperline) question += " bytesperline=" + std::to_string(ask.Bytesperline);
      trace.Add(question, error ? ErrnoName(error) : Describe(answer));
    }
  }
}

// The field the first buffer of a stream reports, for each field order asked. (Alternate
// fields are left out: which comes first depends on whether the emulated machine kept
// time at the start, and the driver library does not ask for them.)
void RecordBufferFields(Trace& trace, const VideoNode& node, const std::string& prefix,
                        const NamedStandard& standard) {
  // The result of S_STD is not checked; a refusal would show in the fields the buffers report.
  node.SetStandard(standard.Id);
  const unsigned frame = standard.FrameHeight;
  const std::pair<unsigned, unsigned> asks[] = {
      {frame, V4L2_FIELD_INTERLACED}, {frame / 2, V4L2_FIELD_TOP}, {frame / 2, V4L2_FIELD_BOTTOM}};
  for (const auto& [height, field] : asks) {
    node.SetFormat(PixFormat(720, height, V4L2_PIX_FMT_YUYV, field));
    // A fresh 4-buffer stream is made for each ask and freed at the end of the iteration, before
    // the next S_FMT.
    MappedStream stream(node, 4);
    const std::string question =
        prefix + " " + standard.Name + " " + FieldName(field) + " first buffer";
    if (stream.Error() || stream.Start()) {
      trace.Add(question, "could not stream");
      continue;
    }
    const auto buffer = FirstGoodFrame(stream);
    trace.Add(question, buffer ? "field=" + FieldName(buffer->field) +
                                     " bytesused=" + std::to_string(buffer->bytesused) +
                                     " timestamp=" + TimestampKind(buffer->flags)
                               : "no frame");
  }
}

void RecordSignalModes(Trace& trace, const VideoNode& node, const std::string& prefix,
                       unsigned otherInput) {
  const auto mode = FindControl(node, "Standard Signal Mode");
  if (!mode) {
    trace.Add(prefix + " control \"Standard Signal Mode\"", "missing");
    return;
  }
  // Sets each menu item in turn. For each one it records the current input's status and the status
  // of `otherInput` as ENUMINPUT reports it.
  for (const auto& [value, name] : MenuItems(node, *mode)) {
    SetControl(node, mode->id, static_cast<int32_t>(value));
    const std::string question = prefix + " signal mode \"" + name + "\"";
    trace.Add(question + " status", CurrentStatus(node));
    const auto other = node.Input(otherInput);
    trace.Add(question + " status of input " + std::to_string(otherInput),
              other ? InputStatusNames(other->status) : "ENUMINPUT failed");
    // Cycling through the standards answers differently on each call.
    if (name.find("Cycle") == std::string::npos) {
      trace.Add(question + " QUERYSTD", QueryStandard(node));
    }
  }
  // Returns to "Current Standard" so that later steps see a signal again.
  SetMenuControl(node, "Standard Signal Mode", "Current Standard");
}

// Whether a signal mode belongs to the input it was set on: set on this input, then
// looked at from the other input and back.
void RecordSignalModeOwner(Trace& trace, const VideoNode& node, const std::string& prefix,
                           unsigned otherInput) {
  const unsigned input = node.CurrentInput();
  // If the control or the item is missing, nothing is recorded.
  if (!SetMenuControl(node, "Standard Signal Mode", "No Signal")) return;
  const std::string question = prefix + " signal mode \"No Signal\" then S_INPUT ";
  // Switches to the other input and back, to record whether the status follows the input or the
  // setting.
  node.SelectInput(otherInput);
  trace.Add(question + std::to_string(otherInput) + " status", CurrentStatus(node));
  node.SelectInput(input);
  trace.Add(question + std::to_string(input) + " again status", CurrentStatus(node));
  SetMenuControl(node, "Standard Signal Mode", "Current Standard");
}

void RecordTuner(Trace& trace, const VideoNode& node) {
  v4l2_frequency frequency{};
  frequency.type = V4L2_TUNER_ANALOG_TV;
  const int error = node.Call(VIDIOC_G_FREQUENCY, frequency);
  trace.Add("TV G_FREQUENCY", error ? ErrnoName(error) : std::to_string(frequency.frequency));
  // If G_FREQUENCY failed, `frequency` is still zeroed and the probes below start from 0.
  const uint32_t channel = frequency.frequency;
  for (const int offset : {0, 8, 16, 24, 48}) {
    v4l2_frequency tuned = frequency;
    // The printout treats offsets as sixteenths of a MHz: 8 prints "+0.50 MHz" and 48 prints
    // "+3.00 MHz".
    tuned.frequency = channel + static_cast<uint32_t>(offset);
    node.Call(VIDIOC_S_FREQUENCY, tuned);
    v4l2_tuner tuner{};
    node.Call(VIDIOC_G_TUNER, tuner);
    char question[64];
    std::snprintf(question, sizeof question, "TV frequency %u (%+.2f MHz)", tuned.frequency,
                  offset / 16.0);
    trace.Add(question, "status=" + CurrentStatus(node) + " signal=" +
                            std::to_string(tuner.signal) + " QUERYSTD=" + QueryStandard(node));
  }
  // Tunes back to the frequency read at the start.
  node.Call(VIDIOC_S_FREQUENCY, frequency);
}

void RecordInput(Trace& trace, const VideoNode& node, InputKind kind, unsigned otherInput) {
  const std::string prefix = InputKindName(kind);
  const auto input = FindInput(node, kind);
  if (!input) {
    trace.Add(prefix + " input", "missing");
    return;
  }
  trace.Add(prefix + " S_INPUT " + std::to_string(*input), ErrnoName(node.SelectInput(*input)));
  trace.Add(prefix + " G_STD after S_INPUT", StandardNow(node));
  trace.Add(prefix + " G_FMT after S_INPUT", Describe(node.Format()));
  std::string formats;
  v4l2_fmtdesc desc{};
  desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  // Enumerates formats with increasing index until the first refusal.
  while (node.Call(VIDIOC_ENUM_FMT, desc) == 0) {
    formats += (formats.empty() ? "" : " ") + FourccName(desc.pixelformat);
    ++desc.index;
  }
  trace.Add(prefix + " ENUM_FMT", formats);
  RecordFormats(trace, node, prefix, kNtsc);
  RecordFormats(trace, node, prefix, kPal);
  // Buffer fields run PAL first and NTSC last, so NTSC is still in force afterwards.
  RecordBufferFields(trace, node, prefix, kPal);
  RecordBufferFields(trace, node, prefix, kNtsc);
  // PAL is set again so that the signal modes are read under the same standard for both inputs.
  node.SetStandard(V4L2_STD_PAL);
  RecordSignalModes(trace, node, prefix, otherInput);
  RecordSignalModeOwner(trace, node, prefix, otherInput);
  // Only the TV input gets the tuner probes.
  if (kind == InputKind::kTv) RecordTuner(trace, node);
}

// What an input switch keeps: the standard and format set on the TV input, looked at
// from the S-Video input and again after switching back.
void RecordSwitchKeeps(Trace& trace, const VideoNode& node) {
  const auto tv = FindInput(node, InputKind::kTv);
  const auto sVideo = FindInput(node, InputKind::kSVideo);
  if (!tv || !sVideo) return;
  // S-Video is configured first and TV second, so the node ends on TV at NTSC. The reads that
  // follow show whether each input kept its own standard and format. Refusals here are not
  // recorded.
  ConfigureAnalogue(node, *sVideo, V4L2_STD_PAL,
                    PixFormat(384, 288, V4L2_PIX_FMT_GREY, V4L2_FIELD_TOP));
  ConfigureAnalogue(node, *tv, V4L2_STD_NTSC_M,
                    PixFormat(640, 480, V4L2_PIX_FMT_BGR24, V4L2_FIELD_INTERLACED));
  trace.Add("switch: TV set to NTSC-M 640x480 BGR3 interlaced", "G_FMT " + Describe(node.Format()));
  node.SelectInput(*sVideo);
  trace.Add("switch: then S_INPUT S-Video (set before to PAL 384x288 GREY top)",
            "G_STD " + StandardNow(node) + " G_FMT " + Describe(node.Format()));
  node.SelectInput(*tv);
  trace.Add("switch: then S_INPUT TV again",
            "G_STD " + StandardNow(node) + " G_FMT " + Describe(node.Format()));
  // Leaves TV at a full PAL frame.
  ConfigureAnalogue(node, *tv, V4L2_STD_PAL, PalFullFrame());
}

void RecordBusyRules(Trace& trace, const VideoNode& node) {
  const auto tv = FindInput(node, InputKind::kTv);
  const auto sVideo = FindInput(node, InputKind::kSVideo);
  if (!tv || !sVideo) return;
  // Starts from TV at a full PAL frame, so the "same" attempts repeat the current settings and the
  // "other" attempts change them.
  ConfigureAnalogue(node, *tv, V4L2_STD_PAL, PalFullFrame());
  auto attempts = [&](const std::string& when) {
    trace.Add(when + ": S_INPUT other", ErrnoName(node.SelectInput(*sVideo)));
    trace.Add(when + ": S_INPUT same", ErrnoName(node.SelectInput(*tv)));
    trace.Add(when + ": S_STD other", ErrnoName(node.SetStandard(V4L2_STD_NTSC_M)));
    trace.Add(when + ": S_STD same", ErrnoName(node.SetStandard(V4L2_STD_PAL)));
    int error = 0;
    node.SetFormat(PixFormat(384, 288, V4L2_PIX_FMT_YUYV, V4L2_FIELD_TOP), &error);
    trace.Add(when + ": S_FMT other", ErrnoName(error));
    node.SetFormat(PalFullFrame(), &error);
    trace.Add(when + ": S_FMT same", ErrnoName(error));
  };
  {
    MappedStream stream(node, 4);
    // Records the count the driver granted next to the REQBUFS errno.
    trace.Add("REQBUFS 4", ErrnoName(stream.Error()) + " count=" + std::to_string(stream.Count()));
    attempts("buffers queued");
    trace.Add("STREAMON", ErrnoName(stream.Start()));
    attempts("streaming");
    trace.Add("STREAMOFF", ErrnoName(stream.Stop()));
    attempts("stream stopped");
  }
  trace.Add("buffers freed: S_INPUT other", ErrnoName(node.SelectInput(*sVideo)));
  // Leaves TV selected.
  node.SelectInput(*tv);
}

void RecordControls(Trace& trace, const VideoNode& node) {
  // Controls are listed with TV selected. The loop at the end walks through every input and leaves
  // the last one selected.
  if (const auto tv = FindInput(node, InputKind::kTv)) node.SelectInput(*tv);
  for (const auto& control : AllControls(node)) {
    std::ostringstream answer;
    answer << "id=" << Hex(control.id) << " " << ControlTypeName(control.type);
    // Control-class entries are headings without a range, so only their id, type and flags are
    // written.
    if (control.type != V4L2_CTRL_TYPE_CTRL_CLASS) {
      answer << " min=" << control.minimum << " max=" << control.maximum << " step=" << control.step
             << " default=" << control.default_value;
    }
    answer << " flags=" << Hex(control.flags, 4);
    trace.Add("control \"" + std::string(control.name) + "\"", answer.str());
    if (control.type == V4L2_CTRL_TYPE_MENU || control.type == V4L2_CTRL_TYPE_INTEGER_MENU) {
      for (const auto& [value, name] : MenuItems(node, control)) {
        trace.Add("  menu \"" + std::string(control.name) + "\" " + std::to_string(value),
                  "\"" + name + "\"");
      }
    }
  }
  v4l2_queryctrl standard{};
  standard.id = V4L2_CID_TEST_PATTERN;
  // Records whether QUERYCTRL accepts the standard test-pattern id.
  trace.Add("V4L2_CID_TEST_PATTERN", ErrnoName(node.Call(VIDIOC_QUERYCTRL, standard)));
  for (const auto& input : node.Inputs()) {
    // Brightness is read again on each input, so a range that depends on the input shows up in the
    // trace.
    node.SelectInput(input.index);
    if (const auto brightness = FindControl(node, "Brightness")) {
      trace.Add("Brightness on input " + std::to_string(input.index),
                "min=" + std::to_string(brightness->minimum) +
                    " max=" + std::to_string(brightness->maximum) +
                    " default=" + std::to_string(brightness->default_value));
    }
  }
}

// The pixels at the middle of each of the eight bars, on line 288 of a still frame.
void RecordColourBars(Trace& trace, const VideoNode& node) {
  const auto tv = FindInput(node, InputKind::kTv);
  if (!tv) return;
  // The control is looked up before it is changed, so its default can be restored at the end.
  const auto pattern = FindControl(node, "Test Pattern");
  // && stops at the first control that cannot be set and leaves the rest unchanged.
  const bool set = SetMenuControl(node, "Test Pattern", "75% Colorbar") &&
                   SetMenuControl(node, "OSD Text Mode", "None") &&
                   SetMenuControl(node, "Horizontal Movement", "No Movement") &&
                   SetMenuControl(node, "Vertical Movement", "No Movement");
  trace.Add("colour bars set up", set ? "ok" : "failed");
  // Bytes per pixel for each format. YUYV's 2 is replaced below by a 4-byte pair.
  const std::pair<uint32_t, unsigned> formats[] = {{V4L2_PIX_FMT_YUYV, 2},
                                                   {V4L2_PIX_FMT_GREY, 1},
                                                   {V4L2_PIX_FMT_BGR24, 3},
                                                   {V4L2_PIX_FMT_RGB24, 3}};
  for (const auto& [pixelformat, bytes] : formats) {
    v4l2_pix_format format{};
    ConfigureAnalogue(node, *tv, V4L2_STD_PAL,
                      PixFormat(720, 576, pixelformat, V4L2_FIELD_INTERLACED), &format);
    MappedStream stream(node, 4);
    const std::string question = "75% colour bars " + FourccName(pixelformat) + " line 288";
    if (stream.Error() || stream.Start()) {
      trace.Add(question, "could not stream");
      continue;
    }
    const auto buffer = FirstGoodFrame(stream);
    if (!buffer) {
      trace.Add(question, "no frame");
      continue;
    }
    const uint8_t* line = stream.Data(*buffer) + 288 * format.bytesperline;
    std::string pixels;
    for (unsigned bar = 0; bar < 8; ++bar) {
      // YUYV carries two pixels in four bytes: take the pair the middle pixel is in.
      const unsigned x = bar * format.width / 8 + format.width / 16;
      // For x = 45, YUYV reads 4 bytes from (44) × 2 = 88, GREY reads 1 byte at 45, and BGR24 or
      // RGB24 read 3 bytes from 135.
      const unsigned offset = pixelformat == V4L2_PIX_FMT_YUYV ? (x & ~1u) * 2 : x * bytes;
      const unsigned count = pixelformat == V4L2_PIX_FMT_YUYV ? 4 : bytes;
      pixels += bar ? " " : "";
      for (unsigned i = 0; i < count; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", line[offset + i]);
        pixels += hex;
      }
    }
    trace.Add(question, pixels);
  }
  // Puts the test pattern back to its default, if the control was found.
  if (pattern) SetControl(node, pattern->id, static_cast<int32_t>(pattern->default_value));
}

}  // namespace

std::vector<std::string> RecordCalibrationTrace() {
  Trace trace;
  RecordNodes(trace);
  const auto capture = CaptureNodePaths();
  // With no capture node, the trace holds only the node lines.
  if (capture.empty()) return std::move(trace).Lines();
  VideoNode node(capture.front());
  RecordInputs(trace, node);
  // The other-input indexes 1 and 0 are fixed here, not looked up.
  RecordInput(trace, node, InputKind::kTv, 1);
  RecordInput(trace, node, InputKind::kSVideo, 0);
  RecordSwitchKeeps(trace, node);
  RecordBusyRules(trace, node);
  RecordControls(trace, node);
  RecordColourBars(trace, node);
  // Leaves input 0 at a full PAL frame for whatever runs next.
  ConfigureAnalogue(node, 0, V4L2_STD_PAL, PalFullFrame());
  return std::move(trace).Lines();
}
