#include "app/recording_options_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct DialogCase {
  const char* Name;
  RecordingOptions Opening;
  // What the operator does between opening and closing.
  std::function<void(RecordingOptionsModel&)> Act;
  RecordingOptions Expected;
  friend void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.Name; }
};

class RecordingOptionsModelTest : public testing::TestWithParam<DialogCase> {
 protected:
  RecordingOptions options_ = GetParam().Opening;
  int closed_ = 0;
  RecordingOptionsModel model_{
      options_,
      "/home/op/Videos/Grabber-Demo",
      {.Close = [this] { ++closed_; },
       .ChooseFolder = [](const std::string&) { return std::string("/media/disk/recordings"); }}};
};

TEST_P(RecordingOptionsModelTest, ShowsTheOptionsAndStoresThemOnOkOnly) {
  model_.Form_Load();
  EXPECT_EQ(model_.txtFolder.Text(), GetParam().Opening.Folder);
  EXPECT_EQ(model_.optFFV1.Selected(), GetParam().Opening.Codec == RecordingCodec::FFV1);
  GetParam().Act(model_);
  EXPECT_EQ(options_.Folder, GetParam().Expected.Folder);
  EXPECT_EQ(options_.Codec, GetParam().Expected.Codec);
  EXPECT_EQ(closed_, 1);
}

const RecordingOptions kH264{"/srv/rec", RecordingCodec::H264};
const RecordingOptions kFfv1{"/srv/rec", RecordingCodec::FFV1};

INSTANTIATE_TEST_SUITE_P(
    Operator, RecordingOptionsModelTest,
    testing::Values(DialogCase{"OkKeepsWhatWasShown", kFfv1, [](auto& m) { m.cmdOK_Click(); },
                               kFfv1},
                    DialogCase{"OkStoresATypedFolderAndTheCodec",
                               kH264,
                               [](auto& m) {
                                 m.txtFolder.Type("/tmp/clips");
                                 m.optFFV1.Select();
                                 m.cmdOK_Click();
                               },
                               {"/tmp/clips", RecordingCodec::FFV1}},
                    DialogCase{"CancelKeepsTheOptions", kH264,
                               [](auto& m) {
                                 m.txtFolder.Type("/tmp/clips");
                                 m.optFFV1.Select();
                                 m.cmdCancel_Click();
                               },
                               kH264},
                    DialogCase{"AnEmptiedFolderIsTheDefault",
                               kH264,
                               [](auto& m) {
                                 m.txtFolder.Type("  ");
                                 m.cmdOK_Click();
                               },
                               {"/home/op/Videos/Grabber-Demo", RecordingCodec::H264}},
                    DialogCase{"BrowseFillsTheFolderBox",
                               kH264,
                               [](auto& m) {
                                 m.cmdBrowse_Click();
                                 m.cmdOK_Click();
                               },
                               {"/media/disk/recordings", RecordingCodec::H264}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The folder dialog opens at the folder in the box; cancelling it changes nothing.
TEST(RecordingOptionsBrowseTest, StartsAtTheFolderShownAndKeepsItWhenCancelled) {
  RecordingOptions options{"/srv/rec", RecordingCodec::H264};
  std::string from;
  RecordingOptionsModel model{options,
                              "/default",
                              {.Close = [] {},
                               .ChooseFolder =
                                   [&from](const std::string& start) {
                                     from = start;
                                     return std::string();
                                   }}};
  model.Form_Load();
  model.txtFolder.Type("/srv/other");
  model.cmdBrowse_Click();
  EXPECT_EQ(from, "/srv/other");
  EXPECT_EQ(model.txtFolder.Text(), "/srv/other");
}

}  // namespace
