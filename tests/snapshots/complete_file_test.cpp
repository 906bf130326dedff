/*
 * Tests WriteCompleteFile, which writes a whole byte string to a path and returns std::nullopt on
 * success or the system's error text on failure, keeping or replacing what is already there as its
 * ExistingFile argument says. Each test gets an empty folder of its own, and most tests list that
 * folder before and after the call, so any temporary file left beside the result shows up as an
 * extra name. Two parameterised suites drive tables of cases: what already sits at the target name
 * (a file, a link, a broken link, a read-only file, a folder), and how long the name or path is
 * against the system's limits. Contents, Put and Names read, write and list files for these
 * checks.
 */
#include "snapshots/complete_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; when the file cannot be opened the stream has no bytes to
// give, so the result is empty.
std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void Put(const fs::path& path, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // next step; it gets the permissions any plainly created file gets.
  std::ofstream(path) << bytes;
}

// Lists only the names of the folder's direct entries, links by their own name, sorted by the set
// so two listings compare equal whatever order the folder returns them in.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class CompleteFileTest : public testing::Test {
 protected:
  // A folder of each test's own: ctest runs tests side by side.
  CompleteFileTest()
      : folder_(fs::path(testing::TempDir()) / "complete_file" /
                testing::UnitTest::GetInstance()->current_test_info()->test_case_name() /
                testing::UnitTest::GetInstance()->current_test_info()->name()) {
    // The folder's path is the same on every run of a test, so whatever an earlier run left there
    // is removed first.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  ~CompleteFileTest() override {
    // Gives picture.bmp back the owner write bit that the ReadOnlyFileKept case takes away; the
    // error_code overloads keep the destructor from throwing when the file or folder is already
    // gone.
    fs::permissions(folder_ / "picture.bmp", fs::perms::owner_write, fs::perm_options::add,
                    ignored_);
    fs::remove_all(folder_, ignored_);
  }

  fs::path folder_;
  // Receives the errors of the cleanup in the destructor, which are not checked.
  std::error_code ignored_;
};

TEST_F(CompleteFileTest, ANewFileHoldsTheBytesWithTheUsualPermissionsAndNothingElseIsLeft) {
  // An empty file made through an ordinary stream shows the permissions a new file gets under the
  // current umask, the baseline the written file is compared with.
  Put(folder_ / "made the usual way", "");
  // A large body, so a write that stopped part way would show in the content comparison.
  const std::string bytes(100000, 'p');
  EXPECT_EQ(WriteCompleteFile((folder_ / "picture.bmp").string(), bytes, ExistingFile::Keep),
            std::nullopt);
  EXPECT_EQ(Contents(folder_ / "picture.bmp"), bytes);
  EXPECT_EQ(fs::status(folder_ / "picture.bmp").permissions(),
            fs::status(folder_ / "made the usual way").permissions());
  // Only the two names remain: no temporary file is left beside the written one.
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"made the usual way", "picture.bmp"}));
}

TEST_F(CompleteFileTest, ANameWithoutAFolderIsWrittenInTheWorkingDirectory) {
  // The call gets a bare name, so the working directory is moved into the test folder for the call
  // and put back before the checks, leaving later tests in the directory they started in.
  const fs::path earlier = fs::current_path();
  fs::current_path(folder_);
  const std::optional<std::string> failure =
      WriteCompleteFile("Grab1.BMP", "picture", ExistingFile::Keep);
  fs::current_path(earlier);
  EXPECT_EQ(failure, std::nullopt);
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"Grab1.BMP"}));
}

// What is at the name before the write, and what the write does with it.
struct ExistingCase {
  const char* Name;
  // Puts whatever should already be at picture.bmp into the test folder before the write.
  std::function<void(const fs::path& folder)> Place;
  ExistingFile Existing;
  // The error text the write must return, or std::nullopt when it must succeed.
  std::optional<std::string> Failure;
  // The bytes read through the name afterwards.
  std::string Contents;
  // Whether picture.bmp is still a symbolic link after the write.
  bool StillALink;
  // gtest prints a failing parameter by its case name.
  friend void PrintTo(const ExistingCase& c, std::ostream* os) { *os << c.Name; }
};

class WritingOverAName : public CompleteFileTest,
                         public testing::WithParamInterface<ExistingCase> {};

TEST_P(WritingOverAName, ReplacesOnlyWhatItMayAndLeavesNoTemporaryFile) {
  const ExistingCase& c = GetParam();
  // The superuser can write a file without its write bit, so the read-only case would not fail for
  // root.
  if (c.Failure == "Permission denied" && geteuid() == 0)
    GTEST_SKIP() << "file permissions do not bind the superuser";
  c.Place(folder_);
  // Every case places something at the name first, so the same listing afterwards means the write
  // neither added a temporary file nor removed the entry.
  const std::set<std::string> before = Names(folder_);
  const fs::path name = folder_ / "picture.bmp";

  EXPECT_EQ(WriteCompleteFile(name.string(), "new picture", c.Existing), c.Failure);
  EXPECT_EQ(Names(folder_), before);
  EXPECT_EQ(fs::is_symlink(name), c.StillALink);
  // is_regular_file follows links, so the linked case checks the target's bytes through the link,
  // while the broken link and the folder skip the content check.
  if (fs::is_regular_file(name)) {
    EXPECT_EQ(Contents(name), c.Contents);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, WritingOverAName,
    testing::Values(
        ExistingCase{"FileReplaced",
                     [](const fs::path& f) { Put(f / "picture.bmp", "old picture"); },
                     ExistingFile::Replace, std::nullopt, "new picture", false},
        ExistingCase{"FileKept", [](const fs::path& f) { Put(f / "picture.bmp", "old picture"); },
                     ExistingFile::Keep, "File exists", "old picture", false},
        ExistingCase{"LinkedFileReplacedThroughTheLink",
                     [](const fs::path& f) {
                       Put(f / "target.bmp", "old picture");
                       // A relative link target is resolved from the link's own folder, so
                       // picture.bmp points at target.bmp beside it.
                       fs::create_symlink("target.bmp", f / "picture.bmp");
                     },
                     ExistingFile::Replace, std::nullopt, "new picture", true},
        ExistingCase{"BrokenLinkKept",
                     [](const fs::path& f) { fs::create_symlink("nowhere", f / "picture.bmp"); },
                     ExistingFile::Keep, "File exists", "", true},
        ExistingCase{"ReadOnlyFileKept",
                     [](const fs::path& f) {
                       Put(f / "picture.bmp", "old picture");
                       // Only the owner's write bit is removed; the test body skips this case for
                       // the superuser.
                       fs::permissions(f / "picture.bmp", fs::perms::owner_write,
                                       fs::perm_options::remove);
                     },
                     ExistingFile::Replace, "Permission denied", "old picture", false},
        ExistingCase{"FolderKept",
                     [](const fs::path& f) { fs::create_directory(f / "picture.bmp"); },
                     ExistingFile::Replace, "Is a directory", "", false}),
    [](const testing::TestParamInfo<ExistingCase>& info) { return info.param.Name; });

// The longest file name the folder takes.
size_t LongestName(const fs::path& folder) {
  // Asks the file system holding the folder for its limit on the bytes of one name.
  return static_cast<size_t>(pathconf(folder.c_str(), _PC_NAME_MAX));
}

// A name of `size` bytes ending in ".bmp", made of `piece` repeated.
std::string NameOf(size_t size, const std::string& piece) {
  // Whole pieces are added while they still leave room for ".bmp", then 'x' fills the rest, so a
  // multi-byte piece is never split; for example NameOf(11, "ab") gives "ababab" + "x" + ".bmp",
  // 11 bytes. size must be at least 4.
  std::string name;
  while (name.size() + piece.size() + 4 <= size) name += piece;
  return name + std::string(size - name.size() - 4, 'x') + ".bmp";
}

// Where a name lies against the system's limits, and whether it can be written there.
struct LongNameCase {
  const char* Name;
  // The path written, in the test's folder.
  std::function<fs::path(const fs::path& folder)> Make;
  // The error text the write must return, or std::nullopt when the name fits.
  std::optional<std::string> Failure;
  friend void PrintTo(const LongNameCase& c, std::ostream* os) { *os << c.Name; }
};

class WritingALongName : public CompleteFileTest,
                         public testing::WithParamInterface<LongNameCase> {};

TEST_P(WritingALongName, WorksWheneverTheFinalNameFitsAndLeavesNoTemporaryFile) {
  const LongNameCase& c = GetParam();
  const fs::path path = c.Make(folder_);
  // For the deepest case the file's folder is not the test folder itself, so the listing is taken
  // where the file goes.
  const fs::path holder = path.parent_path();

  EXPECT_EQ(WriteCompleteFile(path.string(), "picture", ExistingFile::Keep), c.Failure);
  if (c.Failure) {
    // A write that fails must leave the folder empty: no temporary file is left behind.
    EXPECT_TRUE(Names(holder).empty());
  } else {
    // A write that succeeds leaves exactly the one name in its folder.
    EXPECT_EQ(Names(holder), (std::set<std::string>{path.filename().string()}));
    EXPECT_EQ(Contents(path), "picture");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, WritingALongName,
    testing::Values(
        LongNameCase{"TwoHundredFiftyBytes", [](const fs::path& f) { return f / NameOf(250, "a"); },
                     std::nullopt},
        LongNameCase{"AsLongAsTheFolderTakes",
                     [](const fs::path& f) { return f / NameOf(LongestName(f), "a"); },
                     std::nullopt},
        LongNameCase{"TwoByteCharactersAsLongAsTheFolderTakes",
                     [](const fs::path& f) { return f / NameOf(LongestName(f), "\xc3\xa9"); },
                     std::nullopt},
        LongNameCase{"OneByteMoreThanTheFolderTakes",
                     [](const fs::path& f) { return f / NameOf(LongestName(f) + 1, "a"); },
                     "File name too long"},
        LongNameCase{"PathOfTheLongestLengthTheSystemTakes",
                     [](const fs::path& f) {
                       // Folders of 200 bytes down to where one more name of 50 to 250
                       // bytes fills the path to the last byte the system takes.
                       fs::path deep = f;
                       // The 2 leaves room for the '/' before the name and the terminating zero
                       // byte that PATH_MAX counts; 200-byte folders (201 bytes with the
                       // separator) are added while more than 250 bytes of room remain, so the
                       // room left is between 50 and 250; for example 300 bytes of room take one
                       // more folder and leave 99.
                       while (PATH_MAX - 2 - deep.string().size() > 250)
                         deep /= std::string(200, 'd');
                       fs::create_directories(deep);
                       // The name takes exactly the room left, so the whole path reaches the
                       // longest length the system takes.
                       return deep / NameOf(PATH_MAX - 2 - deep.string().size(), "a");
                     },
                     std::nullopt}),
    [](const testing::TestParamInfo<LongNameCase>& info) { return info.param.Name; });

}  // namespace
