#include "app/recording_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "acquisition/mdi_live_window_factory.h"
#include "core/menu_rules.h"
#include "core/program_state.h"
#include "display/frame_display.h"
#include "tests/support/main_window.h"

namespace {

namespace fs = std::filesystem;

// The files deleted to keep space free are named in the status bar's tooltip, the
// program's own oldest first, and a file of another name stays. A folder of the test's
// own asks for more free space than any disk has, so every recording of the program's in
// it goes.
TEST(RecordingCommandTest, TheStatusBarsTooltipNamesTheFilesDeleted) {
  const fs::path folder =
      fs::path(testing::TempDir()) / ("recording-command-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string older = "Grabber1-Channel1-2026-05-31T10-00-00.mkv";
  const std::string newer = "Grabber3-Channel2-2026-05-31T11-00-00-2.mkv";
  for (const std::string& name : {newer, older, std::string("Grabber1-Channel1-notes.mkv")})
    std::ofstream(folder / name) << "old";

  ProgramState state;
  state.Settings.ImageWidth = 64;
  state.Settings.ImageHeight = 48;
  state.Settings.BitsPerPixel = 8;
  PrepareBitmapInfo(state);
  MenuRules rules{state, [] {}};
  frmMain main{state, rules, NoCommands()};
  MdiLiveWindowFactory factory{main, rules};
  const auto window = factory.OpenLiveWindow({1, 1}, "Grabber 1, channel 1", 64, 48);
  RecordingCommand command(main, state, main.RecordingAction());
  command.Options() = {folder.string(), RecordingCodec::FFV1, 60, 1e6};
  command.LiveStarted();
  command.Toggle();
  ASSERT_TRUE(command.Recording());
  QTest::qWait(2 * RecordingCommand::kRefreshMilliseconds);
  EXPECT_EQ(main.statusBar()->toolTip(),
            QString::fromStdString("deleted " + older + " to keep 1000000 GB free\ndeleted " +
                                   newer + " to keep 1000000 GB free"));
  command.Stop();
  EXPECT_TRUE(fs::exists(folder / "Grabber1-Channel1-notes.mkv"));
  EXPECT_FALSE(fs::exists(folder / older));
  EXPECT_FALSE(fs::exists(folder / newer));
  fs::remove_all(folder);
}

}  // namespace
