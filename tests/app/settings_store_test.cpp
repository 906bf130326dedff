#include "app/settings_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/settings_codec.h"
#include "tests/snapshots/private_tmpfs.h"

void PrintTo(const RememberedSettings& settings, std::ostream* out) {
  for (const auto& [key, value] : EncodeSettings(settings)) *out << "\n  " << key << "=" << value;
}

namespace {

// Every value away from its default, with texts that INI files and key paths make hard:
// commas, spaces, non-ASCII letters, a device path with slashes and colons.
RememberedSettings EveryValueSet() {
  RememberedSettings s;
  s.ImageOptions = ImageOptionsMemory{.ResXText = "640",
                                      .ResYText = "480.5",
                                      .SizeXText = "320",
                                      .SizeYText = "240",
                                      .PosXText = "16",
                                      .PosYText = "8",
                                      .CenterValue = 1,
                                      .ImageWindowValue = 0,
                                      .LumaValue = 0,
                                      .FreeDefinedChosen = true,
                                      .Field1Chosen = false,
                                      .FullFrameChosen = true,
                                      .MonochromeChosen = true,
                                      .LoadCount = 1};
  s.ColorSystem = kNTSC_M;
  s.Panels["sim/board 1"] = {.Chosen = true, .TwoWindows = false, .Channel1 = "3", .Channel2 = ""};
  s.Panels["v4l2//dev/v4l/by-path/pci-0000:00:1a.0-video-index0"] = {.Chosen = false,
                                                                     .TwoWindows = true,
                                                                     .Channel1 = "5",
                                                                     .Channel2 = "9",
                                                                     .GroupedChannels = true};
  s.Delay = "40";
  s.Adjustments["sim/board 1"] = {.Positions = {-50, 236, 0, 238, 90}, .Luma = 0};
  s.Adjustments["v4l2//dev/v4l/by-path/pci-0000:00:1a.0-video-index0"] = {
      .Positions = {12, 90, 110, 95, -3}, .Luma = std::nullopt};
  s.MainGeometry = "AdnQywADAAAAAAAAAAAAAAAAAm8AAAHf";
  s.MainState = "AAAA/wAAAAD9AAAAAA==";
  s.LiveWindows["sim/board 1 input 3"] = {-20, 15, 372, 310};
  s.SaveFileName = "/home/me/Bilder, März/frame 1.png";
  s.Recording = {.Folder = "/srv/video, raw", .Codec = RecordingCodec::FFV1};
  s.StartLiveAtLaunch = true;
  return s;
}

class SettingsStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    setenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit().constData(), 1);
  }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

  QString Folder() const { return home_.path() + "/grabber-demo"; }
  QString File() const { return Folder() + "/grabber-demo.conf"; }
  void Write(const QByteArray& bytes) const {
    QDir().mkpath(Folder());
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  QTemporaryDir home_;
};

TEST_F(SettingsStoreTest, EveryValueComesBackFromTheFileAtTheXdgPlace) {
  EXPECT_EQ(SettingsStore::DefaultPath(), File());
  SettingsStore store;
  const RememberedSettings written = EveryValueSet();
  EXPECT_EQ(store.Save(written), "");
  ASSERT_TRUE(QFile::exists(File()));

  const SettingsStore::Loaded loaded = SettingsStore().Load();
  EXPECT_EQ(loaded.Note, "");
  EXPECT_EQ(loaded.Settings, written);
  EXPECT_FALSE(QFile::exists(File() + ".bad"));
}

TEST_F(SettingsStoreTest, NoFileGivesTheDefaultsWithoutANote) {
  const SettingsStore::Loaded loaded = SettingsStore().Load();
  EXPECT_EQ(loaded.Note, "");
  EXPECT_EQ(loaded.Settings, RememberedSettings());
}

struct BadFile {
  const char* Name;
  QByteArray Bytes;
  // What the program opens with, checked against what it would have without the file.
  std::function<void(RememberedSettings&)> Expected;
  const char* NoteHas;
};

void PrintTo(const BadFile& c, std::ostream* out) {
  *out << c.Name;
}

const QByteArray kGoodFile =
    "[BasicSettings]\nColorSystem=NTSC-M\n[Board]\n1\\Key=sim/board 1\n1\\Brightness=12\n"
    "[ImageOptions]\nResX=640\nField=full\n";

void GoodFileValues(RememberedSettings& s) {
  s.ColorSystem = kNTSC_M;
  s.Adjustments["sim/board 1"].Positions[0] = 12;
}

void Defaults(RememberedSettings&) {}

class BadFileTest : public SettingsStoreTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, GivesTheDefaultsForWhatCannotBeUsedANoteAndACopy) {
  const BadFile& c = GetParam();
  Write(c.Bytes);
  const SettingsStore::Loaded loaded = SettingsStore().Load();

  RememberedSettings expected;
  c.Expected(expected);
  // Image options come back as the dialog opens, wherever the file names any of them.
  if (loaded.Settings.ImageOptions) expected.ImageOptions = loaded.Settings.ImageOptions;
  EXPECT_EQ(loaded.Settings, expected);
  EXPECT_NE(loaded.Note.indexOf(c.NoteHas), -1) << loaded.Note.toStdString();
  EXPECT_EQ(loaded.Note.count('\n'), 0);
  QFile copy(File() + ".bad");
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), c.Bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    testing::Values(
        BadFile{"Empty", "", Defaults, "damaged"},
        BadFile{"TruncatedInALine", kGoodFile.left(kGoodFile.size() - 7), Defaults, "damaged"},
        BadFile{"Binary",
                QByteArray("\x7f"
                           "ELF\x02\x01\x01\0\0\0\n",
                           11),
                Defaults, "damaged"},
        BadFile{"NotUtf8", "[BasicSettings]\nColorSystem=\xff\xfe\n", Defaults, "damaged"},
        BadFile{"UnclosedGroup", "[BasicSettings\nColorSystem=NTSC-M\n", Defaults, "damaged"},
        BadFile{"WrongTypes",
                kGoodFile +
                    "[Options]\nStartLiveAtLaunch=yes\n[MultiOptions]\nDelay=1, 2\n"
                    "[LiveWindow]\n1\\Key=x\n1\\Place=a b c d\n[Recording]\nCodec=@Variant(\\0)\n",
                GoodFileValues, "no dialog could have written"},
        BadFile{"OutOfTheDialogsRanges",
                kGoodFile + "[Board]\n2\\Key=sim/board 2\n2\\Contrast=237\n2\\Channel1=10\n"
                            "2\\Windows=3\n",
                [](RememberedSettings& s) {
                  GoodFileValues(s);
                  s.Panels["sim/board 2"] = {};
                  s.Adjustments["sim/board 2"] = {};
                },
                "no dialog could have written"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.Name); });

// The program's own defaults (the recording folder under the user's videos) stand
// wherever the file does not give a value: no file, a file without it, a damaged file,
// and an empty folder, which its dialog reads as the default folder.
TEST_F(SettingsStoreTest, WhatTheFileDoesNotGiveKeepsTheProgramsDefaults) {
  RememberedSettings defaults;
  defaults.Recording = {.Folder = "/home/op/Videos/Grabber-Demo", .Codec = RecordingCodec::H264};
  const struct {
    const char* Name;
    std::optional<QByteArray> Bytes;
    std::string Folder;
  } cases[] = {
      {"no file", std::nullopt, defaults.Recording.Folder},
      {"no recording entries", kGoodFile, defaults.Recording.Folder},
      {"an empty folder", "[Recording]\nFolder=\nCodec=FFV1\n", defaults.Recording.Folder},
      {"a damaged file", "[Recording\nFolder=/srv\n", defaults.Recording.Folder},
      {"a folder named", "[Recording]\nFolder=/srv/video\n", "/srv/video"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(File());
    if (c.Bytes) Write(*c.Bytes);
    const SettingsStore::Loaded loaded = SettingsStore().Load(defaults);
    EXPECT_EQ(loaded.Settings.Recording.Folder, c.Folder);
  }
}

TEST_F(SettingsStoreTest, OutOfRangeImageOptionsOpenAsTheDialogDoes) {
  Write("[ImageOptions]\nResX=9999\nSizeY=12\nPosX=-4\nResY=300\n");
  const SettingsStore::Loaded loaded = SettingsStore().Load();
  ASSERT_TRUE(loaded.Settings.ImageOptions);
  const ImageOptionsMemory& m = *loaded.Settings.ImageOptions;
  EXPECT_EQ(m.ResXText, "256");
  EXPECT_EQ(m.SizeYText, "192");
  EXPECT_EQ(m.PosXText, "0");
  EXPECT_EQ(m.ResYText, "300");
  EXPECT_EQ(m.LoadCount, 1);
  EXPECT_NE(loaded.Note.indexOf("no dialog could have written"), -1);
}

// A device that is not on this machine is no fault of the file: its values are read
// and kept for when it comes back, and nothing is said.
TEST_F(SettingsStoreTest, ValuesOfAnAbsentDeviceAreKeptWithoutANote) {
  Write("[Board]\n1\\Key=v4l2 /dev/v4l/by-id/usb-gone\n1\\Chosen=1\n");
  const SettingsStore::Loaded loaded = SettingsStore().Load();
  EXPECT_EQ(loaded.Note, "");
  EXPECT_EQ(loaded.Settings.Panels.count("v4l2 /dev/v4l/by-id/usb-gone"), 1U);
}

TEST_F(SettingsStoreTest, AFolderInTheFilesPlaceIsSaidOnceOnReadingAndOnceOnWriting) {
  ASSERT_TRUE(QDir().mkpath(File()));
  SettingsStore store;
  const SettingsStore::Loaded loaded = store.Load();
  EXPECT_EQ(loaded.Settings, RememberedSettings());
  EXPECT_NE(loaded.Note.indexOf("is not a file"), -1);

  EXPECT_NE(store.Save(EveryValueSet()).indexOf("cannot be written"), -1);
  EXPECT_EQ(store.Save(EveryValueSet()), "");
}

TEST_F(SettingsStoreTest, AnUnwritableFolderIsSaidOnce) {
  ASSERT_TRUE(QDir().mkpath(Folder()));
  const PrivateTmpfs readOnly(Folder().toStdString(), 1 << 16, PrivateTmpfs::Access::ReadOnly);
  if (!readOnly.Mounted()) GTEST_SKIP() << readOnly.Why();
  SettingsStore store;
  EXPECT_NE(store.Save(EveryValueSet()).indexOf("cannot be written"), -1);
  EXPECT_EQ(store.Save(EveryValueSet()), "");
  EXPECT_EQ(store.Load().Note, "");
}

// Two programs write the file over and over at the same time; it always reads whole, as
// the one or the other wrote it.
TEST_F(SettingsStoreTest, TwoProgramsAtOnceDoNotCorruptTheFile) {
  RememberedSettings first = EveryValueSet();
  RememberedSettings second;
  second.Delay = "7";
  second.Panels["sim/board 4"] = {.Channel1 = "4"};
  constexpr int kWrites = 150;

  // Written once first, so that every read finds a file.
  ASSERT_EQ(SettingsStore().Save(first), "");
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    ASSERT_NE(children[i], -1);
    if (children[i] == 0) {
      SettingsStore store;
      for (int n = 0; n < kWrites; ++n)
        if (!store.Save(i == 0 ? first : second).isEmpty()) _exit(1);
      _exit(0);
    }
  }
  for (int n = 0; n < kWrites; ++n) {
    const SettingsStore::Loaded loaded = SettingsStore().Load();
    ASSERT_EQ(loaded.Note, "") << "after " << n << " reads";
    ASSERT_TRUE(loaded.Settings == first || loaded.Settings == second);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const SettingsStore::Loaded last = SettingsStore().Load();
  EXPECT_EQ(last.Note, "");
  EXPECT_TRUE(last.Settings == first || last.Settings == second);
}

}  // namespace
