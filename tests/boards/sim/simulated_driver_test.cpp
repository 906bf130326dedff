// The simulated boards, seen through the same run-time binding the program uses.
#include <gtest/gtest.h>

#include <cstdlib>

#include "driver/library_driver.h"

namespace {

// Loads the library named by MORVANE_LIBRARY_PATH. A failure is reported with the loader's message
// but does not end the test, so callers must check for null.
std::unique_ptr<LibraryDriver> LoadSimulatedBoards() {
  std::string error;
  auto driver = LibraryDriver::LoadFrom(MORVANE_LIBRARY_PATH, &error);
  EXPECT_NE(driver, nullptr) << error;
  return driver;
}

TEST(SimulatedDriverTest, AnswersTheBoardCountThroughTheRealBinding) {
  auto driver = LoadSimulatedBoards();
  ASSERT_NE(driver, nullptr);
  // 2 is the simulated boards' default count.
  EXPECT_EQ(driver->Max_Device_Number(), 2);
}

// Grabber 3 lies past the two boards and sets error 4. Reading the error clears it to 0.
TEST(SimulatedDriverTest, AGrabberBeyondTheCountSetsErrorFourOnce) {
  auto driver = LoadSimulatedBoards();
  ASSERT_NE(driver, nullptr);
  driver->Set_Channel(3, 1);
  EXPECT_EQ(driver->Get_Error(), 4);
  EXPECT_EQ(driver->Get_Error(), 0) << "reading the error clears it";
}

TEST(SimulatedDriverTest, KeepsEachBoardsAdjustmentsApart) {
  auto driver = LoadSimulatedBoards();
  ASSERT_NE(driver, nullptr);
  driver->Set_Brightness(1, 20);
  driver->Set_Saturation(2, 100, 90);
  EXPECT_EQ(driver->Get_Brightness(1), 20);
  EXPECT_EQ(driver->Get_Brightness(2), 0);
  EXPECT_EQ(driver->Get_Sat_U(2), 100);
  EXPECT_EQ(driver->Get_Sat_V(2), 90);
  // Board 1's contrast keeps its start value of 216, and board 2's brightness stays 0, untouched
  // by board 1's change.
  EXPECT_EQ(driver->Get_Contrast(1), 216);
}

}  // namespace
