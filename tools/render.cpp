// tramix-render: turns a figure file into a picture without any display, for
// servers, builds and document pipelines.
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch.h"
#include "check.h"
#include "relations.h"
#include "latexdoc.h"
#include "tramix.hpp"
#include "tramix_pictures.h"
#include "tramix_qt.h"
#include "tramix_qt_files.h"
#include "tramix_qt_pictures.h"
#include "tramix_text.hpp"

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr int DefaultWidth = 800;
constexpr int DefaultHeight = 600;
constexpr int MaxSide = TRAMIX_MAX_PICTURE_SIDE;
// Beyond six bands a picture's threads wait on Qt's shared font cache longer
// than they draw (a 100,000-object PNG on 15 cores: 195 ms on 6, 221 ms on 15,
// 410 ms on one; bench/render_startup.py).
constexpr int MaxBands = 6;
// What the engine keeps of a macro file path.
constexpr auto MaxMacroPath = static_cast<qsizetype>(tramix::text::MaxMacroPath);
// Far beyond any hand-written figure; a bigger file is surely not one.
constexpr qint64 MaxFigureBytes = 64 * 1024 * 1024;

const char *const HelpText =
    "Usage: tramix-render FIGURE.fig -o OUT.(png|bmp|svg|pdf|tex) [options]\n"
    "       tramix-render FIGURE.fig... -o FOLDER/ [--format png|bmp|svg|pdf|tex] [options]\n"
    "       tramix-render FIGURE.fig --check [options]\n"
    "       tramix-render FIGURE.fig --relations[=all] [options]\n"
    "       tramix-render --latex DOC.tex [options]\n"
    "\n"
    "Runs a figure file line by line, as the editor runs a page, draws the figure\n"
    "once and writes the picture. No display is needed.\n"
    "\n"
    "With a folder as output (ending in /, or an existing folder when several\n"
    "figures are given) each figure becomes FOLDER/NAME.EXT, NAME being the\n"
    "figure's name without its extension and EXT the format's (png unless\n"
    "--format says otherwise); the figures are drawn at the same time on the\n"
    "available processors, and each comes out as it would alone.\n"
    "\n"
    "The figure file is read as UTF-8 when it is valid UTF-8 holding non-ASCII\n"
    "bytes, otherwise as code page 850. The output type follows the extension of\n"
    "OUT: PNG and BMP are pixel images, SVG and PDF hold lines and text, and TEX\n"
    "is a TikZ picture in figure units to \\input into a LaTeX document (which\n"
    "needs \\usepackage{tikz}). SVG labels are text, each object a group named\n"
    "after it. In TikZ every named point is a \\coordinate whose name is the\n"
    "point's, ASCII letters and digits kept and any other byte written as x and\n"
    "two hex digits (a repeated name gets -2, -3..., an unnamed point is pt-1,\n"
    "pt-2...), and what is built on it is drawn through that name; far objects\n"
    "are cut to the frame. The first line is a comment with this program's\n"
    "version and the options that shaped the picture.\n"
    "\n"
    "TRACE records the positions of a point while it is dragged; this program\n"
    "draws the figure once, so its pictures hold no locus (the SVG and TikZ\n"
    "exports of the editor and of the web page write it as a path).\n"
    "\n"
    "Options:\n"
    "  -o, --output OUT        the picture to write (required); it is replaced only\n"
    "                          once it has been written in full, and never when\n"
    "                          it is one of the figures or the macro file\n"
    "  --format TYPE           png, bmp, svg or pdf: the pictures written into a\n"
    "                          folder; for a single file it must agree with OUT\n"
    "  --size WxH              the drawing area in pixels (default 800x600)\n"
    "  --scale PIXELS          pixels per figure unit (default: the engine's, 10)\n"
    "  --macros FILE           the macro file (default: tramix.mac beside this\n"
    "                          program, else in the installed data folder)\n"
    "  --bw                    draw in black and white\n"
    "  --crisp                 exact pixels, without the smoothing of lines, circles\n"
    "                          and text that PNG, SVG and PDF otherwise get (BMP\n"
    "                          always has exact pixels)\n"
    "  --standalone            with .tex: write a whole LaTeX document of the\n"
    "                          picture's size, which compiles on its own\n"
    "  --width LENGTH          with .tex: scale the picture to this TeX length (8cm,\n"
    "                          3.5in, \\linewidth, 0.8\\textwidth), worked out by TeX\n"
    "                          where the picture is read; labels and pens keep\n"
    "                          their size\n"
    "  --height LENGTH         with .tex: the same for the height; given both, the\n"
    "                          picture fits inside both and keeps its aspect\n"
    "  --math-labels           with .tex: point labels in math mode, as $A$\n"
    "  --steps                 with .tex: a picture for a beamer frame that shows\n"
    "                          the construction step by step: slide k adds what\n"
    "                          the k-th line that adds something drawn adds\n"
    "                          (\\visible<k->), with the comment lines just before\n"
    "                          that line as its title; at most 300 such lines,\n"
    "                          and their number times the figure's lines at most\n"
    "                          200000\n"
    "  --check                 draw nothing: print every problem of the figure's\n"
    "                          lines on standard output, one per line, as\n"
    "                          FILE:LINE:COLUMN: erreur: MESSAGE (or avertissement:)\n"
    "  --relations             draw nothing: print what is true in the figure, one\n"
    "                          relation per line, as FILE: vrai en g\u00E9n\u00E9ral: SENTENCE\n"
    "                          (or vrai ici seulement:, non v\u00E9rifi\u00E9:), each checked at\n"
    "                          32 random placements of the free points; with\n"
    "                          --relations=all also those true by construction.\n"
    "                          A figure with an error gets its --check lines instead\n"
    "  --latex DOC.tex         draw the figures of a document that uses tramix.sty\n"
    "                          (its tramix environments and \\tramixfile commands)\n"
    "                          as DOC-tramix-N.tex in the working directory, for\n"
    "                          pdflatex without -shell-escape; a figure whose text,\n"
    "                          options and macro file are those of the file there\n"
    "                          already is left as it is, and the problems of its\n"
    "                          lines become LaTeX warnings\n"
    "  --quiet                 while drawing, keep those lines off standard error\n"
    "  -h, --help              show this text\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written (in a\n"
    "folder: when any of them cannot, each reported on a line of its own, the\n"
    "others still drawn), 2 for bad options. With --check or --relations: 0 when\n"
    "no line has an error, 1 when one has.\n";

// A failure to report on one line, with the exit status it calls for.
struct Failure {
  int status;
  QString message;
};

void Report(const Failure &failure) {
  std::fprintf(stderr, "tramix-render: %s\n", tramix::Shown(failure.message).toLocal8Bit().constData());
}

// Qt's own chatter (font and platform notes) would break the promise of a
// single line per failure; only fatal messages get through.
void QuietMessages(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type == QtFatalMsg) std::fprintf(stderr, "tramix-render: %s\n", tramix::Shown(message).toLocal8Bit().constData());
}

QString Quoted(const QString &path) { return u'\'' + path + u'\''; }

struct Options {
  QString figure;
  QString output;
  // The figures of the batch form, whose output is a folder.
  QStringList figures;
  const tramix::PictureFormat *format = nullptr;
  int width = DefaultWidth;
  int height = DefaultHeight;
  std::optional<double> scale;
  QString macros;
  bool macrosGiven = false;
  bool blackAndWhite = false;
  bool standalone = false;
  QString fitWidth;
  QString fitHeight;
  bool mathLabels = false;
  bool steps = false;
  // --latex: the document whose figures are drawn.
  QString document;
  // The hash of a document's figure, for its first line.
  QString hash;
  // What the first line of a TikZ picture says of the options.
  QString shaping;
  bool crisp = false;
  // A single picture is drawn in bands on the available processors (at most
  // MaxBands); the figures of a batch, already one per processor, on one each.
  int threads = 1;
  bool check = false;
  // 1 for --relations, 2 for --relations=all.
  int relations = 0;
  bool quiet = false;
  bool help = false;
};

// Only the picture kinds the help text names; the editor's fallback to BMP
// would hide a mistyped extension here.
const tramix::PictureFormat *FormatNamed(const QString &name) {
  const QString lower = name.toLower();
  if (lower == u"png" || lower == u"bmp" || lower == u"svg" || lower == u"pdf" || lower == u"tex")
    return tramix::PictureFormatNamed(lower);
  return nullptr;
}

std::optional<Failure> ParseSize(const QString &text, Options &options) {
  static const QRegularExpression pattern(QStringLiteral("^(\\d{1,6})[xX](\\d{1,6})$"));
  const QRegularExpressionMatch match = pattern.match(text);
  const int w = match.hasMatch() ? match.captured(1).toInt() : 0;
  const int h = match.hasMatch() ? match.captured(2).toInt() : 0;
  if (w < 1 || h < 1 || w > MaxSide || h > MaxSide)
    return Failure{ExitUsage, QStringLiteral("bad --size %1: expected WIDTHxHEIGHT, each from 1 to %2")
                                  .arg(Quoted(text))
                                  .arg(MaxSide)};
  options.width = w;
  options.height = h;
  return std::nullopt;
}

std::optional<Failure> ParseArguments(const QStringList &arguments, Options &options) {
  QCommandLineParser parser;
  const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QString(), QStringLiteral("OUT"));
  const QCommandLineOption size(QStringLiteral("size"), QString(), QStringLiteral("WxH"));
  const QCommandLineOption scale(QStringLiteral("scale"), QString(), QStringLiteral("PIXELS"));
  const QCommandLineOption macros(QStringLiteral("macros"), QString(), QStringLiteral("FILE"));
  const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("TYPE"));
  const QCommandLineOption bw(QStringLiteral("bw"));
  const QCommandLineOption standalone(QStringLiteral("standalone"));
  const QCommandLineOption width(QStringLiteral("width"), QString(), QStringLiteral("LENGTH"));
  const QCommandLineOption height(QStringLiteral("height"), QString(), QStringLiteral("LENGTH"));
  const QCommandLineOption mathLabels(QStringLiteral("math-labels"));
  const QCommandLineOption steps(QStringLiteral("steps"));
  const QCommandLineOption latex(QStringLiteral("latex"), QString(), QStringLiteral("DOC"));
  const QCommandLineOption crisp(QStringLiteral("crisp"));
  const QCommandLineOption check(QStringLiteral("check"));
  const QCommandLineOption quiet(QStringLiteral("quiet"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  parser.addOptions({output, size, scale, macros, format, bw, crisp, standalone, width, height, mathLabels, steps, latex, check, quiet, help});
  // The parser knows no option with an optional value.
  QStringList rest;
  for (const QString &argument : arguments) {
    if (argument == u"--relations" || argument == u"--relations=all") {
      if (options.relations != 0) return Failure{ExitUsage, QStringLiteral("--relations given more than once")};
      options.relations = argument == u"--relations" ? 1 : 2;
    } else if (argument.startsWith(u"--relations=")) {
      return Failure{ExitUsage, QStringLiteral("bad %1: use --relations or --relations=all").arg(Quoted(argument))};
    } else {
      rest.append(argument);
    }
  }
  if (!parser.parse(rest)) return Failure{ExitUsage, parser.errorText()};
  if (parser.isSet(help)) {
    options.help = true;
    return std::nullopt;
  }
  for (const QCommandLineOption &single : {output, size, scale, macros, format, width, height, latex})
    if (parser.values(single).size() > 1)
      return Failure{ExitUsage, QStringLiteral("--%1 given more than once").arg(single.names().constLast())};

  const QStringList positional = parser.positionalArguments();
  if (parser.isSet(latex)) {
    if (!positional.isEmpty() || parser.isSet(output) || parser.isSet(format) || parser.isSet(check))
      return Failure{ExitUsage, QStringLiteral("--latex takes its figures from the document: give no figure, -o, --format or --check")};
    options.document = parser.value(latex);
    options.format = tramix::PictureFormatNamed(QStringLiteral("tex"));
  } else if (positional.isEmpty()) {
    return Failure{ExitUsage, QStringLiteral("no figure file given (see --help)")};
  }
  const tramix::PictureFormat *asked = nullptr;
  if (parser.isSet(format) && !(asked = FormatNamed(parser.value(format))))
    return Failure{ExitUsage, QStringLiteral("bad --format %1: use png, bmp, svg, pdf or tex").arg(Quoted(parser.value(format)))};

  options.check = parser.isSet(check) || options.relations != 0;
  if (parser.isSet(check) && options.relations != 0)
    return Failure{ExitUsage, QStringLiteral("--check and --relations do not go together")};
  options.quiet = parser.isSet(quiet);
  if (options.check) {
    if (parser.isSet(output) || parser.isSet(format))
      return Failure{ExitUsage, QStringLiteral("--%1 draws nothing: leave out -o and --format")
                                    .arg(options.relations != 0 ? QStringLiteral("relations") : QStringLiteral("check"))};
    if (positional.size() > 1)
      return Failure{ExitUsage, QStringLiteral("only one figure file can be given, not also %1").arg(Quoted(positional[1]))};
    options.figure = positional[0];
  } else if (parser.isSet(output) && tramix::render::IsFolderOutput(parser.value(output), positional.size())) {
    options.output = parser.value(output);
    options.figures = positional;
    options.format = asked ? asked : tramix::PictureFormatNamed(QStringLiteral("png"));
  } else if (options.document.isEmpty()) {
    if (positional.size() > 1)
      return Failure{ExitUsage, QStringLiteral("only one figure file can be given, not also %1").arg(Quoted(positional[1]))};
    options.figure = positional[0];

    if (!parser.isSet(output)) return Failure{ExitUsage, QStringLiteral("no output file given: use -o OUT.png (see --help)")};
    options.output = parser.value(output);
    options.format = FormatNamed(QFileInfo(options.output).suffix());
    if (!options.format)
      return Failure{ExitUsage, QStringLiteral("unknown output type of %1: use .png, .bmp, .svg, .pdf or .tex").arg(Quoted(options.output))};
    if (asked && asked != options.format)
      return Failure{ExitUsage, QStringLiteral("--format %1 does not agree with %2").arg(parser.value(format), Quoted(options.output))};
  }

  options.standalone = parser.isSet(standalone);
  options.crisp = parser.isSet(crisp);
  for (const QCommandLineOption &tikz : {standalone, width, height, mathLabels, steps})
    if (parser.isSet(tikz) && options.format->suffix != u"tex")
      return Failure{ExitUsage, QStringLiteral("--%1 is for a .tex output, not %2").arg(tikz.names().constLast(), Quoted(options.output))};
  for (const auto &[option, length] : {std::pair{&width, &options.fitWidth}, std::pair{&height, &options.fitHeight}}) {
    if (!parser.isSet(*option)) continue;
    *length = parser.value(*option);
    if (!tramix::IsTexLength(length->toStdString()))
      return Failure{ExitUsage, QStringLiteral("bad --%1 %2: expected a TeX length such as 8cm or \\linewidth")
                                    .arg(option->names().constLast(), Quoted(*length))};
  }
  options.mathLabels = parser.isSet(mathLabels);
  options.steps = parser.isSet(steps);
  if (options.steps && options.standalone)
    return Failure{ExitUsage, QStringLiteral("--steps makes a picture for a beamer frame: leave out --standalone")};

  if (parser.isSet(size))
    if (auto failure = ParseSize(parser.value(size), options)) return failure;
  if (parser.isSet(scale)) {
    bool ok = false;
    const double value = parser.value(scale).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
      return Failure{ExitUsage, QStringLiteral("bad --scale %1: expected a positive number of pixels per unit")
                                    .arg(Quoted(parser.value(scale)))};
    options.scale = value;
  }
  options.macrosGiven = parser.isSet(macros);
  options.macros = options.macrosGiven ? parser.value(macros)
                                        // As in the build tree; an installed program finds it with the examples.
                                        : tramix::MacroFileLocation(QCoreApplication::applicationDirPath(),
                                                                    QStringLiteral(TRAMIX_DATADIR));
  options.blackAndWhite = parser.isSet(bw);
  // The options that shape a picture, in one order whatever the command
  // line's, so the same picture always says the same.
  QStringList shaping;
  if (parser.isSet(size)) shaping << QStringLiteral("--size %1x%2").arg(options.width).arg(options.height);
  if (options.scale) shaping << "--scale " + parser.value(scale);
  if (options.macrosGiven) shaping << "--macros " + QFileInfo(options.macros).fileName();
  if (options.blackAndWhite) shaping << QStringLiteral("--bw");
  if (options.standalone) shaping << QStringLiteral("--standalone");
  if (!options.fitWidth.isEmpty()) shaping << "--width " + options.fitWidth;
  if (!options.fitHeight.isEmpty()) shaping << "--height " + options.fitHeight;
  if (options.mathLabels) shaping << QStringLiteral("--math-labels");
  if (options.steps) shaping << QStringLiteral("--steps");
  options.shaping = shaping.join(u' ');
  return std::nullopt;
}

std::optional<Failure> ReadFigure(const QString &path, QByteArray &bytes) {
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) return Failure{ExitFailure, QStringLiteral("cannot read %1: not a file").arg(Quoted(path))};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Failure{ExitFailure, QStringLiteral("cannot read %1: %2").arg(Quoted(path), file.errorString())};
  if (file.size() > MaxFigureBytes)
    return Failure{ExitFailure, QStringLiteral("cannot read %1: larger than %2 MiB").arg(Quoted(path)).arg(MaxFigureBytes >> 20)};
  bytes = file.read(MaxFigureBytes + 1);
  if (file.error() != QFileDevice::NoError)
    return Failure{ExitFailure, QStringLiteral("cannot read %1: %2").arg(Quoted(path), file.errorString())};
  if (bytes.size() > MaxFigureBytes)
    return Failure{ExitFailure, QStringLiteral("cannot read %1: larger than %2 MiB").arg(Quoted(path)).arg(MaxFigureBytes >> 20)};
  return std::nullopt;
}

// The engine keeps 80 Windows-1252 bytes of a macro path. A path that does not
// fit is tried relative to the working directory, then by its bare name from
// its own directory (the figure and the output were opened or resolved before).
std::optional<QByteArray> EngineMacroPath(const QString &path) {
  auto fits = [](const QString &candidate) -> std::optional<QByteArray> {
    const QByteArray bytes = tramix::ToWindows1252(candidate);
    if (bytes.size() > MaxMacroPath || tramix::FromWindows1252(bytes) != candidate) return std::nullopt;
    return bytes;
  };
  if (auto bytes = fits(path)) return bytes;
  const QFileInfo info(path);
  if (auto bytes = fits(QDir::current().relativeFilePath(info.absoluteFilePath()))) return bytes;
  auto bytes = fits(info.fileName());
  if (bytes && QDir::setCurrent(info.absolutePath())) return bytes;
  return std::nullopt;
}

Failure NoFreeFigure() { return Failure{ExitFailure, QStringLiteral("the engine has no free figure")}; }

// What --steps needs of a figure's lines: each line as the engine took it,
// what it did, and the macro file the engine was given.
struct FigureLines {
  std::vector<std::string> lines;
  std::vector<int> outcomes;
  QByteArray macroPath;
};

// The options' macro file as the engine is to be given it (none when no file
// is found and none was asked for).
std::optional<Failure> MacroPathOf(const Options &options, std::optional<QByteArray> &path) {
  if (options.macrosGiven) {
    const QFileInfo info(options.macros);
    if (!info.isFile() || !info.isReadable())
      return Failure{ExitFailure, QStringLiteral("cannot read macro file %1").arg(Quoted(options.macros))};
  }
  path = EngineMacroPath(options.macros);
  if (!path && options.macrosGiven)
    return Failure{ExitFailure, QStringLiteral("macro file path %1 is too long for the engine").arg(Quoted(options.macros))};
  return std::nullopt;
}

// Gives a figure the options' view, colours and macro file, emptied.
void SetUpFigure(const Options &options, const QByteArray *macroPath, FigureHandle handle) {
  SETDIM(handle, static_cast<int16_t>(options.width), static_cast<int16_t>(options.height));
  if (options.scale) ECHELLE(handle, *options.scale);
  if (options.blackAndWhite) MODENOIRETBLANC(handle);
  if (macroPath) tramix::SetMacroPath(handle, std::string_view(macroPath->constData(), static_cast<std::size_t>(macroPath->size())));
  RESETFIG(handle);
}

// A new engine figure with the options' view, colours and macro file.
std::optional<Failure> NewFigure(const Options &options, const QByteArray *macroPath, FigureHandle &handle) {
  handle = CREATEFIG(static_cast<int16_t>(options.width), static_cast<int16_t>(options.height));
  if (handle == 0) return NoFreeFigure();
  SetUpFigure(options, macroPath, handle);
  return std::nullopt;
}

// Runs the figure's text through a new engine figure; the handle is returned.
// Each line's diagnosis goes to diagnostics, and the lines to record if given.
std::optional<Failure> BuildFigure(const Options &options, const QByteArray &bytes, FigureHandle &handle,
                                   tramix::LineDiagnostics &diagnostics, FigureLines *record = nullptr) {
  std::optional<QByteArray> path;
  if (auto failure = MacroPathOf(options, path)) return failure;
  if (auto failure = NewFigure(options, path ? &*path : nullptr, handle)) return failure;
  if (record && path) record->macroPath = *path;

  tramix::EngineLines lines(bytes);
  int number = 0;
  while (const std::optional<std::string_view> line = lines.Next()) {
    tramix::Exec(handle, *line);
    diagnostics.Take(handle, ++number, lines.Cut());
    if (record) {
      TramixDiagnostic d{};
      DIAGNOSTIC(handle, 0, &d);
      record->lines.emplace_back(*line);
      record->outcomes.push_back(d.Outcome);
    }
  }
  return std::nullopt;
}

// The steps of the figure: each line that creates something drawn in the
// final figure begins one. Objects only ever come after those of earlier
// lines, and whether one is drawn depends on the lines before it and the
// commands after it; so the figure of the lines up to a statement and the
// later commands draws exactly the objects of the final figure that the
// statement and those before it made.
std::optional<Failure> FindSteps(const Options &options, const FigureLines &figure, std::vector<tramix::Picture::Step> &steps) {
  // Each step runs the figure again: a teaching figure takes a moment, and a
  // long one is refused rather than run for minutes.
  constexpr int MaxStepLines = 300;
  constexpr std::size_t MaxStepWork = 200000;
  const std::size_t n = figure.lines.size();
  const int creating = static_cast<int>(std::count(figure.outcomes.begin(), figure.outcomes.end(), TRAMIX_OUTCOME_CREATED));
  if (creating > MaxStepLines || static_cast<std::size_t>(creating) * n > MaxStepWork)
    return Failure{ExitFailure, QStringLiteral("--steps runs the figure again for each statement: at most %1 statements, "
                                               "and statements times lines at most %2; %3 has %4 statements in %5 lines")
                                    .arg(MaxStepLines).arg(MaxStepWork).arg(Quoted(options.figure)).arg(creating).arg(n)};
  int drawn = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (figure.outcomes[i] != TRAMIX_OUTCOME_CREATED) continue;
    FigureHandle handle = 0;
    if (auto failure = NewFigure(options, figure.macroPath.isEmpty() ? nullptr : &figure.macroPath, handle)) return failure;
    for (std::size_t j = 0; j < n; ++j)
      if (j <= i || figure.outcomes[j] == TRAMIX_OUTCOME_COMMAND) tramix::Exec(handle, figure.lines[j]);
    const int upTo = tramix::DrawnObjects(handle);
    DESTROYFIG(&handle);
    if (upTo <= drawn) continue;
    // The comment lines right above the statement are its title.
    QStringList title;
    for (std::size_t j = i; j > 0 && tramix::text::IsCommentLine(figure.lines[j - 1]); --j) {
      const std::string &comment = figure.lines[j - 1];
      title.prepend(tramix::FromWindows1252(QByteArrayView(comment.data(), static_cast<qsizetype>(comment.size())))
                        .mid(1)
                        .trimmed());
    }
    steps.push_back({drawn, title.join(u' ')});
    drawn = upTo;
  }
  return std::nullopt;
}

// The output replaces an older file only once it is whole on disk; on any
// failure the older file stays.
std::optional<Failure> WritePicture(const Options &options, FigureHandle handle,
                                    std::vector<tramix::Picture::Step> steps) {
  tramix::Picture picture;
  picture.size = QSize(options.width, options.height);
  picture.title = QFileInfo(options.figure).completeBaseName();
  picture.description = QStringLiteral("Drawn by tramix-render");
  picture.creator = QStringLiteral("tramix-render");
  picture.draw = [handle](TramixSurface &surface) { DRAWFIG(handle, &surface); };
  picture.figure = handle;
  picture.standalone = options.standalone;
  picture.fitWidth = options.fitWidth;
  picture.fitHeight = options.fitHeight;
  picture.mathLabels = options.mathLabels;
  picture.steps = std::move(steps);
  // The figure by its bare name: the picture is the same wherever it was drawn.
  picture.comment = QStringLiteral("tramix-render " TRAMIX_VERSION);
  if (!options.hash.isEmpty()) picture.comment += QStringLiteral(" hash ") + options.hash;
  picture.comment += QStringLiteral(": ") + QFileInfo(options.figure).fileName();
  if (!options.shaping.isEmpty()) picture.comment += u' ' + options.shaping;
  picture.crisp = options.crisp;
  picture.threads = options.threads;
  if (const tramix::FileResult result = tramix::WritePicture(options.output, *options.format, picture); !result)
    return Failure{ExitFailure, QStringLiteral("cannot write %1: %2").arg(Quoted(options.output), result.Reason())};
  return std::nullopt;
}

std::optional<Failure> RenderFigure(Options options) {
  QByteArray bytes;
  if (auto failure = ReadFigure(options.figure, bytes)) return failure;
  // Relative output names keep meaning what they meant at the start, whatever
  // directory the macro file makes current.
  options.output = QFileInfo(options.output).absoluteFilePath();
  FigureHandle handle = 0;
  tramix::LineDiagnostics diagnostics(options.figure, options.quiet ? nullptr : stderr);
  FigureLines lines;
  std::optional<Failure> failure = BuildFigure(options, bytes, handle, diagnostics, options.steps ? &lines : nullptr);
  // The figure holds all it needs of the file now.
  bytes = QByteArray();
  std::vector<tramix::Picture::Step> steps;
  if (!failure && options.steps) failure = FindSteps(options, lines, steps);
  if (!failure) failure = WritePicture(options, handle, std::move(steps));
  DESTROYFIG(&handle);
  return failure;
}

// The figure's problems on standard output and nothing drawn; fails when a
// line has an error.
// The figure runs as a page of the editor runs, through a page session.
int CheckFigure(const Options &options) {
  QByteArray bytes;
  std::optional<Failure> failure = ReadFigure(options.figure, bytes);
  tramix::LineDiagnostics diagnostics(options.figure, stdout);
  TramixSession *session = nullptr;
  if (!failure) {
    session = tramix_session_create(static_cast<int16_t>(options.width), static_cast<int16_t>(options.height));
    if (!session) failure = NoFreeFigure();
  }
  std::optional<QByteArray> path;
  if (!failure) failure = MacroPathOf(options, path);
  if (!failure) SetUpFigure(options, path ? &*path : nullptr, tramix_session_figure(session));
  if (!failure) {
    std::size_t length = 0;
    char *text = tramix_session_decode_file(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                            static_cast<std::size_t>(bytes.size()), nullptr, &length);
    tramix_session_set_text(session, text, length);
    tramix_session_free(text);
    tramix_session_run(session, TRAMIX_RUN_NOW);
    diagnostics.TakeAll(session);
  }
  tramix_session_destroy(session);
  if (failure) {
    Report(*failure);
    return failure->status;
  }
  return diagnostics.Errors() > 0 ? ExitFailure : 0;
}

// What the run reads: a picture must never be written over one of them.
QStringList Inputs(const Options &options) {
  QStringList inputs = options.figures.isEmpty() ? QStringList{options.figure} : options.figures;
  inputs << options.macros;
  return inputs;
}

std::optional<Failure> OverInput(const QString &output, const QStringList &inputs) {
  const QString input = tramix::render::InputAt(output, inputs);
  if (input.isEmpty()) return std::nullopt;
  return Failure{ExitFailure, QStringLiteral("cannot write %1: it is the input %2, which stays as it is")
                                  .arg(Quoted(output), Quoted(input))};
}

// What is true in the figure on standard output; the figure's problems
// instead, failing, when a line has an error.
int ListRelations(const Options &options) {
  QByteArray bytes;
  std::optional<Failure> failure = ReadFigure(options.figure, bytes);
  FigureHandle handle = 0;
  char *problems = nullptr;
  std::size_t problemsSize = 0;
  std::FILE *held = open_memstream(&problems, &problemsSize);
  if (!held) failure = Failure{ExitFailure, QStringLiteral("out of memory")};
  int errors = 0;
  if (!failure) {
    tramix::LineDiagnostics diagnostics(options.figure, held);
    failure = BuildFigure(options, bytes, handle, diagnostics);
    errors = diagnostics.Errors();
  }
  if (held) std::fclose(held);
  if (!failure && errors > 0) std::fwrite(problems, 1, problemsSize, stdout);
  std::free(problems);
  if (!failure && errors == 0) tramix::PrintRelations(handle, options.figure, options.relations == 2, stdout);
  DESTROYFIG(&handle);
  if (failure) {
    Report(*failure);
    return failure->status;
  }
  return errors > 0 ? ExitFailure : 0;
}

int RenderFolder(const Options &options) {
  if (!QFileInfo(options.output).isDir()) {
    Report(Failure{ExitFailure, QStringLiteral("cannot write into %1: no such folder").arg(Quoted(options.output))});
    return ExitFailure;
  }
  using tramix::render::BatchItem;
  QList<BatchItem> items = tramix::render::BatchItems(options.figures, options.output, options.format->suffix);
  const QStringList inputs = Inputs(options);
  bool refused = false;
  items.removeIf([&](const BatchItem &item) {
    const std::optional<Failure> failure = OverInput(item.output, inputs);
    if (failure) Report(*failure);
    refused |= failure.has_value();
    return failure.has_value();
  });
  const QStringList failures = tramix::render::RunBatch(
      items,
      [&options](const BatchItem &item) {
        Options one = options;
        one.figure = item.figure;
        one.output = item.output;
        const std::optional<Failure> failure = RenderFigure(one);
        return failure ? failure->message : QString();
      },
      // A pixel picture is held whole, and about once more while it is encoded.
      tramix::render::BatchJobs(options.format->suffix == u"png" || options.format->suffix == u"bmp"
                                    ? 2 * 4 * qint64(options.width) * options.height
                                    : 0));
  for (const QString &failure : failures) Report(Failure{ExitFailure, failure});
  return failures.isEmpty() && !refused ? 0 : ExitFailure;
}

// The problems of a figure's lines as LaTeX reads them: \tramixproblem{DOC
// LINE}{FIGURE LINE}{MESSAGE}, with what TeX would take as a command or a
// group written as '?'.
QByteArray ProblemLines(const QByteArray &printed, int firstLine) {
  QByteArray lines;
  for (const QByteArray &line : printed.split('\n')) {
    // ":LINE:COLUMN: erreur: MESSAGE", the file name left empty.
    const QList<QByteArray> parts = line.split(':');
    if (parts.size() < 5) continue;
    bool ok = false;
    const int number = parts[1].toInt(&ok);
    if (!ok) continue;
    QByteArray message = line.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3).trimmed();
    for (char &c : message)
      if (c == '\\' || c == '{' || c == '}' || c == '%' || c == '#' || c == '~' || c == '^' || c == '$' || c == '&' ||
          c == '_')
        c = '?';
    lines += "\\tramixproblem{" + QByteArray::number(firstLine + number - 1) + "}{" + QByteArray::number(number) + "}{" +
             message + "}\n";
  }
  return lines;
}

// One figure of a document: drawn unless the file there has its hash.
std::optional<Failure> RenderDocumentFigure(Options options, const tramix::render::DocumentFigure &figure,
                                            const QString &output) {
  QByteArray bytes = figure.text;
  QByteArray problems;
  const auto problem = [&](const QString &message) {
    problems += "\\tramixproblem{" + QByteArray::number(figure.line) + "}{0}{" + message.toUtf8() + "}\n";
  };
  int firstLine = figure.line + 1;
  if (!figure.file.isEmpty()) {
    options.figure = figure.file;
    firstLine = figure.line;
    if (auto failure = ReadFigure(figure.file, bytes)) {
      problem(failure->message);
      bytes.clear();
    }
  }
  for (const auto &[key, value] : tramix::render::OptionItems(figure.options)) {
    if (key == u"width" || key == u"height") {
      if (tramix::IsTexLength(value.toStdString()))
        (key == u"width" ? options.fitWidth : options.fitHeight) = value;
      else
        problem(QStringLiteral("%1 is not a TeX length such as 8cm or ?linewidth").arg(key));
    } else if (key == u"math labels") {
      options.mathLabels = true;
    } else if (key == u"steps") {
      options.steps = true;
    } else if (key == u"bw") {
      options.blackAndWhite = true;
    } else if (key == u"macros") {
      options.macros = value;
      options.macrosGiven = true;
    } else if (key == u"size") {
      if (ParseSize(value, options)) problem(QStringLiteral("size must be WIDTHxHEIGHT in pixels"));
    } else if (key == u"scale") {
      bool ok = false;
      const double scale = value.toDouble(&ok);
      if (ok && std::isfinite(scale) && scale > 0)
        options.scale = scale;
      else
        problem(QStringLiteral("scale must be a positive number of pixels per unit"));
    } else {
      problem(QStringLiteral("unknown option %1").arg(key));
    }
  }
  if (!figure.options.isEmpty()) options.shaping = u'[' + figure.options + u']';
  // Everything that makes the picture: the program, the options, the text
  // and the macros.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayLiteral(TRAMIX_VERSION "\n"));
  hash.addData(figure.options.toUtf8() + '\n' + figure.file.toUtf8() + '\n');
  hash.addData(bytes);
  // A changed macro file changes the figures that call it.
  if (QFile macros(options.macros); macros.open(QIODevice::ReadOnly)) hash.addData(macros.readAll());
  options.hash = QString::fromLatin1(hash.result().toHex().left(16));
  {
    QFile old(output);
    if (old.open(QIODevice::ReadOnly) && old.readLine().contains(" hash " + options.hash.toLatin1() + ':')) return std::nullopt;
  }
  options.output = output;
  FigureHandle handle = 0;
  char *printed = nullptr;
  std::size_t printedSize = 0;
  std::FILE *capture = open_memstream(&printed, &printedSize);
  if (!capture) return Failure{ExitFailure, QStringLiteral("cannot draw figure: out of memory")};
  std::optional<Failure> failure;
  FigureLines lines;
  std::vector<tramix::Picture::Step> steps;
  {
    tramix::LineDiagnostics diagnostics(QString(), capture);
    failure = BuildFigure(options, bytes, handle, diagnostics, options.steps ? &lines : nullptr);
  }
  std::fclose(capture);
  problems += ProblemLines(QByteArray(printed, static_cast<qsizetype>(printedSize)), firstLine);
  std::free(printed);
  if (!failure && options.steps) failure = FindSteps(options, lines, steps);
  if (!failure) failure = WritePicture(options, handle, std::move(steps));
  DESTROYFIG(&handle);
  if (failure || problems.isEmpty()) return failure;
  // The problems go after the first line, which must stay the hash's.
  QFile file(output);
  if (!file.open(QIODevice::ReadOnly)) return Failure{ExitFailure, QStringLiteral("cannot read %1").arg(Quoted(output))};
  QByteArray tikz = file.readAll();
  file.close();
  const qsizetype firstEnd = tikz.indexOf('\n') + 1;
  tikz.insert(firstEnd, problems);
  if (const tramix::FileResult result = tramix::SaveWholeFile(output, tikz); !result)
    return Failure{ExitFailure, QStringLiteral("cannot write %1: %2").arg(Quoted(output), result.Reason())};
  return std::nullopt;
}

// Every figure of the document as DOC-tramix-N.tex in the working directory,
// where pdflatex, run from there, looks for \jobname-tramix-N.tex.
int RenderDocument(const Options &options) {
  QByteArray document;
  if (auto failure = ReadFigure(options.document, document)) {
    Report(*failure);
    return failure->status;
  }
  const QString base = QDir::current().filePath(QFileInfo(options.document).completeBaseName() + QStringLiteral("-tramix-"));
  const QList<tramix::render::DocumentFigure> figures = tramix::render::DocumentFigures(document);
  int status = 0;
  for (qsizetype i = 0; i < figures.size(); ++i) {
    Options one = options;
    one.figure = QFileInfo(options.document).fileName() + QStringLiteral(" figure %1").arg(i + 1);
    // Each figure starts from the working directory the macro file may move.
    const QString current = QDir::currentPath();
    if (auto failure = RenderDocumentFigure(one, figures[i], base + QString::number(i + 1) + QStringLiteral(".tex"))) {
      Report(*failure);
      status = ExitFailure;
    }
    QDir::setCurrent(current);
  }
  return status;
}

// Whether the command line may ask for a picture that Qt's painter draws
// (PNG, BMP, PDF), which needs Qt's GUI and its fonts; SVG, TikZ, --check,
// --relations and --latex need neither, and start far faster without them.
// Reads the command line as QCommandLineParser will; when unsure, the answer
// is yes.
bool NeedsPainter(int argc, char **argv) {
  const auto vector = [](std::string_view type) {
    std::string lower(type);
    for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "svg" || lower == "tex";
  };
  std::optional<std::string_view> output, format;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument == "-h" || argument == "--help" || argument == "--check" || argument == "--latex" ||
        argument.starts_with("--latex=") || argument.starts_with("--relations"))
      return false;
    for (const auto &[name, value] : {std::pair{std::string_view("--output"), &output}, std::pair{std::string_view("-o"), &output},
                                      std::pair{std::string_view("--format"), &format}}) {
      if (argument == name && i + 1 < argc) {
        *value = argv[++i];
      } else if (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=') {
        *value = argument.substr(name.size() + 1);
      }
    }
  }
  if (format) return !vector(*format);
  if (!output || output->ends_with('/') || QFileInfo(QString::fromLocal8Bit(output->data(), static_cast<qsizetype>(output->size()))).isDir())
    return true;
  const std::size_t dot = output->rfind('.');
  return dot == std::string_view::npos || !vector(output->substr(dot + 1));
}

int Run(const QStringList &arguments) {
  // The same measures wherever the program runs, with or without fonts; they
  // are Liberation's, which Qt takes for the default Arial when
  // fonts-liberation is installed.
  static tramix::LiberationMetrics metrics;
  tramix::AddVectorPictureFormats(&metrics);
  Options options;
  if (auto failure = ParseArguments(arguments, options)) {
    Report(*failure);
    return failure->status;
  }
  if (options.help) {
    std::fputs(HelpText, stdout);
    return 0;
  }
  if (options.relations != 0) return ListRelations(options);
  if (!options.check && options.format->suffix != u"svg" && options.format->suffix != u"tex" &&
      !qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    Report(Failure{ExitUsage, QStringLiteral("cannot tell the output type from the command line: give -o or --format once")});
    return ExitUsage;
  }
  if (options.check) return CheckFigure(options);
  if (!options.document.isEmpty()) return RenderDocument(options);
  if (!options.figures.isEmpty()) return RenderFolder(options);
  options.threads = std::clamp(QThread::idealThreadCount(), 1, MaxBands);
  if (auto failure = OverInput(options.output, Inputs(options)); failure || (failure = RenderFigure(options))) {
    Report(*failure);
    return failure->status;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  // The picture never goes to a screen, and a screen's settings must not change it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietMessages);
  std::optional<QCoreApplication> core;
  std::optional<QGuiApplication> gui;
  if (NeedsPainter(argc, argv))
    gui.emplace(argc, argv);
  else
    core.emplace(argc, argv);
  // With the platform loaded no more plugins are wanted: PNG and BMP are built
  // in, yet writing one would first load every image plugin to ask it.
  QCoreApplication::setLibraryPaths({});
  return Run(QCoreApplication::arguments());
}
