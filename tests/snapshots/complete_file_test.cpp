#include "snapshots/complete_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path) << bytes;
}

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
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  ~CompleteFileTest() override {
    fs::permissions(folder_ / "picture.bmp", fs::perms::owner_write, fs::perm_options::add,
                    ignored_);
    fs::remove_all(folder_, ignored_);
  }

  fs::path folder_;
  std::error_code ignored_;
};

TEST_F(CompleteFileTest, ANewFileHoldsTheBytesWithTheUsualPermissionsAndNothingElseIsLeft) {
  Put(folder_ / "made the usual way", "");
  const std::string bytes(100000, 'p');
  EXPECT_EQ(WriteCompleteFile((folder_ / "picture.bmp").string(), bytes, ExistingFile::Keep),
            std::nullopt);
  EXPECT_EQ(Contents(folder_ / "picture.bmp"), bytes);
  EXPECT_EQ(fs::status(folder_ / "picture.bmp").permissions(),
            fs::status(folder_ / "made the usual way").permissions());
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"made the usual way", "picture.bmp"}));
}

TEST_F(CompleteFileTest, ANameWithoutAFolderIsWrittenInTheWorkingDirectory) {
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
  std::function<void(const fs::path& folder)> Place;
  ExistingFile Existing;
  std::optional<std::string> Failure;
  // The bytes read through the name afterwards.
  std::string Contents;
  bool StillALink;
  friend void PrintTo(const ExistingCase& c, std::ostream* os) { *os << c.Name; }
};

class WritingOverAName : public CompleteFileTest,
                         public testing::WithParamInterface<ExistingCase> {};

TEST_P(WritingOverAName, ReplacesOnlyWhatItMayAndLeavesNoTemporaryFile) {
  const ExistingCase& c = GetParam();
  if (c.Failure == "Permission denied" && geteuid() == 0)
    GTEST_SKIP() << "file permissions do not bind the superuser";
  c.Place(folder_);
  const std::set<std::string> before = Names(folder_);
  const fs::path name = folder_ / "picture.bmp";

  EXPECT_EQ(WriteCompleteFile(name.string(), "new picture", c.Existing), c.Failure);
  EXPECT_EQ(Names(folder_), before);
  EXPECT_EQ(fs::is_symlink(name), c.StillALink);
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
                       fs::create_symlink("target.bmp", f / "picture.bmp");
                     },
                     ExistingFile::Replace, std::nullopt, "new picture", true},
        ExistingCase{"BrokenLinkKept",
                     [](const fs::path& f) { fs::create_symlink("nowhere", f / "picture.bmp"); },
                     ExistingFile::Keep, "File exists", "", true},
        ExistingCase{"ReadOnlyFileKept",
                     [](const fs::path& f) {
                       Put(f / "picture.bmp", "old picture");
                       fs::permissions(f / "picture.bmp", fs::perms::owner_write,
                                       fs::perm_options::remove);
                     },
                     ExistingFile::Replace, "Permission denied", "old picture", false},
        ExistingCase{"FolderKept",
                     [](const fs::path& f) { fs::create_directory(f / "picture.bmp"); },
                     ExistingFile::Replace, "Is a directory", "", false}),
    [](const testing::TestParamInfo<ExistingCase>& info) { return info.param.Name; });

}  // namespace
