#include "driver/library_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/driver/replaced.h"

namespace {

std::string SimulatedLibrary() {
  return MORVANE_LIBRARY_PATH;
}

TEST(LibraryDriverTest, BindsTheSimulatedBoardsAndCallsThrough) {
  std::string error;
  auto driver = LibraryDriver::LoadFrom(SimulatedLibrary(), &error);
  ASSERT_NE(driver, nullptr) << error;
  EXPECT_GE(driver->Max_Device_Number(), 0);
  EXPECT_EQ(driver->Get_Error(), 0);
}

// Settings are kept by these names: every simulated board has its own, and a library
// without the optional export binds all the same, its boards told apart by number.
TEST(LibraryDriverTest, DeviceNamesComeFromTheOptionalExport) {
  std::string error;
  // Two boards unless MORVANE_SIM_BOARDS says otherwise.
  auto simulated = LibraryDriver::LoadFrom(SimulatedLibrary(), &error);
  ASSERT_NE(simulated, nullptr) << error;
  ASSERT_EQ(simulated->Max_Device_Number(), 2);
  EXPECT_EQ(simulated->DeviceName(1), "simulated board 1");
  EXPECT_EQ(simulated->DeviceName(2), "simulated board 2");
  EXPECT_EQ(simulated->DeviceName(3), "");

  auto older = LibraryDriver::LoadFrom(OLDER_DRIVER_PATH, &error);
  ASSERT_NE(older, nullptr) << error;
  EXPECT_EQ(older->DeviceName(1), "");
}

// Every library of ours says whether a grabber's device is gone; one without the optional
// operation still binds, and its devices are never gone.
TEST(LibraryDriverTest, TheOptionalDeviceLossIsAskedWhereTheLibraryHasIt) {
  for (const std::string& path : {SimulatedLibrary(), std::string(OLDER_DRIVER_PATH)}) {
    SCOPED_TRACE(path);
    std::string error;
    auto driver = LibraryDriver::LoadFrom(path, &error);
    ASSERT_NE(driver, nullptr) << error;
    EXPECT_EQ(driver->Get_Device_Lost(1), 0);
    EXPECT_EQ(driver->Get_Error(), 0);
  }
}

// The field order is asked through the optional export where the library has it (the
// simulated boards: top first in full frame, none in a field mode); a library without it
// is taken to weave the top field first, as the boards do.
TEST(LibraryDriverTest, TheOptionalFieldOrderIsAskedWhereTheLibraryHasIt) {
  std::string error;
  auto simulated = LibraryDriver::LoadFrom(SimulatedLibrary(), &error);
  ASSERT_NE(simulated, nullptr) << error;
  EXPECT_EQ(simulated->Get_Field_Order(1), morvane::kFieldsProgressive) << "no image set";
  for (const int16_t fullFrame : {1, 0}) {
    ASSERT_EQ(simulated->Set_Image(1, 0, 0, 720, 288, 720, 288, morvane::kGrey8, 0, 0, 720, 288,
                                   720, 288, morvane::kGrey8, morvane::kPAL_BDGHI, fullFrame, 1),
              0);
    EXPECT_EQ(simulated->Get_Field_Order(1),
              fullFrame ? morvane::kTopFieldFirst : morvane::kFieldsProgressive);
  }

  auto older = LibraryDriver::LoadFrom(OLDER_DRIVER_PATH, &error);
  ASSERT_NE(older, nullptr) << error;
  EXPECT_EQ(older->Get_Field_Order(1), morvane::kTopFieldFirst);
  EXPECT_EQ(older->Get_Error(), 0);
}

TEST(LibraryDriverTest, AMissingLibraryIsNamedWithTheLoadersReason) {
  std::string error;
  auto driver = LibraryDriver::LoadFrom("/nonexistent/libmorvane.so", &error);
  EXPECT_EQ(driver, nullptr);
  EXPECT_NE(error.find("/nonexistent/libmorvane.so"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST(LibraryDriverTest, AMissingOperationIsNamed) {
  std::string error;
  auto driver = LibraryDriver::LoadFrom(INCOMPLETE_DRIVER_PATH, &error);
  EXPECT_EQ(driver, nullptr);
  EXPECT_NE(error.find("has no operation Initialize"), std::string::npos) << error;
}

// --- The lookup in a fresh process, as the program starts --------------------------------
//
// Each case runs in a process started afresh with LD_LIBRARY_PATH set, so the system
// loader reads it as it would for the program. The working directory holds a decoy
// libmorvane.so, and so does its lib folder: loading either ends the process with
// status 42. The test program has no driver beside it.

struct LookupCase {
  const char* Name;
  // "{dir}" stands for the test's folder.
  const char* LibraryPath;
  // What the child process prints and its status: 0 when the driver was bound.
  const char* Output;
  int Status;
  friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.Name; }
};

class DriverLookup : public testing::TestWithParam<LookupCase> {
 protected:
  void SetUp() override {
    dir_ = testing::TempDir() + "driver_lookup_" + GetParam().Name;
    ASSERT_EQ(std::system(("rm -rf " + dir_ + " && mkdir -p " + dir_ + "/cwd/lib " + dir_ +
                           "/installed " + dir_ + "/cut && cp " + DECOY_DRIVER_PATH + " " + dir_ +
                           "/cwd/libmorvane.so && cp " + DECOY_DRIVER_PATH + " " + dir_ +
                           "/cwd/lib/libmorvane.so && cp " + SimulatedLibrary() + " " + dir_ +
                           "/installed/ && head -c 20000 " + SimulatedLibrary() + " > " + dir_ +
                           "/cut/libmorvane.so")
                              .c_str()),
              0);
    const char* earlier = std::getenv("LD_LIBRARY_PATH");
    if (earlier) earlierLibraryPath_ = earlier;
    const std::string libraryPath = Replaced(GetParam().LibraryPath, "{dir}", dir_);
    setenv("LD_LIBRARY_PATH", libraryPath.c_str(), 1);
  }
  void TearDown() override {
    if (earlierLibraryPath_)
      setenv("LD_LIBRARY_PATH", earlierLibraryPath_->c_str(), 1);
    else
      unsetenv("LD_LIBRARY_PATH");
  }

  std::string dir_;
  std::optional<std::string> earlierLibraryPath_;
};

TEST_P(DriverLookup, NeverLoadsFromTheWorkingDirectoryAndNamesTheFileItCannotLoad) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (chdir((dir_ + "/cwd").c_str()) != 0) std::_Exit(2);
        std::string error;
        const auto driver = LibraryDriver::Load(&error);
        std::fprintf(stderr, "%s", driver ? "bound" : error.c_str());
        std::_Exit(driver && driver->Max_Device_Number() >= 0 ? 0 : 3);
      },
      testing::ExitedWithCode(GetParam().Status), Replaced(GetParam().Output, "{dir}", dir_));
}

INSTANTIATE_TEST_SUITE_P(
    LibraryPaths, DriverLookup,
    testing::Values(LookupCase{"TrailingEmptyEntry", "/opt/x:",
                               "libmorvane.so could not be loaded: it is in "
                               "none of the folders searched \\(/opt/x, ",
                               3},
                    LookupCase{"LeadingEmptyEntry", ":{dir}/installed", "bound", 0},
                    LookupCase{"DotEntry", ".:{dir}/installed", "bound", 0},
                    LookupCase{"RelativeEntry", "lib:{dir}/installed", "bound", 0},
                    LookupCase{
                        "CutLibrary", ":{dir}/cut",
                        "The driver library {dir}/cut/libmorvane.so could not be loaded: it is "
                        "incomplete: a loadable segment ends at byte [0-9]+ but the file has 20000 "
                        "bytes\\.",
                        3}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.Name; });

TEST(LibraryDriverTest, ARelativePathIsRefused) {
  std::string error;
  EXPECT_EQ(LibraryDriver::LoadFrom("libmorvane.so", &error), nullptr);
  EXPECT_EQ(error,
            "The driver library libmorvane.so could not be loaded: it is not named by an "
            "absolute path.");
}

}  // namespace
