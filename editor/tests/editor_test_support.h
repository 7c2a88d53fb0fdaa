// What the editor's tests share: dialogs and help answered by the test, the
// main window started as the program starts it, and files written and read
// whole.
#ifndef TRAMIXW_EDITOR_TEST_SUPPORT_H
#define TRAMIXW_EDITOR_TEST_SUPPORT_H

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRect>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include <tramix_session.h>

#include "mainwindow.h"
#include "dialogs.h"
#include "helpwindow.h"
#include "pagememo.h"

namespace tramixw {

// Waits until the spied signal has come count times in all: tests wait for the
// event they need, never for a time. The bound only turns a signal that never
// comes into a failure instead of a hang; a loaded machine just takes longer.
inline bool Await(QSignalSpy &spy, int count = 1) {
  while (spy.count() < count) {
    if (!spy.wait(60000)) return spy.count() >= count;
  }
  return true;
}

inline QByteArray ReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the path, so that a test can name the file it has just written.
inline QString WriteAll(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qWarning("cannot write %s", qPrintable(path));
  return path;
}

// A control of a dialog by its name, as the user finds it on the screen; a
// missing one ends the test run, since every step after it would be void.
template <class Control>
Control &Find(const QObject &dialog, const char *name) {
  auto *control = dialog.findChild<Control *>(QLatin1String(name));
  if (!control) qFatal("no control %s", name);
  return *control;
}

// The main window on the command line's arguments, with its settings file
// "tramixw.ini" and macro file "tramix.mac" in folder, shown and exposed.
// Without help requests the window opens its own help viewer.
inline std::unique_ptr<TMainWindow> StartForm(const QStringList &arguments, const QDir &folder, TDialogs *dialogs,
                                         tramix::HelpRequests *help = nullptr) {
  const TMainWindowSetup setup{arguments, folder.filePath(QStringLiteral("tramixw.ini")),
                         folder.filePath(QStringLiteral("tramix.mac")), dialogs, help};
  auto form = std::make_unique<TMainWindow>(setup);
  form->show();
  if (QTest::qWaitForWindowExposed(form.get())) QCoreApplication::processEvents();
  return form;
}

// A pixel of a pane of that size where the pointer finds the object of that
// name, as a right click on it would: its place for a point; for a line, a
// segment, a half-line or a circle, the pixel along it nearest the pane's
// centre that no point or other object nearer the pointer takes first, so
// that the pointer reaches it well inside the pane. Nothing when no pixel of
// the pane reaches it.
inline std::optional<QPoint> PixelOfObject(const TPageMemo &memo, QSize pane, const std::string &name) {
  TramixSession *session = memo.Document().Session();
  TramixObject object;
  if (!tramix_session_object(session, name.data(), name.size(), &object)) return std::nullopt;
  const double *v = object.Values;
  // The object's figure points as t goes from 0 to 1.
  std::function<std::pair<double, double>(double)> along;
  // Far enough, in figure units, to cross the pane whatever the view.
  const double across = (pane.width() + pane.height()) / memo.Document().Unit();
  switch (object.Kind) {
    case TRAMIX_KIND_FREE_POINT:
    case TRAMIX_KIND_DEPENDENT_POINT: along = [v](double) { return std::pair(v[0], v[1]); }; break;
    case TRAMIX_KIND_CIRCLE:
      along = [v](double t) {
        return std::pair(v[0] + v[2] * std::cos(2 * std::numbers::pi * t), v[1] + v[2] * std::sin(2 * std::numbers::pi * t));
      };
      break;
    case TRAMIX_KIND_LINE: {
      // ax + by + c = 0: from the foot of the origin's perpendicular, both ways.
      const double norm = v[0] * v[0] + v[1] * v[1];
      if (norm == 0) return std::nullopt;
      along = [v, norm, across](double t) {
        const double s = (2 * t - 1) * across / std::sqrt(norm);
        return std::pair(-v[0] * v[2] / norm - v[1] * s, -v[1] * v[2] / norm + v[0] * s);
      };
      break;
    }
    case TRAMIX_KIND_SEGMENT:
    case TRAMIX_KIND_RAY: {
      const double length = std::hypot(v[2] - v[0], v[3] - v[1]);
      const double reach = object.Kind == TRAMIX_KIND_RAY && length > 0 ? across / length : 1;
      along = [v, reach](double t) { return std::pair(v[0] + t * reach * (v[2] - v[0]), v[1] + t * reach * (v[3] - v[1])); };
      break;
    }
    default: return std::nullopt;
  }
  constexpr int Samples = 1000;
  const QPoint centre = QRect(QPoint(), pane).center();
  std::optional<QPoint> best;
  for (int i = 0; i <= Samples; ++i) {
    const auto [x, y] = along(static_cast<double>(i) / Samples);
    const std::optional<QPointF> pixel = memo.Document().PixelOf(x, y, pane);
    if (!pixel) continue;
    const QPoint at = pixel->toPoint();
    if (best && (at - centre).manhattanLength() >= (*best - centre).manhattanLength()) continue;
    TramixObjectAt found;
    if (QRect(QPoint(), pane).contains(at) && tramix_session_object_at(session, TRAMIX_POINTER_MOUSE, at.x(), at.y(), &found) &&
        QString::fromUtf8(found.Name).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
      best = at;
  }
  return best;
}

// Dialogs answered by the test: each question is recorded, and answered from
// the queue the test filled (or cancelled when the queue is empty). A dialog
// the editor made is handed to the next of the test's handlers, which plays
// the user and gives the dialog's result.

class TScriptedDialogs final : public TDialogs {
 public:
  TAnswer Message(QWidget *, const TMessage &message) override {
    messages.append(message);
    if (!answers.isEmpty()) return answers.takeFirst();
    return message.buttons == TButtons::Ok ? TAnswer::Ok : TAnswer::Cancel;
  }

  std::optional<TOpenChoice> OpenFile(QWidget *, const TFileDialogState &state) override {
    openStates.append(state);
    if (opens.isEmpty()) return std::nullopt;
    return opens.takeFirst();
  }

  // A refused name is told as an error over the dialog, which stays open for
  // the next name of the queue.
  QString SaveFile(QWidget *, const TFileDialogState &state, int *chosenFilter, const TRefusal &refusal) override {
    saveStates.append(state);
    for (;;) {
      const int filter = saveFilters.isEmpty() ? state.filterIndex : saveFilters.takeFirst();
      if (chosenFilter) *chosenFilter = filter;
      const QString path = saves.isEmpty() ? QString() : saves.takeFirst();
      const QString refused = refusal && !path.isEmpty() ? refusal(path, filter) : QString();
      if (refused.isEmpty()) return path;
      messages.append({refused, QStringLiteral("Erreur"), TButtons::Ok, TMessageKind::Error});
    }
  }

  int Exec(QDialog &dialog) override {
    shown.append(dialog.objectName());
    if (handlers.isEmpty()) return QDialog::Rejected;
    return handlers.takeFirst()(dialog);
  }

  QStringList MessageTexts() const {
    QStringList texts;
    for (const TMessage &message : messages) texts.append(message.text);
    return texts;
  }

  QList<TAnswer> answers;
  QList<TOpenChoice> opens;
  QStringList saves;  // an empty path cancels the dialog
  QList<int> saveFilters;  // the filter left selected; else the one the dialog opened on
  QList<std::function<int(QDialog &)>> handlers;

  QList<TMessage> messages;
  QList<TFileDialogState> openStates;
  QList<TFileDialogState> saveStates;
  QStringList shown;  // the object names of the dialogs shown
};

// The help viewer's part: every request recorded as a line of text.
class TRecordedHelp final : public tramix::HelpRequests {
 public:
  void ShowContents(const QString &file) override { requests << QStringLiteral("contents ") + file; }
  void ShowTopic(const QString &file, const QString &topic) override {
    requests << QStringLiteral("topic %1 %2").arg(file, topic);
  }
  void ShowKeyword(const QString &file, const QString &word) override {
    requests << QStringLiteral("keyword %1 [%2]").arg(file, word);
  }
  void ShowContext(const QString &file, int context) override {
    requests << QStringLiteral("context %1 %2").arg(file).arg(context);
  }
  void Quit() override { requests << QStringLiteral("quit"); }

  QStringList requests;
};

}  // namespace tramixw

#endif  // TRAMIXW_EDITOR_TEST_SUPPORT_H
