/*
 * Converts RememberedSettings to and from a flat map of text keys and texts. EncodeSettings writes
 * each field as text, and enum-like fields use the same name tables that decoding accepts.
 * DecodeSettings starts from the defaults and, through one Reader, overwrites a field only from an
 * entry that passes the checks its dialog would apply; every refused key is collected in BadKeys.
 * Boards and live windows are stored as numbered groups whose Key entry holds their key, because
 * those keys can contain '/'.
 */
#include "app/settings_codec.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>

#include "acquisition/image_options_model.h"
#include "app/publishing_options_model.h"
#include "controls/number_text.h"
#include "recording/publish_address.h"
#include "recording/space_keeper.h"

namespace {

// Key suffixes of the adjustment sliders. Both EncodeAdjustments and DecodeAdjustments index them
// in the order of BoardAdjustments::Positions.
constexpr const char* kSliderNames[] = {"Brightness", "Contrast", "SaturationU", "SaturationV",
                                        "Hue"};
constexpr const char* kBoardGroup = "Board/";
constexpr const char* kLiveWindowGroup = "LiveWindow/";
// Larger than any screen: a place beyond it was not saved by this program.
constexpr int kLargestCoordinate = 1 << 20;

std::string Flag(bool on) {
  return on ? "1" : "0";
}

std::optional<int> Integer(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars must consume the whole text without overflow: "12" gives 12, while "12a", " 12",
  // "+12" and an empty text give nothing.
  if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
  return value;
}

std::string PlaceText(const WindowPlace& place) {
  return std::to_string(place.X) + " " + std::to_string(place.Y) + " " +
         std::to_string(place.Width) + " " + std::to_string(place.Height);
}

std::optional<WindowPlace> PlaceFrom(const std::string& text) {
  WindowPlace place;
  int read = 0;
  char extra = 0;
  // %n stores how many characters the four numbers took. The trailing " %c" matches only if
  // something non-blank follows, which makes the count 5. read must also equal the whole length,
  // so "1 2 3 4x" and "1 2 3 4 " are both refused.
  if (std::sscanf(text.c_str(), "%d %d %d %d%n %c", &place.X, &place.Y, &place.Width, &place.Height,
                  &read, &extra) != 4 ||
      read != static_cast<int>(text.size()))
    return std::nullopt;
  // Width and height must be at least 1, and coordinates may be negative down to
  // -kLargestCoordinate.
  const auto within = [](int v, int low) { return v >= low && v <= kLargestCoordinate; };
  if (!within(place.X, -kLargestCoordinate) || !within(place.Y, -kLargestCoordinate) ||
      !within(place.Width, 1) || !within(place.Height, 1))
    return std::nullopt;
  return place;
}

// Checks only the base64 alphabet and '=', not length or where padding falls; an empty text
// passes.
bool IsBase64(const std::string& text) {
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/' && c != '=')
      return false;
  return true;
}

// Reads one entry after another, noting every one that no dialog could have written.
class Reader {
 public:
  explicit Reader(const SettingsValues& values, std::vector<std::string>& bad)
      : values_(values), bad_(bad) {}

  const std::string* Find(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
  }

  // Sets `out` from the entry when `read` accepts it; an entry it refuses is noted.
  template <typename T>
  void Read(const std::string& key, T& out,
            const std::function<std::optional<T>(const std::string&)>& read) {
    // An absent entry is not bad: out is left untouched, so the default stands.
    const std::string* text = Find(key);
    if (!text) return;
    if (std::optional<T> value = read(*text)) {
      out = std::move(*value);
    } else {
      // A refused entry is noted, and out keeps its value.
      bad_.push_back(key);
    }
  }

  void Flag(const std::string& key, bool& out) {
    Read<bool>(key, out, [](const std::string& text) -> std::optional<bool> {
      // Only "0" and "1", as the Flag helper writes them; "true" or "01" is refused.
      if (text == "0" || text == "1") return text == "1";
      return std::nullopt;
    });
  }

  void IntegerIn(const std::string& key, int low, int high, int& out) {
    Read<int>(key, out, [low, high](const std::string& text) -> std::optional<int> {
      const std::optional<int> value = Integer(text);
      if (value && *value >= low && *value <= high) return value;
      return std::nullopt;
    });
  }

  void Text(const std::string& key, std::string& out) {
    Read<std::string>(key, out, [](const std::string& text) { return std::optional(text); });
  }

  // A number as the dialog's text box holds it after validation: within its spinner's range.
  void NumberText(const std::string& key, double low, double high, std::string& out) {
    Read<std::string>(key, out, [low, high](const std::string& text) -> std::optional<std::string> {
      const std::optional<double> number = ReadNumber(text);
      // The text itself is kept rather than the parsed number, so the box shows the number as it
      // was written.
      if (number && *number >= low && *number <= high) return text;
      return std::nullopt;
    });
  }
  void NumberText(const std::string& key, const ScrollBarModel& spinner, std::string& out) {
    // The spinner's range bounds the number its text box may hold.
    NumberText(key, spinner.RangeMin(), spinner.RangeMax(), out);
  }

  template <typename T>
  void OneOf(const std::string& key, const std::map<std::string, T>& choices, T& out) {
    // The text must exactly equal one of the table's names, and the stored value is the one paired
    // with that name.
    Read<T>(key, out, [&choices](const std::string& text) -> std::optional<T> {
      const auto found = choices.find(text);
      if (found == choices.end()) return std::nullopt;
      return found->second;
    });
  }

 private:
  const SettingsValues& values_;
  std::vector<std::string>& bad_;
};

// Three field choices that ImageOptionsMemory keeps as two flags; neither flag set means Field2.
enum class FieldMode { Field1, Field2, FullFrame };

const std::map<std::string, FieldMode> kFieldModes{
    {"1", FieldMode::Field1}, {"2", FieldMode::Field2}, {"full", FieldMode::FullFrame}};
const std::map<std::string, bool> kResolutionFormats{{"TV", false}, {"free", true}};
const std::map<std::string, bool> kPictureKinds{{"colour", false}, {"monochrome", true}};
const std::map<std::string, DeinterlaceMethod> kDeinterlaceMethods{
    {"off", DeinterlaceMethod::Off},
    {"line-doubling", DeinterlaceMethod::LineDoubling},
    {"blend", DeinterlaceMethod::Blend},
    {"motion-adaptive", DeinterlaceMethod::MotionAdaptive}};
const std::map<std::string, int16_t> kColorSystems{
    {"NTSC-M", kNTSC_M}, {"PAL-BDGHI", kPAL_BDGHI}, {"AUTO", kAUTO}};
const std::map<std::string, bool> kBoardModels{{"KR-210", false}, {"KR-210-M3", true}};
const std::map<std::string, RecordingCodec> kCodecs{{"H264", RecordingCodec::H264},
                                                    {"FFV1", RecordingCodec::FFV1}};
const std::map<std::string, RecordWhen> kRecordWhen{{"Always", RecordWhen::Always},
                                                    {"OnMotion", RecordWhen::OnMotion}};

template <typename T>
std::string NameOf(const std::map<std::string, T>& choices, const T& value) {
  // This is a linear search by value. A value missing from the table yields an empty name, which
  // OneOf refuses when it is read back.
  for (const auto& [name, choice] : choices)
    if (choice == value) return name;
  return {};
}

void EncodeImageOptions(const ImageOptionsMemory& m, SettingsValues& v) {
  v["ImageOptions/ResX"] = m.ResXText;
  v["ImageOptions/ResY"] = m.ResYText;
  v["ImageOptions/SizeX"] = m.SizeXText;
  v["ImageOptions/SizeY"] = m.SizeYText;
  v["ImageOptions/PosX"] = m.PosXText;
  v["ImageOptions/PosY"] = m.PosYText;
  v["ImageOptions/Center"] = Flag(m.CenterValue == 1);
  v["ImageOptions/ImageWindow"] = Flag(m.ImageWindowValue == 1);
  v["ImageOptions/Luma"] = Flag(m.LumaValue == 1);
  v["ImageOptions/Resolution"] = NameOf(kResolutionFormats, m.FreeDefinedChosen);
  // Field1 wins if both flags are set, and neither set gives Field2, matching the default that
  // DecodeImageOptions starts from.
  const FieldMode field = m.Field1Chosen      ? FieldMode::Field1
                          : m.FullFrameChosen ? FieldMode::FullFrame
                                              : FieldMode::Field2;
  v["ImageOptions/Field"] = NameOf(kFieldModes, field);
  v["ImageOptions/Picture"] = NameOf(kPictureKinds, m.MonochromeChosen);
  v["ImageOptions/Deinterlace"] = NameOf(kDeinterlaceMethods, m.Deinterlace);
}

// The dialog as it first opens, then every entry the file holds that it could have written.
ImageOptionsMemory DecodeImageOptions(Reader& r) {
  AcquisitionSettings settings;
  ImageOptionsMemory unused;
  // A model built on scratch settings and memory supplies the dialog's initial texts, flags and
  // spinner ranges, so the defaults are the dialog's own.
  const ImageOptionsModel d(settings, unused);
  ImageOptionsMemory m{.ResXText = d.txtResX.Text(),
                       .ResYText = d.txtResY.Text(),
                       .SizeXText = d.txtSizeX.Text(),
                       .SizeYText = d.txtSizeY.Text(),
                       .PosXText = d.txtPosX.Text(),
                       .PosYText = d.txtPosY.Text(),
                       .CenterValue = static_cast<int16_t>(d.chkCenter.Value()),
                       .ImageWindowValue = static_cast<int16_t>(d.chkImageWindow.Value()),
                       .LumaValue = static_cast<int16_t>(d.chkLuma.Value()),
                       .Deinterlace = d.Deinterlace(),
                       // The opening that follows restores this memory.
                       .LoadCount = 1};
  r.NumberText("ImageOptions/ResX", d.VScrollResX, m.ResXText);
  r.NumberText("ImageOptions/ResY", d.VScrollResY, m.ResYText);
  r.NumberText("ImageOptions/SizeX", d.VScrollSizeX, m.SizeXText);
  r.NumberText("ImageOptions/SizeY", d.VScrollSizeY, m.SizeYText);
  // A position's bound follows the resolution; no resolution leaves more than its largest.
  r.NumberText("ImageOptions/PosX", 0, d.VScrollResX.RangeMax(), m.PosXText);
  r.NumberText("ImageOptions/PosY", 0, d.VScrollResY.RangeMax(), m.PosYText);
  // The memory keeps flags as int16_t 0 or 1. Going through bool lets r.Flag keep the current
  // value when the entry is absent.
  const auto flag = [&r](const std::string& key, int16_t& out) {
    bool on = out == 1;
    r.Flag(key, on);
    out = on ? 1 : 0;
  };
  flag("ImageOptions/Center", m.CenterValue);
  flag("ImageOptions/ImageWindow", m.ImageWindowValue);
  flag("ImageOptions/Luma", m.LumaValue);
  r.OneOf("ImageOptions/Resolution", kResolutionFormats, m.FreeDefinedChosen);
  // Field2 stays when the entry is absent or refused.
  FieldMode field = FieldMode::Field2;
  r.OneOf("ImageOptions/Field", kFieldModes, field);
  m.Field1Chosen = field == FieldMode::Field1;
  m.FullFrameChosen = field == FieldMode::FullFrame;
  r.OneOf("ImageOptions/Picture", kPictureKinds, m.MonochromeChosen);
  r.OneOf("ImageOptions/Deinterlace", kDeinterlaceMethods, m.Deinterlace);
  return m;
}

void EncodePanel(const std::string& group, const PanelChoice& p, SettingsValues& v) {
  v[group + "Chosen"] = Flag(p.Chosen);
  // Written as "1" or "2", which DecodePanel reads back with IntegerIn(1, 2).
  v[group + "Windows"] = p.TwoWindows ? "2" : "1";
  v[group + "Channel1"] = p.Channel1;
  v[group + "Channel2"] = p.Channel2;
  v[group + "Model"] = NameOf(kBoardModels, p.GroupedChannels);
}

void EncodeAdjustments(const std::string& group, const BoardAdjustments& a, SettingsValues& v) {
  for (size_t i = 0; i < a.Positions.size(); ++i)
    v[group + kSliderNames[i]] = std::to_string(a.Positions[i]);
  // LumaFilter is written only when the board has a luma value; when it is absent, the decoded
  // Luma stays as BoardAdjustments starts it.
  if (a.Luma) v[group + "LumaFilter"] = Flag(*a.Luma == 1);
}

// The channels are the entries of the dialog's lists, "1" to "9", or nothing where the
// probes found no channel for the list.
void ReadChannel(Reader& r, const std::string& key, std::string& out) {
  r.Read<std::string>(key, out, [](const std::string& text) -> std::optional<std::string> {
    const std::optional<int> channel = Integer(text);
    // Comparing std::to_string(*channel) with the text refuses forms such as "07", and "10" is
    // beyond 9.
    if (text.empty() ||
        (channel && *channel >= 1 && *channel <= 9 && std::to_string(*channel) == text))
      return text;
    return std::nullopt;
  });
}

PanelChoice DecodePanel(Reader& r, const std::string& group) {
  PanelChoice p;
  r.Flag(group + "Chosen", p.Chosen);
  // The default TwoWindows is turned into a count, so that an absent entry keeps it.
  int windows = p.TwoWindows ? 2 : 1;
  r.IntegerIn(group + "Windows", 1, 2, windows);
  p.TwoWindows = windows == 2;
  ReadChannel(r, group + "Channel1", p.Channel1);
  ReadChannel(r, group + "Channel2", p.Channel2);
  r.OneOf(group + "Model", kBoardModels, p.GroupedChannels);
  return p;
}

BoardAdjustments DecodeAdjustments(Reader& r, const std::string& group) {
  BoardAdjustments a;
  for (size_t i = 0; i < a.Positions.size(); ++i)
    r.IntegerIn(group + kSliderNames[i], ImageControlModel::kLowestPositions[i],
                ImageControlModel::kHighestPositions[i], a.Positions[i]);
  // Luma is itself optional, so Read works on an optional of an optional: a valid "0" yields a
  // present 0, while a refused text yields nothing and is noted.
  r.Read<std::optional<int16_t>>(
      group + "LumaFilter", a.Luma,
      [](const std::string& text) -> std::optional<std::optional<int16_t>> {
        if (text == "0" || text == "1") return std::optional<int16_t>(text == "1" ? 1 : 0);
        return std::nullopt;
      });
  return a;
}

// The board keys named under Board/ and the window keys under LiveWindow/.
std::set<std::string> KeysUnder(const SettingsValues& values, const std::string& prefix) {
  std::set<std::string> keys;
  for (const auto& [key, text] : values) {
    // rfind with position 0 tests whether key starts with prefix.
    if (key.rfind(prefix, 0) != 0) continue;
    // Only keys with a further '/' name a group: "Board/3/Key" yields "3", while "Board/x" yields
    // nothing. The numbers are compared as text, so "10" sorts before "2", which matters nowhere
    // since results are keyed by Key.
    const size_t end = key.find('/', prefix.size());
    if (end != std::string::npos) keys.insert(key.substr(prefix.size(), end - prefix.size()));
  }
  return keys;
}

std::optional<std::string> NonEmpty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

bool AnyUnder(const SettingsValues& values, const std::string& prefix) {
  // The map is sorted, so if any key starts with prefix, the first key not below prefix is one of
  // them.
  const auto next = values.lower_bound(prefix);
  return next != values.end() && next->first.rfind(prefix, 0) == 0;
}

bool AnyOf(const Reader& r, const std::string& group, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (r.Find(group + name)) return true;
  return false;
}

// Each board and each live window is a numbered group that names its key; the key is a
// value rather than a part of an entry's key, as a device path holds '/'.
void DecodeBoards(const SettingsValues& values, Reader& r, RememberedSettings& s) {
  for (const std::string& number : KeysUnder(values, kBoardGroup)) {
    const std::string group = kBoardGroup + number + "/";
    std::string key;
    // NonEmpty turns an empty Key into a bad entry. A group without a key is skipped, and its
    // other entries are neither read nor noted.
    r.Read<std::string>(group + "Key", key, NonEmpty);
    if (key.empty()) continue;
    // A board gets a panel or adjustments only when its group holds one of their entries, so a
    // board saved with just one of them does not gain a default for the other.
    if (AnyOf(r, group, {"Chosen", "Windows", "Channel1", "Channel2", "Model"}))
      s.Panels[key] = DecodePanel(r, group);
    if (AnyOf(r, group,
              {"Brightness", "Contrast", "SaturationU", "SaturationV", "Hue", "LumaFilter"}))
      s.Adjustments[key] = DecodeAdjustments(r, group);
  }
  for (const std::string& number : KeysUnder(values, kLiveWindowGroup)) {
    const std::string group = kLiveWindowGroup + number + "/";
    std::string key;
    r.Read<std::string>(group + "Key", key, NonEmpty);
    // Reading into an optional of an optional lets a refused Place be noted while leaving place
    // empty.
    std::optional<WindowPlace> place;
    r.Read<std::optional<WindowPlace>>(
        group + "Place", place,
        [](const std::string& text) -> std::optional<std::optional<WindowPlace>> {
          if (std::optional<WindowPlace> found = PlaceFrom(text)) return found;
          return std::nullopt;
        });
    // A window is kept only when both its key and a valid place were read.
    if (!key.empty() && place) s.LiveWindows[key] = *place;
  }
}

// The publishing options, as Options → Publishing... takes them. The password is never
// among them.
void EncodePublishing(const PublishingOptions& p, SettingsValues& v) {
  v["Publishing/Address"] = p.AddressTemplate;
  v["Publishing/BitRate"] = std::to_string(p.BitRateKbits);
  v["Publishing/KeyframeSeconds"] = std::to_string(p.KeyframeSeconds);
}

void DecodePublishing(Reader& r, PublishingOptions& p) {
  r.Read<std::string>("Publishing/Address", p.AddressTemplate,
                      [](const std::string& text) -> std::optional<std::string> {
                        // The address must already be trimmed and must draw no problem from
                        // PublishAddressProblem; otherwise the default template stays.
                        if (text == TrimmedAddress(text) && PublishAddressProblem(text).empty())
                          return text;
                        return std::nullopt;
                      });
  r.IntegerIn("Publishing/BitRate", PublishingOptionsModel::kLowestBitRate,
              PublishingOptionsModel::kHighestBitRate, p.BitRateKbits);
  r.IntegerIn("Publishing/KeyframeSeconds", PublishingOptionsModel::kLowestKeyframeSeconds,
              PublishingOptionsModel::kHighestKeyframeSeconds, p.KeyframeSeconds);
}

}  // namespace

SettingsValues EncodeSettings(const RememberedSettings& s) {
  SettingsValues v;
  // Image options are written only once the memory holds them, and decoding leaves them empty when
  // no ImageOptions/ entry exists.
  if (s.ImageOptions) EncodeImageOptions(*s.ImageOptions, v);
  v["BasicSettings/ColorSystem"] = NameOf(kColorSystems, s.ColorSystem);
  v["MultiOptions/Delay"] = s.Delay;
  // Boards from both maps are merged, so one numbered group carries a board's panel and
  // adjustments together; the numbers run from 1 in key order.
  std::set<std::string> boards;
  for (const auto& [key, panel] : s.Panels) boards.insert(key);
  for (const auto& [key, adjustments] : s.Adjustments) boards.insert(key);
  int number = 0;
  for (const std::string& key : boards) {
    const std::string group = kBoardGroup + std::to_string(++number) + "/";
    v[group + "Key"] = key;
    if (const auto panel = s.Panels.find(key); panel != s.Panels.end())
      EncodePanel(group, panel->second, v);
    if (const auto board = s.Adjustments.find(key); board != s.Adjustments.end())
      EncodeAdjustments(group, board->second, v);
  }
  // Empty geometry, state and file name are not written, so decoding keeps the defaults for them.
  if (!s.MainGeometry.empty()) v["MainWindow/Geometry"] = s.MainGeometry;
  if (!s.MainState.empty()) v["MainWindow/State"] = s.MainState;
  number = 0;
  // Live window groups are numbered from 1 again, separately from the boards.
  for (const auto& [key, place] : s.LiveWindows) {
    const std::string group = kLiveWindowGroup + std::to_string(++number) + "/";
    v[group + "Key"] = key;
    v[group + "Place"] = PlaceText(place);
  }
  if (!s.SaveFileName.empty()) v["SaveAs/FileName"] = s.SaveFileName;
  v["Recording/Folder"] = s.Recording.Folder;
  v["Recording/Codec"] = NameOf(kCodecs, s.Recording.Codec);
  v["Recording/TimeStamp"] = Flag(s.Recording.TimeStamp);
  v["Recording/SplitMinutes"] = std::to_string(s.Recording.SplitMinutes);
  v["Recording/KeepFreeGB"] = GigabytesText(s.Recording.KeepFreeGB);
  v["Recording/Record"] = NameOf(kRecordWhen, s.Recording.When);
  v["Recording/PreMotionSeconds"] = std::to_string(s.Recording.PreMotionSeconds);
  v["Recording/PostMotionSeconds"] = std::to_string(s.Recording.PostMotionSeconds);
  v["Recording/MotionSensitivity"] = std::to_string(s.Recording.MotionSensitivity);
  v["Options/StartLiveAtLaunch"] = Flag(s.StartLiveAtLaunch);
  EncodePublishing(s.Publishing, v);
  return v;
}

DecodedSettings DecodeSettings(const SettingsValues& values, const RememberedSettings& defaults) {
  // decoded starts as a copy of the defaults, and BadKeys starts empty.
  DecodedSettings decoded{defaults, {}};
  RememberedSettings& s = decoded.Settings;
  Reader r(values, decoded.BadKeys);
  // Any ImageOptions/ entry, even a refused one, sets ImageOptions, starting from the dialog's
  // initial values.
  if (AnyUnder(values, "ImageOptions/")) s.ImageOptions = DecodeImageOptions(r);
  r.OneOf("BasicSettings/ColorSystem", kColorSystems, s.ColorSystem);
  r.Text("MultiOptions/Delay", s.Delay);
  DecodeBoards(values, r, s);
  r.Read<std::string>("MainWindow/Geometry", s.MainGeometry,
                      [](const std::string& text) -> std::optional<std::string> {
                        if (IsBase64(text)) return text;
                        return std::nullopt;
                      });
  r.Read<std::string>("MainWindow/State", s.MainState,
                      [](const std::string& text) -> std::optional<std::string> {
                        if (IsBase64(text)) return text;
                        return std::nullopt;
                      });
  r.Text("SaveAs/FileName", s.SaveFileName);
  r.Text("Recording/Folder", s.Recording.Folder);
  // An empty folder entry is accepted but stands for the default folder, as an emptied box does in
  // the dialog.
  if (s.Recording.Folder.empty()) s.Recording.Folder = defaults.Recording.Folder;
  r.OneOf("Recording/Codec", kCodecs, s.Recording.Codec);
  r.Flag("Recording/TimeStamp", s.Recording.TimeStamp);
  r.IntegerIn("Recording/SplitMinutes", 0, RecordingOptions::kLongestSplitMinutes,
              s.Recording.SplitMinutes);
  // KeepFreeGB is not rounded on reading: any number from 0 to kMostKeepFreeGB is taken as
  // written.
  r.Read<double>("Recording/KeepFreeGB", s.Recording.KeepFreeGB,
                 [](const std::string& text) -> std::optional<double> {
                   const std::optional<double> number = ReadNumber(text);
                   if (number && *number >= 0 && *number <= RecordingOptions::kMostKeepFreeGB)
                     return number;
                   return std::nullopt;
                 });
  r.OneOf("Recording/Record", kRecordWhen, s.Recording.When);
  r.IntegerIn("Recording/PreMotionSeconds", 0, RecordingOptions::kMostPreMotionSeconds,
              s.Recording.PreMotionSeconds);
  r.IntegerIn("Recording/PostMotionSeconds", RecordingOptions::kLeastPostMotionSeconds,
              RecordingOptions::kMostPostMotionSeconds, s.Recording.PostMotionSeconds);
  r.IntegerIn("Recording/MotionSensitivity", RecordingOptions::kLeastMotionSensitivity,
              RecordingOptions::kMostMotionSensitivity, s.Recording.MotionSensitivity);
  r.Flag("Options/StartLiveAtLaunch", s.StartLiveAtLaunch);
  DecodePublishing(r, s.Publishing);
  return decoded;
}
