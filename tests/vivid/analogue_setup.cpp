/*
 * Finds an analogue input by kind, applies input, standard and capture format in the order a
 * program would, and reads the probe's settings from environment variables.
 */
#include "tests/vivid/analogue_setup.h"

#include <cstdlib>

const char* InputKindName(InputKind kind) {
  return kind == InputKind::kTv ? "TV" : "S-Video";
}

std::optional<unsigned> FindInput(const VideoNode& node, InputKind kind) {
  for (const auto& input : node.Inputs()) {
    // Inputs that report no standards are skipped. A kTv search therefore finds only tuners with
    // standards, and a kSVideo search finds any other input that has them.
    if (!(input.capabilities & V4L2_IN_CAP_STD)) continue;
    const bool tuner = input.type == V4L2_INPUT_TYPE_TUNER;
    if (tuner == (kind == InputKind::kTv)) return input.index;
  }
  return std::nullopt;
}

int ConfigureAnalogue(const VideoNode& node, unsigned input, v4l2_std_id standard,
                      const v4l2_pix_format& wanted, v4l2_pix_format* answer) {
  // The first refusal ends the sequence with its errno. `answer` is written even when S_FMT
  // refused, so it may hold the driver's correction.
  if (const int error = node.SelectInput(input)) return error;
  if (const int error = node.SetStandard(standard)) return error;
  int error = 0;
  const v4l2_pix_format chosen = node.SetFormat(wanted, &error);
  if (answer) *answer = chosen;
  return error;
}

v4l2_pix_format PalFullFrame() {
  return PixFormat(720, 576, V4L2_PIX_FMT_YUYV, V4L2_FIELD_INTERLACED);
}

int EnvNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  // An unset or empty variable gives the fallback. Text that is not a number gives atoi's 0, not
  // the fallback.
  return text && *text ? std::atoi(text) : fallback;
}

std::string EnvText(const char* name) {
  const char* text = std::getenv(name);
  // An unset variable gives an empty string.
  return text ? text : "";
}
