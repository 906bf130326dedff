/*
 * Checks ParseCommandLine against a table of argument lists. Each LineCase gets a program path put
 * in front and is parsed against the fixed working folder /home/op/videos. Every field of the
 * resulting CommandLine is then compared with the case, while the printed Text is only searched
 * for a fragment, so the wording around that fragment may change. Three plain tests cover how
 * every error text is framed and how a relative driver file joins a working folder that is given,
 * holds odd bytes, or is missing.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Action = CommandLine::Action;

// One expected parse. The fields after TextHas have defaults, so most cases in the table stop at
// TextHas and expect Live and Record false and Publish unset. Aggregate order matters: a case that
// sets Publish must also spell out Live and Record.
struct LineCase {
  const char* Name;
  std::vector<std::string> Arguments;  // after the program's name
  Action Request;
  DriverChoice Driver;
  std::string DriverFile;
  std::string TextHas;  // part of the printed text; empty when nothing is printed
  bool Live = false;
  bool Record = false;
  // std::nullopt means no publish template was taken. Every error case keeps this default, so a
  // failed parse must not leave a half-read template behind.
  std::optional<std::string> Publish = std::nullopt;
};

// Lets GoogleTest print a failing case by its Name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const LineCase& c) {
  return out << c.Name;
}

class CommandLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, ReadsWhatTheOperatorAsked) {
  const LineCase& c = GetParam();
  // The program path stands in argv[0]'s place. No case lists it among its Arguments, so the
  // parser must skip the first entry.
  std::vector<std::string> arguments{"/usr/bin/grabber-demo"};
  arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
  // Relative driver files are resolved against this folder. For example,
  // ../drivers/./libmorvane.so becomes /home/op/drivers/libmorvane.so: the .. drops videos and the
  // ./ is removed.
  const CommandLine line = ParseCommandLine(arguments, "/home/op/videos");
  EXPECT_EQ(line.Request, c.Request);
  EXPECT_EQ(line.Driver, c.Driver);
  EXPECT_EQ(line.DriverFile, c.DriverFile);
  EXPECT_EQ(line.Live, c.Live);
  EXPECT_EQ(line.Record, c.Record);
  EXPECT_EQ(line.Publish, c.Publish);
  // find on an empty fragment always succeeds, so an empty TextHas is checked as exactly empty
  // text instead.
  if (c.TextHas.empty())
    EXPECT_EQ(line.Text, "");
  else
    EXPECT_NE(line.Text.find(c.TextHas), std::string::npos) << line.Text;
}

constexpr auto kRun = Action::Run;
constexpr auto kError = Action::Error;
constexpr auto kLookup = DriverChoice::Lookup;
// PROJECT_VERSION comes from the build. The whole line, including its newline, must appear in the
// text for both --version and -v.
const std::string kVersionLine = std::string("grabber-demo ") + PROJECT_VERSION + "\n";

// The name generator turns each case's Name into the test name, so the names must stay unique and
// use only letters, digits and underscores. The cases fix these rules. --help wins even after an
// unknown option. A second --driver or --publish is an error. An option standing where a value
// belongs is refused. A publish template must use rtsp, rtmp or srt and carry no password. Qt's
// own options, such as -platform offscreen, --style=fusion and --qwindowgeometry 640x480, are
// passed over together with their values.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    testing::Values(
        LineCase{"nothing", {}, kRun, kLookup, {}, {}},
        LineCase{"live", {"--live"}, kRun, kLookup, {}, {}, true, false},
        LineCase{
            "record_from_the_start", {"--record", "--live"}, kRun, kLookup, {}, {}, true, true},
        LineCase{"help_names_record", {"--help"}, Action::Help, kLookup, {}, "--record"},
        LineCase{
            "help_names_publish", {"--help"}, Action::Help, kLookup, {}, "--publish <TEMPLATE>"},
        LineCase{"publish_from_the_start",
                 {"--live", "--publish", "rtmp://127.0.0.1/live/g{grabber}c{channel}"},
                 kRun,
                 kLookup,
                 {},
                 {},
                 true,
                 false,
                 "rtmp://127.0.0.1/live/g{grabber}c{channel}"},
        LineCase{"publish_joined",
                 {"--publish=srt://h:9000?streamid={grabber}"},
                 kRun,
                 kLookup,
                 {},
                 {},
                 false,
                 false,
                 "srt://h:9000?streamid={grabber}"},
        LineCase{"publish_rtsp_over_udp",
                 {"--publish", "rtsp://h:8554/g{grabber}?transport=udp"},
                 kRun,
                 kLookup,
                 {},
                 {},
                 false,
                 false,
                 "rtsp://h:8554/g{grabber}?transport=udp"},
        LineCase{"publish_unknown_scheme",
                 {"--publish", "http://h/live"},
                 kError,
                 kLookup,
                 {},
                 "must start with rtsp://, rtmp:// or srt://"},
        LineCase{"publish_password_in_the_address",
                 {"--publish", "rtsp://me:hunter2@h/x"},
                 kError,
                 kLookup,
                 {},
                 "holds a password"},
        LineCase{"publish_without_value", {"--publish"}, kError, kLookup, {}, "--publish"},
        LineCase{"publish_followed_by_an_option",
                 {"--publish", "--live"},
                 kError,
                 kLookup,
                 {},
                 "--publish needs a value"},
        LineCase{"publish_twice",
                 {"--publish", "rtmp://a/x", "--publish", "rtmp://b/x"},
                 kError,
                 kLookup,
                 {},
                 "--publish is given more than once"},
        LineCase{"sim", {"--driver", "sim"}, kRun, DriverChoice::Sim, {}, {}},
        LineCase{"v4l2_joined", {"--driver=v4l2"}, kRun, DriverChoice::V4l2, {}, {}},
        LineCase{"stream", {"--driver", "stream"}, kRun, DriverChoice::Stream, {}, {}},
        LineCase{"absolute_file",
                 {"--driver", "/opt/cards/libmorvane.so"},
                 kRun,
                 DriverChoice::File,
                 "/opt/cards/libmorvane.so",
                 {}},
        LineCase{"relative_file_from_working_folder",
                 {"--driver", "../drivers/./libmorvane.so"},
                 kRun,
                 DriverChoice::File,
                 "/home/op/drivers/libmorvane.so",
                 {}},
        LineCase{"bare_file_name_stays_in_working_folder",
                 {"--driver", "libcard.so"},
                 kRun,
                 DriverChoice::File,
                 "/home/op/videos/libcard.so",
                 {}},
        LineCase{"help", {"--help"}, Action::Help, kLookup, {}, "--driver <sim|v4l2|stream|FILE>"},
        LineCase{"help_short", {"-h"}, Action::Help, kLookup, {}, "Usage: grabber-demo"},
        LineCase{"help_before_a_mistake",
                 {"--bogus", "--help"},
                 Action::Help,
                 kLookup,
                 {},
                 "Usage: grabber-demo"},
        LineCase{"version", {"--version"}, Action::Version, kLookup, {}, kVersionLine},
        LineCase{"version_short", {"-v"}, Action::Version, kLookup, {}, kVersionLine},
        LineCase{
            "unknown_option", {"--drvier", "sim"}, kError, kLookup, {}, "Unknown option 'drvier'"},
        LineCase{"driver_without_value",
                 {"--driver"},
                 kError,
                 kLookup,
                 {},
                 "Missing value after '--driver'"},
        LineCase{"driver_empty", {"--driver="}, kError, kLookup, {}, "--driver needs a value"},
        LineCase{"driver_twice",
                 {"--driver", "sim", "--driver", "v4l2"},
                 kError,
                 kLookup,
                 {},
                 "more than once"},
        LineCase{"stray_argument", {"sim"}, kError, kLookup, {}, "Unexpected argument 'sim'"},
        LineCase{"driver_followed_by_an_option",
                 {"--driver", "--help"},
                 kError,
                 kLookup,
                 {},
                 "--driver needs a value"},
        // Read letter by letter, -driver would hold -v and print the version.
        LineCase{"long_option_with_one_dash",
                 {"-driver", "sim"},
                 kError,
                 kLookup,
                 {},
                 "Unknown option '-driver': long options take two dashes, as in '--driver'."},
        LineCase{"help_with_one_dash", {"-help"}, kError, kLookup, {}, "Unknown option '-help'"},
        LineCase{"qt_options_passed_over",
                 {"-platform", "offscreen", "--driver", "sim", "--style=fusion", "-reverse",
                  "--qwindowgeometry", "640x480"},
                 kRun,
                 DriverChoice::Sim,
                 {},
                 {}},
        LineCase{"file_name_not_utf8_kept_as_given",
                 {"--driver", "card-\xe9\xff.so"},
                 kRun,
                 DriverChoice::File,
                 "/home/op/videos/card-\xe9\xff.so",
                 {}},
        LineCase{"option_not_utf8_echoed_as_given",
                 {"--b\xe9gus"},
                 kError,
                 kLookup,
                 {},
                 "Unknown option 'b\xe9gus'."}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.Name); });

// Every error text is framed the same way: the program name first and the pointer to --help last.
// This holds whatever the message in between says.
TEST(CommandLineErrorTest, PointsToTheHelp) {
  const CommandLine line = ParseCommandLine({"grabber-demo", "--bogus"}, "/");
  EXPECT_TRUE(line.Text.starts_with("grabber-demo: ")) << line.Text;
  EXPECT_TRUE(line.Text.ends_with("Try 'grabber-demo --help'.\n")) << line.Text;
}

// The working folder is joined as raw bytes, without any re-encoding, so a folder name that is not
// valid text still yields the exact path.
TEST(CommandLineFolderTest, ARelativeFileIsTakenFromTheWorkingFolderInItsOwnBytes) {
  const CommandLine line =
      ParseCommandLine({"grabber-demo", "--driver", "lib.so"}, "/home/\xc9quipe\xff");
  EXPECT_EQ(line.DriverFile, "/home/\xc9quipe\xff/lib.so");
}

// An empty working folder stands for one that could not be read. A relative file then cannot be
// resolved, so the parse fails and DriverFile stays empty rather than holding the bare name.
TEST(CommandLineFolderTest, ARelativeFileWithoutAWorkingFolderIsRefused) {
  const CommandLine line = ParseCommandLine({"grabber-demo", "--driver", "lib.so"}, "");
  EXPECT_EQ(line.Request, Action::Error);
  EXPECT_EQ(line.DriverFile, "");
  EXPECT_NE(line.Text.find("the current folder cannot be read"), std::string::npos) << line.Text;
}

}  // namespace
