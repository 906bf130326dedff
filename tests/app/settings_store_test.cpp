/*
 * Tests SettingsStore, which saves and loads RememberedSettings in a file under XDG_CONFIG_HOME,
 * or HOME/.config without it; each fixture test points XDG_CONFIG_HOME at a fresh temporary
 * folder. Load returns the settings together with a note, and Save returns a note, where an empty
 * note means nothing to report. The tests cover a round trip of every value, damaged or
 * out-of-range files (defaults for what cannot be used, a one-line note and a ".bad" copy of the
 * bytes), names that lead to something other than a regular file, permissions, links, folder names
 * that are not UTF-8, an unwritable folder and two processes writing at once.
 */
#include "app/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/settings_codec.h"
#include "tests/snapshots/private_tmpfs.h"

// Prints each key=value pair from EncodeSettings on its own line, so a failed comparison shows
// which entries differ.
void PrintTo(const RememberedSettings& settings, std::ostream* out) {
  for (const auto& [key, value] : EncodeSettings(settings)) *out << "\n  " << key << "=" << value;
}

namespace {

// Every value away from its default, with texts that INI files and key paths make hard:
// commas, spaces, non-ASCII letters, a device path with slashes and colons.
RememberedSettings EveryValueSet() {
  // Used wherever a test needs settings that differ from the defaults in every field.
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
                                      .Deinterlace = DeinterlaceMethod::Blend,
                                      .LoadCount = 1};
  s.ColorSystem = kNTSC_M;
  // Panel keys contain spaces and slashes; the empty Channel2 must come back empty.
  s.Panels["sim/board 1"] = {.Chosen = true, .TwoWindows = false, .Channel1 = "3", .Channel2 = ""};
  s.Panels["v4l2//dev/v4l/by-path/pci-0000:00:1a.0-video-index0"] = {.Chosen = false,
                                                                     .TwoWindows = true,
                                                                     .Channel1 = "5",
                                                                     .Channel2 = "9",
                                                                     .GroupedChannels = true};
  s.Delay = "40";
  // Luma 0 here and std::nullopt below, so a set zero and an absent value must come back told
  // apart.
  s.Adjustments["sim/board 1"] = {.Positions = {-50, 236, 0, 238, 90}, .Luma = 0};
  s.Adjustments["v4l2//dev/v4l/by-path/pci-0000:00:1a.0-video-index0"] = {
      .Positions = {12, 90, 110, 95, -3}, .Luma = std::nullopt};
  s.MainGeometry = "AdnQywADAAAAAAAAAAAAAAAAAm8AAAHf";
  s.MainState = "AAAA/wAAAAD9AAAAAA==";
  // Negative coordinates for a live window must survive the file.
  s.LiveWindows["sim/board 1 input 3"] = {-20, 15, 372, 310};
  s.SaveFileName = "/home/me/Bilder, März/frame 1.png";
  s.Recording = {.Folder = "/srv/video, raw",
                 .Codec = RecordingCodec::FFV1,
                 .SplitMinutes = 15,
                 .KeepFreeGB = 2.5,
                 .TimeStamp = false,
                 .When = RecordWhen::OnMotion,
                 .PreMotionSeconds = 0,
                 .PostMotionSeconds = 300,
                 .MotionSensitivity = 73};
  s.StartLiveAtLaunch = true;
  // The address keeps its braces, colons and slashes.
  s.Publishing = {.AddressTemplate = "rtmp://media.example.org/live/{key}-g{grabber}c{channel}",
                  .BitRateKbits = 850,
                  .KeyframeSeconds = 4};
  return s;
}

class SettingsStoreTest : public testing::Test {
 protected:
  // setenv's last argument 1 overwrites any XDG_CONFIG_HOME already set, so DefaultPath resolves
  // inside this test's folder.
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    setenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit().constData(), 1);
  }
  // The temporary folder itself goes with home_.
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

  // Where the store is expected to keep its file: "grabber-demo/grabber-demo.conf" under
  // XDG_CONFIG_HOME.
  QString Folder() const { return home_.path() + "/grabber-demo"; }
  QString File() const { return Folder() + "/grabber-demo.conf"; }
  // Writes raw bytes as the settings file, creating its folder first and truncating any earlier
  // content.
  void Write(const QByteArray& bytes) const {
    QDir().mkpath(Folder());
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  QTemporaryDir home_;
};

TEST_F(SettingsStoreTest, EveryValueComesBackFromTheFileAtTheXdgPlace) {
  // DefaultPath must follow XDG_CONFIG_HOME as set in SetUp.
  EXPECT_EQ(SettingsStore::DefaultPath(), File().toStdString());
  SettingsStore store;
  const RememberedSettings written = EveryValueSet();
  EXPECT_EQ(store.Save(written), "");
  ASSERT_TRUE(QFile::exists(File()));

  // A separate store loads, so nothing held in memory by the saving store can hide what the file
  // holds.
  const SettingsStore::Loaded loaded = SettingsStore().Load();
  EXPECT_EQ(loaded.Note, "");
  EXPECT_EQ(loaded.Settings, written);
  // A good file leaves no ".bad" copy.
  EXPECT_FALSE(QFile::exists(File() + ".bad"));
}

// A missing file is the normal first run: defaults and no note.
TEST_F(SettingsStoreTest, NoFileGivesTheDefaultsWithoutANote) {
  const SettingsStore::Loaded loaded = SettingsStore().Load();
  EXPECT_EQ(loaded.Note, "");
  EXPECT_EQ(loaded.Settings, RememberedSettings());
}

// A damaged or out-of-range file and what Load is expected to make of it; NoteHas is a text the
// note must contain.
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

// A small valid file; GoodFileValues lists what it changes from the defaults, and its ImageOptions
// entries make Load return image options.
const QByteArray kGoodFile =
    "[BasicSettings]\nColorSystem=NTSC-M\n[Board]\n1\\Key=sim/board 1\n1\\Brightness=12\n"
    "[ImageOptions]\nResX=640\nField=full\n";

// ColorSystem=NTSC-M and board 1's Brightness=12, which lands in the first adjustment position.
void GoodFileValues(RememberedSettings& s) {
  s.ColorSystem = kNTSC_M;
  s.Adjustments["sim/board 1"].Positions[0] = 12;
}

// For files that must be given up whole: nothing differs from the defaults.
void Defaults(RememberedSettings&) {}

class BadFileTest : public SettingsStoreTest, public testing::WithParamInterface<BadFile> {};

// Each case expects the usable values, a note on one line and a byte-for-byte ".bad" copy of the
// file.
TEST_P(BadFileTest, GivesTheDefaultsForWhatCannotBeUsedANoteAndACopy) {
  const BadFile& c = GetParam();
  Write(c.Bytes);
  const SettingsStore::Loaded loaded = SettingsStore().Load();

  RememberedSettings expected;
  // The case applies what should survive to fresh defaults.
  c.Expected(expected);
  // Image options come back as the dialog opens, wherever the file names any of them.
  if (loaded.Settings.ImageOptions) expected.ImageOptions = loaded.Settings.ImageOptions;
  EXPECT_EQ(loaded.Settings, expected);
  EXPECT_NE(loaded.Note.indexOf(c.NoteHas), -1) << loaded.Note.toStdString();
  // The note must be a single line.
  EXPECT_EQ(loaded.Note.count('\n'), 0);
  QFile copy(File() + ".bad");
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  // The copy holds exactly the bytes Write put there.
  EXPECT_EQ(copy.readAll(), c.Bytes);
}

// A file cut 7 bytes short ends inside "Field=full", and even its complete entries are dropped.
// Files that parse keep their good values while the wrong entries fall to defaults; the Publishing
// note lists the refused keys, separated by ", ".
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
                    "[LiveWindow]\n1\\Key=x\n1\\Place=a b c d\n[Recording]\nCodec=@Variant(\\0)\n"
                    "TimeStamp=yes\n",
                GoodFileValues, "no dialog could have written"},
        BadFile{"OutOfTheDialogsRanges",
                kGoodFile + "[Board]\n2\\Key=sim/board 2\n2\\Contrast=237\n2\\Channel1=10\n"
                            "2\\Windows=3\n",
                [](RememberedSettings& s) {
                  // Out-of-range values for board 2 leave it with default panel and adjustment
                  // entries rather than with no entries.
                  GoodFileValues(s);
                  s.Panels["sim/board 2"] = {};
                  s.Adjustments["sim/board 2"] = {};
                },
                "no dialog could have written"},
        BadFile{"PublishingAsNoDialogCouldWriteIt",
                kGoodFile + "[Publishing]\nAddress=http://server/live\nBitRate=99\n"
                            "KeyframeSeconds=11\n",
                GoodFileValues,
                "Publishing/Address, Publishing/BitRate, Publishing/KeyframeSeconds"},
        BadFile{"PublishingAddressWithAPassword",
                kGoodFile + "[Publishing]\nAddress=\"rtsp://me:pw@server/x\"\nBitRate=50000\n",
                [](RememberedSettings& s) {
                  GoodFileValues(s);
                  // Only the address is refused here, so BitRate=50000 is kept, unlike BitRate=99
                  // in the case before, which the note names.
                  s.Publishing.BitRateKbits = 50000;
                },
                "Publishing/Address"},
        BadFile{"RecordingNumbersOutOfTheDialogsRanges",
                kGoodFile + "[Recording]\nSplitMinutes=1441\nKeepFreeGB=-0.5\n", GoodFileValues,
                "no dialog could have written"},
        BadFile{"MotionRecordingOutOfTheDialogsRanges",
                kGoodFile + "[Recording]\nRecord=Sometimes\nPreMotionSeconds=31\n"
                            "PostMotionSeconds=0\nMotionSensitivity=101\n",
                GoodFileValues, "no dialog could have written"},
        BadFile{"RecordingNumbersThatAreNoNumbers",
                kGoodFile + "[Recording]\nSplitMinutes=15.5\nKeepFreeGB=2,5\n", GoodFileValues,
                "no dialog could have written"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.Name); });

// The program's own defaults (the recording folder under the user's videos) stand
// wherever the file does not give a value: no file, a file without it, a damaged file,
// and an empty folder, which its dialog reads as the default folder.
TEST_F(SettingsStoreTest, WhatTheFileDoesNotGiveKeepsTheProgramsDefaults) {
  // Load(defaults) takes the program's own defaults, which Load() without them does not have, so
  // each case shows whether the file's values or these win.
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
    // Removing the file first keeps each case independent of the one before.
    QFile::remove(File());
    if (c.Bytes) Write(*c.Bytes);
    // An empty Folder= entry yields the default folder, as the dialog reads an emptied box.
    const SettingsStore::Loaded loaded = SettingsStore().Load(defaults);
    EXPECT_EQ(loaded.Settings.Recording.Folder, c.Folder);
    // No case sets TimeStamp, so it stays at its default true throughout.
    EXPECT_TRUE(loaded.Settings.Recording.TimeStamp);
  }
}

TEST_F(SettingsStoreTest, OutOfRangeImageOptionsOpenAsTheDialogDoes) {
  // Worked values: ResX 9999 opens as "256", SizeY 12 as "192", PosX -4 as "0", ResY 300 stays
  // "300", and an unknown Deinterlace name opens as MotionAdaptive.
  Write("[ImageOptions]\nResX=9999\nSizeY=12\nPosX=-4\nResY=300\nDeinterlace=sideways\n");
  const SettingsStore::Loaded loaded = SettingsStore().Load();
  ASSERT_TRUE(loaded.Settings.ImageOptions);
  const ImageOptionsMemory& m = *loaded.Settings.ImageOptions;
  EXPECT_EQ(m.ResXText, "256");
  EXPECT_EQ(m.SizeYText, "192");
  EXPECT_EQ(m.PosXText, "0");
  EXPECT_EQ(m.ResYText, "300");
  EXPECT_EQ(m.Deinterlace, DeinterlaceMethod::MotionAdaptive);
  // Reading the file counts as the dialog's first load.
  EXPECT_EQ(m.LoadCount, 1);
  // The corrected values are still reported, with the same note as other out-of-range files.
  EXPECT_NE(loaded.Note.indexOf("no dialog could have written"), -1);
}

// A device that is not on this machine is no fault of the file: its values are read
// and kept for when it comes back, and nothing is said.
TEST_F(SettingsStoreTest, ValuesOfAnAbsentDeviceAreKeptWithoutANote) {
  // A key naming a device that is not present; its entry must be read and kept, not dropped.
  Write("[Board]\n1\\Key=v4l2 /dev/v4l/by-id/usb-gone\n1\\Chosen=1\n");
  const SettingsStore::Loaded loaded = SettingsStore().Load();
  EXPECT_EQ(loaded.Note, "");
  EXPECT_EQ(loaded.Settings.Panels.count("v4l2 /dev/v4l/by-id/usb-gone"), 1U);
}

// What the settings name leads to, checked before and after the program has used it.
struct PathLead {
  // Used as the parameterised test's name, so it must be a valid test name.
  std::string Name;
  // Makes `file` lead there; answers false when this machine cannot make it.
  std::function<bool(const std::string& file, const std::string& scratch)> Make;
};

// Lets gtest name a PathLead case by its Name.
void PrintTo(const PathLead& c, std::ostream* out) {
  *out << c.Name;
}

std::string Target(const std::string& link) {
  // With an error_code, read_symlink does not throw; a name that is not a link gives an empty
  // string, which is compared just as well before and after.
  std::error_code error;
  return std::filesystem::read_symlink(link, error).string();
}

// Whatever `file` leads to: its kind, its device number, its entries for a folder.
std::string Fingerprint(const std::string& file) {
  // stat follows links, so this describes what the name finally leads to; a circle of links fails
  // stat and reads "absent".
  struct stat status {};
  if (stat(file.c_str(), &status) != 0) return "absent";
  // Mode, device number and size together change if the target is replaced, turned into a regular
  // file or written to.
  std::string print = "mode " + std::to_string(status.st_mode) + " rdev " +
                      std::to_string(status.st_rdev) + " size " + std::to_string(status.st_size);
  // For a folder its entry names are added, so a file created inside it would show.
  if (S_ISDIR(status.st_mode))
    for (const auto& entry : std::filesystem::directory_iterator(file))
      print += " " + entry.path().filename().string();
  return print;
}

// A character device of our own where the system lets the test make one (the same as
// /dev/null), else /dev/null itself: the program must never write to it either way.
std::string CharacterDevice(const std::string& scratch) {
  const std::string own = scratch + "/null";
  // Falls back to /dev/null whenever mknod fails.
  if (mknod(own.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return own;
  return "/dev/null";
}

class NotAFileTest : public SettingsStoreTest, public testing::WithParamInterface<PathLead> {};

// A name that leads to anything but a regular file is left as it is at every write, and
// the note says once that this run's settings will not be kept.
TEST_P(NotAFileTest, IsLeftAsItIsAndSaidOnce) {
  // Each Make first gets the settings folder, then makes the settings name lead to something that
  // is not a regular file.
  const std::string file = File().toStdString();
  const std::string scratch = home_.path().toStdString();
  ASSERT_TRUE(QDir().mkpath(Folder()));
  // A case this machine cannot build is skipped rather than failed.
  if (!GetParam().Make(file, scratch)) GTEST_SKIP() << "cannot be made here";
  const std::string target = Target(file);
  const std::string before = Fingerprint(file);

  SettingsStore store;
  // Load must give the defaults and say both that the name is not a file and that this run's
  // settings will not be kept.
  const SettingsStore::Loaded loaded = store.Load();
  EXPECT_EQ(loaded.Settings, RememberedSettings());
  EXPECT_NE(loaded.Note.indexOf("is not a file"), -1) << loaded.Note.toStdString();
  EXPECT_NE(loaded.Note.indexOf("will not be kept"), -1) << loaded.Note.toStdString();
  // The same store has said it already, so its Save adds nothing.
  EXPECT_EQ(store.Save(EveryValueSet()), "") << "said already";

  // A store that never loaded says it on its first Save and then stays silent.
  SettingsStore withoutReading;
  const QString note = withoutReading.Save(EveryValueSet());
  EXPECT_NE(note.indexOf("is not a file; this run's settings will not be kept"), -1)
      << note.toStdString();
  EXPECT_EQ(withoutReading.Save(EveryValueSet()), "");

  // Neither the link nor what it leads to may change, and no ".bad" copy is made of something that
  // is not a file.
  EXPECT_EQ(Target(file), target);
  EXPECT_EQ(Fingerprint(file), before);
  EXPECT_FALSE(QFile::exists(File() + ".bad"));
  struct stat status {};
  // When the fallback /dev/null was the target, it must still be a character device.
  if (target == "/dev/null") {
    ASSERT_EQ(stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "/dev/null must stay a character device";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Leads, NotAFileTest,
    testing::Values(
        PathLead{"LinkToACharacterDevice",
                 [](const std::string& file, const std::string& scratch) {
                   // An absolute link to a character device.
                   return symlink(CharacterDevice(scratch).c_str(), file.c_str()) == 0;
                 }},
        PathLead{"LinkToAFifo",
                 [](const std::string& file, const std::string& scratch) {
                   const std::string fifo = scratch + "/fifo";
                   return mkfifo(fifo.c_str(), 0600) == 0 &&
                          symlink(fifo.c_str(), file.c_str()) == 0;
                 }},
        PathLead{"LinkToAFolder",
                 [](const std::string& file, const std::string& scratch) {
                   const std::string folder = scratch + "/folder";
                   return mkdir(folder.c_str(), 0700) == 0 &&
                          symlink(folder.c_str(), file.c_str()) == 0;
                 }},
        PathLead{"LinkToALinkToAFifo",
                 [](const std::string& file, const std::string& scratch) {
                   const std::string fifo = scratch + "/fifo";
                   const std::string link = scratch + "/link";
                   // The inner link "fifo" is relative, so it resolves within scratch, where the
                   // link itself is.
                   return mkfifo(fifo.c_str(), 0600) == 0 && symlink("fifo", link.c_str()) == 0 &&
                          symlink(link.c_str(), file.c_str()) == 0;
                 }},
        PathLead{"LinksInACircle",
                 [](const std::string& file, const std::string& scratch) {
                   const std::string link = scratch + "/circle";
                   // circle leads to the settings name and the settings name to circle; nothing at
                   // the end of the chain exists.
                   return symlink(file.c_str(), link.c_str()) == 0 &&
                          symlink(link.c_str(), file.c_str()) == 0;
                 }},
        PathLead{"Fifo", [](const std::string& file,
                            const std::string&) { return mkfifo(file.c_str(), 0600) == 0; }},
        PathLead{"Folder", [](const std::string& file,
                              const std::string&) { return mkdir(file.c_str(), 0700) == 0; }}),
    [](const testing::TestParamInfo<PathLead>& info) { return info.param.Name; });

// Readable by its owner only, however the file came to be: made new under a permissive
// umask, found readable by others, or kept as the copy of a damaged one.
TEST_F(SettingsStoreTest, TheFileIsReadableByItsOwnerOnly) {
  // Masks with 07777, so set-id and sticky bits would count as a difference too.
  const auto permissions = [](const QString& path) {
    struct stat status {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
  };
  // With umask 0, anything created without explicit permissions would be readable by all, so the
  // 0600 has to come from the store itself.
  const mode_t umaskBefore = umask(0);
  SettingsStore store;
  EXPECT_EQ(store.Save(EveryValueSet()), "");
  EXPECT_EQ(permissions(File()), 0600u);
  // A file found readable by others must be back at 0600 after the next Save.
  ASSERT_EQ(chmod(QFile::encodeName(File()).constData(), 0666), 0);
  EXPECT_EQ(store.Save(EveryValueSet()), "");
  EXPECT_EQ(permissions(File()), 0600u);

  // Write truncates the existing file and so keeps its 0644; the damaged content makes Load write
  // a ".bad" copy, which must be 0600.
  ASSERT_EQ(chmod(QFile::encodeName(File()).constData(), 0644), 0);
  Write("[BasicSettings\n");
  EXPECT_NE(SettingsStore().Load().Note, "");
  EXPECT_EQ(permissions(File() + ".bad"), 0600u);
  // Restores the umask the process had before.
  umask(umaskBefore);
}

// A link to a regular file, as dotfile managers make, stays a link; the file it leads to,
// relative or absolute, holds the settings.
TEST_F(SettingsStoreTest, ALinkToAFileIsWrittenThroughAndStaysALink) {
  ASSERT_TRUE(QDir().mkpath(Folder()));
  const std::string file = File().toStdString();
  const std::string dotfiles = home_.path().toStdString() + "/dotfiles";
  ASSERT_EQ(mkdir(dotfiles.c_str(), 0700), 0);
  // One absolute target and one relative, "kept.conf", which a link resolves beside itself in the
  // settings folder.
  for (const std::string& target : {dotfiles + "/grabber-demo.conf", std::string("kept.conf")}) {
    SCOPED_TRACE(target);
    std::filesystem::remove(file);
    ASSERT_EQ(symlink(target.c_str(), file.c_str()), 0);
    // The path the link actually reaches, so the file can also be loaded directly.
    const std::string reached = target[0] == '/' ? target : Folder().toStdString() + "/" + target;
    // The first Save creates the target through the link, the second rewrites an existing one.
    for (const bool existing : {false, true}) {
      SettingsStore store;
      RememberedSettings written = EveryValueSet();
      // Delay 8 or 9, so each Save is told apart from the one before.
      written.Delay = existing ? "9" : "8";
      EXPECT_EQ(store.Save(written), "");
      // Saving must leave the link pointing where it did, not replace it with a file.
      EXPECT_EQ(Target(file), target);
      EXPECT_EQ(SettingsStore().Load().Settings, written);
      // The file the link reaches, opened by its own path, holds the same settings.
      EXPECT_EQ(SettingsStore(reached).Load().Settings, written);
    }
  }
}

// Folder names are bytes: a settings or home folder whose name is not UTF-8 is read and
// written under that very name, and no folder of a similar name appears beside it.
TEST_F(SettingsStoreTest, FolderNamesThatAreNotUtf8AreUsedAsTheyAre) {
  const std::string base = home_.path().toStdString();
  // A folder name with bytes that are not valid UTF-8.
  const std::string strange = "caf\xe9-\xff";
  const char* home = std::getenv("HOME");
  // HOME is set per case below and put back after the loop.
  const std::string savedHome = home ? home : "";
  struct Place {
    const char* Name;
    std::optional<std::string> ConfigHome;
    std::string Home;
    std::string File;
  } places[] = {
      {"XDG_CONFIG_HOME", base + "/" + strange, base + "/unused",
       base + "/" + strange + "/grabber-demo/grabber-demo.conf"},
      {"HOME", std::nullopt, base + "/" + strange + "-home",
       base + "/" + strange + "-home/.config/grabber-demo/grabber-demo.conf"},
      {"a relative XDG_CONFIG_HOME", std::string("relative"), base + "/" + strange + "-home2",
       base + "/" + strange + "-home2/.config/grabber-demo/grabber-demo.conf"},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.Name);
    if (place.ConfigHome) {
      setenv("XDG_CONFIG_HOME", place.ConfigHome->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    setenv("HOME", place.Home.c_str(), 1);
    // The default path must carry the strange bytes unchanged.
    EXPECT_EQ(SettingsStore::DefaultPath(), place.File);
    const RememberedSettings written = EveryValueSet();
    EXPECT_EQ(SettingsStore().Save(written), "");
    // A regular file must exist at that very byte name.
    EXPECT_TRUE(std::filesystem::is_regular_file(place.File));
    EXPECT_EQ(SettingsStore().Load().Settings, written);
  }
  setenv("HOME", savedHome.c_str(), 1);
  // Lists what the three cases created in the temporary folder.
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(base))
    made.push_back(entry.path().filename().string());
  std::sort(made.begin(), made.end());
  // Exactly the three byte names; any re-encoded copy of a name, or the unused HOME of the first
  // case, would show up as another entry.
  EXPECT_EQ(made, (std::vector<std::string>{strange, strange + "-home", strange + "-home2"}));
}

TEST_F(SettingsStoreTest, AnUnwritableFolderIsSaidOnce) {
  ASSERT_TRUE(QDir().mkpath(Folder()));
  // A read-only tmpfs of 1 << 16 bytes mounted over the settings folder; when it cannot be mounted
  // here the test is skipped with the reason.
  const PrivateTmpfs readOnly(Folder().toStdString(), 1 << 16, PrivateTmpfs::Access::ReadOnly);
  if (!readOnly.Mounted()) GTEST_SKIP() << readOnly.Why();
  SettingsStore store;
  // The first failed Save reports that the file cannot be written.
  EXPECT_NE(store.Save(EveryValueSet()).indexOf("cannot be written"), -1);
  // Later Saves of the same store say nothing more.
  EXPECT_EQ(store.Save(EveryValueSet()), "");
  // Loading on the same store adds no note either: there is no file to read, and the write problem
  // was already said.
  EXPECT_EQ(store.Load().Note, "");
}

// Two programs write the file over and over at the same time; it always reads whole, as
// the one or the other wrote it.
TEST_F(SettingsStoreTest, TwoProgramsAtOnceDoNotCorruptTheFile) {
  // Two clearly different settings, so any read that mixes parts of both fails.
  RememberedSettings first = EveryValueSet();
  RememberedSettings second;
  second.Delay = "7";
  second.Panels["sim/board 4"] = {.Channel1 = "4"};
  // How many times each child saves; the parent also reads this many times.
  constexpr int kWrites = 150;

  // Written once first, so that every read finds a file.
  ASSERT_EQ(SettingsStore().Save(first), "");
  // Two children write at once while the parent reads.
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    // Each child saves through its own store, while the parent keeps reading.
    children[i] = fork();
    ASSERT_NE(children[i], -1);
    if (children[i] == 0) {
      SettingsStore store;
      for (int n = 0; n < kWrites; ++n)
        if (!store.Save(i == 0 ? first : second).isEmpty()) _exit(1);
      // _exit leaves without running the test framework's exit handlers in the child.
      _exit(0);
    }
  }
  for (int n = 0; n < kWrites; ++n) {
    const SettingsStore::Loaded loaded = SettingsStore().Load();
    ASSERT_EQ(loaded.Note, "") << "after " << n << " reads";
    // Each read must be whole: no note, and exactly one of the two settings.
    ASSERT_TRUE(loaded.Settings == first || loaded.Settings == second);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Each child must have exited normally with 0, meaning all its Saves succeeded.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // After both writers finish, the last file must still be whole and one of the two.
  const SettingsStore::Loaded last = SettingsStore().Load();
  EXPECT_EQ(last.Note, "");
  EXPECT_TRUE(last.Settings == first || last.Settings == second);
}

}  // namespace
