/*
 * Builds the Multi options dialog: four grabber panels in a two-by-two grid split by sunken lines,
 * then a row with the delay box, OK and Cancel. Each widget is bound to its control in the
 * MultiOptionsModel the dialog owns. Each panel is built from the model's Panel for its grabber,
 * with object names carrying the grabber number. OK and Cancel only emit signals, and Escape and a
 * close request are turned into a click on Cancel, so every way out takes the same path.
 */
#include "acquisition/frm_multi_options.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "acquisition/multi_options_model.h"
#include "controls/control_bindings.h"
#include "controls/named_widget.h"

namespace {

QFrame* Line(QFrame::Shape shape, QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(shape);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// Fills the pattern's %1 with the grabber number, for example "panGrabber%1" with 3 gives
// "panGrabber3".
QString Name(const char* pattern, int grabber) {
  return QString(pattern).arg(grabber);
}

// Where each grabber's "channel:" label stands in the label array, which runs down the
// left column of panels first, then down the right one.
int LabelIndex(int grabber) {
  // Grabbers 1 and 3 form the left column and 2 and 4 the right, so grabber 1 gives 0, 3 gives 1,
  // 2 gives 2 and 4 gives 3. Only grabbers 1 to 4 have an entry.
  static constexpr int kIndex[] = {0, 2, 1, 3};
  return kIndex[grabber - 1];
}

QRadioButton* BoundOption(QWidget* frame, const QString& name, const char* caption,
                          OptionButtonModel& model) {
  auto* option = Named<QRadioButton>(frame, name, caption);
  BindOptionButton(option, model);
  return option;
}

// A grabber's channel list for its first or second window.
QComboBox* ChannelList(QWidget* panel, int grabber, int window, ComboListModel& model) {
  auto* list = new QComboBox(panel);
  // For example, grabber 2's list for window 1 is named "comboGrabber2channel1".
  list->setObjectName(QString("comboGrabber%1channel%2").arg(grabber).arg(window));
  list->setAccessibleName(QString("Grabber %1 channel, window %2").arg(grabber).arg(window));
  BindComboList(list, model);
  return list;
}

}  // namespace

frmMultiOptions::frmMultiOptions(std::unique_ptr<MultiOptionsModel> model, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      model_(std::move(model)) {
  setObjectName("frmMultiOptions");
  setWindowTitle("Multi Options");
  // Modeless: the rest of the program stays usable while it is open.
  setModal(false);

  // Panels sit in columns 0 and 2 of rows 0 and 2. The vertical line fills column 1 over rows 0 to
  // 2, horizontal lines fill rows 1 and 3 across all three columns, and row 4 holds the buttons.
  auto* layout = new QGridLayout(this);
  layout->addWidget(BuildPanel(1), 0, 0);
  layout->addWidget(Line(QFrame::VLine, this), 0, 1, 3, 1);
  layout->addWidget(BuildPanel(2), 0, 2);
  layout->addWidget(Line(QFrame::HLine, this), 1, 0, 1, 3);
  layout->addWidget(BuildPanel(3), 2, 0);
  layout->addWidget(BuildPanel(4), 2, 2);
  layout->addWidget(Line(QFrame::HLine, this), 3, 0, 1, 3);
  layout->addWidget(BuildBottomRow(), 4, 0, 1, 3);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Defined here, where MultiOptionsModel is a complete type, so the unique_ptr can delete it.
frmMultiOptions::~frmMultiOptions() = default;

QWidget* frmMultiOptions::BuildPanel(int grabber) {
  MultiOptionsModel::Panel& panel = model_->PanelOf(static_cast<int16_t>(grabber));
  auto* box = new QWidget(this);
  box->setObjectName(Name("panGrabber%1", grabber));

  auto* chk = new QCheckBox(Name("Grabber %1", grabber), box);
  chk->setObjectName(Name("chkGrabber%1", grabber));
  BindCheckBox(chk, panel.chkGrabber);

  // Radio buttons are exclusive only among siblings, so this box makes the two window options one
  // group, apart from the board options below.
  auto* windows = new QGroupBox("Windows", box);
  windows->setObjectName(Name("fraGrabber%1Windows", grabber));
  auto* window1 = BoundOption(windows, Name("optGrabber%1Window1", grabber), "1", panel.optWindow1);
  auto* window2 = BoundOption(windows, Name("optGrabber%1Window2", grabber), "2", panel.optWindow2);
  auto* windowsLayout = new QHBoxLayout(windows);
  windowsLayout->addWidget(window1);
  windowsLayout->addWidget(window2);

  auto* label = new QLabel("channel:", box);
  // Grabber 3's label, for example, is named "Label1(1)".
  label->setObjectName(QString("Label1(%1)").arg(LabelIndex(grabber)));
  auto* channel1 = ChannelList(box, grabber, 1, panel.comboChannel1);
  auto* channel2 = ChannelList(box, grabber, 2, panel.comboChannel2);
  label->setBuddy(channel1);

  auto* boardModel = new QWidget(box);
  boardModel->setObjectName(Name("fraGrabber%1Model", grabber));
  auto* kr = BoundOption(boardModel, Name("opt%1KR", grabber), "KR-210", panel.optKR);
  auto* krm = BoundOption(boardModel, Name("opt%1KRM", grabber), "KR-210-M3", panel.optKRM);
  auto* modelLayout = new QVBoxLayout(boardModel);
  modelLayout->setContentsMargins(0, 0, 0, 0);
  modelLayout->addWidget(kr);
  modelLayout->addWidget(krm);

  // The check box spans row 0. The window options and the board options each span rows 1 and 2,
  // with the two channel lists stacked between them.
  auto* layout = new QGridLayout(box);
  layout->addWidget(chk, 0, 0, 1, 4);
  layout->addWidget(windows, 1, 0, 2, 1);
  layout->addWidget(label, 1, 1);
  layout->addWidget(channel1, 1, 2);
  layout->addWidget(channel2, 2, 2);
  layout->addWidget(boardModel, 1, 3, 2, 1);
  return box;
}

QWidget* frmMultiOptions::BuildBottomRow() {
  auto* row = new QWidget(this);
  auto* label = new QLabel("delay:", row);
  label->setObjectName("Label2");
  txtDelay = new QLineEdit(row);
  txtDelay->setObjectName("txtDelay");
  txtDelay->setAccessibleName("delay");
  label->setBuddy(txtDelay);
  BindTextBox(txtDelay, model_->txtDelay);

  cmdOK = new QPushButton("&OK", row);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton("&Cancel", row);
  cmdCancel->setObjectName("cmdCancel");
  BindButton(cmdOK, [this] { emit OkChosen(); });
  BindButton(cmdCancel, [this] { emit CancelChosen(); });

  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
  layout->addWidget(txtDelay);
  layout->addStretch();
  layout->addWidget(cmdOK);
  layout->addWidget(cmdCancel);
  return row;
}

void frmMultiOptions::reject() {
  cmdCancel->click();
}

void frmMultiOptions::closeEvent(QCloseEvent* event) {
  // Ignoring the close keeps the window open; the Cancel click leaves the closing to whoever
  // handles CancelChosen.
  event->ignore();
  cmdCancel->click();
}
