/*
 * Finds a node's controls by walking the driver's list and matching names, reads and writes single
 * 32-bit controls through the extended control calls, and sets menu controls by item name.
 * SetMenuControl chains these steps: it finds the control by name, reads its menu items, looks up
 * the item's value, then sets it. ShowBars uses vivid's fixed ids and reports failures as test
 * expectations.
 */
#include "tests/vivid/device_controls.h"

#include <gtest/gtest.h>

std::vector<v4l2_query_ext_ctrl> AllControls(const VideoNode& node) {
  std::vector<v4l2_query_ext_ctrl> controls;
  v4l2_query_ext_ctrl query{};
  // With the NEXT flags on id 0 the driver returns the first control; repeating the flags on each
  // returned id gives the next one, compound controls included, until the call fails at the end of
  // the list.
  query.id = V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND;
  while (node.Call(VIDIOC_QUERY_EXT_CTRL, query) == 0) {
    controls.push_back(query);
    query.id |= V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND;
  }
  return controls;
}

std::optional<v4l2_query_ext_ctrl> FindControl(const VideoNode& node, std::string_view name) {
  for (const auto& control : AllControls(node)) {
    if (name == control.name) return control;
  }
  return std::nullopt;
}

std::vector<std::pair<int64_t, std::string>> MenuItems(const VideoNode& node,
                                                       const v4l2_query_ext_ctrl& control) {
  std::vector<std::pair<int64_t, std::string>> items;
  // Every index from minimum to maximum is tried; those the driver refuses are the menu's holes
  // and are skipped.
  for (int64_t value = control.minimum; value <= control.maximum; ++value) {
    v4l2_querymenu item{};
    item.id = control.id;
    item.index = static_cast<uint32_t>(value);
    if (node.Call(VIDIOC_QUERYMENU, item) != 0) continue;
    // Integer menus carry numbers in place of names, so the number becomes text for matching by
    // name.
    if (control.type == V4L2_CTRL_TYPE_INTEGER_MENU) {
      items.emplace_back(value, std::to_string(item.value));
    } else {
      items.emplace_back(value, reinterpret_cast<const char*>(item.name));
    }
  }
  return items;
}

std::optional<int64_t> MenuValue(const VideoNode& node, const v4l2_query_ext_ctrl& control,
                                 std::string_view item) {
  for (const auto& [value, name] : MenuItems(node, control)) {
    if (name == item) return value;
  }
  return std::nullopt;
}

int SetControl(const VideoNode& node, uint32_t id, int32_t value) {
  v4l2_ext_control control{};
  control.id = id;
  control.value = value;
  v4l2_ext_controls controls{};
  controls.which = V4L2_CTRL_WHICH_CUR_VAL;
  controls.count = 1;
  controls.controls = &control;
  return node.Call(VIDIOC_S_EXT_CTRLS, controls);
}

std::optional<int32_t> GetControl(const VideoNode& node, uint32_t id) {
  v4l2_ext_control control{};
  control.id = id;
  v4l2_ext_controls controls{};
  controls.which = V4L2_CTRL_WHICH_CUR_VAL;
  controls.count = 1;
  controls.controls = &control;
  // A failed read gives no value rather than the zero the struct started with.
  if (node.Call(VIDIOC_G_EXT_CTRLS, controls) != 0) return std::nullopt;
  return static_cast<int32_t>(control.value);
}

bool SetMenuControl(const VideoNode& node, std::string_view name, std::string_view item) {
  const auto control = FindControl(node, name);
  if (!control) return false;
  const auto value = MenuValue(node, *control, item);
  return value && SetControl(node, control->id, static_cast<int32_t>(*value)) == 0;
}

void ShowBars(const VideoNode& node) {
  // Text is turned off before the bars are chosen; a failure is reported with the node's path but
  // does not stop the test.
  EXPECT_EQ(SetControl(node, kOsdTextMode, kOsdNone), 0) << node.Path();
  EXPECT_EQ(SetControl(node, kTestPattern, kBars75), 0) << node.Path();
}
