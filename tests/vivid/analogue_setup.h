#pragma once

#include <linux/videodev2.h>

#include <optional>
#include <string>

#include "tests/vivid/video_node.h"

// The two kinds of analogue input a board offers: a TV tuner and S-Video (which vivid
// stands in for composite too: inputs with standards and no tuner).
enum class InputKind { kTv, kSVideo };

const char* InputKindName(InputKind kind);

// The first input of that kind, if the node has one.
std::optional<unsigned> FindInput(const VideoNode& node, InputKind kind);

// Input, colour standard and capture format, applied in that order as a program sets up a
// board. Answers 0 or the errno of the first refusal; `answer` gets the format the driver
// chose.
int ConfigureAnalogue(const VideoNode& node, unsigned input, v4l2_std_id standard,
                      const v4l2_pix_format& wanted, v4l2_pix_format* answer = nullptr);

// 720 × 576 interlaced YUYV, the full PAL frame.
v4l2_pix_format PalFullFrame();

// The probe's settings from the environment, with their defaults.
int EnvNumber(const char* name, int fallback);
std::string EnvText(const char* name);
