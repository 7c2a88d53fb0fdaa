/*
 * Builds a small dialog of fixed size from widgets at fixed pixel positions and shows fixed texts
 * in it. The constructor makes all the widgets once, the text labels through one helper. Each show
 * then centres the dialog again and gives OK the focus, and a click on OK closes the dialog as
 * accepted.
 */
#include "aboutbox.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "dialogs.h"

namespace tramixw {

namespace {

// The font size is in pixels, as the positions are, so text and layout keep their proportions
// whatever the screen's font resolution. The label takes the size of its text, so callers give
// only its corner.
QLabel *MakeLabel(const QString &text, bool bold, QWidget *parent, int left, int top) {
  auto *label = new QLabel(text, parent);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  font.setBold(bold);
  label->setFont(font);
  QPalette black = label->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(black);
  label->move(left, top);
  label->adjustSize();
  return label;
}

}  // namespace

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("A propos"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(298, 232);

  Panel1 = new QFrame(this);
  Panel1->setGeometry(8, 8, 281, 161);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setMidLineWidth(1);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setGeometry(24, 16, 32, 32);
  ProgramIcon->setScaledContents(true);
  ProgramIcon->setPixmap(QApplication::windowIcon().pixmap(QSize(32, 32)));

  ProductName = MakeLabel(QStringLiteral(" T R A M I X"), true, Panel1, 103, 16);
  Version = MakeLabel(QStringLiteral("Version 2.2.a"), true, Panel1, 104, 32);
  Label1 = MakeLabel(QStringLiteral("(juin 2000)"), false, Panel1, 112, 48);
  Notice = MakeLabel(QStringLiteral("R\u00e9alis\u00e9 par l'\u00e9quipe TRAMIX"), true, Panel1, 48, 80);
  Comments = MakeLabel(QStringLiteral("Construction de figures g\u00e9om\u00e9triques planes."), false, Panel1, 32, 112);
  Comments->setWordWrap(true);
  // Replaces the one-line size MakeLabel gave: the text now wraps within 217 pixels.
  Comments->setGeometry(32, 112, 217, 25);

  OKButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
  // Centred across the dialog: (298 - 77) / 2 gives 110.5, hence 111.
  OKButton->setGeometry(111, 186, 77, 27);
  QFont bold = OKButton->font();
  bold.setBold(true);
  OKButton->setFont(bold);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  OKButton->setFocus();
}

void TAboutBox::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Done at each show, since the parent may have moved since the last one.
  CentreOverParent(*this);
  OKButton->setFocus();
}

}  // namespace tramixw
