/*
 * Builds a fixed-size modal form once and reuses it for each question. Ask copies the given
 * settings into the controls, runs the dialog through the TDialogs it was built with, and reads
 * the controls back only after OK. It writes no setting itself: the caller gets the choices and
 * applies them. The printer button is the exception, since it works directly on the shared
 * QPrinter while the form is still open.
 */
#include "optionsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <tramix_qt.h>

#include "dialogs.h"
#include "settings.h"

namespace tramixw {

// Keeps references to the printer and to dialogs, so both must outlive this dialog. Each control
// gets a parent here, and Qt deletes it with that parent.
TOptionsDialog::TOptionsDialog(QPrinter &printer, TDialogs &dialogs, QWidget *parent)
    : QDialog(parent), printer_(printer), dialogs_(dialogs) {
  setObjectName(QStringLiteral("OptionsDialog"));
  setWindowTitle(QStringLiteral("Options TRAMIX"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Room below the two groups for the drawing's own choice.
  setFixedSize(440, 207);
  QFont bold(QStringLiteral("MS Sans Serif"));
  // The size is in pixels, like the geometries below, so the text keeps its proportion to the
  // boxes whatever the screen's font scaling.
  bold.setPixelSize(11);
  bold.setBold(true);
  setFont(bold);

  GroupBox2 = new QGroupBox(QStringLiteral("&Texte"), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(8, 12, 169, 153);
  Label1 = new QLabel(QStringLiteral("Fonte :"), GroupBox2);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(8, 32);
  ComboBox1 = new QComboBox(GroupBox2);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setGeometry(16, 52, 145, 21);
  // Must stay editable: setEditText, here and in Ask, does nothing on a combo box that is not.
  ComboBox1->setEditable(true);
  // A name typed in the field is used, not added to the list.
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->addItems({QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("MS Sans Serif"),
                       QStringLiteral("MS Serif"), QStringLiteral("System"), QStringLiteral("Times New Roman")});
  ComboBox1->setEditText(QStringLiteral("Arial"));
  Label3 = new QLabel(QStringLiteral("Taille :"), GroupBox2);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->move(12, 88);
  EditFontSize = new QLineEdit(GroupBox2);
  EditFontSize->setObjectName(QStringLiteral("EditFontSize"));
  EditFontSize->setGeometry(72, 84, 37, 20);
  CheckBoxLive = new QCheckBox(QStringLiteral("&Dessin en direct"), GroupBox2);
  CheckBoxLive->setObjectName(QStringLiteral("CheckBoxLive"));
  CheckBoxLive->setGeometry(12, 120, 150, 17);
  CheckBoxLive->setToolTip(QStringLiteral("Redessiner la figure d\u00e8s que la frappe s'arr\u00eate"));

  GroupBox1 = new QGroupBox(QStringLiteral("&Impression"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(184, 12, 161, 153);
  Label2 = new QLabel(QStringLiteral("&Unit\u00e9 en mm :"), GroupBox1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->move(16, 40);
  EditImpUnit = new QLineEdit(GroupBox1);
  EditImpUnit->setObjectName(QStringLiteral("EditImpUnit"));
  EditImpUnit->setGeometry(104, 32, 37, 20);
  // Without a buddy the ampersand in the label would show as a character instead of making Alt+U
  // go to the field.
  Label2->setBuddy(EditImpUnit);
  CheckBox1 = new QCheckBox(QStringLiteral("Couleur"), GroupBox1);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(20, 72, 77, 17);
  Button1 = new QPushButton(QStringLiteral("Imprimante..."), GroupBox1);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(24, 112, 121, 21);
  // A push button in a dialog is auto-default unless told otherwise, and would then take Enter
  // from OK while it has the focus.
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, &TOptionsDialog::SetUpPrinter);

  Button2 = new QPushButton(QStringLiteral("OK"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(360, 12, 69, 21);
  Button2->setDefault(true);
  connect(Button2, &QPushButton::clicked, this, &TOptionsDialog::accept);
  // Esc cancels any dialog, so the cancel button needs no key of its own.
  Button3 = new QPushButton(QStringLiteral("Annule"), this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setGeometry(360, 52, 69, 21);
  Button3->setAutoDefault(false);
  connect(Button3, &QPushButton::clicked, this, &TOptionsDialog::reject);

  // Belongs to the dialog, not to a group: the groups end at y = 12 + 153 = 165, and this box
  // takes 176 to 193 of the 207 pixels.
  CheckBoxNet = new QCheckBox(QStringLiteral("Dessin net (pixels exacts)"), this);
  CheckBoxNet->setObjectName(QStringLiteral("CheckBoxNet"));
  CheckBoxNet->setGeometry(16, 176, 249, 17);
}

// Every control is filled again on each call, so what was typed before a cancel does not come back
// the next time.
std::optional<TOptionChoices> TOptionsDialog::Ask(const TEditorSettings &settings) {
  EditImpUnit->setText(QString::number(settings.PrintUnitMm));
  CheckBox1->setChecked(settings.PrintInColour);
  CheckBoxNet->setChecked(settings.CrispDrawing);
  ComboBox1->setEditText(settings.TextFontName);
  EditFontSize->setText(QString::number(settings.TextFontSize));
  CheckBoxLive->setChecked(settings.LiveFigure);
  if (dialogs_.Exec(*this) != QDialog::Accepted) return std::nullopt;
  TOptionChoices choices;
  // An empty box leaves fontName unset, and a longer name is cut to its first MaxFontNameLength
  // characters.
  if (const QString font = ComboBox1->currentText(); !font.isEmpty()) choices.fontName = font.left(MaxFontNameLength);
  // The two numbers are read independently, so a size that does not read as a number still lets
  // the unit through.
  choices.fontSize = ReadWholeNumber(tramix::ToWindows1252(EditFontSize->text()));
  choices.printUnitMm = ReadWholeNumber(tramix::ToWindows1252(EditImpUnit->text()));
  choices.printInColour = CheckBox1->isChecked();
  choices.liveFigure = CheckBoxLive->isChecked();
  choices.crispDrawing = CheckBoxNet->isChecked();
  return choices;
}

// Centring at each show, not in the constructor, follows a parent that has moved since.
void TOptionsDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  CentreOverParent(*this);
}

// The printer setup: the print dialog lets the user choose the printer and set
// its page up, and what it sets stays with the printer whatever the options
// dialog ends with.
void TOptionsDialog::SetUpPrinter() {
  QPrintDialog setup(&printer_, this);
  setup.setObjectName(QStringLiteral("PrinterSetupDialog1"));
  setup.setWindowTitle(QStringLiteral("Configuration de l'impression"));
  // setOptions replaces the whole set, so Qt's default choices, such as printing to a file or a
  // page range, are turned off.
  setup.setOptions(QAbstractPrintDialog::PrintShowPageSize);
  // A native print dialog has no such child, hence the null checks; Qt's own may label this button
  // as one that prints.
  if (auto *buttons = setup.findChild<QDialogButtonBox *>()) {
    if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
  }
  // The result is not needed: on acceptance the print dialog itself writes the choices into
  // printer_.
  dialogs_.Exec(setup);
}

}  // namespace tramixw
