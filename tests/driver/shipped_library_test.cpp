#include "driver/shipped_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "driver/driver_choice.h"

namespace fs = std::filesystem;

namespace {

// A program tree in a scratch folder: bin/ for the executable, the private library folder
// where installing puts the shipped drivers, and a working folder outside both.
class ShippedLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ =
        fs::temp_directory_path() / ("shipped_library_test_" + std::to_string(getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(bin_ = root_ / "bin");
    fs::create_directories(private_ = (bin_ / GRABBER_PRIVATE_LIBRARY_FOLDER).lexically_normal());
    fs::create_directories(work_ = root_ / "work");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Touch(const fs::path& file) { std::ofstream(file) << "library"; }
  std::string Found() const { return ShippedLibraryPath(bin_.string() + "/", "libmorvane.so"); }

  fs::path root_, bin_, private_, work_;
};

TEST_F(ShippedLibraryTest, TheBuildTreeKeepsItBesideTheProgram) {
  Touch(bin_ / "libmorvane.so");
  Touch(private_ / "libmorvane.so");
  EXPECT_EQ(Found(), (bin_ / "libmorvane.so").string());
}

TEST_F(ShippedLibraryTest, InstalledItIsInThePrivateFolder) {
  Touch(private_ / "libmorvane.so");
  EXPECT_EQ(Found(), (private_ / "libmorvane.so").string());
  EXPECT_NE(Found().find("/grabber-demo/libmorvane.so"), std::string::npos) << Found();
}

TEST_F(ShippedLibraryTest, NeverFromTheWorkingFolder) {
  Touch(work_ / "libmorvane.so");
  const fs::path before = fs::current_path();
  fs::current_path(work_);
  const std::string found = Found();
  fs::current_path(before);
  // Missing everywhere it may be, the path beside the program is named in the error.
  EXPECT_EQ(found, (bin_ / "libmorvane.so").string());
}

struct ChoiceCase {
  const char* Name;
  DriverChoice Choice;
  const char* ErrorHas;
};

std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) {
  return out << c.Name;
}

class DriverChoiceTest : public testing::TestWithParam<ChoiceCase> {};

// The test program has no driver beside it: the error shows where each choice looked.
TEST_P(DriverChoiceTest, LooksWhereTheChoiceSays) {
  std::string error;
  EXPECT_EQ(LoadChosenDriver(GetParam().Choice, "/nonexistent/libcard.so", &error), nullptr);
  EXPECT_NE(error.find(GetParam().ErrorHas), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Choices, DriverChoiceTest,
    testing::Values(ChoiceCase{"sim", DriverChoice::Sim, "/tests/libmorvane.so"},
                    ChoiceCase{"v4l2", DriverChoice::V4l2, "/tests/libmorvane-v4l2.so"},
                    ChoiceCase{"stream", DriverChoice::Stream, "/tests/libmorvane-stream.so"},
                    ChoiceCase{"file", DriverChoice::File, "/nonexistent/libcard.so"}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.Name); });

TEST(DriverChoiceFileTest, BindsTheNamedLibrary) {
  std::string error;
  EXPECT_NE(LoadChosenDriver(DriverChoice::File, MORVANE_LIBRARY_PATH, &error), nullptr) << error;
}

}  // namespace
