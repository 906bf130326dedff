#include "app/command_line.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Action = CommandLine::Action;

struct LineCase {
  const char* Name;
  QStringList Arguments;  // after the program's name
  Action Request;
  DriverChoice Driver;
  QString DriverFile;
  QString TextHas;  // part of the printed text; empty when nothing is printed
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) {
  return out << c.Name;
}

class CommandLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, ReadsWhatTheOperatorAsked) {
  const LineCase& c = GetParam();
  const CommandLine line =
      ParseCommandLine(QStringList{"/usr/bin/grabber-demo"} + c.Arguments, "/home/op/videos");
  EXPECT_EQ(line.Request, c.Request);
  EXPECT_EQ(line.Driver, c.Driver);
  EXPECT_EQ(line.DriverFile, c.DriverFile);
  if (c.TextHas.isEmpty())
    EXPECT_TRUE(line.Text.isEmpty()) << line.Text.toStdString();
  else
    EXPECT_TRUE(line.Text.contains(c.TextHas)) << line.Text.toStdString();
}

constexpr auto kRun = Action::Run;
constexpr auto kError = Action::Error;
constexpr auto kLookup = DriverChoice::Lookup;
const QString kVersionLine = QString("grabber-demo %1\n").arg(PROJECT_VERSION);

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    testing::Values(
        LineCase{"nothing", {}, kRun, kLookup, {}, {}},
        LineCase{"sim", {"--driver", "sim"}, kRun, DriverChoice::Sim, {}, {}},
        LineCase{"v4l2_joined", {"--driver=v4l2"}, kRun, DriverChoice::V4l2, {}, {}},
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
        LineCase{"help", {"--help"}, Action::Help, kLookup, {}, "--driver <sim|v4l2|FILE>"},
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
        LineCase{"stray_argument", {"sim"}, kError, kLookup, {}, "Unexpected argument 'sim'"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.Name); });

TEST(CommandLineErrorTest, PointsToTheHelp) {
  const CommandLine line = ParseCommandLine({"grabber-demo", "--bogus"}, "/");
  EXPECT_TRUE(line.Text.startsWith("grabber-demo: ")) << line.Text.toStdString();
  EXPECT_TRUE(line.Text.endsWith("Try 'grabber-demo --help'.\n")) << line.Text.toStdString();
}

}  // namespace
