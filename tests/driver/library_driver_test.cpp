#include "driver/library_driver.h"

#include <gtest/gtest.h>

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
  // A test binary has no driver beside it; a copy in the working directory must not be
  // picked up either.
  const std::string workDir = testing::TempDir() + "cwd_lookup";
  std::system(("mkdir -p " + workDir + " && cp " + SimulatedLibrary() + " " + workDir +
               "/libmorvane.so")
                  .c_str());
  const std::string previous = std::getenv("PWD") ? std::getenv("PWD") : "/";
  ASSERT_EQ(chdir(workDir.c_str()), 0);
  const char* libraryPath = std::getenv("LD_LIBRARY_PATH");
  if (libraryPath && std::string(":" + std::string(libraryPath) + ":").find("::") !=
                         std::string::npos)
    GTEST_SKIP() << "LD_LIBRARY_PATH names the current directory";
  std::string error;
  auto driver = LibraryDriver::Load(&error);
  EXPECT_EQ(chdir(previous.c_str()), 0);
  EXPECT_EQ(driver, nullptr);
  EXPECT_NE(error.find("libmorvane.so"), std::string::npos) << error;
}

}  // namespace
