// The "Propriétés" dock: off by default, in the Dessin menu, the relations of
// the current page after a run, a click that highlights, and a new search
// when a drag ends.
#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>
#include <QImage>

#include <memory>

#include "pagememo.h"
#include "mainwindow.h"
#include "panecontrol.h"
#include "editor_test_support.h"
#include "properties.h"
#include "settings.h"

using namespace tramixw;

namespace {

// Medians MA, MB and MC meet at G whatever the triangle, so "G est sur (MA)" holds in general. AB
// = AC holds only through these coordinates: both sides measure sqrt(4² + 6²), and moving A off
// the line x = 0 ends it.
const QByteArray Isosceles =
    "A = POINT(0 , 6)\r\nB = POINT(-4 , 0)\r\nC = POINT(4 , 0)\r\nAB = SEGMENT(A, B)\r\nAC = SEGMENT(A, C)\r\n"
    "IB = MILIEU(C, A)\r\nIC = MILIEU(A, B)\r\nMB = SEGMENT(B, IB)\r\nMC = SEGMENT(C, IC)\r\nG = INTERSECTION(MB, MC)\r\n"
    "IA = MILIEU(B, C)\r\nMA = DROITE(A, IA)\r\n";

}  // namespace

// Qt Test calls init before each test slot and cleanup after it, so every test gets a new window
// on the same figure and none sees what another did to the page.
class PropertiesTest : public QObject {
  Q_OBJECT

 private:
  // The helpers look through form_ on each call, so they work only between init and cleanup.
  TPropertiesDock &Dock() const { return Find<TPropertiesDock>(*form_, "Proprietes"); }
  QListWidget &List() const { return Find<QListWidget>(*form_, "ProprietesListe"); }
  // Section headings and relations are rows of the same list, so a relation's position after a
  // heading tells its section.
  QStringList Rows() const {
    QStringList rows;
    for (int k = 0; k < List().count(); ++k) rows.append(List().item(k)->text());
    return rows;
  }
  FigureHandle Handle() const { return form_->CurrentMemo()->Document().FigHandle; }
  // Figure y grows upwards and pane y downwards, hence the minus sign. With the view centred on
  // (0, 0), A at (0, 6) lies 6 * s pixels above the pane's middle.
  QPoint Pixel(double x, double y) const {
    double cx = 0, cy = 0;
    GETCENTRE(Handle(), &cx, &cy);
    const double s = GETUNIT(Handle());
    const TDrawingPane *pane = form_->PaintBox1();
    return QPointF(pane->width() / 2.0 + s * (x - cx), pane->height() / 2.0 - s * (y - cy)).toPoint();
  }
  // The engine takes a counted name: "MA" becomes the bytes 2, 'M', 'A'. The buffer holds the
  // count and at most 8 characters. A name GETINFO does not find also gives false.
  bool Chosen(const char *name) const {
    unsigned char counted[9] = {static_cast<unsigned char>(qstrlen(name))};
    memcpy(counted + 1, name, counted[0]);
    unsigned char info[TRAMIX_INFO_SIZE] = {};
    return GETINFO(Handle(), counted, info) && (info[11] & TRAMIX_FLAG_CHOSEN) != 0;
  }

  // Pixels of the pane in the default COULEURCHOISI, drawn with exact pixels.
  int ChosenInkPixels() const {
    // The count compares exact colours, so blended edge pixels would be missed. The setting is
    // shared by the whole editor: it goes back to false once the picture is taken, and the pane is
    // told of both changes.
    EditorSettings().CrispDrawing = true;
    form_->PaintBox1()->DrawingChanged();
    form_->PaneControl()->Paint();
    const QImage pane = form_->PaintBox1()->Picture().convertToFormat(QImage::Format_RGB32);
    EditorSettings().CrispDrawing = false;
    form_->PaintBox1()->DrawingChanged();
    int count = 0;
    for (int y = 0; y < pane.height(); ++y)
      for (int x = 0; x < pane.width(); ++x) count += pane.pixel(x, y) == qRgb(128, 0, 0);
    return count;
  }

  QTemporaryDir dir_;
  // Declared before form_ and so destroyed after it: the window is given a bare pointer to these
  // dialogs.
  std::unique_ptr<TScriptedDialogs> dialogs_;
  std::unique_ptr<TMainWindow> form_;

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    // The directory serves all the tests, so an ini file left there by one would still be there
    // for the next.
    QFile::remove(dir_.filePath(QStringLiteral("tramixw.ini")));
    dialogs_ = std::make_unique<TScriptedDialogs>();
    const QString path = WriteAll(dir_.filePath(QStringLiteral("figure.fig")), Isosceles);
    form_ = StartForm({path}, QDir(dir_.path()), dialogs_.get());
  }
  void cleanup() { form_.reset(); }

  void offByDefaultAndInTheDessinMenu() {
    QVERIFY(!Dock().isVisible());
    QMenu *dessin = form_->menuBar()->findChild<QMenu *>(QStringLiteral("Dessin1"));
    QAction *toggle = &Find<QAction>(*form_, "Proprietes1");
    QVERIFY(dessin->actions().contains(toggle));
    QCOMPARE(toggle->text(), QStringLiteral("Propri\u00e9t\u00e9s"));
    QVERIFY(toggle->isCheckable() && !toggle->isChecked());
    toggle->trigger();
    QVERIFY(Dock().isVisible());
    // The search runs between events, and the window answers meanwhile.
    QTRY_VERIFY(!Dock().Searching());
    const QStringList rows = Rows();
    QCOMPARE(rows.value(0), QStringLiteral("vrai en g\u00e9n\u00e9ral"));
    QVERIFY2(rows.contains(QStringLiteral("G est sur (MA)")), qPrintable(rows.join(u'\n')));
    // A missing second heading fails here too, as indexOf then gives -1.
    QVERIFY2(rows.indexOf(QStringLiteral("vrai ici seulement")) > rows.indexOf(QStringLiteral("G est sur (MA)")),
             qPrintable(rows.join(u'\n')));
    QVERIFY(rows.contains(QStringLiteral("AB = AC")));
    // What the construction says comes only on request.
    QVERIFY(!rows.contains(QStringLiteral("IC est le milieu de A et B")));
    Find<QCheckBox>(*form_, "ProprietesEvidentes").setChecked(true);
    // Both conditions are needed: a search that has not begun yet also reads as not searching,
    // with the old rows still listed.
    QTRY_VERIFY(!Dock().Searching() && Rows().contains(QStringLiteral("IC est le milieu de A et B")));
    // Without a page there is nothing to tell.
    form_->CloseCurrentPage();
    QCOMPARE(form_->PageCount(), 0);
    QCOMPARE(List().count(), 0);
  }

  // Highlighting shows objects without choosing them: the figure saved
  // keeps the page's text, with no CHOISIR the user never wrote.
  void aClickHighlightsTheRelationsObjects() {
    Find<QAction>(*form_, "Proprietes1").trigger();
    QTRY_VERIFY(!Dock().Searching());
    const QList<QListWidgetItem *> found = List().findItems(QStringLiteral("G est sur (MA)"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // With no such ink beforehand, what is counted after the click comes from the highlight.
    QCOMPARE(ChosenInkPixels(), 0);
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, List().visualItemRect(found[0]).center());
    // MA runs across the pane in the chosen colour.
    QVERIFY(ChosenInkPixels() > form_->PaintBox1()->height() / 2);
    QVERIFY(!Chosen("G") && !Chosen("MA") && !Chosen("A"));
    const QString path = dir_.filePath(QStringLiteral("saved.fig"));
    // Queued before the save is asked for, since an empty queue answers as a cancelled dialog.
    dialogs_->saves << path;
    form_->SaveFigureAs();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY2(bytes.contains("MA = DROITE(A,IA)") && !bytes.contains("CHOISIR"), bytes.constData());
    // The list stays as it was: highlighting is no new search.
    QVERIFY(!Dock().Searching());
    QVERIFY(Rows().contains(QStringLiteral("G est sur (MA)")));
  }

  void aDragThatEndsSearchesAgain() {
    Find<QAction>(*form_, "Proprietes1").trigger();
    QTRY_VERIFY(!Dock().Searching());
    QVERIFY(Rows().contains(QStringLiteral("AB = AC")));
    // The press falls on A's own pixel. The 15 pixels sideways are what break AB = AC; a purely
    // vertical move would keep A at equal distance from B and C.
    const QPoint a = Pixel(0, 6);
    QTest::mousePress(form_->PaintBox1(), Qt::LeftButton, {}, a);
    QTest::mouseMove(form_->PaintBox1(), a + QPoint(15, 3));
    QTest::mouseRelease(form_->PaintBox1(), Qt::LeftButton, {}, a + QPoint(15, 3));
    // The old row stays until new results replace it, so its absence shows that the list was
    // renewed.
    QTRY_VERIFY(!Rows().contains(QStringLiteral("AB = AC")) && !Dock().Searching());
    // The medians of the moved triangle still meet in G, so the general relation outlives the
    // drag.
    QVERIFY(Rows().contains(QStringLiteral("G est sur (MA)")));
  }
};

QTEST_MAIN(PropertiesTest)
#include "properties_test.moc"
