#include "app/command_line.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Action = CommandLine::Action;

struct LineCase {
  const char* name;
  QStringList arguments;  // after the program's name
  Action action;
  DriverChoice driver;
  QString driverFile;
  QString textHas;  // part of the printed text; empty when nothing is printed
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) {
  return out << c.name;
}

class CommandLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, ReadsWhatTheOperatorAsked) {
  const LineCase& c = GetParam();
  const CommandLine line =
      ParseCommandLine(QStringList{"/usr/bin/grabber-demo"} + c.arguments, "/home/op/videos");
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.driver, c.driver);
  EXPECT_EQ(line.driverFile, c.driverFile);
  if (c.textHas.isEmpty())
    EXPECT_TRUE(line.text.isEmpty()) << line.text.toStdString();
  else
    EXPECT_TRUE(line.text.contains(c.textHas)) << line.text.toStdString();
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
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(CommandLineErrorTest, PointsToTheHelp) {
  const CommandLine line = ParseCommandLine({"grabber-demo", "--bogus"}, "/");
  EXPECT_TRUE(line.text.startsWith("grabber-demo: ")) << line.text.toStdString();
  EXPECT_TRUE(line.text.endsWith("Try 'grabber-demo --help'.\n")) << line.text.toStdString();
}

}  // namespace
