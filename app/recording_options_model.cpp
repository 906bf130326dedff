#include "app/recording_options_model.h"

#include <utility>

namespace {

constexpr const char* kSpaces = " \t\r\n";

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(kSpaces);
  if (first == std::string::npos) return {};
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
      services_(std::move(services)) {}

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
    return homeFolder + folder.substr(slashEnds ? 2 : 1);
  }
  return {};
}

void RecordingOptionsModel::Form_Load() {
  txtFolder.SetText(options_.Folder);
  (options_.Codec == RecordingCodec::FFV1 ? optFFV1 : optH264).Select();
  chkTimeStamp.SetValue(options_.TimeStamp ? 1 : 0);
}

void RecordingOptionsModel::cmdBrowse_Click() {
  const std::string chosen = services_.ChooseFolder(txtFolder.Text());
  if (!chosen.empty()) txtFolder.SetText(chosen);
}

void RecordingOptionsModel::cmdOK_Click() {
  txtFolder.LoseFocus();
  const std::string folder = FolderOf(txtFolder.Text(), defaultFolder_, homeFolder_);
  if (folder.empty())
    return services_.ShowMessage(RelativeFolderMessage(Trimmed(txtFolder.Text())));
  options_.Folder = folder;
  options_.Codec = optFFV1.Selected() ? RecordingCodec::FFV1 : RecordingCodec::H264;
  options_.TimeStamp = chkTimeStamp.Checked();
  if (services_.Committed) services_.Committed();
  services_.Close();
}

void RecordingOptionsModel::cmdCancel_Click() {
  services_.Close();
}
