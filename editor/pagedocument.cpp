#include "pagedocument.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <string_view>

#include <tramix_qt.h>
#include <tramix_text.hpp>

#include "highlighter.h"
#include "pixels.h"

namespace tramixw {

namespace {

// The engine takes file names as Windows-1252 counted texts; a name that does not
// survive that trip would reach another file.
bool EngineCanName(const QString &path) {
  const QByteArray bytes = tramix::ToWindows1252(path);
  return bytes.size() <= static_cast<qsizetype>(tramix::text::MaxLineBytes) && tramix::FromWindows1252(bytes) == path;
}

// A line as the session reads it: the mark a NUL of the file shows as is the
// NUL again, which the engine reads as a space.
QString SessionLine(QString line) { return line.replace(QChar(tramix::figurefile::NulMark), QChar(0)); }

}  // namespace

QStringList SplitLines(const QString &text) {
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

TPageDocument::TPageDocument(QObject *parent, const QString &macroFile, const QString &fontFamily)
    : QObject(parent), MacroFile(macroFile), text_(new QTextDocument(this)) {
  text_->setDocumentLayout(new QPlainTextDocumentLayout(text_));
  highlighter_ = new TFigHighlighter(text_);
  // The highlighter's colours reach the text as changes of no characters.
  connect(text_, &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
    if (removed == 0 && added == 0) return;
    if (!writingBack_) editedSinceRun_ = true;
    emit Edited();
  });
  session_ = tramix_session_create(10, 10);
  FigHandle = tramix_session_figure(session_);
  if (FigHandle == 0) return;
  SETMACROPATH(FigHandle, Counted(tramix::ToWindows1252(macroFile)).data());
  SETFONTNAME(FigHandle, Counted(tramix::ToWindows1252(fontFamily)).data());
}

TPageDocument::~TPageDocument() { tramix_session_destroy(session_); }

int TPageDocument::Run(int how) {
  if (!session_) return 0;
  // The session gets the text as the page runs it: its lines joined by "\n".
  const QByteArray text = SessionLine(Lines().join(u'\n')).toUtf8();
  tramix_session_set_text(session_, text.constData(), static_cast<size_t>(text.size()));
  const int result = tramix_session_run(session_, how);
  if (result & TRAMIX_SESSION_MARKS) TakeRun(ReadRun(session_, *text_));
  return result;
}

void TPageDocument::Draw(TramixSurface *surface) const {
  if (FigHandle != 0) DRAWFIG(FigHandle, surface);
}

void TPageDocument::SetViewSize(int width, int height) {
  tramix_session_set_size(session_, ToInt16(width), ToInt16(height));
}

void TPageDocument::Zoom(int steps) { tramix_session_zoom(session_, steps); }

void TPageDocument::SetInColour(bool colour) {
  if (colour) MODECOULEUR(FigHandle);
  else MODENOIRETBLANC(FigHandle);
}

// Reported like a failed page save, where the engine alone would say nothing.
tramix::FileResult TPageDocument::SaveFigure(const QString &path) const {
  if (!EngineCanName(path) || !tramix::SaveFigure(FigHandle, tramix::ToWindows1252(path).toStdString())) {
    return tramix::FileResult::Failure(QStringLiteral("Sauvegarde impossible."));
  }
  return {};
}

double TPageDocument::Unit() const { return FigHandle != 0 ? GETUNIT(FigHandle) : 0; }

std::optional<QPointF> TPageDocument::PixelOf(double x, double y, QSize pane) const {
  const double unit = Unit();
  if (unit <= 0) return std::nullopt;
  double cx = 0, cy = 0;
  GETCENTRE(FigHandle, &cx, &cy);
  return QPointF(pane.width() / 2.0 + (x - cx) * unit, pane.height() / 2.0 - (y - cy) * unit);
}

QStringList TPageDocument::Lines() const {
  // The plain text would turn every no-break space into a plain one, so a page
  // holding one would run, and be saved, with other bytes than it shows.
  QString text = text_->toRawText();
  for (QChar &c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
  }
  return SplitLines(text);
}

bool TPageDocument::Modified() const { return text_->isModified(); }

void TPageDocument::SetModified(bool modified) { text_->setModified(modified); }

void TPageDocument::TakeRun(TPageRun run) {
  QList<QTextBlock> touched;
  for (const QTextCursor &cursor : std::as_const(marked_)) {
    QTextBlock block = cursor.block();
    if (!ProblemOf(block)) continue;
    block.setUserData(nullptr);
    touched.append(block);
  }
  marked_.clear();
  for (const TRunProblem &problem : std::as_const(run.problems)) {
    QTextBlock block = text_->findBlockByNumber(problem.line);
    if (!block.isValid()) continue;
    block.setUserData(new TLineProblem(problem.severity, problem.begin, problem.end, problem.message));
    marked_.append(QTextCursor(block));
    touched.append(block);
  }
  // Colouring one line again costs about what colouring a few hundred lines
  // in one pass does: only the lines that gain or lose a mark are coloured
  // again while they are few, the whole page once they are many.
  constexpr qsizetype MaxLinesColouredOneByOne = 100;
  if (touched.size() > MaxLinesColouredOneByOne) {
    highlighter_->rehighlight();
  } else {
    for (const QTextBlock &block : std::as_const(touched)) highlighter_->rehighlightBlock(block);
  }
  // The problems live on in their lines.
  run.problems.clear();
  lastRun_ = std::move(run);
  editedSinceRun_ = false;
  emit Marked();
}

bool TPageDocument::ApplyEdit(const TramixEdit &edit) {
  const QTextBlock block = text_->findBlockByNumber(edit.Line);
  size_t length = 0;
  const char *text = tramix_session_text(session_, &length);
  if (!block.isValid() || edit.Begin < 0 || edit.End < edit.Begin || static_cast<size_t>(edit.End) > length) return false;
  // The edit counts bytes of the session's text; the block, UTF-16 units.
  const std::string_view page(text, length);
  std::size_t lineStart = 0;
  for (int32_t i = 0; i < edit.Line; ++i) {
    const std::size_t lineEnd = page.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) return false;
    lineStart = lineEnd + 1;
  }
  const QByteArray line = SessionLine(block.text()).toUtf8();
  const auto begin = static_cast<qsizetype>(static_cast<std::size_t>(edit.Begin) - lineStart);
  const auto end = static_cast<qsizetype>(static_cast<std::size_t>(edit.End) - lineStart);
  if (begin < 0 || end > line.size() || page.substr(lineStart, line.size()) != std::string_view(line)) return false;
  // One replacement: one step to undo, which takes the caret to the line.
  writingBack_ = true;
  QTextCursor cursor(text_);
  cursor.setPosition(block.position() + static_cast<int>(QString::fromUtf8(line.constData(), begin).size()));
  cursor.setPosition(block.position() + static_cast<int>(QString::fromUtf8(line.constData(), end).size()),
                     QTextCursor::KeepAnchor);
  cursor.insertText(QString::fromUtf8(edit.Text, edit.Length));
  writingBack_ = false;
  tramix_session_replace(session_, static_cast<size_t>(edit.Begin), static_cast<size_t>(edit.End), edit.Text,
                         static_cast<size_t>(edit.Length));
  return true;
}

std::optional<std::pair<int, int>> TPageDocument::ApplyToolEdit(const TramixToolEdit &edit) {
  size_t length = 0;
  const char *text = tramix_session_text(session_, &length);
  if (edit.Begin < 0 || edit.End < edit.Begin || static_cast<size_t>(edit.End) > length) return std::nullopt;
  // The session's text is the page's lines joined by "\n", one character a
  // line break as in the document: a place is the UTF-16 length before it.
  const std::string_view page(text, length);
  if (SessionLine(Lines().join(u'\n')).toUtf8() != QByteArray(page.data(), static_cast<qsizetype>(page.size())))
    return std::nullopt;
  const auto place = [](std::string_view bytes, int64_t at) {
    return static_cast<int>(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(at)).size());
  };
  QTextCursor cursor(text_);
  cursor.setPosition(place(page, edit.Begin));
  cursor.setPosition(place(page, edit.End), QTextCursor::KeepAnchor);
  // A NUL the statement holds shows as the page's mark for it.
  QString inserted = QString::fromUtf8(edit.Text, static_cast<qsizetype>(edit.Length));
  inserted.replace(QChar(0), QChar(tramix::figurefile::NulMark));
  cursor.insertText(inserted);
  tramix_session_replace(session_, static_cast<size_t>(edit.Begin), static_cast<size_t>(edit.End), edit.Text,
                         static_cast<size_t>(edit.Length));
  const char *after = tramix_session_text(session_, &length);
  const std::string_view now(after, length);
  if (edit.SelectBegin < 0 || edit.SelectEnd < edit.SelectBegin || static_cast<size_t>(edit.SelectEnd) > length)
    return std::pair{cursor.position(), cursor.position()};
  return std::pair{place(now, edit.SelectBegin), place(now, edit.SelectEnd)};
}

}  // namespace tramixw
