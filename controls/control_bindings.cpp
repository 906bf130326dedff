#include "controls/control_bindings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "controls/check_box_model.h"
#include "controls/combo_list_model.h"
#include "controls/label_model.h"
#include "controls/option_button_model.h"
#include "controls/scroll_bar_model.h"
#include "controls/text_box_model.h"

namespace {

// Installs `update` as the model's view hook for as long as the widget lives, and runs
// it once so the widget starts in the model's state.
template <typename Widget>
void Follow(Widget* widget, ControlModel& model, std::function<void(Widget*)> update) {
  QPointer<Widget> guard(widget);
  model.ViewChanged = [guard, update] {
    if (!guard) return;
    const QSignalBlocker blocker(guard.data());
    update(guard.data());
  };
  QObject::connect(widget, &QObject::destroyed, [&model, alive = model.Lifetime()] {
    if (!alive.expired()) model.ViewChanged = nullptr;
  });
  model.ViewChanged();
}

class FocusOutFilter : public QObject {
 public:
  FocusOutFilter(QObject* parent, TextBoxModel& model)
      : QObject(parent), model_(model), alive_(model.Lifetime()) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut && !alive_.expired()) model_.LoseFocus();
    return QObject::eventFilter(watched, event);
  }

 private:
  TextBoxModel& model_;
  std::weak_ptr<const void> alive_;
};

}  // namespace

void BindScrollBar(QScrollBar* widget, ScrollBarModel& model) {
  widget->setTracking(false);
  // Qt's top arrow and the groove above the thumb always lower a scroll bar's value, even
  // with an inverted appearance. A vertical bar therefore holds the negated value: its top
  // shows the upper bound, and the up arrow, the groove above the thumb, the Up key and the
  // wheel turned up all raise the model's value, like a spinner's.
  const int sign = widget->orientation() == Qt::Vertical ? -1 : 1;
  // Qt scroll bars invert their keys and wheel by default; a horizontal bar's Right and
  // Page Up keys raise the value here, like a slider's.
  if (sign > 0) widget->setInvertedControls(false);
  Follow<QScrollBar>(widget, model, [&model, sign](QScrollBar* bar) {
    if (sign < 0) {
      bar->setRange(-model.RangeMax(), -model.RangeMin());
    } else {
      bar->setRange(model.RangeMin(), model.RangeMax());
    }
    bar->setSingleStep(model.SmallChange());
    bar->setPageStep(model.LargeChange());
    bar->setValue(sign * model.Value());
    bar->setEnabled(model.Enabled());
  });
  QObject::connect(widget, &QScrollBar::valueChanged,
                   [&model, sign, alive = model.Lifetime()](int value) {
                     if (!alive.expired()) model.SetValue(sign * value);
                   });
  // A drag released where it started emits no valueChanged; nothing to do then.
}

void BindCheckBox(QCheckBox* widget, CheckBoxModel& model) {
  Follow<QCheckBox>(widget, model, [&model](QCheckBox* box) {
    box->setChecked(model.Checked());
    box->setEnabled(model.Enabled());
  });
  QObject::connect(widget, &QCheckBox::toggled, [&model, alive = model.Lifetime()](bool checked) {
    if (!alive.expired()) model.SetValue(checked ? 1 : 0);
  });
}

void BindOptionButton(QRadioButton* widget, OptionButtonModel& model) {
  widget->setAutoExclusive(false);
  Follow<QRadioButton>(widget, model, [&model](QRadioButton* button) {
    button->setChecked(model.Selected());
    button->setEnabled(model.Enabled());
  });
  QObject::connect(widget, &QRadioButton::toggled,
                   [widget, &model, alive = model.Lifetime()](bool checked) {
                     if (alive.expired()) return;
                     if (checked) {
                       model.Select();
                     } else if (model.Selected()) {
                       // An option button cannot be unselected by clicking it again.
                       const QSignalBlocker blocker(widget);
                       widget->setChecked(true);
                     }
                   });
}

void BindTextBox(QLineEdit* widget, TextBoxModel& model) {
  Follow<QLineEdit>(widget, model, [&model](QLineEdit* edit) {
    const QString text = QString::fromStdString(model.Text());
    if (edit->text() != text) edit->setText(text);
    edit->setEnabled(model.Enabled());
  });
  QObject::connect(widget, &QLineEdit::textEdited,
                   [&model, alive = model.Lifetime()](const QString& text) {
                     if (!alive.expired()) model.Type(text.toStdString());
                   });
  widget->installEventFilter(new FocusOutFilter(widget, model));
}

void BindComboList(QComboBox* widget, ComboListModel& model) {
  widget->setEditable(false);
  Follow<QComboBox>(widget, model, [&model](QComboBox* combo) {
    if (combo->count() != static_cast<int>(model.Entries().size())) {
      combo->clear();
      for (const std::string& entry : model.Entries())
        combo->addItem(QString::fromStdString(entry));
    }
    combo->setCurrentIndex(model.SelectedIndex());
    combo->setEnabled(model.Enabled());
  });
  QObject::connect(widget, &QComboBox::activated, [&model, alive = model.Lifetime()](int index) {
    if (!alive.expired()) model.Pick(index);
  });
}

void BindLabel(QLabel* widget, LabelModel& model) {
  Follow<QLabel>(widget, model, [&model](QLabel* label) {
    label->setText(QString::fromStdString(model.Caption()));
    label->setEnabled(model.Enabled());
  });
}

void BindEnabled(QWidget* widget, ControlModel& model) {
  Follow<QWidget>(widget, model, [&model](QWidget* w) { w->setEnabled(model.Enabled()); });
}

void BindButton(QAbstractButton* widget, std::function<void()> action) {
  QObject::connect(widget, &QAbstractButton::clicked, [widget, action = std::move(action)] {
    widget->setFocus(Qt::OtherFocusReason);
    action();
  });
}
