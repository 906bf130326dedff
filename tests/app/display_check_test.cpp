/*
 * Checks DisplayOpens, which decides from the arguments, an environment lookup and a DisplayProbe
 * whether Qt's platform will find a display. FakeDisplays answers only at the names it holds and
 * records every question it is asked. This lets the table choose which X display and Wayland
 * socket answer, and lets the last test check which probes were consulted at all.
 */
#include "app/display_check.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Window systems that answer at the names given, and what was asked of them.
class FakeDisplays final : public DisplayProbe {
 public:
  std::set<std::string> XServers;
  std::set<std::string> Compositors;
  // mutable because the probe methods are const but must still log each call. Entries read "x
  // <display>" or "wayland <socket>".
  mutable std::vector<std::string> Asked;

  bool XServerAnswers(const std::string& display) const override {
    Asked.push_back("x " + display);
    return XServers.contains(display);
  }
  bool WaylandAnswers(const std::string& socket) const override {
    Asked.push_back("wayland " + socket);
    return Compositors.contains(socket);
  }
};

struct Case {
  const char* Name;
  std::vector<std::string> Arguments;
  std::map<std::string, std::string> Environment;
  bool Opens;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.Name;
}

class DisplayCheckTest : public testing::TestWithParam<Case> {};

// An X server answers at :1 and a compositor at wayland-1; nothing else answers.
TEST_P(DisplayCheckTest, OpensWhereQtsPlatformFindsItsDisplay) {
  const Case& c = GetParam();
  FakeDisplays displays;
  displays.XServers = {":1"};
  displays.Compositors = {"wayland-1"};
  std::vector<std::string> arguments = {"grabber-demo"};
  arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
  // Returns std::nullopt for variables the case does not list. This keeps an unset DISPLAY apart
  // from one set to empty, which the EmptyDisplay case covers.
  const auto environment = [&c](const char* name) -> std::optional<std::string> {
    const auto value = c.Environment.find(name);
    if (value == c.Environment.end()) return std::nullopt;
    return value->second;
  };
  EXPECT_EQ(DisplayOpens(arguments, environment, displays), c.Opens);
}

// The cases fix the precedence. The last -platform or --platform option beats QT_QPA_PLATFORM, and
// -display or --display beats DISPLAY. A ';' list falls back to its next entry, and text after a
// colon, as in vnc:size=800x600, is not part of the platform name. A Wayland session uses an
// answering compositor and otherwise X, except with the desktop of GnomeWaylandSessionTakesX,
// where the compositor is passed over.
INSTANTIATE_TEST_SUITE_P(
    Starts, DisplayCheckTest,
    testing::Values(
        Case{"NothingSet", {}, {}, false},
        Case{"OptionsButNoDisplay", {"--live", "--driver", "sim"}, {}, false},
        Case{"EmptyDisplay", {}, {{"DISPLAY", ""}}, false},
        Case{"XServerAnswers", {}, {{"DISPLAY", ":1"}}, true},
        Case{"XServerSilent", {}, {{"DISPLAY", ":7"}}, false},
        Case{"DisplayOptionOverDisplay", {"-display", ":1"}, {{"DISPLAY", ":7"}}, true},
        Case{"DisplayOptionSilent", {"--display", ":7"}, {{"DISPLAY", ":1"}}, false},
        Case{"Offscreen", {"-platform", "offscreen"}, {}, true},
        Case{"OffscreenTwoDashes", {"--platform", "offscreen"}, {}, true},
        Case{"VncWithOptions", {"-platform", "vnc:size=800x600"}, {}, true},
        Case{"LastPlatformOptionCounts", {"-platform", "offscreen", "-platform", "xcb"}, {}, false},
        Case{"EnvironmentOffscreen", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        Case{"EnvironmentXcbWithoutDisplay", {}, {{"QT_QPA_PLATFORM", "xcb"}}, false},
        Case{"OptionOverEnvironment",
             {"-platform", "xcb"},
             {{"QT_QPA_PLATFORM", "offscreen"}},
             false},
        Case{"ListFallsBack", {}, {{"QT_QPA_PLATFORM", "xcb;offscreen"}}, true},
        Case{"WaylandAnswers",
             {},
             {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"}},
             true},
        Case{"WaylandSilent",
             {},
             {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-7"}, {"DISPLAY", ":1"}},
             false},
        Case{"WaylandSessionWithCompositor",
             {},
             {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"}},
             true},
        Case{"WaylandSessionFallsBackToX",
             {},
             {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}},
             true},
        Case{"WaylandSessionWithNeither", {}, {{"XDG_SESSION_TYPE", "wayland"}}, false},
        Case{"GnomeWaylandSessionTakesX",
             {},
             {{"XDG_SESSION_TYPE", "wayland"},
              {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"},
              {"WAYLAND_DISPLAY", "wayland-1"}},
             false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

// The probes are asked only for the platform Qt will use: a display named for another
// platform is left alone.
TEST(DisplayCheck, AsksOnlyThePlatformQtWillUse) {
  FakeDisplays displays;
  const auto environment = [](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "DISPLAY") return ":1";
    return std::nullopt;
  };
  // offscreen needs no display, so nothing is probed even though DISPLAY is set.
  EXPECT_TRUE(DisplayOpens({"grabber-demo", "-platform", "offscreen"}, environment, displays));
  EXPECT_TRUE(displays.Asked.empty());
  // With no platform option and no Wayland session, X is chosen. Only :1 is asked, and it stays
  // silent because this FakeDisplays holds no servers.
  EXPECT_FALSE(DisplayOpens({"grabber-demo"}, environment, displays));
  EXPECT_EQ(displays.Asked, std::vector<std::string>{"x :1"});
}

}  // namespace
