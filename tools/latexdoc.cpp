#include "latexdoc.h"

namespace tramix::render {
namespace {

constexpr QByteArrayView Begin = "\\begin{tramix}";
constexpr QByteArrayView End = "\\end{tramix}";
constexpr QByteArrayView File = "\\tramixfile";

// The line without its comment.
QByteArrayView Uncommented(QByteArrayView line) {
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '%') {
      return line.first(i);
    }
  }
  return line;
}

// The group that opens at position (a '[' or '{'), up to its matching close
// on the same line, without the delimiters; position moves past it. Empty
// when no such group starts there.
QString Group(QByteArrayView line, qsizetype &position, char open, char close) {
  qsizetype i = position;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i >= line.size() || line[i] != open) return QString();
  int depth = 0;
  for (qsizetype j = i + 1; j < line.size(); ++j) {
    if (line[j] == '{') ++depth;
    if (line[j] == '}' && depth > 0) {
      --depth;
      continue;
    }
    if (line[j] == close && depth == 0) {
      position = j + 1;
      return QString::fromUtf8(line.sliced(i + 1, j - i - 1));
    }
  }
  return QString();
}

}  // namespace

QList<DocumentFigure> DocumentFigures(const QByteArray &document) {
  QList<DocumentFigure> figures;
  DocumentFigure *open = nullptr;
  int number = 0;
  qsizetype start = 0;
  while (start <= document.size()) {
    qsizetype end = document.indexOf('\n', start);
    if (end < 0) end = document.size();
    QByteArrayView line = QByteArrayView(document).sliced(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    ++number;
    start = end + 1;
    if (open) {
      if (line.contains(End)) {
        open = nullptr;
      } else {
        open->text += line.toByteArray();
        open->text += '\n';
      }
      continue;
    }
    const QByteArrayView text = Uncommented(line);
    for (qsizetype at = 0; at < text.size();) {
      const qsizetype begin = text.indexOf(Begin, at);
      const qsizetype file = text.indexOf(File, at);
      if (begin < 0 && file < 0) break;
      DocumentFigure figure;
      figure.line = number;
      if (begin >= 0 && (file < 0 || begin < file)) {
        at = begin + Begin.size();
        figure.options = Group(text, at, '[', ']');
        figures.append(figure);
        open = &figures.last();
        break;
      }
      at = file + File.size();
      // \tramixfiles or the like is another command.
      if (at < text.size() && QChar::isLetter(static_cast<unsigned char>(text[at]))) continue;
      figure.options = Group(text, at, '[', ']');
      figure.file = Group(text, at, '{', '}').trimmed();
      figures.append(figure);
    }
  }
  return figures;
}

QList<std::pair<QString, QString>> OptionItems(const QString &options) {
  QList<std::pair<QString, QString>> items;
  int depth = 0;
  qsizetype from = 0;
  for (qsizetype i = 0; i <= options.size(); ++i) {
    if (i < options.size()) {
      if (options[i] == u'{') ++depth;
      if (options[i] == u'}' && depth > 0) --depth;
      if (options[i] != u',' || depth > 0) continue;
    }
    const QString item = options.mid(from, i - from).trimmed();
    from = i + 1;
    if (item.isEmpty()) continue;
    const qsizetype equals = item.indexOf(u'=');
    QString value = equals < 0 ? QString() : item.mid(equals + 1).trimmed();
    if (value.startsWith(u'{') && value.endsWith(u'}')) value = value.mid(1, value.size() - 2).trimmed();
    items.append({equals < 0 ? item : item.left(equals).trimmed(), value});
  }
  return items;
}

}  // namespace tramix::render
