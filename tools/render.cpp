// tramix-render: turns a figure file into a picture without any display, for
// servers, builds and document pipelines.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch.h"
#include "check.h"
#include "files.h"
#include "latexdoc.h"
#include "qtwriter.h"
#include "relations.h"
#include "tramix.hpp"
#include "tramix_pictures.h"
#include "tramix_text.hpp"

namespace {

using namespace tramix::render;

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
constexpr std::size_t MaxMacroPath = tramix::text::MaxMacroPath;
// Far beyond any hand-written figure; a bigger file is surely not one.
constexpr std::size_t MaxFigureBytes = 64 * 1024 * 1024;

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
  std::string message;
};

void Report(const Failure &failure) { std::fprintf(stderr, "tramix-render: %s\n", Shown(failure.message).c_str()); }

std::string Quoted(const std::string &path) { return '\'' + path + '\''; }

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

struct Options {
  std::string figure;
  std::string output;
  // The figures of the batch form, whose output is a folder.
  std::vector<std::string> figures;
  // The picture type: png, bmp, svg, pdf or tex.
  std::string format;
  int width = DefaultWidth;
  int height = DefaultHeight;
  std::optional<double> scale;
  std::string macros;
  bool macrosGiven = false;
  bool blackAndWhite = false;
  bool standalone = false;
  std::string fitWidth;
  std::string fitHeight;
  bool mathLabels = false;
  bool steps = false;
  // --latex: the document whose figures are drawn.
  std::string document;
  // The hash of a document's figure, for its first line.
  std::string hash;
  // What the first line of a TikZ picture says of the options.
  std::string shaping;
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

// The pictures Qt's painter draws; the others are the vector writers' own.
bool IsPainted(const std::string &format) { return format == "png" || format == "bmp" || format == "pdf"; }

// Only the picture kinds the help text names; the editor's fallback to BMP
// would hide a mistyped extension here.
std::optional<std::string> FormatNamed(std::string_view name) {
  const std::string lower = Lower(name);
  if (lower == "png" || lower == "bmp" || lower == "svg" || lower == "pdf" || lower == "tex") return lower;
  return std::nullopt;
}

// A number as the command line writes it: decimal, in the C locale, blanks
// around it allowed.
std::optional<double> NumberOf(const std::string &text) {
  const std::string number = Trimmed(text);
  if (number.empty() || number.find_first_of("xXpP") != std::string::npos) return std::nullopt;
  char *end = nullptr;
  errno = 0;
  const double value = std::strtod(number.c_str(), &end);
  if (end != number.c_str() + number.size() || errno == ERANGE) return std::nullopt;
  return value;
}

std::optional<Failure> ParseSize(const std::string &text, Options &options) {
  // One to six digits each way, a final line end allowed as a pattern's $ allows it.
  const std::string_view size = text.ends_with('\n') ? std::string_view(text).substr(0, text.size() - 1) : std::string_view(text);
  const std::size_t by = size.find_first_of("xX");
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.size() <= 6 &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  int w = 0, h = 0;
  if (by != std::string_view::npos && digits(size.substr(0, by)) && digits(size.substr(by + 1))) {
    w = std::stoi(std::string(size.substr(0, by)));
    h = std::stoi(std::string(size.substr(by + 1)));
  }
  if (w < 1 || h < 1 || w > MaxSide || h > MaxSide)
    return Failure{ExitUsage, "bad --size " + Quoted(text) + ": expected WIDTHxHEIGHT, each from 1 to " + std::to_string(MaxSide)};
  options.width = w;
  options.height = h;
  return std::nullopt;
}

// The command line's options, read as they always were: --name VALUE,
// --name=VALUE, -o VALUE, -oVALUE, short options run together, and "--"
// before figures whose names begin with a dash.
class CommandLine {
 public:
  struct Option {
    std::vector<std::string> names;
    bool takesValue;
  };
  explicit CommandLine(std::vector<Option> options) : options_(std::move(options)), values_(options_.size()), set_(options_.size()) {}

  // Fails with the message to report.
  std::optional<std::string> Parse(const std::vector<std::string> &arguments) {
    bool positionalOnly = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      const std::string &argument = arguments[i];
      if (positionalOnly) {
        positional_.push_back(argument);
      } else if (argument.starts_with("--")) {
        if (argument.size() == 2) {
          positionalOnly = true;
          continue;
        }
        const std::string name = argument.substr(2, argument.find('=') == std::string::npos ? std::string::npos : argument.find('=') - 2);
        if (Found(name)) TakeValue(name, argument, arguments, i);
      } else if (argument.starts_with('-') && argument.size() > 1) {
        std::string name;
        bool valueFound = false;
        for (std::size_t at = 1; at < argument.size(); ++at) {
          name = argument.substr(at, 1);
          if (!Found(name)) continue;
          const std::size_t option = Index(name);
          if (options_[option].takesValue) {
            if (at + 1 < argument.size()) {
              if (argument[at + 1] == '=') ++at;
              values_[option].push_back(argument.substr(at + 1));
              valueFound = true;
            }
            break;
          }
          if (at + 1 < argument.size() && argument[at + 1] == '=') break;
        }
        if (!valueFound) TakeValue(name, argument, arguments, i);
      } else {
        positional_.push_back(argument);
      }
    }
    if (!error_.empty()) return error_;
    if (unknown_.size() == 1) return "Unknown option '" + unknown_[0] + "'.";
    if (unknown_.size() > 1) {
      std::string list;
      for (const std::string &name : unknown_) list += (list.empty() ? "" : ", ") + name;
      return "Unknown options: " + list + ".";
    }
    return std::nullopt;
  }

  bool IsSet(std::string_view name) const { return set_[Index(name)]; }
  const std::vector<std::string> &Values(std::string_view name) const { return values_[Index(name)]; }
  std::string Value(std::string_view name) const {
    const auto &values = Values(name);
    return values.empty() ? std::string() : values.back();
  }
  const std::vector<std::string> &Positional() const { return positional_; }

 private:
  std::size_t Index(std::string_view name) const {
    for (std::size_t i = 0; i < options_.size(); ++i)
      if (std::find(options_[i].names.begin(), options_[i].names.end(), name) != options_[i].names.end()) return i;
    return options_.size();
  }
  bool Found(const std::string &name) {
    const std::size_t option = Index(name);
    if (option == options_.size()) {
      unknown_.push_back(name);
      return false;
    }
    set_[option] = true;
    return true;
  }
  void TakeValue(const std::string &name, const std::string &argument, const std::vector<std::string> &arguments, std::size_t &i) {
    const std::size_t option = Index(name);
    if (option == options_.size()) return;
    const std::size_t assign = argument.find('=');
    if (options_[option].takesValue) {
      if (assign != std::string::npos) {
        values_[option].push_back(argument.substr(assign + 1));
      } else if (i + 1 < arguments.size()) {
        values_[option].push_back(arguments[++i]);
      } else {
        error_ = "Missing value after '" + argument + "'.";
      }
    } else if (assign != std::string::npos) {
      error_ = "Unexpected value after '" + argument.substr(0, assign) + "'.";
    }
  }

  std::vector<Option> options_;
  std::vector<std::vector<std::string>> values_;
  std::vector<bool> set_;
  std::vector<std::string> positional_;
  std::vector<std::string> unknown_;
  std::string error_;
};

// The macro file "tramix.mac" beside the program, else the one installed in
// the data folder; beside the program when neither exists.
std::string MacroFileLocation() {
  const std::string beside = Joined(ProgramDirectory(), "tramix.mac");
  const std::string dataDir = TRAMIX_DATADIR;
  if (Exists(beside) || dataDir.empty()) return beside;
  const std::string installed = Joined(dataDir, "tramix.mac");
  return Exists(installed) ? installed : beside;
}

std::optional<Failure> ParseArguments(const std::vector<std::string> &arguments, Options &options) {
  CommandLine parser({{{"o", "output"}, true}, {{"size"}, true}, {{"scale"}, true}, {{"macros"}, true}, {{"format"}, true},
                      {{"bw"}, false}, {{"crisp"}, false}, {{"standalone"}, false}, {{"width"}, true}, {{"height"}, true},
                      {{"math-labels"}, false}, {{"steps"}, false}, {{"latex"}, true}, {{"check"}, false},
                      {{"quiet"}, false}, {{"h", "help"}, false}});
  // The parser knows no option with an optional value.
  std::vector<std::string> rest;
  for (const std::string &argument : arguments) {
    if (argument == "--relations" || argument == "--relations=all") {
      if (options.relations != 0) return Failure{ExitUsage, "--relations given more than once"};
      options.relations = argument == "--relations" ? 1 : 2;
    } else if (argument.starts_with("--relations=")) {
      return Failure{ExitUsage, "bad " + Quoted(argument) + ": use --relations or --relations=all"};
    } else {
      rest.push_back(argument);
    }
  }
  if (auto error = parser.Parse(rest)) return Failure{ExitUsage, *error};
  if (parser.IsSet("help")) {
    options.help = true;
    return std::nullopt;
  }
  for (const char *single : {"output", "size", "scale", "macros", "format", "width", "height", "latex"})
    if (parser.Values(single).size() > 1) return Failure{ExitUsage, std::string("--") + single + " given more than once"};

  const std::vector<std::string> &positional = parser.Positional();
  if (parser.IsSet("latex")) {
    if (!positional.empty() || parser.IsSet("output") || parser.IsSet("format") || parser.IsSet("check"))
      return Failure{ExitUsage, "--latex takes its figures from the document: give no figure, -o, --format or --check"};
    options.document = parser.Value("latex");
    options.format = "tex";
  } else if (positional.empty()) {
    return Failure{ExitUsage, "no figure file given (see --help)"};
  }
  std::optional<std::string> asked;
  if (parser.IsSet("format") && !(asked = FormatNamed(parser.Value("format"))))
    return Failure{ExitUsage, "bad --format " + Quoted(parser.Value("format")) + ": use png, bmp, svg, pdf or tex"};

  options.check = parser.IsSet("check") || options.relations != 0;
  if (parser.IsSet("check") && options.relations != 0) return Failure{ExitUsage, "--check and --relations do not go together"};
  options.quiet = parser.IsSet("quiet");
  if (options.check) {
    if (parser.IsSet("output") || parser.IsSet("format"))
      return Failure{ExitUsage, std::string("--") + (options.relations != 0 ? "relations" : "check") +
                                    " draws nothing: leave out -o and --format"};
    if (positional.size() > 1) return Failure{ExitUsage, "only one figure file can be given, not also " + Quoted(positional[1])};
    options.figure = positional[0];
  } else if (parser.IsSet("output") && IsFolderOutput(parser.Value("output"), positional.size())) {
    options.output = parser.Value("output");
    options.figures = positional;
    options.format = asked ? *asked : "png";
  } else if (options.document.empty()) {
    if (positional.size() > 1) return Failure{ExitUsage, "only one figure file can be given, not also " + Quoted(positional[1])};
    options.figure = positional[0];
    if (!parser.IsSet("output")) return Failure{ExitUsage, "no output file given: use -o OUT.png (see --help)"};
    options.output = parser.Value("output");
    const std::optional<std::string> format = FormatNamed(Suffix(options.output));
    if (!format)
      return Failure{ExitUsage, "unknown output type of " + Quoted(options.output) + ": use .png, .bmp, .svg, .pdf or .tex"};
    options.format = *format;
    if (asked && *asked != options.format)
      return Failure{ExitUsage, "--format " + parser.Value("format") + " does not agree with " + Quoted(options.output)};
  }

  options.standalone = parser.IsSet("standalone");
  options.crisp = parser.IsSet("crisp");
  for (const char *tikz : {"standalone", "width", "height", "math-labels", "steps"})
    if (parser.IsSet(tikz) && options.format != "tex")
      return Failure{ExitUsage, std::string("--") + tikz + " is for a .tex output, not " + Quoted(options.output)};
  for (const auto &[option, length] : {std::pair{"width", &options.fitWidth}, std::pair{"height", &options.fitHeight}}) {
    if (!parser.IsSet(option)) continue;
    *length = parser.Value(option);
    if (!tramix::IsTexLength(*length))
      return Failure{ExitUsage, std::string("bad --") + option + " " + Quoted(*length) +
                                    ": expected a TeX length such as 8cm or \\linewidth"};
  }
  options.mathLabels = parser.IsSet("math-labels");
  options.steps = parser.IsSet("steps");
  if (options.steps && options.standalone)
    return Failure{ExitUsage, "--steps makes a picture for a beamer frame: leave out --standalone"};

  if (parser.IsSet("size"))
    if (auto failure = ParseSize(parser.Value("size"), options)) return failure;
  if (parser.IsSet("scale")) {
    const std::optional<double> value = NumberOf(parser.Value("scale"));
    if (!value || !std::isfinite(*value) || *value <= 0)
      return Failure{ExitUsage, "bad --scale " + Quoted(parser.Value("scale")) + ": expected a positive number of pixels per unit"};
    options.scale = *value;
  }
  options.macrosGiven = parser.IsSet("macros");
  // As in the build tree; an installed program finds it with the examples.
  options.macros = options.macrosGiven ? parser.Value("macros") : MacroFileLocation();
  options.blackAndWhite = parser.IsSet("bw");
  // The options that shape a picture, in one order whatever the command
  // line's, so the same picture always says the same.
  std::vector<std::string> shaping;
  if (parser.IsSet("size")) shaping.push_back("--size " + std::to_string(options.width) + "x" + std::to_string(options.height));
  if (options.scale) shaping.push_back("--scale " + parser.Value("scale"));
  if (options.macrosGiven) shaping.push_back("--macros " + FileName(options.macros));
  if (options.blackAndWhite) shaping.push_back("--bw");
  if (options.standalone) shaping.push_back("--standalone");
  if (!options.fitWidth.empty()) shaping.push_back("--width " + options.fitWidth);
  if (!options.fitHeight.empty()) shaping.push_back("--height " + options.fitHeight);
  if (options.mathLabels) shaping.push_back("--math-labels");
  if (options.steps) shaping.push_back("--steps");
  for (const std::string &part : shaping) options.shaping += (options.shaping.empty() ? "" : " ") + part;
  return std::nullopt;
}

std::optional<Failure> ReadFigure(const std::string &path, std::string &bytes) {
  if (Exists(path) && !IsFile(path)) return Failure{ExitFailure, "cannot read " + Quoted(path) + ": not a file"};
  std::string reason;
  std::optional<std::string> read = ReadFile(path, MaxFigureBytes, reason);
  if (!read && reason.empty())
    return Failure{ExitFailure, "cannot read " + Quoted(path) + ": larger than " + std::to_string(MaxFigureBytes >> 20) + " MiB"};
  if (!read) return Failure{ExitFailure, "cannot read " + Quoted(path) + ": " + reason};
  bytes = std::move(*read);
  return std::nullopt;
}

// The engine keeps 80 Windows-1252 bytes of a macro path. A path that does not
// fit is tried relative to the working directory, then by its bare name from
// its own directory (the figure and the output were opened or resolved before).
std::optional<std::string> EngineMacroPath(const std::string &path) {
  auto fits = [](const std::string &candidate) -> std::optional<std::string> {
    std::optional<std::string> bytes = ToWindows1252(candidate);
    if (!bytes || bytes->size() > MaxMacroPath) return std::nullopt;
    return bytes;
  };
  if (auto bytes = fits(path)) return bytes;
  const std::string absolute = AbsolutePath(path);
  if (auto bytes = fits(RelativePath(CurrentDirectory(), absolute))) return bytes;
  auto bytes = fits(FileName(absolute));
  if (bytes && ::chdir(DirectoryOf(absolute).c_str()) == 0) return bytes;
  return std::nullopt;
}

Failure NoFreeFigure() { return Failure{ExitFailure, "the engine has no free figure"}; }

// What --steps needs of a figure's lines: each line as the engine took it,
// what it did, and the macro file the engine was given.
struct FigureLines {
  std::vector<std::string> lines;
  std::vector<int> outcomes;
  std::string macroPath;
};

// The options' macro file as the engine is to be given it (none when no file
// is found and none was asked for).
std::optional<Failure> MacroPathOf(const Options &options, std::optional<std::string> &path) {
  if (options.macrosGiven && (!IsFile(options.macros) || !IsReadable(options.macros)))
    return Failure{ExitFailure, "cannot read macro file " + Quoted(options.macros)};
  path = EngineMacroPath(options.macros);
  if (!path && options.macrosGiven)
    return Failure{ExitFailure, "macro file path " + Quoted(options.macros) + " is too long for the engine"};
  return std::nullopt;
}

// Gives a figure the options' view, colours and macro file, emptied.
void SetUpFigure(const Options &options, const std::string *macroPath, FigureHandle handle) {
  SETDIM(handle, static_cast<int16_t>(options.width), static_cast<int16_t>(options.height));
  if (options.scale) ECHELLE(handle, *options.scale);
  if (options.blackAndWhite) MODENOIRETBLANC(handle);
  if (macroPath) tramix::SetMacroPath(handle, *macroPath);
  RESETFIG(handle);
}

// A new engine figure with the options' view, colours and macro file.
std::optional<Failure> NewFigure(const Options &options, const std::string *macroPath, FigureHandle &handle) {
  handle = CREATEFIG(static_cast<int16_t>(options.width), static_cast<int16_t>(options.height));
  if (handle == 0) return NoFreeFigure();
  SetUpFigure(options, macroPath, handle);
  return std::nullopt;
}

// Runs the figure's text through a new engine figure; the handle is returned.
// Each line's diagnosis goes to diagnostics, and the lines to record if given.
std::optional<Failure> BuildFigure(const Options &options, const std::string &bytes, FigureHandle &handle,
                                   tramix::LineDiagnostics &diagnostics, FigureLines *record = nullptr) {
  std::optional<std::string> path;
  if (auto failure = MacroPathOf(options, path)) return failure;
  if (auto failure = NewFigure(options, path ? &*path : nullptr, handle)) return failure;
  if (record && path) record->macroPath = *path;

  EngineLines lines(bytes);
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
std::optional<Failure> FindSteps(const Options &options, const FigureLines &figure, std::vector<tramix::PictureStep> &steps) {
  // Each step runs the figure again: a teaching figure takes a moment, and a
  // long one is refused rather than run for minutes.
  constexpr int MaxStepLines = 300;
  constexpr std::size_t MaxStepWork = 200000;
  const std::size_t n = figure.lines.size();
  const int creating = static_cast<int>(std::count(figure.outcomes.begin(), figure.outcomes.end(), TRAMIX_OUTCOME_CREATED));
  if (creating > MaxStepLines || static_cast<std::size_t>(creating) * n > MaxStepWork)
    return Failure{ExitFailure, "--steps runs the figure again for each statement: at most " + std::to_string(MaxStepLines) +
                                    " statements, and statements times lines at most " + std::to_string(MaxStepWork) + "; " +
                                    Quoted(options.figure) + " has " + std::to_string(creating) + " statements in " +
                                    std::to_string(n) + " lines"};
  int drawn = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (figure.outcomes[i] != TRAMIX_OUTCOME_CREATED) continue;
    FigureHandle handle = 0;
    if (auto failure = NewFigure(options, figure.macroPath.empty() ? nullptr : &figure.macroPath, handle)) return failure;
    for (std::size_t j = 0; j < n; ++j)
      if (j <= i || figure.outcomes[j] == TRAMIX_OUTCOME_COMMAND) tramix::Exec(handle, figure.lines[j]);
    const int upTo = tramix::DrawnObjects(handle);
    DESTROYFIG(&handle);
    if (upTo <= drawn) continue;
    // The comment lines right above the statement are its title.
    std::vector<std::string> title;
    for (std::size_t j = i; j > 0 && tramix::text::IsCommentLine(figure.lines[j - 1]); --j)
      title.insert(title.begin(), Trimmed(FromWindows1252(std::string_view(figure.lines[j - 1]).substr(1))));
    std::string joined;
    for (std::size_t k = 0; k < title.size(); ++k) joined += (k > 0 ? " " : "") + title[k];
    steps.push_back({drawn, joined});
    drawn = upTo;
  }
  return std::nullopt;
}

// The library of the pictures Qt's painter draws, loaded the first time one
// is asked for: beside this program in the build tree, in the library folder
// once installed.
struct PaintedWriter {
  TramixPaintedStart start = nullptr;
  TramixPaintedEncode encode = nullptr;
  TramixPaintedStop stop = nullptr;
};

std::optional<PaintedWriter> &LoadedWriter() {
  static std::optional<PaintedWriter> writer;
  return writer;
}

std::optional<Failure> LoadPaintedWriter() {
  if (LoadedWriter()) return std::nullopt;
  const std::string program = ProgramDirectory();
  std::string reasons;
  for (const std::string &folder : {program, CleanPath(program + "/../" TRAMIX_LIBDIR)}) {
    const std::string path = Joined(folder, TRAMIX_PAINTED_LIBRARY);
    if (!Exists(path)) continue;
    void *library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      reasons = ::dlerror();
      continue;
    }
    PaintedWriter writer{reinterpret_cast<TramixPaintedStart>(::dlsym(library, TRAMIX_PAINTED_START)),
                         reinterpret_cast<TramixPaintedEncode>(::dlsym(library, TRAMIX_PAINTED_ENCODE)),
                         reinterpret_cast<TramixPaintedStop>(::dlsym(library, TRAMIX_PAINTED_STOP))};
    if (writer.start && writer.encode && writer.stop) {
      LoadedWriter() = writer;
      return std::nullopt;
    }
    reasons = path + " lacks the picture writer's functions";
  }
  return Failure{ExitFailure, "cannot draw PNG, BMP or PDF pictures: " +
                                  (reasons.empty() ? std::string(TRAMIX_PAINTED_LIBRARY " is neither beside this program nor in " +
                                                                 CleanPath(program + "/../" TRAMIX_LIBDIR))
                                                   : reasons)};
}

// The output replaces an older file only once it is whole on disk; on any
// failure the older file stays.
std::optional<Failure> WritePicture(const Options &options, FigureHandle handle, std::vector<tramix::PictureStep> steps) {
  const std::string title = CompleteBaseName(options.figure);
  std::string bytes;
  std::string reason;
  if (IsPainted(options.format)) {
    if (auto failure = LoadPaintedWriter()) return failure;
    const TramixPaintedPicture picture{handle,        options.width,  options.height, options.format.c_str(),
                                       title.c_str(), "tramix-render", options.crisp,  options.threads};
    std::size_t size = 0;
    char why[512] = "";
    unsigned char *painted = LoadedWriter()->encode(&picture, &size, why, sizeof why);
    if (painted) bytes.assign(reinterpret_cast<const char *>(painted), size);
    std::free(painted);
    if (!painted) reason = why;
  } else {
    // The same measures wherever the program runs, with or without fonts;
    // they are Liberation's, which Qt takes for the default Arial when
    // fonts-liberation is installed.
    static tramix::LiberationMetrics metrics;
    tramix::PictureOptions picture;
    picture.width = options.width;
    picture.height = options.height;
    picture.metrics = &metrics;
    picture.title = title;
    picture.standalone = options.standalone;
    picture.fitWidth = options.fitWidth;
    picture.fitHeight = options.fitHeight;
    picture.mathLabels = options.mathLabels;
    picture.steps = std::move(steps);
    // The figure by its bare name: the picture is the same wherever it was drawn.
    picture.comment = "tramix-render " TRAMIX_VERSION;
    if (!options.hash.empty()) picture.comment += " hash " + options.hash;
    picture.comment += ": " + FileName(options.figure);
    if (!options.shaping.empty()) picture.comment += ' ' + options.shaping;
    tramix::PictureResult result =
        options.format == "svg" ? tramix::WriteSvgPicture(handle, picture) : tramix::WriteTikzPicture(handle, picture);
    if (result.ok) bytes = std::move(result.bytes);
    else reason = result.error;
  }
  if (reason.empty()) {
    if (auto failed = SaveWholeFile(options.output, bytes)) reason = *failed;
  }
  if (!reason.empty()) return Failure{ExitFailure, "cannot write " + Quoted(options.output) + ": " + reason};
  return std::nullopt;
}

std::optional<Failure> RenderFigure(Options options) {
  std::string bytes;
  if (auto failure = ReadFigure(options.figure, bytes)) return failure;
  // Qt and its label font are loaded before the figure is built, as the
  // figure may take most of the memory left: Qt's font library does not
  // survive running out of it.
  if (IsPainted(options.format)) {
    if (auto failure = LoadPaintedWriter()) return failure;
    LoadedWriter()->start();
  }
  // Relative output names keep meaning what they meant at the start, whatever
  // directory the macro file makes current.
  options.output = AbsolutePath(options.output);
  FigureHandle handle = 0;
  tramix::LineDiagnostics diagnostics(options.figure, options.quiet ? nullptr : stderr);
  FigureLines lines;
  std::optional<Failure> failure = BuildFigure(options, bytes, handle, diagnostics, options.steps ? &lines : nullptr);
  // The figure holds all it needs of the file now.
  bytes = std::string();
  std::vector<tramix::PictureStep> steps;
  if (!failure && options.steps) failure = FindSteps(options, lines, steps);
  if (!failure) failure = WritePicture(options, handle, std::move(steps));
  DESTROYFIG(&handle);
  return failure;
}

// The figure's problems on standard output and nothing drawn; fails when a
// line has an error.
// The figure runs as a page of the editor runs, through a page session.
int CheckFigure(const Options &options) {
  std::string bytes;
  std::optional<Failure> failure = ReadFigure(options.figure, bytes);
  tramix::LineDiagnostics diagnostics(options.figure, stdout);
  TramixSession *session = nullptr;
  if (!failure) {
    session = tramix_session_create(static_cast<int16_t>(options.width), static_cast<int16_t>(options.height));
    if (!session) failure = NoFreeFigure();
  }
  std::optional<std::string> path;
  if (!failure) failure = MacroPathOf(options, path);
  if (!failure) SetUpFigure(options, path ? &*path : nullptr, tramix_session_figure(session));
  if (!failure) {
    std::size_t length = 0;
    char *text = tramix_session_decode_file(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), nullptr, &length);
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
std::vector<std::string> Inputs(const Options &options) {
  std::vector<std::string> inputs = options.figures.empty() ? std::vector<std::string>{options.figure} : options.figures;
  inputs.push_back(options.macros);
  return inputs;
}

std::optional<Failure> OverInput(const std::string &output, const std::vector<std::string> &inputs) {
  const std::string input = InputAt(output, inputs);
  if (input.empty()) return std::nullopt;
  return Failure{ExitFailure, "cannot write " + Quoted(output) + ": it is the input " + Quoted(input) + ", which stays as it is"};
}

// What is true in the figure on standard output; the figure's problems
// instead, failing, when a line has an error.
int ListRelations(const Options &options) {
  std::string bytes;
  std::optional<Failure> failure = ReadFigure(options.figure, bytes);
  FigureHandle handle = 0;
  char *problems = nullptr;
  std::size_t problemsSize = 0;
  std::FILE *held = open_memstream(&problems, &problemsSize);
  if (!held) failure = Failure{ExitFailure, "out of memory"};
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
  if (!IsDirectory(options.output)) {
    Report(Failure{ExitFailure, "cannot write into " + Quoted(options.output) + ": no such folder"});
    return ExitFailure;
  }
  std::vector<BatchItem> items = BatchItems(options.figures, options.output, options.format);
  const std::vector<std::string> inputs = Inputs(options);
  bool refused = false;
  std::erase_if(items, [&](const BatchItem &item) {
    const std::optional<Failure> failure = OverInput(item.output, inputs);
    if (failure) Report(*failure);
    refused |= failure.has_value();
    return failure.has_value();
  });
  // The painted pictures' writer and its label font are loaded once, here,
  // for every figure's process.
  if (IsPainted(options.format) && !items.empty()) {
    if (auto failure = LoadPaintedWriter()) {
      Report(*failure);
      return ExitFailure;
    }
    LoadedWriter()->start();
  }
  const std::vector<std::string> failures = RunBatch(
      items,
      [&options](const BatchItem &item) {
        Options one = options;
        one.figure = item.figure;
        one.output = item.output;
        const std::optional<Failure> failure = RenderFigure(one);
        return failure ? failure->message : std::string();
      },
      // A pixel picture is held whole, and about once more while it is encoded.
      BatchJobs(options.format == "png" || options.format == "bmp" ? 2 * 4 * int64_t{options.width} * options.height : 0));
  for (const std::string &failure : failures) Report(Failure{ExitFailure, failure});
  return failures.empty() && !refused ? 0 : ExitFailure;
}

// The problems of a figure's lines as LaTeX reads them: \tramixproblem{DOC
// LINE}{FIGURE LINE}{MESSAGE}, with what TeX would take as a command or a
// group written as '?'.
std::string ProblemLines(std::string_view printed, int firstLine) {
  std::string lines;
  for (std::size_t start = 0; start <= printed.size();) {
    std::size_t end = printed.find('\n', start);
    if (end == std::string_view::npos) end = printed.size();
    const std::string_view line = printed.substr(start, end - start);
    start = end + 1;
    // ":LINE:COLUMN: erreur: MESSAGE", the file name left empty.
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; parts.size() < 5;) {
      const std::size_t colon = line.find(':', at);
      parts.push_back(line.substr(at, colon == std::string_view::npos ? std::string_view::npos : colon - at));
      if (colon == std::string_view::npos) break;
      at = colon + 1;
    }
    if (parts.size() < 5) continue;
    const std::string_view digits = parts[1];
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin() + (digits[0] == '-' || digits[0] == '+' ? 1 : 0), digits.end(),
                     [](char c) { return c >= '0' && c <= '9'; }) ||
        digits == "-" || digits == "+")
      continue;
    const int number = std::stoi(std::string(digits));
    std::string message = Trimmed(line.substr(parts[0].size() + parts[1].size() + parts[2].size() + 3));
    for (char &c : message)
      if (c == '\\' || c == '{' || c == '}' || c == '%' || c == '#' || c == '~' || c == '^' || c == '$' || c == '&' || c == '_')
        c = '?';
    lines += "\\tramixproblem{" + std::to_string(firstLine + number - 1) + "}{" + std::to_string(number) + "}{" + message + "}\n";
  }
  return lines;
}

// One figure of a document: drawn unless the file there has its hash.
std::optional<Failure> RenderDocumentFigure(Options options, const DocumentFigure &figure, const std::string &output) {
  std::string bytes = figure.text;
  std::string problems;
  const auto problem = [&](const std::string &message) {
    problems += "\\tramixproblem{" + std::to_string(figure.line) + "}{0}{" + message + "}\n";
  };
  int firstLine = figure.line + 1;
  if (!figure.file.empty()) {
    options.figure = figure.file;
    firstLine = figure.line;
    if (auto failure = ReadFigure(figure.file, bytes)) {
      problem(failure->message);
      bytes.clear();
    }
  }
  for (const auto &[key, value] : OptionItems(figure.options)) {
    if (key == "width" || key == "height") {
      if (tramix::IsTexLength(value))
        (key == "width" ? options.fitWidth : options.fitHeight) = value;
      else
        problem(key + " is not a TeX length such as 8cm or ?linewidth");
    } else if (key == "math labels") {
      options.mathLabels = true;
    } else if (key == "steps") {
      options.steps = true;
    } else if (key == "bw") {
      options.blackAndWhite = true;
    } else if (key == "macros") {
      options.macros = value;
      options.macrosGiven = true;
    } else if (key == "size") {
      if (ParseSize(value, options)) problem("size must be WIDTHxHEIGHT in pixels");
    } else if (key == "scale") {
      const std::optional<double> scale = NumberOf(value);
      if (scale && std::isfinite(*scale) && *scale > 0)
        options.scale = *scale;
      else
        problem("scale must be a positive number of pixels per unit");
    } else {
      problem("unknown option " + key);
    }
  }
  if (!figure.options.empty()) options.shaping = '[' + figure.options + ']';
  // Everything that makes the picture: the program, the options, the text
  // and the macros.
  Sha256 hash;
  hash.Add(TRAMIX_VERSION "\n");
  hash.Add(figure.options + '\n' + figure.file + '\n');
  hash.Add(bytes);
  // A changed macro file changes the figures that call it.
  std::string unread;
  if (std::optional<std::string> macros = ReadFile(options.macros, MaxFigureBytes, unread)) hash.Add(*macros);
  options.hash = hash.Hex().substr(0, 16);
  if (FirstLine(output).find(" hash " + options.hash + ':') != std::string::npos) return std::nullopt;
  options.output = output;
  FigureHandle handle = 0;
  char *printed = nullptr;
  std::size_t printedSize = 0;
  std::FILE *capture = open_memstream(&printed, &printedSize);
  if (!capture) return Failure{ExitFailure, "cannot draw figure: out of memory"};
  std::optional<Failure> failure;
  FigureLines lines;
  std::vector<tramix::PictureStep> steps;
  {
    tramix::LineDiagnostics diagnostics("", capture);
    failure = BuildFigure(options, bytes, handle, diagnostics, options.steps ? &lines : nullptr);
  }
  std::fclose(capture);
  problems += ProblemLines(std::string_view(printed, printedSize), firstLine);
  std::free(printed);
  if (!failure && options.steps) failure = FindSteps(options, lines, steps);
  if (!failure) failure = WritePicture(options, handle, std::move(steps));
  DESTROYFIG(&handle);
  if (failure || problems.empty()) return failure;
  // The problems go after the first line, which must stay the hash's.
  std::string reason;
  std::optional<std::string> tikz = ReadFile(output, MaxFigureBytes * 4, reason);
  if (!tikz) return Failure{ExitFailure, "cannot read " + Quoted(output)};
  const std::size_t firstEnd = tikz->find('\n');
  tikz->insert(firstEnd == std::string::npos ? 0 : firstEnd + 1, problems);
  if (auto failed = SaveWholeFile(output, *tikz)) return Failure{ExitFailure, "cannot write " + Quoted(output) + ": " + *failed};
  return std::nullopt;
}

// Every figure of the document as DOC-tramix-N.tex in the working directory,
// where pdflatex, run from there, looks for \jobname-tramix-N.tex.
int RenderDocument(const Options &options) {
  std::string document;
  if (auto failure = ReadFigure(options.document, document)) {
    Report(*failure);
    return failure->status;
  }
  const std::string base = Joined(CurrentDirectory(), CompleteBaseName(options.document) + "-tramix-");
  const std::vector<DocumentFigure> figures = DocumentFigures(document);
  int status = 0;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    Options one = options;
    one.figure = FileName(options.document) + " figure " + std::to_string(i + 1);
    // Each figure starts from the working directory the macro file may move.
    const std::string current = CurrentDirectory();
    if (auto failure = RenderDocumentFigure(one, figures[i], base + std::to_string(i + 1) + ".tex")) {
      Report(*failure);
      status = ExitFailure;
    }
    if (::chdir(current.c_str()) != 0) {
      Report(Failure{ExitFailure, "cannot go back to " + Quoted(current) + ": " + std::strerror(errno)});
      return ExitFailure;
    }
  }
  return status;
}

int Run(const std::vector<std::string> &arguments) {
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
  if (options.check) return CheckFigure(options);
  if (!options.document.empty()) return RenderDocument(options);
  if (!options.figures.empty()) return RenderFolder(options);
  options.threads = std::clamp(AvailableProcessors(), 1, MaxBands);
  if (auto failure = OverInput(options.output, Inputs(options)); failure || (failure = RenderFigure(options))) {
    Report(*failure);
    return failure->status;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  const int status = Run(std::vector<std::string>(argv + 1, argv + argc));
  // Qt's GUI, when a picture started it, ends before the program does.
  if (LoadedWriter()) LoadedWriter()->stop();
  return status;
}
