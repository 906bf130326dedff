/*
 * Tests LibrarySearch, which lists the folders where the driver library is looked for and picks a
 * file there, and LoaderConfig, which reads the loader's configuration files. A LibraryPlaces is
 * given in this order: the LD_LIBRARY_PATH text, the configuration file, the loader's standard
 * folders, the program's folder, and the private library folder. Folders are searched as absolute
 * path entries first, then configured, standard, program and private folders, with relative or
 * empty entries dropped and repeats removed. The find cases build a folder tree under a temporary
 * root, move the working directory into it, and place copies of the simulated boards' library.
 * They then check which copy Find returns, or that its error lists the folders searched without
 * the working directory.
 */
#include "driver/library_search.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/loader_config.h"
#include "tests/driver/replaced.h"

namespace fs = std::filesystem;

namespace {

// --- The folders searched, from LD_LIBRARY_PATH ------------------------------------------

struct FoldersCase {
  const char* Name;
  const char* LibraryPath;
  std::vector<std::string> Folders;
  friend void PrintTo(const FoldersCase& c, std::ostream* os) { *os << c.Name; }
};

class LibrarySearchFolders : public testing::TestWithParam<FoldersCase> {};

TEST_P(LibrarySearchFolders, TakeOnlyAbsoluteEntriesThenTheSystemsThenTheProgramsFolder) {
  // The configuration file does not exist, so it adds no folders, and the empty private folder is
  // left out. The standard "/lib/" comes back without its trailing slash.
  const LibrarySearch search({GetParam().LibraryPath,
                              "/nonexistent/ld.so.conf",
                              {"/usr/lib", "/lib/"},
                              "/opt/demo/bin/",
                              ""});
  EXPECT_EQ(search.Folders(), GetParam().Folders);
}

// Empty entries and relative ones (".", "..", "lib", "$ORIGIN/lib") are dropped, and a semicolon
// separates entries as a colon does. In the last case "/opt/x/" and "/opt//x" are one folder once
// normalised, and "/opt/demo/bin/../bin" is the program's folder. Each folder is kept where it
// first appears, so "/lib" and the program's folder move ahead of "/usr/lib".
INSTANTIATE_TEST_SUITE_P(
    LibraryPaths, LibrarySearchFolders,
    testing::Values(
        FoldersCase{"Unset", "", {"/usr/lib", "/lib", "/opt/demo/bin"}},
        FoldersCase{
            "TrailingEmptyEntry", "/opt/x:", {"/opt/x", "/usr/lib", "/lib", "/opt/demo/bin"}},
        FoldersCase{
            "LeadingEmptyEntry", ":/opt/x", {"/opt/x", "/usr/lib", "/lib", "/opt/demo/bin"}},
        FoldersCase{"EmptyEntryBetween",
                    "/opt/x::/opt/y",
                    {"/opt/x", "/opt/y", "/usr/lib", "/lib", "/opt/demo/bin"}},
        FoldersCase{"OnlyAColon", ":", {"/usr/lib", "/lib", "/opt/demo/bin"}},
        FoldersCase{"RelativeEntries",
                    ".:..:lib:./lib:../lib:$ORIGIN/lib",
                    {"/usr/lib", "/lib", "/opt/demo/bin"}},
        FoldersCase{"Semicolons",
                    "/opt/x;/opt/y",
                    {"/opt/x", "/opt/y", "/usr/lib", "/lib", "/opt/demo/bin"}},
        FoldersCase{"RepeatsAndTrailingSlashes",
                    "/opt/x/:/opt//x:/lib/:/opt/demo/bin/../bin",
                    {"/opt/x", "/lib", "/opt/demo/bin", "/usr/lib"}}),
    [](const testing::TestParamInfo<FoldersCase>& info) { return info.param.Name; });

// --- The loader's configuration -------------------------------------------------------

void Put(const fs::path& path, const std::string& text) {
  // Creates the parent folders so that nested files such as conf.d/a.conf can be written.
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(LoaderConfig, NamesAbsoluteFoldersInOrderFollowingIncludes) {
  const fs::path etc = fs::path(testing::TempDir()) / "loader_config";
  fs::remove_all(etc);
  // The file holds a whole-line comment, a trailing comment, an include pattern relative to the
  // file's folder, a padded line, and a relative folder. It also has an "hwcap" line, an include
  // of a missing file, and an include of itself. Only the absolute folders must come out.
  Put(etc / "ld.so.conf",
      "# the system's\n"
      "/first   # trailing words are a comment\n"
      "include conf.d/*.conf\n"
      "  /after/includes  \n"
      "relative/folder\n"
      "hwcap 0 nosegneg\n"
      "include " +
          (etc / "missing.conf").string() + "\n" + "include ld.so.conf\n");
  Put(etc / "conf.d" / "b.conf", "/from/b\n");
  // b.conf is written first, yet a.conf's folders come first in the expected list, so included
  // files are read in name order. ignored.txt does not match *.conf.
  Put(etc / "conf.d" / "a.conf", "\n/from/a\n\t/from/a/too\n");
  Put(etc / "conf.d" / "ignored.txt", "/not/a/conf/file\n");

  const std::vector<std::string> folders = LoaderConfig::Folders((etc / "ld.so.conf").string());
  // Only the first five entries are compared, because including the file itself may add entries
  // after them.
  ASSERT_GE(folders.size(), 5u);
  EXPECT_EQ(
      std::vector<std::string>(folders.begin(), folders.begin() + 5),
      (std::vector<std::string>{"/first", "/from/a", "/from/a/too", "/from/b", "/after/includes"}));
  EXPECT_LT(folders.size(), 100u) << "a file that includes itself ends";
  // A missing configuration file yields no folders rather than an error.
  EXPECT_TRUE(LoaderConfig::Folders((etc / "missing.conf").string()).empty());
}

// --- Finding the library --------------------------------------------------------------

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The simulated boards' library, as found, built for another processor, or cut in half.
enum class Copy { Whole, OtherMachine, Cut };

// The copy is always named libmorvane.so. OtherMachine adds one to e_machine, and Cut keeps the
// first half of the bytes.
void PlaceLibrary(const fs::path& folder, Copy copy) {
  std::string bytes = Contents(MORVANE_LIBRARY_PATH);
  if (copy == Copy::OtherMachine) {
    ElfW(Ehdr) header;
    std::memcpy(&header, bytes.data(), sizeof header);
    header.e_machine += 1;
    std::memcpy(bytes.data(), &header, sizeof header);
  }
  if (copy == Copy::Cut) bytes.resize(bytes.size() / 2);
  fs::create_directories(folder);
  std::ofstream(folder / "libmorvane.so", std::ios::binary) << bytes;
}

struct FindCase {
  const char* Name;
  // LD_LIBRARY_PATH, "{root}" standing for the folder that holds the test's folders.
  const char* LibraryPath;
  // The folders under the root that hold the library, and how.
  std::vector<std::pair<std::string, Copy>> Holding;
  // The folder under the root where it is found, or "" when nowhere.
  const char* Found;
  friend void PrintTo(const FindCase& c, std::ostream* os) { *os << c.Name; }
};

// The folders: "cwd" is the working directory, "cwd/lib" below it; "installed" is an
// absolute LD_LIBRARY_PATH entry, "configured" is named by the loader's configuration,
// "standard" is one of the loader's own folders, "bin" holds the program, "private" is its
// private library folder once installed.
class LibrarySearchFind : public testing::TestWithParam<FindCase> {
 protected:
  // Each case gets a fresh root whose configuration names root/configured. The working directory
  // moves to root/cwd so relative entries would resolve there; TearDown moves it back for the
  // tests that follow.
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) / "library_search" / GetParam().Name;
    fs::remove_all(root_);
    fs::create_directories(root_ / "cwd");
    Put(root_ / "ld.so.conf", (root_ / "configured").string() + "\n");
    earlier_ = fs::current_path();
    fs::current_path(root_ / "cwd");
  }
  void TearDown() override { fs::current_path(earlier_); }

  // The program's folder is given with a trailing slash, which the search drops, as the folder
  // cases above show.
  LibraryPlaces Places() const {
    const std::string libraryPath = Replaced(GetParam().LibraryPath, "{root}", root_.string());
    return {libraryPath,
            (root_ / "ld.so.conf").string(),
            {(root_ / "standard").string()},
            (root_ / "bin").string() + "/",
            (root_ / "private").string()};
  }

  fs::path root_;
  fs::path earlier_;
};

TEST_P(LibrarySearchFind, FindsTheFirstLibraryForThisMachineNeverInTheWorkingDirectory) {
  for (const auto& [folder, copy] : GetParam().Holding) PlaceLibrary(root_ / folder, copy);
  std::string error;
  const std::optional<std::string> found = LibrarySearch(Places()).Find("libmorvane.so", &error);

  // An empty Found means no copy may be chosen. The error must then name the program's folder and
  // must not name cwd, even when cwd holds a whole copy.
  if (*GetParam().Found) {
    EXPECT_EQ(found, (root_ / GetParam().Found / "libmorvane.so").string()) << error;
  } else {
    EXPECT_EQ(found, std::nullopt);
    EXPECT_EQ(error.rfind("it is in none of the folders searched (", 0), 0u) << error;
    EXPECT_NE(error.find((root_ / "bin").string()), std::string::npos) << error;
    EXPECT_EQ(error.find((root_ / "cwd").string()), std::string::npos) << error;
  }
}

// The order shown is absolute path entries, then configured, standard, program and private
// folders. A copy built for another machine is passed over and the search goes on, while a cut
// copy is still returned, so that loading it can report why it fails.
INSTANTIATE_TEST_SUITE_P(
    Places, LibrarySearchFind,
    testing::Values(
        FindCase{
            "TrailingEmptyEntry", "/opt/x:", {{"cwd", Copy::Whole}, {"bin", Copy::Whole}}, "bin"},
        FindCase{"LeadingEmptyEntry",
                 ":{root}/installed",
                 {{"cwd", Copy::Whole}, {"installed", Copy::Whole}},
                 "installed"},
        FindCase{"EmptyEntryBetween",
                 "/opt/x::{root}/installed",
                 {{"cwd", Copy::Whole}, {"installed", Copy::Whole}},
                 "installed"},
        FindCase{"DotEntry",
                 ".:{root}/installed",
                 {{"cwd", Copy::Whole}, {"installed", Copy::Whole}},
                 "installed"},
        FindCase{"RelativeEntry",
                 "lib:{root}/installed",
                 {{"cwd/lib", Copy::Whole}, {"installed", Copy::Whole}},
                 "installed"},
        FindCase{"OnlyTheWorkingDirectoryHasIt", "/opt/x:", {{"cwd", Copy::Whole}}, ""},
        FindCase{"AbsoluteEntryFirst",
                 "{root}/installed",
                 {{"installed", Copy::Whole},
                  {"configured", Copy::Whole},
                  {"standard", Copy::Whole},
                  {"bin", Copy::Whole}},
                 "installed"},
        FindCase{"ConfiguredBeforeStandard",
                 "",
                 {{"configured", Copy::Whole}, {"standard", Copy::Whole}, {"bin", Copy::Whole}},
                 "configured"},
        FindCase{"StandardBeforeTheProgramsFolder",
                 "",
                 {{"standard", Copy::Whole}, {"bin", Copy::Whole}},
                 "standard"},
        FindCase{"TheProgramsFolderBeforeItsPrivateFolder",
                 "",
                 {{"bin", Copy::Whole}, {"private", Copy::Whole}},
                 "bin"},
        FindCase{"InstalledInThePrivateFolder", "", {{"private", Copy::Whole}}, "private"},
        FindCase{"AnInstalledSystemDriverBeforeThePrivateFolder",
                 "",
                 {{"standard", Copy::Whole}, {"private", Copy::Whole}},
                 "standard"},
        FindCase{"AnotherMachinesLibraryIsPassedOver",
                 "{root}/installed",
                 {{"installed", Copy::OtherMachine}, {"bin", Copy::Whole}},
                 "bin"},
        FindCase{"ACutLibraryIsFoundToBeReported",
                 "{root}/installed",
                 {{"installed", Copy::Cut}, {"bin", Copy::Whole}},
                 "installed"}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.Name; });

// Only one path entry is given, with no configuration file, no standard, program or private
// folder. The error lists the folder searched, then each file passed over for another machine.
TEST(LibrarySearch, SaysWhichFilesItPassedOverAsBuiltForAnotherMachine) {
  const fs::path root = fs::path(testing::TempDir()) / "library_search_other";
  fs::remove_all(root);
  PlaceLibrary(root / "other", Copy::OtherMachine);
  std::string error;
  EXPECT_EQ(
      LibrarySearch({(root / "other").string(), "", {}, "", ""}).Find("libmorvane.so", &error),
      std::nullopt);
  EXPECT_EQ(error, "it is in none of the folders searched (" + (root / "other").string() +
                       "); passed over, as built for another kind of machine: " +
                       (root / "other" / "libmorvane.so").string());
}

}  // namespace
