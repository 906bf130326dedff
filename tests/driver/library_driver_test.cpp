#include "driver/library_driver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string SimulatedLibrary() { return MORVANE_LIBRARY_PATH; }

TEST(LibraryDriverTest, BindsTheSimulatedBoardsAndCallsThrough) {
  std::string error;
  auto driver = LibraryDriver::LoadFrom(SimulatedLibrary(), &error);
  ASSERT_NE(driver, nullptr) << error;
  EXPECT_GE(driver->Max_Device_Number(), 0);
  EXPECT_EQ(driver->Get_Error(), 0);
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

TEST(LibraryDriverTest, LookupNeverUsesTheCurrentDirectory) {
  // A test binary has no driver beside it and none is installed; a copy in the working
  // directory must not be picked up. Runs in a fresh process, where no driver is loaded.
  const char* libraryPath = std::getenv("LD_LIBRARY_PATH");
  if (libraryPath && (":" + std::string(libraryPath) + ":").find("::") != std::string::npos)
    GTEST_SKIP() << "LD_LIBRARY_PATH names the current directory";
  const std::string workDir = testing::TempDir() + "cwd_lookup";
  ASSERT_EQ(std::system(("mkdir -p " + workDir + " && cp " + SimulatedLibrary() + " " + workDir +
                         "/libmorvane.so")
                            .c_str()),
            0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (chdir(workDir.c_str()) != 0) std::_Exit(2);
        std::string error;
        const bool loaded = LibraryDriver::Load(&error) != nullptr;
        std::fprintf(stderr, "%s", error.c_str());
        std::_Exit(loaded ? 1 : 0);
      },
      testing::ExitedWithCode(0), "libmorvane.so could not be loaded");
}

}  // namespace
