#include "recording/publish_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ExpandCase {
  const char* Name;
  const char* Template;
  const char* Password;
  const char* Address;
  const char* Shown;
};

class ExpandTest : public testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandTest, GivesTheAddressToOpenAndTheOneToShow) {
  const ExpandCase& c = GetParam();
  const PublishAddress address = ExpandPublishAddress(c.Template, 2, 3, c.Password);
  EXPECT_EQ(address.Address, c.Address);
  EXPECT_EQ(address.Shown, c.Shown);
  if (std::string(c.Password).size() > 2) {
    EXPECT_EQ(address.Shown.find(c.Password), std::string::npos) << "the shown form holds it";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Templates, ExpandTest,
    testing::Values(
        ExpandCase{
            "DefaultWithoutPassword", "rtsp://localhost:8554/grabber{grabber}/channel{channel}", "",
            "rtsp://localhost:8554/grabber2/channel3", "rtsp://localhost:8554/grabber2/channel3"},
        ExpandCase{"PasswordGoesIntoTheUserInformation",
                   "rtsp://localhost:8554/grabber{grabber}/channel{channel}", "secret",
                   "rtsp://:secret@localhost:8554/grabber2/channel3",
                   "rtsp://:***@localhost:8554/grabber2/channel3"},
        ExpandCase{"TheTemplatesUserNameIsKept", "rtsp://cam@example.org/g{grabber}c{channel}",
                   "secret", "rtsp://cam:secret@example.org/g2c3",
                   "rtsp://cam:***@example.org/g2c3"},
        ExpandCase{"StreamKeyInThePath", "rtmp://server/live/g{grabber}c{channel}-{key}", "k3y",
                   "rtmp://server/live/g2c3-k3y", "rtmp://server/live/g2c3-***"},
        ExpandCase{"KeyIsPercentEncoded", "srt://server:9000?streamid=publish:{key}&x={channel}",
                   "a b/c@d:e?f&g%h",
                   "srt://server:9000?streamid=publish:a%20b%2Fc%40d%3Ae%3Ff%26g%25h&x=3",
                   "srt://server:9000?streamid=publish:***&x=3"},
        ExpandCase{"EncodedIntoTheUserInformationToo", "rtsp://u@h/{grabber}", "p@ss:w/rd",
                   "rtsp://u:p%40ss%3Aw%2Frd@h/2", "rtsp://u:***@h/2"},
        ExpandCase{"KeyPlaceholderInTheUserInformation", "rtsp://u:{key}@h/{grabber}", "pw",
                   "rtsp://u:pw@h/2", "rtsp://u:***@h/2"},
        ExpandCase{"EmptyKeyLeavesThePlaceEmpty", "rtmp://server/live/{key}", "",
                   "rtmp://server/live/", "rtmp://server/live/"},
        ExpandCase{"EveryPlaceholderAsOftenAsWritten", "rtmp://s/{grabber}/{grabber}-{channel}", "",
                   "rtmp://s/2/2-3", "rtmp://s/2/2-3"},
        ExpandCase{"AnAtInThePathIsNotUserInformation", "rtmp://s/live/a@b{channel}", "pw",
                   "rtmp://:pw@s/live/a@b3", "rtmp://:***@s/live/a@b3"},
        ExpandCase{"NonAsciiKeyBytesEncoded", "rtmp://s/{key}", "M\xc3\xa4rz", "rtmp://s/M%C3%A4rz",
                   "rtmp://s/***"}),
    [](const testing::TestParamInfo<ExpandCase>& info) { return info.param.Name; });

struct ProblemCase {
  const char* Name;
  const char* Template;
  // Empty when publishing can use the template.
  const char* Problem;
};

class ProblemTest : public testing::TestWithParam<ProblemCase> {};

TEST_P(ProblemTest, RefusesWhatPublishingCannotUseWithTheReason) {
  EXPECT_EQ(PublishAddressProblem(GetParam().Template), GetParam().Problem);
}

constexpr const char* kNone = "";

INSTANTIATE_TEST_SUITE_P(
    Templates, ProblemTest,
    testing::Values(
        ProblemCase{"Rtsp", "rtsp://localhost:8554/grabber{grabber}/channel{channel}", kNone},
        ProblemCase{"RtspOverUdp", "rtsp://127.0.0.1:8554/g{grabber}?transport=udp", kNone},
        ProblemCase{"Rtmp", "rtmp://server/live/{key}", kNone},
        ProblemCase{"Srt", "srt://server:9000?streamid={grabber}", kNone},
        ProblemCase{"SchemeInCapitals", "RTMP://server/live/x", kNone},
        ProblemCase{"UserNameAlone", "rtsp://cam@server/x", kNone},
        ProblemCase{"KeyAsThePassword", "rtsp://cam:{key}@server/x", kNone},
        ProblemCase{"Http", "http://server/live",
                    "The server address \"http://server/live\" cannot be published to: it must "
                    "start with rtsp://, rtmp:// or srt://."},
        ProblemCase{"NoScheme", "server/live",
                    "The server address \"server/live\" cannot be published to: it must start "
                    "with rtsp://, rtmp:// or srt://."},
        ProblemCase{"Empty", "",
                    "The server address \"\" cannot be published to: it must start with "
                    "rtsp://, rtmp:// or srt://."},
        ProblemCase{"FileScheme", "file:///tmp/x",
                    "The server address \"file:///tmp/x\" cannot be published to: it must start "
                    "with rtsp://, rtmp:// or srt://."},
        ProblemCase{"WrongSchemeWithAPasswordShowsItMasked", "https://me:hunter2@server/x",
                    "The server address \"https://me:***@server/x\" cannot be published to: it "
                    "must start with rtsp://, rtmp:// or srt://."},
        ProblemCase{"NoServer", "rtmp:///live",
                    "The server address \"rtmp:///live\" names no server."},
        ProblemCase{"PasswordInTheAddress", "rtsp://me:hunter2@server/x",
                    "The server address holds a password: type it into \"Password or stream "
                    "key\", which is kept in the keyring, and leave it out of the address."}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return info.param.Name; });

TEST(MaskPasswordTest, HidesThePasswordAsTypedAndAsEncoded) {
  EXPECT_EQ(MaskPassword("open rtsp://:p%40ss@h failed (p@ss)", "p@ss"),
            "open rtsp://:***@h failed (***)");
  EXPECT_EQ(MaskPassword("nothing to hide", ""), "nothing to hide");
  EXPECT_EQ(MaskPassword("**", "*"), "******");
}

}  // namespace
