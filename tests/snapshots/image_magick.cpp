/*
 * Reads a saved picture back through ImageMagick's command-line tools: `identify -verbose` reports
 * the properties and `convert` gives the pixels as raw 8-bit RGB. Output runs a command through
 * popen and collects its whole standard output; TopLevelProperties and NestedProperty pick "key:
 * value" lines out of identify's report, and ReadWithImageMagick fills the ReadBack fields from
 * them.
 */
#include "tests/snapshots/image_magick.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace {
QByteArray Output(const std::string& command) {
  QByteArray output;
  FILE* pipe = popen(command.c_str(), "r");
  // When popen fails the caller gets an empty array, which parses into empty fields.
  if (!pipe) return output;
  char buffer[4096];
  size_t read = 0;
  // fread returns 0 at end of output or on error, which ends the loop.
  while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, static_cast<qsizetype>(read));
  pclose(pipe);
  return output;
}

// The top-level "  Key: value" lines of `identify -verbose`.
std::map<std::string, std::string> TopLevelProperties(const QByteArray& verbose) {
  std::map<std::string, std::string> properties;
  std::istringstream lines(verbose.toStdString());
  for (std::string line; std::getline(lines, line);) {
    // Only lines indented by exactly two spaces are top level: "  Format: BMP3 ..." is kept, while
    // "    Red: 8-bit" is skipped because its third character is a space.
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') continue;
    const size_t colon = line.find(": ");
    // The line is split at its first ": ", so "  Colormap entries: 256" gives key "Colormap
    // entries" and value "256"; a heading such as "  Channel depth:" has no ": " and is skipped.
    if (colon != std::string::npos) properties[line.substr(2, colon - 2)] = line.substr(colon + 2);
  }
  return properties;
}

// The value of a "    key: value" line at any depth of `identify -verbose`.
std::string NestedProperty(const QByteArray& verbose, const std::string& key) {
  std::istringstream lines(verbose.toStdString());
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(' ');
    // The key must be followed by ": " after the leading spaces, whatever the depth; the first
    // matching line wins and an absent key gives an empty string.
    if (start != std::string::npos && line.compare(start, key.size() + 2, key + ": ") == 0)
      return line.substr(start + key.size() + 2);
  }
  return {};
}
}  // namespace

ReadBack ReadWithImageMagick(const QString& fileName) {
  const std::string quoted = "'" + fileName.toStdString() + "'";
  // Error output is discarded so only identify's report is parsed.
  const QByteArray verbose = Output("identify -verbose " + quoted + " 2>/dev/null");
  auto properties = TopLevelProperties(verbose);
  ReadBack result;
  // operator[] inserts an empty value for a property identify did not report, so that field is
  // left empty.
  result.Format = properties["Format"];
  result.Geometry = properties["Geometry"];
  result.Class = properties["Class"];
  result.ColormapEntries = properties["Colormap entries"];
  result.Depth = properties["Depth"];
  result.Compression = properties["Compression"];
  result.PngColorType = NestedProperty(verbose, "png:IHDR.color_type");
  // "-depth 8 rgb:-" writes the pixels to standard output as three bytes each, with no header.
  result.Rgb = Output("convert " + quoted + " -depth 8 rgb:- 2>/dev/null");
  return result;
}
