// TAboutBox: the program's name, version and purpose.
#ifndef TRAMIXW_ABOUTBOX_H
#define TRAMIXW_ABOUTBOX_H

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tramixw {

// Its widgets are children of the dialog or of Panel1, so Qt deletes them with it.
class TAboutBox final : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget *parent = nullptr);

  // Parent of the icon and the labels, whose positions count from its corner; OKButton lies on the
  // dialog itself.
  QFrame *Panel1 = nullptr;
  QLabel *ProgramIcon = nullptr;
  QLabel *ProductName = nullptr;
  QLabel *Version = nullptr;
  QLabel *Label1 = nullptr;
  QLabel *Notice = nullptr;
  QLabel *Comments = nullptr;
  QPushButton *OKButton = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
};

}  // namespace tramixw

#endif  // TRAMIXW_ABOUTBOX_H
