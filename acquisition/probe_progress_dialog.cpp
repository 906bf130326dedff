/*
 * Builds the probe window: a label over a QProgressBar whose 0..0 range makes it an endless busy
 * bar. The window is modal, and its title bar has no close button.
 */
#include "acquisition/probe_progress_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ProbeProgressDialog::ProbeProgressDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      text_(new QLabel(this)) {
  setObjectName("ProbeProgress");
  setWindowTitle("Grabber-Demo");
  setAccessibleName("Probing");
  setModal(true);
  auto* busy = new QProgressBar(this);
  busy->setRange(0, 0);
  busy->setAccessibleName("Probing");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(busy);
  // The window takes the size of its contents, again with every new text.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ProbeProgressDialog::SetText(const QString& text) {
  text_->setText(text);
}

QString ProbeProgressDialog::Text() const {
  return text_->text();
}

// Left empty, so Esc does not close the dialog.
void ProbeProgressDialog::reject() {}

void ProbeProgressDialog::closeEvent(QCloseEvent* event) {
  // Ignoring every close event keeps the window up when the system asks it to close.
  event->ignore();
}
