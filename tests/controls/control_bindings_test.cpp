#include "controls/control_bindings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include "controls/check_box_model.h"
#include "controls/combo_list_model.h"
#include "controls/option_button_model.h"
#include "controls/scroll_bar_model.h"
#include "controls/text_box_model.h"

namespace {

TEST(ControlBindingsTest, ScrollBarFollowsTheModelAndItsArrowsCallIt) {
  ScrollBarModel model(256, 60, 720, 4, 4);
  QScrollBar bar(Qt::Vertical);
  BindScrollBar(&bar, model);
  EXPECT_EQ(bar.value(), 256);
  EXPECT_EQ(bar.minimum(), 60);
  EXPECT_EQ(bar.maximum(), 720);
  EXPECT_TRUE(bar.invertedAppearance()) << "the upper bound shows at the top";

  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(model.Value(), 260);
  model.SetValue(400);
  EXPECT_EQ(bar.value(), 400);
  model.SetEnabled(false);
  EXPECT_FALSE(bar.isEnabled());
}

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
  EXPECT_EQ(comboBox.currentIndex(), -1);
  combo.SetText("2");
  EXPECT_EQ(comboBox.currentText(), "2");

  edit.setText("x");  // a programmatic change is not the operator's typing
  EXPECT_EQ(text.Text(), "0");
  text.SetText("42");
  EXPECT_EQ(edit.text(), "42");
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
  QApplication::setActiveWindow(&dialog);
  edit->setFocus();
  QApplication::processEvents();
  text.Type("300");
  ok->click();
  EXPECT_EQ(order, (std::vector<std::string>{"validate 300", "ok"}));
}

}  // namespace
