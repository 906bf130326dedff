/*
 * Backs the Recording options dialog. The constructor hooks each number box's lost-focus event to
 * a validator that rewrites the box as a number within its range, or as the stored option when the
 * text is no number. Form_Load copies the options into the boxes. OK first makes every box lose
 * focus, then reads the folder with FolderOf and stops with a message if the folder is relative.
 * Otherwise it parses each number again with the same static readers and stores every field before
 * calling Committed and Close. Cancel only closes, so the options stay as they were.
 */
#include "app/recording_options_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/number_text.h"
#include "recording/space_keeper.h"

namespace {

// The characters Trimmed drops from both ends of a typed folder.
constexpr const char* kSpaces = " \t\r\n";

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(kSpaces);
  if (first == std::string::npos) return {};
  // Once a non-space exists, find_last_not_of finds one too: "  /a " gives first 2 and last 3, so
  // substr(2, 2) is "/a".
  return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

}  // namespace

std::string RelativeFolderMessage(const std::string& text) {
  return "The recording folder \"" + text +
         "\" is not a full path: type one that starts with / or ~/.";
}

RecordingOptionsModel::RecordingOptionsModel(RecordingOptions& options, std::string defaultFolder,
                                             std::string homeFolder, Services services)
    : options_(options),
      defaultFolder_(std::move(defaultFolder)),
      homeFolder_(std::move(homeFolder)),
      services_(std::move(services)) {
  // Numbers are checked on leaving a box rather than on each keystroke, so a half-typed number is
  // left alone until then.
  txtSplitMinutes.OnLostFocus = [this] { ValidateSplitMinutes(); };
  txtKeepFreeGB.OnLostFocus = [this] { ValidateKeepFreeGB(); };
  txtPreMotion.OnLostFocus = [this] { ValidatePreMotion(); };
  txtPostMotion.OnLostFocus = [this] { ValidatePostMotion(); };
}

std::optional<int> RecordingOptionsModel::SecondsOf(const std::string& text, int lower, int upper) {
  const std::optional<double> number = ReadNumber(text);
  // NaN passes std::clamp unchanged and std::lround gives no defined result for it, so it counts
  // as no number.
  if (!number || std::isnan(*number)) return std::nullopt;
  // The value is clamped before rounding: with a range of 1 to 30, "-2.6" becomes 1, "12.5" rounds
  // away from zero to 13 and "99" becomes 30.
  return static_cast<int>(
      std::lround(std::clamp(*number, static_cast<double>(lower), static_cast<double>(upper))));
}

void RecordingOptionsModel::ValidatePreMotion() {
  const std::optional<int> seconds =
      SecondsOf(txtPreMotion.Text(), 0, RecordingOptions::kMostPreMotionSeconds);
  // A text that is no number falls back to the stored option, not to what the box held before the
  // edit.
  txtPreMotion.SetText(std::to_string(seconds.value_or(options_.PreMotionSeconds)));
}

void RecordingOptionsModel::ValidatePostMotion() {
  const std::optional<int> seconds =
      SecondsOf(txtPostMotion.Text(), RecordingOptions::kLeastPostMotionSeconds,
                RecordingOptions::kMostPostMotionSeconds);
  txtPostMotion.SetText(std::to_string(seconds.value_or(options_.PostMotionSeconds)));
}

std::optional<int> RecordingOptionsModel::SplitMinutesOf(const std::string& text) {
  const std::optional<double> number = ReadNumber(text);
  if (!number || std::isnan(*number)) return std::nullopt;
  const double within =
      std::clamp(*number, 0.0, static_cast<double>(RecordingOptions::kLongestSplitMinutes));
  // Minutes are clamped to 0 through kLongestSplitMinutes and then rounded to whole minutes.
  return static_cast<int>(std::lround(within));
}

std::optional<double> RecordingOptionsModel::KeepFreeGBOf(const std::string& text) {
  const std::optional<double> number = ReadNumber(text);
  if (!number || std::isnan(*number)) return std::nullopt;
  const double within = std::clamp(*number, 0.0, RecordingOptions::kMostKeepFreeGB);
  // Rounds to the hundredth after clamping: 2.346 times 100 is 234.6, which rounds to 235 and
  // gives 2.35.
  return std::round(within * 100) / 100;
}

void RecordingOptionsModel::ValidateSplitMinutes() {
  const std::optional<int> minutes = SplitMinutesOf(txtSplitMinutes.Text());
  txtSplitMinutes.SetText(std::to_string(minutes.value_or(options_.SplitMinutes)));
}

void RecordingOptionsModel::ValidateKeepFreeGB() {
  const std::optional<double> gigabytes = KeepFreeGBOf(txtKeepFreeGB.Text());
  txtKeepFreeGB.SetText(GigabytesText(gigabytes.value_or(options_.KeepFreeGB)));
}

// A folder resolved against the current folder would move with wherever the program was
// started from, and "~" is the shell's word for the home folder, not a folder's name.
std::string RecordingOptionsModel::FolderOf(const std::string& text,
                                            const std::string& defaultFolder,
                                            const std::string& homeFolder) {
  const std::string folder = Trimmed(text);
  if (folder.empty()) return defaultFolder;
  if (folder.front() == '/') return folder;
  if (folder == "~") return homeFolder;
  if (folder.starts_with("~/")) {
    const bool slashEnds = !homeFolder.empty() && homeFolder.back() == '/';
    // A home of "/h" and a text of "~/v": substr(1) keeps the slash, giving "/h/v". If the home
    // already ends in '/', substr(2) skips the text's own slash so the result has no doubled
    // slash.
    return homeFolder + folder.substr(slashEnds ? 2 : 1);
  }
  // Empty marks a refused text such as "v" or "~u/v". An empty text cannot reach this line,
  // because it already returned defaultFolder.
  return {};
}

void RecordingOptionsModel::Form_Load() {
  txtFolder.SetText(options_.Folder);
  (options_.Codec == RecordingCodec::FFV1 ? optFFV1 : optH264).Select();
  chkTimeStamp.SetValue(options_.TimeStamp ? 1 : 0);
  txtSplitMinutes.SetText(std::to_string(options_.SplitMinutes));
  txtKeepFreeGB.SetText(GigabytesText(options_.KeepFreeGB));
  comboRecordWhen.SetText(options_.When == RecordWhen::OnMotion ? kOnMotion : kAlways);
  txtPreMotion.SetText(std::to_string(options_.PreMotionSeconds));
  txtPostMotion.SetText(std::to_string(options_.PostMotionSeconds));
  HScrollMotion.SetValue(options_.MotionSensitivity);
}

void RecordingOptionsModel::cmdBrowse_Click() {
  const std::string chosen = services_.ChooseFolder(txtFolder.Text());
  if (!chosen.empty()) txtFolder.SetText(chosen);
}

void RecordingOptionsModel::cmdOK_Click() {
  // Every box leaves focus before anything is read, just as tabbing away by hand would.
  txtFolder.LoseFocus();
  txtSplitMinutes.LoseFocus();
  txtKeepFreeGB.LoseFocus();
  txtPreMotion.LoseFocus();
  txtPostMotion.LoseFocus();
  const std::string folder = FolderOf(txtFolder.Text(), defaultFolder_, homeFolder_);
  // On refusal the message names the trimmed text and the dialog stays open. options_ is
  // unchanged, because nothing has been stored yet.
  if (folder.empty())
    return services_.ShowMessage(RelativeFolderMessage(Trimmed(txtFolder.Text())));
  options_.Folder = folder;
  options_.Codec = optFFV1.Selected() ? RecordingCodec::FFV1 : RecordingCodec::H264;
  options_.TimeStamp = chkTimeStamp.Checked();
  // Reading the text again applies the same clamp and rounding that the box's validator uses.
  options_.SplitMinutes = *SplitMinutesOf(txtSplitMinutes.Text());
  options_.KeepFreeGB = *KeepFreeGBOf(txtKeepFreeGB.Text());
  options_.When = comboRecordWhen.Text() == kOnMotion ? RecordWhen::OnMotion : RecordWhen::Always;
  options_.PreMotionSeconds =
      *SecondsOf(txtPreMotion.Text(), 0, RecordingOptions::kMostPreMotionSeconds);
  options_.PostMotionSeconds =
      *SecondsOf(txtPostMotion.Text(), RecordingOptions::kLeastPostMotionSeconds,
                 RecordingOptions::kMostPostMotionSeconds);
  options_.MotionSensitivity = HScrollMotion.Value();
  // Committed is optional, but Close runs either way, after the options have been stored.
  if (services_.Committed) services_.Committed();
  services_.Close();
}

void RecordingOptionsModel::cmdCancel_Click() {
  services_.Close();
}
