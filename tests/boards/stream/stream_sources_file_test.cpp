#include "boards/stream/stream_sources_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct ParseCase {
  const char* Name;
  const char* Text;
  // "grabber:channel:address shown" of each source, in order.
  std::vector<std::string> Sources;
  // The lines reported as skipped.
  std::vector<int> SkippedLines;
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.Name; }
};

class SourcesFileParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SourcesFileParseTest, KeepsTheWellFormedLinesAndNamesEveryOtherByItsNumber) {
  std::ostringstream errors;
  const auto sources = StreamSourcesFile::Parse(GetParam().Text, "streams.conf", errors);
  std::vector<std::string> found;
  for (const auto& source : sources)
    found.push_back(std::to_string(source.Grabber) + ":" + std::to_string(source.Channel) + ":" +
                    source.Url.Shown());
  EXPECT_EQ(found, GetParam().Sources);
  std::string expected;
  for (int line : GetParam().SkippedLines)
    expected += "streams.conf line " + std::to_string(line) + ": ";
  std::string reported;
  std::istringstream lines(errors.str());
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.find("; line skipped"), std::string::npos) << line;
    const auto colon = line.find(": ", line.find("line "));
    reported += line.substr(line.find("streams.conf"), colon + 2 - line.find("streams.conf"));
  }
  EXPECT_EQ(reported, expected) << errors.str();
  EXPECT_EQ(errors.str().find("secret"), std::string::npos) << "a password was shown";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SourcesFileParseTest,
    ::testing::Values(ParseCase{"Empty", "", {}, {}},
                      ParseCase{
                          "CommentsAndBlankLines", "# cameras\n\n   \n\t# none yet\n", {}, {}},
                      ParseCase{"OneOfEachKind",
                                "1 1 rtsp://cam/live\n"
                                "1 2 http://cam:8080/video.mjpg\n"
                                "2 1 https://cam/stream\n"
                                "4 9 /srv/demo.mp4\n",
                                {"1:1:rtsp://cam/live", "1:2:http://cam:8080/video.mjpg",
                                 "2:1:https://cam/stream", "4:9:/srv/demo.mp4"},
                                {}},
                      ParseCase{"BlanksTabsCommentsAndWindowsLineEnds",
                                "  2\t3   rtsp://cam/a   # the yard\r\n1 1 /a.mp4\r\n",
                                {"2:3:rtsp://cam/a", "1:1:/a.mp4"},
                                {}},
                      ParseCase{"HashInsideAPassword",
                                "1 1 rtsp://user:se#cret@cam/a\n",
                                {"1:1:rtsp://user:***@cam/a"},
                                {}},
                      ParseCase{"MalformedLinesAmongGoodOnes",
                                "1 1 rtsp://cam/a\n"
                                "5 1 rtsp://cam/b\n"           // grabber beyond 4
                                "1 10 rtsp://cam/c\n"          // channel beyond 9
                                "0 1 rtsp://cam/d\n"           // grabber 0
                                "1 x rtsp://cam/e\n"           // not a number
                                "1 2\n"                        // no address
                                "1 2 rtsp://cam/f extra\n"     // more than three words
                                "1 2 ftp://cam/g\n"            // not a stream address
                                "1 2 relative/file.mp4\n"      // not an absolute path
                                "1 1 rtsp://u:secret@cam/h\n"  // channel taken
                                "1 2 rtsp://cam/i?transport=sctp\n"
                                "1 2 rtsp://cam/j\n",
                                {"1:1:rtsp://cam/a", "1:2:rtsp://cam/j"},
                                {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct UrlCase {
  const char* Name;
  const char* Text;
  StreamUrl::Kind Kind;
  bool Udp;
  const char* Address;
  const char* Shown;
  // What names the camera to the program (Get_Device_Name).
  const char* Named;
  friend void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.Name; }
};

class StreamUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(StreamUrlTest, OpensTheAddressShowsItWithoutThePasswordAndNamesItWithoutTheUser) {
  const auto url = StreamUrl::Parse(GetParam().Text);
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->Type(), GetParam().Kind);
  EXPECT_EQ(url->Udp(), GetParam().Udp);
  EXPECT_EQ(url->Address(), GetParam().Address);
  EXPECT_EQ(url->Shown(), GetParam().Shown);
  EXPECT_EQ(url->WithoutCredentials(), GetParam().Named);
}

using Kind = StreamUrl::Kind;
INSTANTIATE_TEST_SUITE_P(
    Addresses, StreamUrlTest,
    ::testing::Values(
        UrlCase{"RtspIsTcpByDefault", "rtsp://cam:554/live", Kind::Rtsp, false,
                "rtsp://cam:554/live", "rtsp://cam:554/live", "rtsp://cam:554/live"},
        UrlCase{"RtspOverUdp", "rtsp://cam/live?transport=udp", Kind::Rtsp, true, "rtsp://cam/live",
                "rtsp://cam/live", "rtsp://cam/live"},
        UrlCase{"TransportAmongOtherParameters", "rtsp://cam/live?a=1&transport=tcp&b=2",
                Kind::Rtsp, false, "rtsp://cam/live?a=1&b=2", "rtsp://cam/live?a=1&b=2",
                "rtsp://cam/live?a=1&b=2"},
        UrlCase{"RtspCredentials", "rtsp://admin:p4ss@127.0.0.7/h264", Kind::Rtsp, false,
                "rtsp://admin:p4ss@127.0.0.7/h264", "rtsp://admin:***@127.0.0.7/h264",
                "rtsp://127.0.0.7/h264"},
        UrlCase{"CredentialsWithPortAndQuery", "rtsp://u:pw@cam:8554/x?channel=2@1", Kind::Rtsp,
                false, "rtsp://u:pw@cam:8554/x?channel=2@1", "rtsp://u:***@cam:8554/x?channel=2@1",
                "rtsp://cam:8554/x?channel=2@1"},
        UrlCase{"PasswordWithAtSign", "http://me:a@b@cam/video", Kind::Http, false,
                "http://me:a@b@cam/video", "http://me:***@cam/video", "http://cam/video"},
        UrlCase{"UserWithoutPassword", "https://me@cam/video", Kind::Http, false,
                "https://me@cam/video", "https://me@cam/video", "https://cam/video"},
        UrlCase{"CredentialsWithoutPath", "http://me:pw@cam:8080", Kind::Http, false,
                "http://me:pw@cam:8080", "http://me:***@cam:8080", "http://cam:8080"},
        UrlCase{"RtmpServer", "rtmp://server/live/grabber1", Kind::Rtmp, false,
                "rtmp://server/live/grabber1", "rtmp://server/live/grabber1",
                "rtmp://server/live/grabber1"},
        UrlCase{"SrtPassphraseFirst", "srt://server:9000?passphrase=long-secret&latency=200",
                Kind::Srt, false, "srt://server:9000?passphrase=long-secret&latency=200",
                "srt://server:9000?passphrase=***&latency=200", "srt://server:9000?latency=200"},
        UrlCase{"SrtPassphraseLast", "srt://server:9000?mode=caller&passphrase=long-secret",
                Kind::Srt, false, "srt://server:9000?mode=caller&passphrase=long-secret",
                "srt://server:9000?mode=caller&passphrase=***", "srt://server:9000?mode=caller"},
        UrlCase{"SrtPassphraseAlone", "srt://server:9000?passphrase=long-secret", Kind::Srt, false,
                "srt://server:9000?passphrase=long-secret", "srt://server:9000?passphrase=***",
                "srt://server:9000"},
        UrlCase{"LocalFile", "/home/me/demo.mkv", Kind::File, false, "/home/me/demo.mkv",
                "/home/me/demo.mkv", "/home/me/demo.mkv"},
        UrlCase{"LocalFileWithAnAtSign", "/home/me:x@y/demo.mkv", Kind::File, false,
                "/home/me:x@y/demo.mkv", "/home/me:x@y/demo.mkv", "/home/me:x@y/demo.mkv"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StreamUrlRedactionTest, HidesEveryPasswordInAMessage) {
  EXPECT_EQ(StreamUrl::Redacted("Opening 'rtsp://a:one@h/x' then http://b:two@h:80/y failed."),
            "Opening 'rtsp://a:***@h/x' then http://b:***@h:80/y failed.");
  EXPECT_EQ(StreamUrl::Redacted("tcp://127.0.0.1:8554?timeout=5 refused: x@y"),
            "tcp://127.0.0.1:8554?timeout=5 refused: x@y");
  EXPECT_EQ(StreamUrl::Redacted("'srt://h:9000?passphrase=long-secret' and ?passphrase=x&y=1"),
            "'srt://h:9000?passphrase=***' and ?passphrase=***&y=1");
}

}  // namespace
