#include "boards/stream/stream_config.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

std::map<std::string, std::string> environment;

const char* Lookup(const char* name) {
  const auto found = environment.find(name);
  return found == environment.end() ? nullptr : found->second.c_str();
}

struct ConfigCase {
  const char* Name;
  std::map<std::string, std::string> Environment;
  std::string SourcesFile;
  bool Trace;
  int TimeoutMillis;
  bool Reported;
  friend void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.Name; }
};

class StreamConfigTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(StreamConfigTest, ReadsTheSettingsAndKeepsTheDefaultOfAMalformedOne) {
  environment = GetParam().Environment;
  std::ostringstream errors;
  const StreamConfig config = StreamConfig::Read(Lookup, errors);
  EXPECT_EQ(config.SourcesFile, GetParam().SourcesFile);
  EXPECT_EQ(config.Trace, GetParam().Trace);
  EXPECT_EQ(config.TimeoutMillis, GetParam().TimeoutMillis);
  EXPECT_EQ(!errors.str().empty(), GetParam().Reported) << errors.str();
}

INSTANTIATE_TEST_SUITE_P(
    Environments, StreamConfigTest,
    ::testing::Values(ConfigCase{"XdgConfigHome",
                                 {{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/me"}},
                                 "/cfg/grabber-demo/streams.conf",
                                 false,
                                 5000,
                                 false},
                      ConfigCase{"HomeWhenXdgIsUnsetOrRelative",
                                 {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/me"}},
                                 "/home/me/.config/grabber-demo/streams.conf",
                                 false,
                                 5000,
                                 false},
                      ConfigCase{"Named",
                                 {{"HOME", "/home/me"},
                                  {"MORVANE_STREAM_SOURCES", "/etc/cams.conf"},
                                  {"MORVANE_STREAM_TRACE", "1"},
                                  {"MORVANE_STREAM_TIMEOUT_MS", "1500"}},
                                 "/etc/cams.conf",
                                 true,
                                 1500,
                                 false},
                      ConfigCase{"Malformed",
                                 {{"HOME", "/home/me"},
                                  {"MORVANE_STREAM_SOURCES", " "},
                                  {"MORVANE_STREAM_TRACE", "yes"},
                                  {"MORVANE_STREAM_TIMEOUT_MS", "50"}},
                                 "/home/me/.config/grabber-demo/streams.conf",
                                 false,
                                 5000,
                                 true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
