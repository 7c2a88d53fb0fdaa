// TOptionsDialog: the text font and the printing choices of the settings, and
// the way to the printer setup.
#ifndef TRAMIXW_UOPTIONS_H
#define TRAMIXW_UOPTIONS_H

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace tramixw {

class TDialogs;
struct TEditorSettings;

// What the user chose on OK. A field that does not read as its kind of value
// gives nothing, and its setting keeps its old value.
struct TOptionChoices {
  std::optional<QString> fontName;  // cut to the settings' length; none for an empty box
  std::optional<int16_t> fontSize;
  std::optional<int16_t> printUnitMm;
  bool printInColour = false;
  bool liveFigure = true;
  bool crispDrawing = false;
};

// The controls are named as the form designer named them, so that a test can
// play the user in them; the main window sees only the choices.
class TOptionsDialog final : public QDialog {
  Q_OBJECT

 public:
  // The printer is the one printing uses; "Imprimante..." sets it up.
  TOptionsDialog(QPrinter &printer, TDialogs &dialogs, QWidget *parent = nullptr);

  // Shows the dialog filled from the settings; the choices when it closes with OK.
  std::optional<TOptionChoices> Ask(const TEditorSettings &settings);

  void SetUpPrinter();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QGroupBox *GroupBox2 = nullptr;
  QLabel *Label1 = nullptr;
  QComboBox *ComboBox1 = nullptr;
  QLabel *Label3 = nullptr;
  QLineEdit *EditFontSize = nullptr;
  QCheckBox *CheckBoxLive = nullptr;
  QGroupBox *GroupBox1 = nullptr;
  QLabel *Label2 = nullptr;
  QLineEdit *EditImpUnit = nullptr;
  QCheckBox *CheckBox1 = nullptr;
  QPushButton *Button1 = nullptr;
  QPushButton *Button2 = nullptr;
  QPushButton *Button3 = nullptr;
  QCheckBox *CheckBoxNet = nullptr;
  QPrinter &printer_;
  TDialogs &dialogs_;
};

}  // namespace tramixw

#endif  // TRAMIXW_UOPTIONS_H
