#include "app/lost_devices_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LostCase {
  const char* Name;
  std::vector<int> Grabbers;
  const char* Text;
  friend void PrintTo(const LostCase& c, std::ostream* os) { *os << c.Name; }
};

class LostDevicesTextTable : public testing::TestWithParam<LostCase> {};

INSTANTIATE_TEST_SUITE_P(
    Grabbers, LostDevicesTextTable,
    testing::Values(LostCase{"None", {}, ""}, LostCase{"One", {2}, "Grabber 2: device lost"},
                    LostCase{"Two", {1, 3}, "Grabbers 1 and 3: devices lost"},
                    LostCase{"Four", {1, 2, 3, 4}, "Grabbers 1, 2, 3 and 4: devices lost"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_P(LostDevicesTextTable, NamesEveryGrabberWhoseDeviceIsGone) {
  EXPECT_EQ(LostDevicesText(GetParam().Grabbers), GetParam().Text);
}

}  // namespace
