#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/check_box_model.h"
#include "controls/combo_list_model.h"
#include "controls/option_button_model.h"
#include "controls/text_box_model.h"

class GrabberDriver;
class Platform;
class ProbeProgress;

// The Multi options dialog without its window: which grabbers take part, one or two live
// windows per grabber, the channel of each window, the board model of each grabber and
// the delay. Opening it asks the driver how many grabbers there are and probes their
// channels; selecting a board model probes that grabber again. Live start reads it.
class MultiOptionsModel {
 public:
  // The controls of one grabber.
  struct Panel {
    CheckBoxModel chkGrabber{0, false};
    OptionButtonModel optWindow1{false, false};
    OptionButtonModel optWindow2{true, false};
    OptionGroup Windows{&optWindow1, &optWindow2};
    ComboListModel comboChannel1{ChannelEntries(), false};
    ComboListModel comboChannel2{ChannelEntries(), false};
    // The board model: "KR-210" probes every channel, "KR-210-M3" groups of channels.
    OptionButtonModel optKR{true};
    OptionButtonModel optKRM{false};
    OptionGroup BoardModel{&optKR, &optKRM};

    // Taking part needs both: a checked box left disabled by a scan without signal does
    // not choose its grabber.
    bool Chosen() const { return chkGrabber.Checked() && chkGrabber.Enabled(); }
  };

  static constexpr int16_t kGrabbers = 4;
  static constexpr int kSettleMilliseconds = 200;
  // The title of the dialog's message boxes.
  static constexpr const char* kMessageTitle = "Error Multi Options";

  // `progress`, when given, is told of every probe as it begins.
  MultiOptionsModel(GrabberDriver& driver, Platform& platform, ProbeProgress* progress = nullptr);
  MultiOptionsModel(const MultiOptionsModel&) = delete;
  MultiOptionsModel& operator=(const MultiOptionsModel&) = delete;

  // The opening steps: counts the grabbers and scans each installed one, grabber 4 first.
  // The panels of grabbers beyond the count stay disabled, their board model options
  // too, since probing a board that is not there is a fatal driver error. With no
  // grabber installed it says so and answers false: the dialog is not to be shown.
  bool Load();

  // Grabber 1 to 4.
  Panel& PanelOf(int16_t grabber) { return panels_[static_cast<size_t>(grabber - 1)]; }
  const Panel& PanelOf(int16_t grabber) const { return panels_[static_cast<size_t>(grabber - 1)]; }
  int16_t GrabberCount() const { return grabberCount_; }

  // Milliseconds slept before every grab, as the operator typed it.
  TextBoxModel txtDelay{"0"};

  // Every run of probes goes through this, so the window can show that it is busy
  // meanwhile; without it the probes just run.
  std::function<void(const std::function<void()>& probes)> WhileProbing;

  // Switches to the channel, lets the input settle and reads the signal status twice.
  bool ProbeChannel(int16_t grabber, int16_t channel);
  // Leaves the panel as the number of channels found (0, 1 or 2) asks.
  void FinishGrabberScan(int16_t grabber, int found);
  // Enables and checks the panel, then probes channels 1 to 9 one by one and keeps the
  // first two with a signal.
  void ScanGrabberBase(int16_t grabber);
  // Probes the channel groups 1-4, 5-8 and 9, offered as "1", "5" and "9", on the panel
  // as the previous scan left it.
  void ScanGrabberExtended(int16_t grabber);

 private:
  static std::vector<std::string> ChannelEntries();
  void Probing(const std::function<void()>& probes);
  void WireBoardModelOptions(int16_t grabber);
  void ScanInstalledGrabbers();
  void DisableAbsentBoardModels();
  // Records a channel found: the first goes into the first list, the second into the
  // second list.
  void Keep(Panel& panel, int& found, int16_t channel);

  GrabberDriver& driver_;
  Platform& platform_;
  ProbeProgress* progress_;
  std::array<Panel, kGrabbers> panels_;
  int16_t grabberCount_ = 0;
};
