#include "app/lost_devices_binder.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <set>

#include "core/menu_rules.h"
#include "core/program_state.h"
#include "tests/support/call_log.h"
#include "tests/support/main_window.h"
#include "tests/support/recording_driver.h"

namespace {

// A driver whose grabbers in `Lost` have lost their device.
class UnpluggingDriver : public RecordingDriver {
 public:
  using RecordingDriver::RecordingDriver;
  int16_t Get_Device_Lost(int16_t grabber) override {
    ++Asked;
    return Lost.contains(grabber) ? 1 : 0;
  }
  std::set<int16_t> Lost;
  int Asked = 0;
};

class LostDevicesBinderTest : public testing::Test {
 protected:
  ~LostDevicesBinderTest() override { window_.close(); }

  QString Shown() {
    binder_->Refresh();
    return window_.statusBar()->findChild<QLabel*>("labLostDevices")->text();
  }

  CallLog log_;
  UnpluggingDriver driver_{log_};
  ProgramState state_;
  MenuRules rules_{state_, [] {}};
  frmMain window_{state_, rules_, NoCommands()};
  LostDevicesBinder* binder_ = new LostDevicesBinder(window_, driver_, state_);
};

TEST_F(LostDevicesBinderTest, NamesTheGrabbersWhoseDeviceIsGoneUntilItIsBack) {
  EXPECT_EQ(Shown(), "");
  driver_.Lost = {2};
  EXPECT_EQ(Shown(), "Grabber 2: device lost");
  driver_.Lost = {2, 4};
  EXPECT_EQ(Shown(), "Grabbers 2 and 4: devices lost");
  driver_.Lost = {};
  EXPECT_EQ(Shown(), "");
}

TEST_F(LostDevicesBinderTest, AsksNothingOnceTheProgramIsEnding) {
  driver_.Lost = {1};
  state_.ProgramEnding = true;
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(driver_.Asked, 0);
}

}  // namespace
