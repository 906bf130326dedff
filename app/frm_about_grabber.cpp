/*
 * Builds the About dialog: an emblem, a bold version line and a notice carrying the build date, in
 * a fixed-size grid with an OK button. OK closes the dialog, and WA_DeleteOnClose then deletes it.
 */
#include "app/frm_about_grabber.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/application_icon.h"

namespace {
QString NoticeLine() {
  // __DATE__ pads a one-digit day with an extra space, and simplified() collapses that run to a
  // single space.
  return QStringLiteral("A live viewer for up to four frame-grabber boards, built %1.")
      .arg(QStringLiteral(__DATE__).simplified());
}
}  // namespace

frmAboutGrabber::frmAboutGrabber(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("frmAboutGrabber");
  setWindowTitle("About Tavolin");
  setAttribute(Qt::WA_DeleteOnClose);

  Picture1 = new QLabel(this);
  Picture1->setObjectName("Picture1");
  Picture1->setPixmap(ApplicationEmblem(64));
  Picture1->setAccessibleName("Grabber-Demo emblem");

  labVersion = new QLabel(QStringLiteral("Grabber-Demo, version %1").arg(PROJECT_VERSION), this);
  labVersion->setObjectName("labVersion");
  QFont bold = labVersion->font();
  bold.setBold(true);
  // The version line is 1.3 times the label's default point size.
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  labVersion->setFont(bold);

  labNotice = new QLabel(this);
  labNotice->setObjectName("labNotice");
  labNotice->setText(NoticeLine());

  cmdOK = new QPushButton("&OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);

  auto* layout = new QGridLayout(this);
  // The emblem spans rows 0 and 1 in column 0, and OK spans both columns on row 2.
  layout->addWidget(Picture1, 0, 0, 2, 1, Qt::AlignTop);
  layout->addWidget(labVersion, 0, 1);
  layout->addWidget(labNotice, 1, 1);
  layout->addWidget(cmdOK, 2, 0, 1, 2, Qt::AlignHCenter);
  // The dialog is fixed at the layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}
