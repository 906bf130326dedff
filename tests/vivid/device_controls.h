#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/vivid/video_node.h"

// vivid's own controls, which have no standard ids.
constexpr uint32_t kTestPattern = 0x00f0f000;
constexpr uint32_t kOsdTextMode = 0x00f0f001;
constexpr int32_t kBars75 = 0;
constexpr int32_t kOsdNone = 2;

// The controls a node offers, found by their names as the driver spells them (vivid's
// own controls have no standard ids a program could know).
std::vector<v4l2_query_ext_ctrl> AllControls(const VideoNode& node);
std::optional<v4l2_query_ext_ctrl> FindControl(const VideoNode& node, std::string_view name);

// A menu control's items as (value, name); the holes a menu may have are left out.
std::vector<std::pair<int64_t, std::string>> MenuItems(const VideoNode& node,
                                                       const v4l2_query_ext_ctrl& control);
std::optional<int64_t> MenuValue(const VideoNode& node, const v4l2_query_ext_ctrl& control,
                                 std::string_view item);

// The value of a 32-bit control (integer, boolean, menu).
int SetControl(const VideoNode& node, uint32_t id, int32_t value);
std::optional<int32_t> GetControl(const VideoNode& node, uint32_t id);

// Sets the menu control `name` to its item `item`; false when either is missing or the
// driver refuses.
bool SetMenuControl(const VideoNode& node, std::string_view name, std::string_view item);

// Shows vivid's 75 % bars without the text it writes over them.
void ShowBars(const VideoNode& node);
