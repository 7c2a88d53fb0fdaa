// A dragged free point written back into the line that defined it: the line
// takes the numbers the engine's writer gives for the point's new place, and
// keeps everything else the user typed (name, spacing, letter case and any
// text after the statement).
#ifndef TRAMIXW_WRITEBACK_H
#define TRAMIXW_WRITEBACK_H

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tramixw {

// Characters begin to end of a line replaced by text.
struct TLineEdit {
  qsizetype begin = 0;
  qsizetype end = 0;
  QString text;
  bool operator==(const TLineEdit &) const = default;
};

// The edits, last first so that each leaves the places of the next alone,
// that give line the numbers of statement: «A = POINT(x , y)» or
// «M = POINTSUR(D,T=t)» / «(K,A=a)» as the engine writes the point. A point
// at random (no numbers yet) gains them. Nothing when line is not a statement
// of the same keyword that gives the point a place (another construction, a
// macro call, a comment), or when the new numbers would reach past the part
// of the line the engine reads.
std::optional<QList<TLineEdit>> NumbersWrittenBack(QStringView line, QStringView statement);

// Whether line is a POINT or POINTSUR statement, which a point's numbers can
// be written into; a line that made a point otherwise called a macro.
bool PlacesAPoint(QStringView line);

// line with the edits made.
QString WithEdits(QString line, const QList<TLineEdit> &edits);

}  // namespace tramixw

#endif  // TRAMIXW_WRITEBACK_H
