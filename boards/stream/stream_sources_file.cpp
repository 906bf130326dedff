/*
 * Parses the sources file line by line into Source records. Each line loses its comment, its
 * surrounding blanks and any trailing carriage return, and must then hold exactly three words:
 * grabber, channel and address. Out-of-range numbers, extra words, addresses that StreamUrl
 * refuses, and repeated grabber-channel pairs are each reported with the file name and line number
 * and skipped. The remaining sources are kept in file order. Read loads the whole file into memory
 * and hands it to Parse.
 */
#include "boards/stream/stream_sources_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "boards/common/environment_settings.h"

namespace {

using environment_settings::Trimmed;
using environment_settings::WholeNumber;

// The next blank-separated word of `line`, taken off its front.
std::string_view NextWord(std::string_view& line) {
  line = Trimmed(line);
  // When no blank follows, find_first_of answers npos and min turns that into the rest of the
  // line, so the last word is taken whole.
  const auto end = std::min(line.find_first_of(" \t"), line.size());
  const std::string_view word = line.substr(0, end);
  line.remove_prefix(end);
  return word;
}

// A "#" begins a comment at the start of a line or after a blank; elsewhere it belongs to
// the address (a password may hold one).
std::string_view WithoutComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  return line;
}

}  // namespace

std::vector<StreamSourcesFile::Source> StreamSourcesFile::Parse(std::string_view text,
                                                                const std::string& name,
                                                                std::ostream& errors) {
  std::vector<Source> sources;
  int number = 0;
  auto skip = [&](const std::string& reason) {
    errors << "libmorvane-stream: " << name << " line " << number << ": " << reason
           << "; line skipped\n";
  };
  while (!text.empty()) {
    // Blank and comment lines are counted too, so reported numbers match the file's own lines.
    ++number;
    const auto end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The last line may lack its newline; min keeps remove_prefix within the text. For "1 1 /a",
    // end is 6 and 6 characters are removed, not 7.
    text.remove_prefix(std::min(end + 1, text.size()));
    line = Trimmed(WithoutComment(line));
    // A file with CRLF line ends leaves a '\r' on each line, removed here together with any blanks
    // before it.
    if (!line.empty() && line.back() == '\r') line = Trimmed(line.substr(0, line.size() - 1));
    if (line.empty()) continue;

    const auto grabber = WholeNumber(NextWord(line), 1, kMaxGrabbers);
    const auto channel = WholeNumber(NextWord(line), 1, kChannels);
    const std::string_view address = NextWord(line);
    // A fourth word leaves line non-blank, so the whole line is refused.
    if (!grabber || !channel || address.empty() || !Trimmed(line).empty()) {
      skip("expected \"<grabber 1-4> <channel 1-9> <URL>\"");
      continue;
    }
    auto url = StreamUrl::Parse(address);
    if (!url) {
      skip(
          "the source is neither an rtsp://, http://, https://, rtmp:// or srt:// URL nor an "
          "absolute path");
      continue;
    }
    // The first source for a grabber-channel pair wins; each later one is reported and skipped.
    bool taken = false;
    for (const Source& source : sources)
      taken = taken || (source.Grabber == *grabber && source.Channel == *channel);
    if (taken) {
      skip("grabber " + std::to_string(*grabber) + " channel " + std::to_string(*channel) +
           " already has a source");
      continue;
    }
    sources.push_back({*grabber, *channel, std::move(*url)});
  }
  return sources;
}

std::vector<StreamSourcesFile::Source> StreamSourcesFile::Read(const std::string& path,
                                                               std::ostream& errors) {
  std::ifstream file(path);
  if (!file) {
    errors << "libmorvane-stream: cannot read the sources file " << path << ": "
           << std::strerror(errno) << "\n";
    // An unreadable file gives no sources, so no boards are made from it.
    return {};
  }
  std::ostringstream text;
  text << file.rdbuf();
  return Parse(text.str(), path, errors);
}
