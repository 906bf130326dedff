#include "recording/font_file.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace {

bool Readable(const std::string& path) {
  return !path.empty() && access(path.c_str(), R_OK) == 0;
}

// A configuration of its own, so that threads looking up fonts at once share nothing.
std::string MatchedFile(const std::string& pattern) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  std::string file;
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (wanted && FcConfigSubstitute(config, wanted, FcMatchPattern)) {
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* best = FcFontMatch(config, wanted, &result);
    FcChar8* path = nullptr;
    if (best && FcPatternGetString(best, FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<const char*>(path);
    if (best) FcPatternDestroy(best);
  }
  if (wanted) FcPatternDestroy(wanted);
  FcConfigDestroy(config);
  return file;
}

}  // namespace

// Loading fontconfig's configuration takes some 15 ms, which every recorder's start would
// wait for: a font found is kept for the process, a search that found none is made again.
std::string FindFontFile(const std::vector<std::string>& candidates) {
  static std::mutex mutex;
  static std::map<std::vector<std::string>, std::string> found;
  const std::lock_guard lock(mutex);
  if (const auto known = found.find(candidates); known != found.end()) return known->second;
  for (const std::string& candidate : candidates) {
    const std::string file = candidate.starts_with('/') ? candidate : MatchedFile(candidate);
    if (Readable(file)) return found[candidates] = file;
  }
  return {};
}
