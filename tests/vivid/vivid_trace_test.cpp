// Records vivid's answers (see calibration_trace.h) into VIVID_OUTPUT_DIR/vivid_trace.txt
// and compares them with the copy in the source tree (VIVID_EXPECTED_TRACE), which the
// fake device's tests are calibrated against. After a deliberate change, refresh the copy
// from the run's output.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/vivid/analogue_setup.h"
#include "tests/vivid/calibration_trace.h"

namespace {

// The answer lines of a trace file; lines starting with '#' are comments.
std::vector<std::string> ReadTrace(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

void WriteTrace(const std::string& path, const std::vector<std::string>& lines) {
  utsname machine{};
  uname(&machine);
  std::ofstream out(path);
  out << "# vivid's answers to a V4L2 driver library's questions, recorded by tests/vivid's\n"
      << "# probe in the test machine (scripts/vivid/run.sh) on Debian's kernel " << machine.release
      << ",\n"
      << "# vivid set up as four analogue boards (options in scripts/vivid/run.sh).\n";
  for (const auto& line : lines) out << line << "\n";
}

TEST(VividTraceTest, AnswersMatchTheRecordedCalibration) {
  const auto lines = RecordCalibrationTrace();
  ASSERT_FALSE(lines.empty());
  const std::string outputDir = EnvText("VIVID_OUTPUT_DIR");
  if (!outputDir.empty()) WriteTrace(outputDir + "/vivid_trace.txt", lines);

  const std::string expectedPath = EnvText("VIVID_EXPECTED_TRACE");
  if (expectedPath.empty()) GTEST_SKIP() << "no recorded trace to compare with";
  const auto expected = ReadTrace(expectedPath);
  ASSERT_FALSE(expected.empty()) << "cannot read " << expectedPath;
  size_t shown = 0;
  for (size_t i = 0; i < std::max(lines.size(), expected.size()) && shown < 20; ++i) {
    const std::string now = i < lines.size() ? lines[i] : "(nothing)";
    const std::string then = i < expected.size() ? expected[i] : "(nothing)";
    if (now == then) continue;
    ADD_FAILURE() << "answer " << i + 1 << " differs\n  recorded: " << then
                  << "\n  now:      " << now;
    ++shown;
  }
  if (shown > 0) {
    ADD_FAILURE() << "if the driver's answers changed on purpose, the fresh trace (on the host "
                     "build/vivid/out/trace/vivid_trace.txt) replaces tests/vivid/vivid_trace.txt";
  }
}

}  // namespace
