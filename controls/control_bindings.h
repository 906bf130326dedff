#pragma once

#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QWidget;

class CheckBoxModel;
class ComboListModel;
class ControlModel;
class LabelModel;
class OptionButtonModel;
class ScrollBarModel;
class TextBoxModel;

// Binds a widget to its control model: the operator's action calls the model, a change
// the model makes updates the widget without echoing back. The model must outlive the
// widget's binding, which ends when the widget is destroyed.

// A scroll bar: arrows, clicks beside the thumb and a released drag. Vertical bars show
// their upper bound at the top, so the up arrow raises the value like a spinner's (the
// widget then holds the negated value).
void BindScrollBar(QScrollBar* widget, ScrollBarModel& model);
void BindCheckBox(QCheckBox* widget, CheckBoxModel& model);
void BindOptionButton(QRadioButton* widget, OptionButtonModel& model);
// Typing sets the text; losing the input focus runs the model's validation.
void BindTextBox(QLineEdit* widget, TextBoxModel& model);
void BindComboList(QComboBox* widget, ComboListModel& model);
void BindLabel(QLabel* widget, LabelModel& model);
// Enabled flag only, for widgets whose model has no value.
void BindEnabled(QWidget* widget, ControlModel& model);

// A command button: it takes the input focus first, so the validation of the text box
// being edited runs before `action`, also when the button is pressed by its access key or
// as the default button.
void BindButton(QAbstractButton* widget, std::function<void()> action);
