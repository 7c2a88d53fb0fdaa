// TOptionsDialog: the text font and the printing choices of the settings, and
// the way to the printer setup.
#ifndef TRAMIXW_UOPTIONS_H
#define TRAMIXW_UOPTIONS_H

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace tramixw {

class TDialogs;

class TOptionsDialog final : public QDialog {
  Q_OBJECT

 public:
  // The printer is the one printing uses; "Imprimante..." sets it up.
  TOptionsDialog(QPrinter &printer, TDialogs &dialogs, QWidget *parent = nullptr);

  void Button1Click();
  void Button2Click();
  void Button3Click();

  QGroupBox *GroupBox2 = nullptr;
  QLabel *Label1 = nullptr;
  QComboBox *ComboBox1 = nullptr;
  QLabel *Label3 = nullptr;
  QLineEdit *EditFontSize = nullptr;
  QGroupBox *GroupBox1 = nullptr;
  QLabel *Label2 = nullptr;
  QLineEdit *EditImpUnit = nullptr;
  QCheckBox *CheckBox1 = nullptr;
  QPushButton *Button1 = nullptr;
  QPushButton *Button2 = nullptr;
  QPushButton *Button3 = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QPrinter &printer_;
  TDialogs &dialogs_;
};

}  // namespace tramixw

#endif  // TRAMIXW_UOPTIONS_H
