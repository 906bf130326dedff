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
      : folder(fs::path(testing::TempDir()) / "complete_file" /
               testing::UnitTest::GetInstance()->current_test_info()->test_case_name() /
               testing::UnitTest::GetInstance()->current_test_info()->name()) {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~CompleteFileTest() override {
    fs::permissions(folder / "picture.bmp", fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(folder, ignored);
  }

  fs::path folder;
  std::error_code ignored;
};

TEST_F(CompleteFileTest, ANewFileHoldsTheBytesWithTheUsualPermissionsAndNothingElseIsLeft) {
  Put(folder / "made the usual way", "");
  const std::string bytes(100000, 'p');
  EXPECT_EQ(WriteCompleteFile((folder / "picture.bmp").string(), bytes, ExistingFile::Keep),
            std::nullopt);
  EXPECT_EQ(Contents(folder / "picture.bmp"), bytes);
  EXPECT_EQ(fs::status(folder / "picture.bmp").permissions(),
            fs::status(folder / "made the usual way").permissions());
  EXPECT_EQ(Names(folder), (std::set<std::string>{"made the usual way", "picture.bmp"}));
}

TEST_F(CompleteFileTest, ANameWithoutAFolderIsWrittenInTheWorkingDirectory) {
  const fs::path earlier = fs::current_path();
  fs::current_path(folder);
  const std::optional<std::string> failure =
      WriteCompleteFile("Grab1.BMP", "picture", ExistingFile::Keep);
  fs::current_path(earlier);
  EXPECT_EQ(failure, std::nullopt);
  EXPECT_EQ(Names(folder), (std::set<std::string>{"Grab1.BMP"}));
}

// What is at the name before the write, and what the write does with it.
struct ExistingCase {
  const char* name;
  std::function<void(const fs::path& folder)> place;
  ExistingFile existing;
  std::optional<std::string> failure;
  // The bytes read through the name afterwards.
  std::string contents;
  bool stillALink;
  friend void PrintTo(const ExistingCase& c, std::ostream* os) { *os << c.name; }
};

class WritingOverAName : public CompleteFileTest,
                         public testing::WithParamInterface<ExistingCase> {};

TEST_P(WritingOverAName, ReplacesOnlyWhatItMayAndLeavesNoTemporaryFile) {
  const ExistingCase& c = GetParam();
  if (c.failure == "Permission denied" && geteuid() == 0)
    GTEST_SKIP() << "file permissions do not bind the superuser";
  c.place(folder);
  const std::set<std::string> before = Names(folder);
  const fs::path name = folder / "picture.bmp";

  EXPECT_EQ(WriteCompleteFile(name.string(), "new picture", c.existing), c.failure);
  EXPECT_EQ(Names(folder), before);
  EXPECT_EQ(fs::is_symlink(name), c.stillALink);
  if (fs::is_regular_file(name)) {
    EXPECT_EQ(Contents(name), c.contents);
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
    [](const testing::TestParamInfo<ExistingCase>& info) { return info.param.name; });

}  // namespace
