#include "app/publishing_options_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PublishingOptionsModelTest : public testing::Test {
 protected:
  PublishingOptionsModel& Open(bool inKeyring = true) {
    model_ = std::make_unique<PublishingOptionsModel>(
        options_, password_, inKeyring,
        PublishingOptionsModel::Services{
            .Close = [this] { ++closed_; },
            .ShowMessage = [this](const std::string& text) { messages_.push_back(text); },
            .Committed = [this] { ++committed_; }});
    model_->Form_Load();
    return *model_;
  }

  PublishingOptions options_{"rtmp://server/live/g{grabber}c{channel}", 3000, 2};
  std::string password_ = "old key";
  std::unique_ptr<PublishingOptionsModel> model_;
  int closed_ = 0;
  int committed_ = 0;
  std::vector<std::string> messages_;
};

TEST_F(PublishingOptionsModelTest, OpensWithTheOptionsAndStoresThemOnOk) {
  PublishingOptionsModel& m = Open();
  EXPECT_EQ(m.txtAddress.Text(), "rtmp://server/live/g{grabber}c{channel}");
  EXPECT_EQ(m.txtPassword.Text(), "old key");
  EXPECT_EQ(m.txtBitRate.Text(), "3000");
  EXPECT_EQ(m.txtKeyframe.Text(), "2");
  EXPECT_EQ(m.labKeyring.Caption(), "");
  m.txtAddress.Type("  srt://server:9000?streamid={grabber}-{channel}  ");
  m.txtPassword.Type("new key");
  m.txtBitRate.Type("800");
  m.txtKeyframe.Type("4");
  m.cmdOK_Click();
  EXPECT_EQ(options_,
            (PublishingOptions{"srt://server:9000?streamid={grabber}-{channel}", 800, 4}));
  EXPECT_EQ(password_, "new key");
  EXPECT_EQ(committed_, 1);
  EXPECT_EQ(closed_, 1);
}

TEST_F(PublishingOptionsModelTest, CancelLeavesEverythingAsItWas) {
  PublishingOptionsModel& m = Open();
  m.txtAddress.Type("rtsp://other/x");
  m.txtPassword.Type("typed");
  m.txtBitRate.Type("100");
  m.cmdCancel_Click();
  EXPECT_EQ(options_, (PublishingOptions{"rtmp://server/live/g{grabber}c{channel}", 3000, 2}));
  EXPECT_EQ(password_, "old key");
  EXPECT_EQ(committed_, 0);
  EXPECT_EQ(closed_, 1);
}

struct NumberCase {
  const char* Typed;
  const char* BitRateShown;
  const char* KeyframeShown;
};

// As the other dialogs' number boxes: the bound for a number beyond it, rounded, and the
// last good number again for anything that is no number.
TEST_F(PublishingOptionsModelTest, NumberBoxesAreCheckedAsTheyLoseTheFocus) {
  const NumberCase cases[] = {
      {"50", "100", "10"},   {"99999", "50000", "10"}, {"1e9", "50000", "10"},
      {"-3", "100", "1"},    {"2500.6", "2501", "10"}, {" 7 ", "100", "7"},
      {"lots", "3000", "2"}, {"", "3000", "2"},        {"0x10", "3000", "2"},
      {"4.5", "100", "4"},   {"5.5", "100", "6"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    PublishingOptionsModel& m = Open();
    m.txtBitRate.Type(c.Typed);
    m.txtBitRate.LoseFocus();
    EXPECT_EQ(m.txtBitRate.Text(), c.BitRateShown);
    m.txtKeyframe.Type(c.Typed);
    m.txtKeyframe.LoseFocus();
    EXPECT_EQ(m.txtKeyframe.Text(), c.KeyframeShown);
  }
}

// OK checks the box being edited first, as the focus leaves it for the button.
TEST_F(PublishingOptionsModelTest, OkStoresTheCheckedNumbers) {
  PublishingOptionsModel& m = Open();
  m.txtBitRate.Type("123456");
  m.txtKeyframe.Type("0");
  m.cmdOK_Click();
  EXPECT_EQ(options_.BitRateKbits, PublishingOptionsModel::kHighestBitRate);
  EXPECT_EQ(options_.KeyframeSeconds, PublishingOptionsModel::kLowestKeyframeSeconds);
}

TEST_F(PublishingOptionsModelTest, AnAddressPublishingCannotUseIsSaidAndTheDialogStaysOpen) {
  PublishingOptionsModel& m = Open();
  m.txtAddress.Type("http://server/live");
  m.txtPassword.Type("new key");
  m.cmdOK_Click();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("rtsp://, rtmp:// or srt://"), std::string::npos) << messages_[0];
  EXPECT_EQ(closed_, 0);
  EXPECT_EQ(committed_, 0);
  EXPECT_EQ(options_.AddressTemplate, "rtmp://server/live/g{grabber}c{channel}");
  EXPECT_EQ(password_, "old key");
}

TEST_F(PublishingOptionsModelTest, WithoutAKeyringTheDialogSaysHowLongThePasswordLasts) {
  EXPECT_EQ(Open(false).labKeyring.Caption(),
            "No keyring service: the password is kept until the program ends.");
}

}  // namespace
