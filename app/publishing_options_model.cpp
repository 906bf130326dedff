/*
 * Backs the Publishing options dialog with no window of its own. The constructor makes the two
 * number boxes check themselves when they lose the focus. Form_Load fills the boxes from the
 * options and password, with the numbers clamped to their range. OK writes the checked numbers,
 * the trimmed address and the password back into the caller's options and password, but only when
 * the address passes the check. The model writes through references that it does not own.
 */
#include "app/publishing_options_model.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "controls/number_text.h"
#include "core/round_half_even.h"
#include "recording/publish_address.h"

namespace {

constexpr const char* kSpaces = " \t\r\n";

// The integer a number box holds once checked: within [low, high], or `last` for a text
// that is no number.
int CheckedInteger(TextBoxModel& box, int last, int low, int high) {
  const std::optional<double> typed = ReadNumber(box.Text());
  // Example: a typed 2500.5 is in range and rounds half to even to 2500, 60000 clamps to 50000,
  // and "abc" keeps the last value; the box then shows the result in each case.
  const int value = typed ? RoundHalfEven32(std::clamp<double>(*typed, low, high)) : last;
  box.SetText(IntegerText(value));
  return value;
}

}  // namespace

std::string TrimmedAddress(const std::string& text) {
  const size_t first = text.find_first_not_of(kSpaces);
  // An empty or all-blank text trims to an empty string.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

PublishingOptionsModel::PublishingOptionsModel(PublishingOptions& options, std::string& password,
                                               bool inKeyring, Services services)
    : options_(options),
      password_(password),
      inKeyring_(inKeyring),
      services_(std::move(services)) {
  txtBitRate.OnLostFocus = [this] {
    bitRate_ = CheckedInteger(txtBitRate, bitRate_, kLowestBitRate, kHighestBitRate);
  };
  txtKeyframe.OnLostFocus = [this] {
    keyframeSeconds_ = CheckedInteger(txtKeyframe, keyframeSeconds_, kLowestKeyframeSeconds,
                                      kHighestKeyframeSeconds);
  };
}

void PublishingOptionsModel::Form_Load() {
  bitRate_ = std::clamp(options_.BitRateKbits, kLowestBitRate, kHighestBitRate);
  keyframeSeconds_ =
      std::clamp(options_.KeyframeSeconds, kLowestKeyframeSeconds, kHighestKeyframeSeconds);
  txtAddress.SetText(options_.AddressTemplate);
  txtPassword.SetText(password_);
  txtBitRate.SetText(IntegerText(bitRate_));
  txtKeyframe.SetText(IntegerText(keyframeSeconds_));
  labKeyring.SetCaption(inKeyring_ ? "" : kNoKeyringNote);
}

void PublishingOptionsModel::cmdOK_Click() {
  // Forcing the focus handlers checks a number still being typed, so bitRate_ and keyframeSeconds_
  // hold it before they are stored.
  txtBitRate.LoseFocus();
  txtKeyframe.LoseFocus();
  const std::string address = TrimmedAddress(txtAddress.Text());
  if (const std::string problem = PublishAddressProblem(address); !problem.empty())
    return services_.ShowMessage(problem);
  options_ = {address, bitRate_, keyframeSeconds_};
  password_ = txtPassword.Text();
  if (services_.Committed) services_.Committed();
  services_.Close();
}

void PublishingOptionsModel::cmdCancel_Click() {
  services_.Close();
}
