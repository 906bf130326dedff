/*
 * Checks the Bind functions that tie Qt widgets to control models, and drives each pair from both
 * sides: widget events sent with QApplication::sendEvent or triggerAction must change the model,
 * and model setters must move the widget. A vertical scroll bar runs upside down, so its top is
 * the model's upper bound, while a horizontal one shows the model's numbers as they are. Further
 * cases cover a model reaction that changes its own model, programmatic changes that must not
 * count as typing, focus leaving an edit before a button's action runs, and widgets used after
 * their models are gone.
 */
#include "controls/control_bindings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QWidget>

#include "controls/check_box_model.h"
#include "controls/combo_list_model.h"
#include "controls/option_button_model.h"
#include "controls/scroll_bar_model.h"
#include "controls/text_box_model.h"

namespace {

// Presses and releases the mouse in the middle of one part of a scroll bar.
void ClickOn(QScrollBar& bar, QStyle::SubControl part) {
  // The style option copies the bar's orientation, range, position, steps and inverted look, so
  // subControlRect places the part where the bar itself paints it.
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.orientation = bar.orientation();
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.sliderPosition = bar.sliderPosition();
  option.sliderValue = bar.value();
  option.singleStep = bar.singleStep();
  option.pageStep = bar.pageStep();
  option.upsideDown = bar.invertedAppearance();
  const QPoint point =
      bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar).center();
  // The press reports the left button as held, and the release reports no button still down, as a
  // real click would.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, point, bar.mapToGlobal(point), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    // sendEvent delivers at once, so the bar and its bound model have both reacted by the time
    // ClickOn returns.
    QApplication::sendEvent(&bar, &event);
  }
}

void Press(QScrollBar& bar, Qt::Key key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&bar, &event);
}

TEST(ControlBindingsTest, AVerticalScrollBarIsASpinnerWhoseTopRaisesTheValue) {
  // From the expectations below, the model holds 256 in a range of 60 to 720, an arrow moves it by
  // 4 and a page by 8.
  ScrollBarModel model(256, 60, 720, 4, 8);
  QScrollBar bar(Qt::Vertical);
  // Gives the bar a height so its arrows and groove have areas whose centres can be clicked.
  bar.resize(17, 200);
  BindScrollBar(&bar, model);

  ClickOn(bar, QStyle::SC_ScrollBarSubLine);
  EXPECT_EQ(model.Value(), 260) << "the up arrow";
  ClickOn(bar, QStyle::SC_ScrollBarAddLine);
  EXPECT_EQ(model.Value(), 256) << "the down arrow";
  ClickOn(bar, QStyle::SC_ScrollBarSubPage);
  EXPECT_EQ(model.Value(), 264) << "the groove above the thumb";
  ClickOn(bar, QStyle::SC_ScrollBarAddPage);
  EXPECT_EQ(model.Value(), 256) << "the groove below the thumb";
  Press(bar, Qt::Key_Up);
  EXPECT_EQ(model.Value(), 260) << "the Up key";

  // The thumb positions are compared rather than read as numbers: a value of 700, near the upper
  // bound, must put the thumb above where 260 put it.
  const int lowThumb = bar.sliderPosition();
  model.SetValue(700);
  EXPECT_LT(bar.sliderPosition(), lowThumb) << "a higher value shows nearer the top";
  // The bar's minimum position is its top, which maps to the model's upper bound of 720.
  bar.setSliderPosition(bar.minimum());
  bar.triggerAction(QAbstractSlider::SliderMove);
  EXPECT_EQ(model.Value(), 720) << "a thumb dragged to the top";
  // Lowering the upper bound below the value of 720 pulls the value down to 100.
  model.SetUpper(100);
  EXPECT_EQ(model.Value(), 100);
  model.SetEnabled(false);
  EXPECT_FALSE(bar.isEnabled());
}

TEST(ControlBindingsTest, AHorizontalScrollBarHoldsTheValueAsItIs) {
  ScrollBarModel model(0, -255, 255, 1, 10);
  QScrollBar bar(Qt::Horizontal);
  BindScrollBar(&bar, model);
  EXPECT_EQ(bar.minimum(), -255);
  EXPECT_EQ(bar.maximum(), 255);
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(model.Value(), 1);
  model.SetValue(-40);
  EXPECT_EQ(bar.value(), -40);
}

// Trace: setValue(190) moves the model to 190, which is one change. The reaction then sets 150, a
// second change whose own reaction stops because 150 is not above 150. The bar ends at 150, and no
// third change is counted.
TEST(ControlBindingsTest, ModelReactionsThatChangeTheSameControlDoNotEcho) {
  ScrollBarModel model(100, 0, 200, 2, 2);
  int changes = 0;
  model.OnChange = [&] {
    ++changes;
    if (model.Value() > 150) model.SetValue(150);
  };
  QScrollBar bar(Qt::Horizontal);
  BindScrollBar(&bar, model);
  bar.setValue(190);
  EXPECT_EQ(model.Value(), 150);
  EXPECT_EQ(bar.value(), 150);
  EXPECT_EQ(changes, 2);
}

TEST(ControlBindingsTest, CheckOptionComboAndTextFollowBothWays) {
  CheckBoxModel check(1);
  OptionButtonModel first(true), second;
  OptionGroup group{&first, &second};
  ComboListModel combo({"1", "2"});
  TextBoxModel text("0");
  int validations = 0;
  text.OnLostFocus = [&] { ++validations; };

  QCheckBox checkBox;
  QRadioButton firstButton, secondButton;
  QComboBox comboBox;
  QLineEdit edit;
  BindCheckBox(&checkBox, check);
  BindOptionButton(&firstButton, first);
  BindOptionButton(&secondButton, second);
  BindComboList(&comboBox, combo);
  BindTextBox(&edit, text);

  EXPECT_TRUE(checkBox.isChecked());
  checkBox.click();
  EXPECT_EQ(check.Value(), 0);

  secondButton.click();
  EXPECT_TRUE(second.Selected());
  EXPECT_FALSE(firstButton.isChecked());
  secondButton.click();
  EXPECT_TRUE(secondButton.isChecked()) << "a selected option stays selected";

  EXPECT_EQ(comboBox.count(), 2);
  // Neither entry is current until the model's text names one of them.
  EXPECT_EQ(comboBox.currentIndex(), -1);
  combo.SetText("2");
  EXPECT_EQ(comboBox.currentText(), "2");

  edit.setText("x");  // a programmatic change is not the operator's typing
  EXPECT_EQ(text.Text(), "0");
  text.SetText("42");
  EXPECT_EQ(edit.text(), "42");
  // Neither the programmatic setText nor the model's SetText ran the lost-focus reaction.
  EXPECT_EQ(validations, 0);
}

TEST(ControlBindingsTest, AButtonTakesTheFocusSoTheEditedTextValidatesFirst) {
  // Models outlive the widgets bound to them.
  TextBoxModel text("256");
  std::vector<std::string> order;
  QWidget dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* edit = new QLineEdit(&dialog);
  auto* ok = new QPushButton("&OK", &dialog);
  layout->addWidget(edit);
  layout->addWidget(ok);
  text.OnLostFocus = [&] { order.push_back("validate " + text.Text()); };
  BindTextBox(edit, text);
  BindButton(ok, [&] { order.push_back("ok"); });
  dialog.show();
  // The window is made active and pending events are processed, so the edit really holds the focus
  // before the click.
  QApplication::setActiveWindow(&dialog);
  edit->setFocus();
  QApplication::processEvents();
  text.Type("300");
  ok->click();
  // The click moves the focus to the button, so the edit's lost-focus reaction sees the typed 300
  // before the button's action runs.
  EXPECT_EQ(order, (std::vector<std::string>{"validate 300", "ok"}));
}

TEST(ControlBindingsTest, WidgetsThatOutliveTheirModelsNoLongerCallThem) {
  // A dialog holding its models as members destroys them before its child widgets.
  QWidget dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* edit = new QLineEdit(&dialog);
  auto* bar = new QScrollBar(Qt::Horizontal, &dialog);
  auto* box = new QCheckBox(&dialog);
  layout->addWidget(edit);
  layout->addWidget(bar);
  layout->addWidget(box);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  {
    TextBoxModel text("1");
    ScrollBarModel value(0, 0, 10, 1, 5);
    CheckBoxModel check(0);
    BindTextBox(edit, text);
    BindScrollBar(bar, value);
    BindCheckBox(box, check);
    edit->setFocus();
    QApplication::processEvents();
  }
  // A value change, a click and the edit losing focus to the bar would each reach a destroyed
  // model if the bindings still called it.
  bar->setValue(5);
  box->click();
  bar->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), 5) << "the widget still works on its own";
}

TEST(ControlBindingsTest, HorizontalBarKeysRaiseTheValueToTheRight) {
  ScrollBarModel model(50, 0, 100, 1, 5);
  QScrollBar bar(Qt::Horizontal);
  BindScrollBar(&bar, model);
  // A page step of 5 to the right takes 50 to 55, and the horizontal bar's controls stay
  // uninverted.
  bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(model.Value(), 55);
  EXPECT_FALSE(bar.invertedControls());
}

}  // namespace
