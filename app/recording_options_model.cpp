#include "app/recording_options_model.h"

#include <utility>

RecordingOptionsModel::RecordingOptionsModel(RecordingOptions& options, std::string defaultFolder,
                                             Services services)
    : options_(options), defaultFolder_(std::move(defaultFolder)), services_(std::move(services)) {}

void RecordingOptionsModel::Form_Load() {
  txtFolder.SetText(options_.Folder);
  (options_.Codec == RecordingCodec::FFV1 ? optFFV1 : optH264).Select();
}

void RecordingOptionsModel::cmdBrowse_Click() {
  const std::string chosen = services_.ChooseFolder(txtFolder.Text());
  if (!chosen.empty()) txtFolder.SetText(chosen);
}

void RecordingOptionsModel::cmdOK_Click() {
  txtFolder.LoseFocus();
  const bool blank = txtFolder.Text().find_first_not_of(" \t") == std::string::npos;
  options_.Folder = blank ? defaultFolder_ : txtFolder.Text();
  options_.Codec = optFFV1.Selected() ? RecordingCodec::FFV1 : RecordingCodec::H264;
  services_.Close();
}

void RecordingOptionsModel::cmdCancel_Click() {
  services_.Close();
}
