// The renderer's TikZ pictures in real LaTeX documents, through pdflatex: they
// always compile, fit the column they are asked to, and read like TikZ
// written by hand.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

// A shell word that keeps backslashes and spaces as they are.
std::string Quote(const std::string &word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class Latex : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tramix-latex-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
  }
  void TearDown() override {
    if (HasFailure())
      std::cerr << "files kept in " << dir << "\n";
    else
      fs::remove_all(dir);
  }

  // Runs a command in the test's folder; its exit status, with what it
  // printed in output.
  int Run(const std::string &command, std::string *output = nullptr) {
    const int status = std::system(("cd " + Quote(dir) + " && " + command + " >run.log 2>&1 </dev/null").c_str());
    if (output) *output = Read(dir / "run.log");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int Render(const std::string &figure, const std::string &out, const std::vector<std::string> &options) {
    std::string command = Quote(TRAMIX_RENDER) + " --quiet " + Quote(figure) + " -o " + Quote(out);
    for (const std::string &option : options) command += " " + Quote(option);
    return Run(command);
  }

  // Compiles an article whose body is given; false with the log when
  // pdflatex stops.
  bool Compile(const std::string &body, std::string &log, const std::string &preamble = "") {
    Write(dir / "doc.tex", "\\documentclass{article}\n\\usepackage{tikz}\n" + preamble + "\\begin{document}\n" + body +
                               "\\end{document}\n");
    const int status = Run(Quote(TRAMIX_PDFLATEX) + " -interaction=nonstopmode -halt-on-error doc.tex");
    log = Read(dir / "doc.log");
    return status == 0;
  }

  fs::path dir;
};

std::vector<fs::path> Examples() {
  std::vector<fs::path> figures;
  for (const auto &entry : fs::directory_iterator(TRAMIX_EXAMPLES))
    if (entry.path().extension() == ".fig") figures.push_back(entry.path());
  std::sort(figures.begin(), figures.end());
  return figures;
}

// Far objects are cut to the frame or left out, at every scale and fit, so
// that TeX never meets a length or number it cannot hold.
TEST_F(Latex, FarObjectsAlwaysCompile) {
  const char *distances[] = {"2500", "1e6", "-1e6"};
  const std::vector<std::vector<std::string>> optionSets = {
      {}, {"--scale", "0.01"}, {"--scale", "1e5"}, {"--width", "8cm"}, {"--scale", "0.3", "--width", "\\linewidth"}};
  std::string body;
  int n = 0;
  for (const char *far : distances) {
    Write(dir / "far.fig", std::string("A = POINT(") + far + ", " + far + ")\nB = POINT(0, 0)\nC = POINT(" + far +
                               ", 1)\nS = SEGMENT(A, B)\nK = CERCLE(A, B)\nL = CERCLE(B, A)\nD = DROITE(A, C)\n"
                               "MESURER(A, B)\nMESURER(A, B, C)\nP = POINT(3, 4)\n");
    for (const auto &options : optionSets) {
      const std::string out = "far" + std::to_string(++n) + ".tex";
      ASSERT_EQ(Render("far.fig", out, options), 0) << far;
      body += "\\input{" + out + "}\\par\n";
    }
    ASSERT_EQ(Render("far.fig", "alone.tex", {"--standalone", "--width", "5cm"}), 0);
    EXPECT_EQ(Run(Quote(TRAMIX_PDFLATEX) + " -interaction=nonstopmode -halt-on-error alone.tex"), 0) << far;
  }
  std::string log;
  EXPECT_TRUE(Compile(body, log)) << log;
}

// Every example fits a column of an article at 8cm, and at the column's
// width inside a height; the source names its points and draws through them.
TEST_F(Latex, ExamplesFitTheColumnAndNameTheirPoints) {
  std::string body;
  int n = 0;
  static const std::regex coordinate(R"(\\coordinate \(([^)]+)\) at (\([-0-9.]+,[-0-9.]+\));)");
  for (const fs::path &figure : Examples()) {
    for (const auto &options : std::vector<std::vector<std::string>>{
             {"--width", "8cm", "--math-labels"}, {"--width", "\\linewidth", "--height", "5cm"}}) {
      const std::string out = "ex" + std::to_string(++n) + ".tex";
      ASSERT_EQ(Render(figure.string(), out, options), 0) << figure;
      const std::string tikz = Read(dir / out);
      EXPECT_EQ(tikz.rfind("% tramix-render ", 0), 0u) << tikz;
      EXPECT_NE(tikz.find(figure.filename().string() + " --width"), std::string::npos) << "the input by its base name";
      // Where a point is, only its name is written.
      std::map<std::string, std::string> places;
      for (auto it = std::sregex_iterator(tikz.begin(), tikz.end(), coordinate); it != std::sregex_iterator(); ++it)
        places[(*it)[2]] = (*it)[1];
      EXPECT_FALSE(places.empty()) << figure;
      // Every point label (anchored at its south east corner) stands at its
      // point's coordinate, by name.
      static const std::regex label(R"(anchor=south east[^\n]*\] at \(([^)]*)\) \{)");
      int labels = 0;
      for (auto it = std::sregex_iterator(tikz.begin(), tikz.end(), label); it != std::sregex_iterator(); ++it, ++labels)
        EXPECT_FALSE(std::regex_match((*it)[1].str(), std::regex("-?[0-9.]+,-?[0-9.]+"))) << figure << ": " << it->str();
      EXPECT_GT(labels, 0) << figure;
      std::istringstream lines(tikz);
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("\\coordinate", 0) == 0 || line.rfind("\\path[use as bounding box", 0) == 0 ||
            line.rfind("\\fill", 0) == 0)
          continue;
        for (const auto &[place, name] : places)
          EXPECT_EQ(line.find(place), std::string::npos) << figure << ": " << name << " by its numbers in " << line;
      }
      body += "\\noindent\\input{" + out + "}\\par\n";
    }
  }
  std::string log;
  ASSERT_TRUE(Compile(body, log)) << log;
  EXPECT_EQ(log.find("Overfull \\hbox"), std::string::npos) << log;
  // The same picture without a width is far wider than the column.
  ASSERT_EQ(Render(Examples().front().string(), "wide.tex", {}), 0);
  ASSERT_TRUE(Compile("\\noindent\\input{wide.tex}\n", log)) << log;
  EXPECT_NE(log.find("Overfull \\hbox"), std::string::npos) << "the test would see an overflow";
}

// The same figure and options give the same bytes, run after run and in any
// locale; a random point comes from the fixed default sequence.
TEST_F(Latex, SameBytesEveryRun) {
  Write(dir / "random.fig", "A = POINT\nB = POINT(0.125, -3.75)\nK = CERCLE(B, A)\nMESURER(A, B)\n");
  ASSERT_EQ(Render("random.fig", "one.tex", {"--width", "6cm"}), 0);
  ASSERT_EQ(Run("LC_ALL=C.utf8 LC_NUMERIC=de_DE.UTF-8 LANG=de_DE.UTF-8 " + Quote(TRAMIX_RENDER) +
                " --quiet random.fig -o two.tex --width 6cm"),
            0);
  const std::string one = Read(dir / "one.tex");
  EXPECT_EQ(one, Read(dir / "two.tex"));
  EXPECT_NE(one.find("\\coordinate (B) at (0.1,-3.8);"), std::string::npos) << one;
}

// Each statement that adds something drawn is one slide of a beamer frame;
// the comments above it are its title.
TEST_F(Latex, StepsAreBeamerOverlays) {
  Write(dir / "steps.fig", "; the points\nA = POINT(0, 0)\nB = POINT(5, 0)\nD = DROITE(A, B)\nCACHER(D)\n"
                           "; a circle\n; about A\nK = CERCLE(A, B)\nNOPE(A)\nMESURER(A, B)\nCOULEURFOND = JAUNE\n");
  ASSERT_EQ(Render("steps.fig", "steps.tex", {"--steps", "--width", "6cm"}), 0);
  const std::string tikz = Read(dir / "steps.tex");
  for (const char *expected : {"% step 1: the points\n", "% step 2\n\\visible<2->{", "% step 3: a circle about A\n",
                               "% step 4\n\\visible<4->{", "{a circle about A};}"})
    EXPECT_NE(tikz.find(expected), std::string::npos) << expected << "\n" << tikz;
  EXPECT_EQ(tikz.find("step 5"), std::string::npos) << tikz;
  Write(dir / "slides.tex", "\\documentclass{beamer}\n\\usepackage{tikz}\n\\begin{document}\n"
                            "\\begin{frame}\n\\input{steps.tex}\n\\end{frame}\n\\end{document}\n");
  ASSERT_EQ(Run(Quote(TRAMIX_PDFLATEX) + " -interaction=nonstopmode -halt-on-error slides.tex"), 0) << Read(dir / "slides.log");
  std::string info;
  ASSERT_EQ(Run(Quote(TRAMIX_PDFINFO) + " slides.pdf", &info), 0) << info;
  EXPECT_NE(info.find("Pages:           4\n"), std::string::npos) << info;
  EXPECT_EQ(Render("steps.fig", "steps.svg", {"--steps"}), 2) << "steps are for TikZ";
  EXPECT_EQ(Render("steps.fig", "steps.tex", {"--steps", "--standalone"}), 2) << "steps are for beamer";
  std::string many;
  for (int k = 0; k < 301; ++k) many += "P" + std::to_string(k) + " = POINT(" + std::to_string(k % 40) + ", 0)\n";
  Write(dir / "many.fig", many);
  EXPECT_EQ(Render("many.fig", "many.tex", {"--steps"}), 1) << "a bounded amount of work";
}

// Three environments and a \\tramixfile, drawn beforehand by --latex or by the
// package itself under -shell-escape: the same figures, the same pages; a
// figure's problems are warnings naming it, its line and the document's.
TEST_F(Latex, FiguresInsideTheDocument) {
  fs::copy_file(fs::path(TRAMIX_EXAMPLES) / "triangle.fig", dir / "triangle.fig");
  const std::string document =
      "\\documentclass{article}\n\\usepackage{tramix}\n\\begin{document}\n"
      "\\begin{tramix}[width=5cm, math labels]\nA = POINT(-6, -4)\nB = POINT(7, -3)\nK = CERCLE(A, B)\n"
      "MILEU(A, B)\n\\end{tramix}\n"
      "% \\begin{tramix} a comment is no figure\n"
      "\\begin{tramix}[width=\\linewidth, height=4cm]\nO = POINT(0, 0)\nC = CERCLE(O, 5)\n\\end{tramix}\n"
      "\\tramixfile[width=6cm]{triangle.fig}\n"
      "\\begin{tramix}[size=300x200, scale=20, steps, width=4cm, bogus]\nP = POINT(1, 1)\n\\end{tramix}\n"
      "\\end{document}\n";
  Write(dir / "doc.tex", document);
  const std::string tex = "TEXINPUTS=" + Quote(TRAMIX_LATEX_DIR) + ": ";
  const std::string pdflatex = tex + Quote(TRAMIX_PDFLATEX) + " -interaction=nonstopmode -halt-on-error ";
  // Before any drawing the document still compiles, and says what to do.
  ASSERT_EQ(Run(pdflatex + "doc.tex"), 0) << Read(dir / "doc.log");
  EXPECT_NE(Read(dir / "doc.log").find("Figure 1 is not drawn yet"), std::string::npos);

  ASSERT_EQ(Run(Quote(TRAMIX_RENDER) + " --latex doc.tex"), 0);
  std::vector<std::string> drawn;
  for (int n = 1; n <= 4; ++n) drawn.push_back(Read(dir / ("doc-tramix-" + std::to_string(n) + ".tex")));
  EXPECT_FALSE(fs::exists(dir / "doc-tramix-5.tex"));
  EXPECT_NE(drawn[0].find("\\tramixproblem{8}{4}{erreur: MILEU : mot inconnu"), std::string::npos) << drawn[0];
  EXPECT_NE(drawn[2].find("\\coordinate (A) at"), std::string::npos) << "the file's figure";
  ASSERT_EQ(Run(pdflatex + "doc.tex"), 0) << Read(dir / "doc.log");
  const std::string log = Read(dir / "doc.log");
  EXPECT_NE(log.find("Figure 1, line 4 (line 8 of the document): erreur: MILE"), std::string::npos) << log;
  EXPECT_NE(log.find("Figure 4 (line 16 of the document): unknown opt"), std::string::npos) << log;
  ASSERT_EQ(Run(Quote(TRAMIX_PDFTOPPM) + " -r 30 doc.pdf before"), 0);

  // Unchanged figures are left alone; a changed one is drawn again.
  const auto stamp = fs::last_write_time(dir / "doc-tramix-2.tex");
  const auto kept = fs::last_write_time(dir / "doc-tramix-1.tex");
  Write(dir / "doc.tex", std::regex_replace(document, std::regex("C = CERCLE\\(O, 5\\)"), "C = CERCLE(O, 6)"));
  ASSERT_EQ(Run(Quote(TRAMIX_RENDER) + " --latex doc.tex"), 0);
  EXPECT_EQ(fs::last_write_time(dir / "doc-tramix-1.tex"), kept) << "not drawn again";
  EXPECT_NE(Read(dir / "doc-tramix-2.tex"), drawn[1]);
  Write(dir / "doc.tex", document);
  ASSERT_EQ(Run(Quote(TRAMIX_RENDER) + " --latex doc.tex"), 0);
  EXPECT_EQ(Read(dir / "doc-tramix-2.tex"), drawn[1]);
  EXPECT_NE(fs::last_write_time(dir / "doc-tramix-2.tex"), stamp);
  // A figure's macro file is part of it.
  Write(dir / "mine.mac", "MACRO DOUBLE(A)\nDEBUT\nRESULT = CERCLE(P1, 2)\nFIN\n");
  Write(dir / "macro.tex", "\\begin{tramix}[macros=mine.mac]\nA = POINT(0, 0)\nK = DOUBLE(A)\n\\end{tramix}\n");
  ASSERT_EQ(Run(Quote(TRAMIX_RENDER) + " --latex macro.tex"), 0);
  const std::string before = Read(dir / "macro-tramix-1.tex");
  EXPECT_NE(before.find("circle[radius=2]"), std::string::npos) << before;
  Write(dir / "mine.mac", "MACRO DOUBLE(A)\nDEBUT\nRESULT = CERCLE(P1, 3)\nFIN\n");
  ASSERT_EQ(Run(Quote(TRAMIX_RENDER) + " --latex macro.tex"), 0);
  EXPECT_NE(Read(dir / "macro-tramix-1.tex").find("circle[radius=3]"), std::string::npos);

  // The package draws them itself under -shell-escape.
  for (int n = 1; n <= 4; ++n) fs::remove(dir / ("doc-tramix-" + std::to_string(n) + ".tex"));
  const std::string path = "PATH=" + Quote(fs::path(TRAMIX_RENDER).parent_path().string()) + ":\"$PATH\" ";
  ASSERT_EQ(Run(path + pdflatex + "-shell-escape doc.tex"), 0) << Read(dir / "doc.log");
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(Read(dir / ("doc-tramix-" + std::to_string(n) + ".tex")), drawn[n - 1]) << n;
  ASSERT_EQ(Run(Quote(TRAMIX_PDFTOPPM) + " -r 30 doc.pdf after"), 0);
  EXPECT_EQ(Read(dir / "before-1.ppm"), Read(dir / "after-1.ppm")) << "the same page both ways";
}

TEST_F(Latex, RefusesWhatIsNotALength) {
  Write(dir / "a.fig", "A = POINT(1, 1)\n");
  for (const char *bad : {"8", "cm", "8 cm", "\\input{x}", "8cm}", "\\", "1.2.3cm", "-3cm"}) {
    std::string output;
    EXPECT_EQ(Run(Quote(TRAMIX_RENDER) + " a.fig -o a.tex --width " + Quote(bad), &output), 2) << bad;
    EXPECT_NE(output.find("bad --width"), std::string::npos) << output;
  }
  EXPECT_EQ(Run(Quote(TRAMIX_RENDER) + " a.fig -o a.svg --width 8cm"), 2) << "a TeX length is for TikZ only";
  for (const char *good : {"8cm", "3.5in", ".5\\linewidth", "\\textwidth", "100bp"})
    EXPECT_EQ(Render("a.fig", "a.tex", {"--height", good}), 0) << good;
}

}  // namespace
