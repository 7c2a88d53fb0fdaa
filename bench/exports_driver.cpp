// Calls every one of the 25 original exports of tramix.h over a fixed set of
// inputs, hostile ones included, and prints everything they return and draw,
// one line each, so that the output of two builds of the engine can be
// compared line by line. Only the C interface is used; the drawing surface is
// the interface's C++ one, which records every call it receives (with text
// measures of its own, so the output does not depend on any font).
//
// The program is linked to the shared library, which the loader finds on
// LD_LIBRARY_PATH before the build's own: one driver runs against any build.
//   bench/compare_exports.sh OLD_BUILD NEW_BUILD
// builds nothing, runs build-new/bench/tramix_exports_driver against both
// builds' engine/libtramix.so, and prints the difference (empty when the 25
// exports behave the same). An older build only needs its engine:
//   git archive OLD | tar -x -C /tmp/old
//   cmake -S /tmp/old -B /tmp/old-build -DTRAMIX_WITH_QT=OFF -DBUILD_TESTING=OFF
//   cmake --build /tmp/old-build --target tramix
//
// Usage: tramix_exports_driver [FOLDER]   (a scratch folder; default: a new one in /tmp)
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tramix.h"

namespace {

// A counted text, as the exports take one.
struct Counted {
  // Byte 0 holds the length and the text follows it, so the array is one byte longer than the
  // longest text. Zero-filling makes the bytes past the text the same in each run.
  unsigned char bytes[TRAMIX_MAX_LINE_BYTES + 1] = {};
  explicit Counted(const std::string &text) {
    // A longer text is cut at the limit, not refused, and an empty one becomes a single zero
    // count.
    const std::size_t n = text.size() < TRAMIX_MAX_LINE_BYTES ? text.size() : TRAMIX_MAX_LINE_BYTES;
    bytes[0] = static_cast<unsigned char>(n);
    std::memcpy(bytes + 1, text.data(), n);
  }
  // Points into the object itself. The temporaries passed below live until the end of the full
  // call expression, so the pointer holds for that call and no longer.
  const unsigned char *data() const { return bytes; }
};

// Bytes as printable text: ASCII as it is, everything else escaped.
std::string Shown(const char *data, std::size_t length) {
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    // Without the cast, a byte such as E9 could be negative as a char and would print as FFFFFFE9.
    const auto c = static_cast<unsigned char>(data[i]);
    // The backslash is escaped too, as \x5C, so that an escape in the output can't be mistaken for
    // the same characters in the data.
    if (c >= 32 && c < 127 && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

// Trusts the count in byte 0, not a terminator, so zero bytes inside the text are printed as \x00.
std::string ShownCounted(const unsigned char *counted) {
  return Shown(reinterpret_cast<const char *>(counted + 1), counted[0]);
}

// Prints each call as it arrives, indented under the line that announced it. Objects are numbered
// from 1 per Recorder in order of creation, so the numbers depend only on the order of the
// engine's calls.
class Recorder final : public TramixSurface {
 public:
  Object CreatePen(PenStyle style, int width, uint32_t colour) override {
    std::printf("  pen %d style %d width %d colour %06X\n", next_, style, width, colour);
    return next_++;
  }
  Object CreateSolidBrush(uint32_t colour) override {
    std::printf("  brush %d colour %06X\n", next_, colour);
    return next_++;
  }
  Object CreateFont(const char *faceName, int height) override {
    std::printf("  font %d '%s' height %d\n", next_, Shown(faceName, std::strlen(faceName)).c_str(), height);
    // Text is measured by the font created last, whichever one is selected.
    fontHeight_ = height;
    return next_++;
  }
  Object Select(Object object) override {
    std::printf("  select %d\n", object);
    // Always 0, not the object selected before; handles given out here start at 1, so 0 is none of
    // them.
    return 0;
  }
  void Delete(Object object) override { std::printf("  delete %d\n", object); }
  void Rectangle(int l, int t, int r, int b) override { std::printf("  rectangle %d %d %d %d\n", l, t, r, b); }
  void MoveTo(int x, int y) override { std::printf("  move %d %d\n", x, y); }
  void LineTo(int x, int y) override { std::printf("  line %d %d\n", x, y); }
  void Ellipse(int l, int t, int r, int b) override { std::printf("  ellipse %d %d %d %d\n", l, t, r, b); }
  void SetPixel(int x, int y, uint32_t colour) override { std::printf("  pixel %d %d %06X\n", x, y, colour); }
  void TextExtent(const char *text, int length, int *width, int *height) override {
    // A negative height counts by its size and zero falls back to 16. With height -12 the cell is
    // 12, and three characters measure 3 * (12 / 2 + 1) = 21 wide and 12 high.
    const int cell = fontHeight_ > 0 ? fontHeight_ : fontHeight_ < 0 ? -fontHeight_ : 16;
    *width = length * (cell / 2 + 1);
    *height = cell;
    std::printf("  extent '%s' %d %d\n", Shown(text, static_cast<std::size_t>(length)).c_str(), *width, *height);
  }
  void TextOut(int x, int y, const char *text, int length) override {
    std::printf("  text %d %d '%s'\n", x, y, Shown(text, static_cast<std::size_t>(length)).c_str());
  }
  void SetTextColour(uint32_t colour) override { std::printf("  text colour %06X\n", colour); }
  void SetTextBackground(uint32_t colour) override { std::printf("  text background %06X\n", colour); }
  void SetTransparentBackground() override { std::printf("  transparent\n"); }
  void SetTextAlign(TextAlign align) override { std::printf("  align %d\n", align); }

 private:
  Object next_ = 1;
  int fontHeight_ = 16;
};

// Set by main before the first call of Path, and "." once the program has moved into the folder.
std::string folder;

std::string Path(const char *name) { return folder + "/" + name; }

// A file that can't be opened is passed over without a word. Binary mode keeps line ends and zero
// bytes as given.
void WriteFile(const std::string &path, const std::string &bytes) {
  if (FILE *file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}

// A missing file is a result like any other and gets its own line.
void PrintFile(const std::string &path) {
  FILE *file = std::fopen(path.c_str(), "rb");
  if (!file) {
    std::printf("  (no file)\n");
    return;
  }
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  std::fclose(file);
  std::printf("  file of %zu bytes: '%s'\n", bytes.size(), Shown(bytes.data(), bytes.size()).c_str());
}

// Every value a figure gives back without drawing.
void Query(FigureHandle h, const std::vector<std::string> &names) {
  // Zeroed, so a call that writes nothing shows as an empty name.
  unsigned char text[256] = {};
  GETFONTNAME(h, text);
  // Seventeen significant digits tell any two different doubles apart, so even a change in the
  // last bit shows in the comparison.
  std::printf(" unit %.17g font size %d font '%s'\n", GETUNIT(h), GETFONTSIZE(h), ShownCounted(text).c_str());
  for (const std::string &name : names) {
    unsigned char info[TRAMIX_INFO_SIZE];
    // The fill makes bytes the engine leaves alone show up as EE, and keeps them from varying
    // between runs.
    std::memset(info, 0xEE, sizeof info);
    const bool found = GETINFO(h, Counted(name).data(), info);
    std::printf(" info '%s' %d:", Shown(name.data(), name.size()).c_str(), found);
    for (const unsigned char b : info) std::printf(" %02X", b);
    std::printf("\n");
  }
}

void Draw(FigureHandle h, const char *what) {
  std::printf(" draw %s\n", what);
  Recorder surface;
  DRAWFIG(h, &surface);
}

// What the engine draws while selecting is printed between the two lines below; the name starts
// empty in case none is written.
void Select(FigureHandle h, int x, int y) {
  Recorder surface;
  unsigned char name[256] = {};
  std::printf(" select at %d %d\n", x, y);
  SELECTIONPOINT(h, static_cast<int16_t>(x), static_cast<int16_t>(y), &surface, name);
  std::printf(" selected '%s'\n", ShownCounted(name).c_str());
}

// Shows the whole line, although the engine receives it as cut by Counted.
void Execute(FigureHandle h, const std::string &line) {
  std::printf(" exec '%s' %d\n", Shown(line.data(), line.size()).c_str(), EXECSTR(h, Counted(line).data()));
}

// BOUCLE calls itself, so the statement that uses it exercises a recursion with no end of its own.
const char *const Macros =
    "MACRO DIAMETRE(A,B)\r\nDEBUT\r\nAUX1 = MILIEU(P1, P2)\r\nRESULT = CERCLE(AUX1, P1)\r\nFIN\r\n"
    "MACRO MPOINTS(A)\r\nDEBUT\r\nAUX1 = POINT(1, 2)\r\nAUX2 = POINT(-3, 0.5)\r\nRESULT = DROITE(AUX1, AUX2)\r\n"
    "AUX3 = SEGMENT(AUX2, AUX1)\r\nTAUX = MILIEU(AUX1, AUX2)\r\nFIN\r\n"
    "MACRO BOUCLE(A)\r\nDEBUT\r\nRESULT = BOUCLE(P1)\r\nFIN\r\n";

// Every statement kind, commands and colours, and lines no figure should hold.
const std::vector<std::string> &Statements() {
  // The order matters, since later lines use the names of earlier ones: X needs T, and T needs A.
  // The line for NU gives its length, 19, because a plain C string would end at the zero byte
  // after 11 characters.
  static const std::vector<std::string> lines = {
      "COULEURFOND = JAUNE", "COULEURDESSIN = BLEU", "COULEURTEXTE = ROUGE", "COULEURCHOISI = VERT",
      "COULEURMOBILE = MAGENTA",
      "A = POINT(-6 , -4)", "B = POINT(7 , -3)", "C = POINT(-1 , 6)", "R = POINT",
      "POLYGONE(A, B, C)", "AB = SEGMENT(A, B)", "BC = SEGMENT(B, C)", "IC = MILIEU(A, B)", "IA = MILIEU(BC)",
      "DC = PERPENDICULAIRE(AB, IC)", "DA = PERPENDICULAIRE(BC, IA)", "O = INTERSECTION(DC, DA)",
      "K = CERCLE(O, A)", "K2 = CERCLE(A, 2.5)", "K3 = CERCLE(B, AB)", "MESURER(A, C, B)", "MESURER(A, B)",
      "D = DROITE(A, B)", "H = DEMIDROITE(C, A)", "P = PARALLELE(D, C)", "S1 = SYMETRIQUE(A, O)",
      "S2 = SYMETRIQUE(C, D)", "RO = ROTATION(A, O, 30)", "TR = TRANSLATION(C, A, B)",
      "HO = HOMOTHETIE(B, O, 0.5)", "PR = PROJECTION(C, D)", "M = POINTSUR(D, T=0.25)", "N = POINTSUR(K, A=30)",
      "I1 = INTERSECTION(D, K, 1)", "I2 = INTERSECTION(K, K2, 2)", "Q = DIAMETRE(A, B)", "T = MPOINTS(A)",
      "X = PARALLELE(T, A)", "CACHER(AB, DC)", "CHOISIR(K)", "FIXER(C)", "TRACE(M)", "POINTILLE(D)", "EPAIS(K2)",
      "MIXTE(H)", "sym\xE9trique(A, O)", "ABCDEFGHIJ = POINT(1 , 1)", "' a comment", "; another", "",
      "MILEU(A, B)", "Z = BOUCLE(A)", "Z = POINT(1e308 , -1e308)", "Z2 = POINT(1e999 , 0)", "W = CERCLE(A, -1)",
      "= = =", "((((((((", "A = POINT(1 , 2", std::string("NU = POINT(\0 1 , 2)", 19),
      std::string(300, 'x'), "\x80\x81\xFF = POINT(0 , 0)", "V = INTERSECTION(D, P)"};
  return lines;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1) {
    folder = argv[1];
  } else {
    char scratch[] = "/tmp/tramix-exports-XXXXXX";
    if (!::mkdtemp(scratch)) return 1;
    folder = scratch;
  }
  ::mkdir(folder.c_str(), 0700);
  // Written before the change of directory, while a relative folder argument still resolves from
  // where the program started.
  WriteFile(Path("tramix.mac"), Macros);
  // Relative names in what is printed, whatever the folder.
  if (::chdir(folder.c_str()) != 0) return 1;
  // A relative name kept here would be applied twice: "out" would now mean out/out.
  folder = ".";

  std::printf("invalid handles\n");
  // Most of these calls return nothing, so the test is that they come back and leave no trace in
  // the output that follows.
  for (const FigureHandle h : {FigureHandle{0}, FigureHandle{51}, FigureHandle{-1}}) {
    unsigned char text[256] = {};
    std::printf(" handle %d exec %d unit %.17g save %d\n", h, EXECSTR(h, Counted("A = POINT(1 , 2)").data()),
                GETUNIT(h), SAUVERFIG(h, Counted("never.fig").data()));
    SETDIM(h, 10, 10);
    ECHELLE(h, 3);
    CHARGEFICHIER(h, Counted("never.fig").data());
    RESETFIG(h);
    SETMACROPATH(h, Counted("x").data());
    SETPENWIDTH(h, 3);
    MODECOULEUR(h);
    MODENOIRETBLANC(h);
    LIEUPOINTS(h);
    LIEUCROIX(h);
    SETFONTSIZE(h, 9);
    SETFONTNAME(h, Counted("Courier").data());
    MOVESELECT(h, 1, 1);
    DESELECTIONPOINT(h, nullptr);
    Select(h, 0, 0);
    Draw(h, "invalid");
    Query(h, {"A"});
    GETFONTNAME(h, text);
    // DESTROYFIG takes a pointer and may change the handle, so it gets a copy whose value is
    // printed afterwards.
    int16_t variable = h;
    DESTROYFIG(&variable);
    std::printf(" destroyed to %d\n", variable);
  }
  // Shows whether a save with an invalid handle left a file behind.
  PrintFile("never.fig");

  std::printf("fifty figures\n");
  std::vector<FigureHandle> handles;
  // One more than fifty, so the last number printed shows what a request past that count gets.
  for (int i = 0; i < 51; ++i) handles.push_back(CREATEFIG(100, 80));
  for (const FigureHandle h : handles) std::printf(" %d", h);
  std::printf("\n");
  int16_t third = 3;
  DESTROYFIG(&third);
  // The second number shows which handle a new figure gets once 3 is free.
  std::printf(" after destroying 3: %d then %d\n", third, CREATEFIG(1, 1));
  for (FigureHandle &h : handles) DESTROYFIG(&h);
  // Handle 3 is destroyed once more after the loop, to exercise a repeated destroy.
  int16_t again = 3;
  DESTROYFIG(&again);

  std::printf("the figure\n");
  // The sections below share this figure and build on each other's state, so moving one changes
  // the output of those after it.
  FigureHandle h = CREATEFIG(400, 300);
  std::printf(" handle %d\n", h);
  // Must come before the statements, some of which call macros from this file.
  SETMACROPATH(h, Counted(Path("tramix.mac")).data());
  Query(h, {});
  for (const std::string &line : Statements()) Execute(h, line);
  // Besides ordinary names: the first eight letters of a longer one, a lower-case a, an empty
  // name, and A followed by a zero byte.
  const std::vector<std::string> names = {"A", "B", "C", "R", "K", "D", "O", "M", "N", "Q", "T", "X", "ABCDEFGH",
                                          "ABCDEFGHIJ", "a", "", std::string("A\0", 2), "Z", "NU", "V", "I1"};
  Query(h, names);
  Draw(h, "colour");
  // Asked again because drawing recomputes the figure, so the answers may differ from those before
  // it.
  Query(h, names);

  std::printf("dragging\n");
  // The pixel of A at 10 pixels per unit: 200 - 6 * 10 = 140 and 150 + 4 * 10 = 190, with y
  // growing downwards on the screen.
  Select(h, 140, 190);
  MOVESELECT(h, 150, 170);
  Draw(h, "moved");
  // The extremes of the coordinate type, to take the held point far outside the window.
  MOVESELECT(h, INT16_MAX, INT16_MIN);
  Draw(h, "moved far");
  DESELECTIONPOINT(h, nullptr);
  Select(h, 190, 90);  // C, pinned
  Select(h, 0, 0);
  {
    Recorder surface;
    // Printed before the call, so that the surface calls it causes stand below it.
    std::printf(" deselect\n");
    DESELECTIONPOINT(h, &surface);
  }
  // A was the point aimed at and C is the pinned one; M sits on D, which runs through A and B, so
  // it shows what a move of A carries along.
  Query(h, {"A", "C", "M"});

  std::printf("settings\n");
  for (const double scale : {25.0, 0.001, 0.0, -4.0, 1e300, std::nan("")}) {
    ECHELLE(h, scale);
    std::printf(" scale %.17g\n", scale);
    Query(h, {"A"});
    Draw(h, "scaled");
  }
  // Leaves the extreme scales behind, so that the sizes below are drawn at an ordinary one.
  ECHELLE(h, 10);
  // The last size, 640 x 480, stays in force for the rest of the run.
  for (const auto &size : {std::pair{0, 0}, std::pair{-5, 7}, std::pair{INT16_MAX, INT16_MAX}, std::pair{640, 480}}) {
    SETDIM(h, static_cast<int16_t>(size.first), static_cast<int16_t>(size.second));
    Draw(h, ("size " + std::to_string(size.first) + "x" + std::to_string(size.second)).c_str());
  }
  MODENOIRETBLANC(h);
  LIEUCROIX(h);
  SETPENWIDTH(h, -1);
  SETFONTSIZE(h, -1);
  SETFONTNAME(h, Counted(std::string(45, 'F') + "\xE9").data());
  Query(h, {});
  Draw(h, "black and white, crosses, pen -1, font -1");
  SETPENWIDTH(h, INT16_MAX);
  SETFONTSIZE(h, INT16_MAX);
  // The length of 6 carries the name past its zero byte.
  SETFONTNAME(h, Counted(std::string("Ar\0ial", 6)).data());
  Query(h, {});
  Draw(h, "pen and font at their widest");
  // Colour, pen and font size return to ordinary values before saving; the font name set above
  // stays.
  MODECOULEUR(h);
  LIEUPOINTS(h);
  SETPENWIDTH(h, 1);
  SETFONTSIZE(h, 16);
  // Q2 calls a macro while the path names a file that doesn't exist; the real path is put back
  // before the figure is loaded again.
  SETMACROPATH(h, Counted(std::string(100, 'm')).data());
  Execute(h, "Q2 = DIAMETRE(A, B)");
  SETMACROPATH(h, Counted(Path("tramix.mac")).data());

  std::printf("saving and loading\n");
  std::printf(" save %d\n", SAUVERFIG(h, Counted(Path("saved.fig")).data()));
  PrintFile(Path("saved.fig"));
  std::printf(" save into a missing folder %d\n", SAUVERFIG(h, Counted(Path("no/such.fig")).data()));
  // The folder is "." here, so the target is an existing directory.
  std::printf(" save onto a folder %d\n", SAUVERFIG(h, Counted(folder).data()));
  // Loaded into the figure that wrote it, with the same names asked before and after drawing.
  CHARGEFICHIER(h, Counted(Path("saved.fig")).data());
  Query(h, names);
  Draw(h, "loaded");
  Query(h, names);
  // Mixes line ends, a zero byte and a 1A byte. The literal is split after \x1A because the C that
  // follows is a hex digit and would join the escape.
  static const char odd[] = "A = POINT(1 , 2)\r\n\x82 = POINT(2 , 3)\n\rB\0 = POINT(0 , 0)\r\n\x1A" "C = POINT(5 , 5)\r\n";
  // The explicit size keeps what follows the zero byte and drops only the literal's own
  // terminator.
  WriteFile(Path("odd.fig"), std::string(odd, sizeof odd - 1));
  CHARGEFICHIER(h, Counted(Path("odd.fig")).data());
  // The file spells one name with byte 82, e acute in DOS code page 437, and the query uses E9,
  // the same letter in Windows-1252, so the answer shows whether loading converts it.
  Query(h, {"A", "\xE9", "B", "C"});
  CHARGEFICHIER(h, Counted(Path("missing.fig")).data());
  // Shows what a failed load leaves of the figure that was there.
  Query(h, {"A"});
  Draw(h, "after a missing file");
  RESETFIG(h);
  Draw(h, "reset");
  DESTROYFIG(&h);
  std::printf(" destroyed to %d\n", h);
  WEP();
  // Output that lacks this line comes from a run that stopped early.
  std::printf("end\n");
  return 0;
}
