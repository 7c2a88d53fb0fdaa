#include "lang/writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sched.h>
#ifndef __EMSCRIPTEN__
#include <sys/mount.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "testing/support.h"
#include "objects/lines.h"
#include "objects/points.h"
#include "tramix.hpp"

namespace tramix {
namespace {

using testing::ReadBytes;
using testing::TTempDir;
using testing::Bytes;
using testing::TFileSizeCap;
using testing::WriteBytes;

// The text of a figure with nothing in it and its colours untouched. Expected texts put the object
// lines after it, since the colour lines come first.
const std::string ColourLines =
    "COULEURFOND = BLANC\r\nCOULEURDESSIN = NOIR\r\nCOULEURCHOISI = ROUGE\r\nCOULEURMOBILE = VERT\r\n";

// Owns one figure handle for the length of a scope, so a test that ends early still gives the
// figure back.
class Figure {
 public:
  Figure() : handle_(CREATEFIG(400, 300)) {}
  ~Figure() { DESTROYFIG(&handle_); }
  // A copy would hold the same handle and destroy the figure twice.
  Figure(const Figure &) = delete;
  Figure &operator=(const Figure &) = delete;

  FigureHandle Handle() const { return handle_; }
  // Results of the statements are not checked here; a refused line shows only in what the test
  // looks at afterwards.
  void Run(std::initializer_list<std::string_view> lines) const {
    for (std::string_view line : lines) Exec(handle_, line);
  }
  TConstruction &Construction() const { return *FigureOf(handle_)->Construction; }
  const TGeoObject *Find(std::string_view name) const {
    return Construction().FindByName(name, MaskAnyButMeasures);
  }

 private:
  int16_t handle_;
};

class WriterTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on a made
  // directory and a nonzero handle.
  void SetUp() override {
    ASSERT_TRUE(dir_.Made());
    ASSERT_NE(figure_.Handle(), 0);
  }
  // Writes to the same out.fig at each call, so a second call in a test also replaces a file. The
  // check is an EXPECT because the fatal ASSERT macros need a function that returns void.
  std::string Saved(const Figure &figure) {
    EXPECT_TRUE(SaveFigure(figure.Handle(), dir_.Path("out.fig")));
    return ReadBytes(dir_.Path("out.fig"));
  }
  // The order of a directory listing is unspecified, so callers compare a list of one name, a
  // count, or one entry at a time.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir_.Root()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  TTempDir dir_;
  Figure figure_;
};

TEST_F(WriterTest, EmptyConstructionWritesTheColourLines) {
  EXPECT_EQ(Saved(figure_), ColourLines);
  // The default text colour, set or not, adds no line.
  figure_.Run({"COULEURTEXTE = BLEU"});
  EXPECT_EQ(Saved(figure_), ColourLines);
}

// POINTILLE is given a segment, a half-line and a circle, yet just the segment gets a style line.
// The parallel gets one as a line does. A style line directly follows the object it styles, and
// the blanks before the comma and the bracket are part of the expected text.
TEST_F(WriterTest, StyleLineFollowsLinesAndSegmentsOnly) {
  figure_.Run({"A = POINT(0, 0)", "B = POINT(1, 0)", "S = SEGMENT(A,B)", "R = DEMIDROITE(A,B)",
               "D = DROITE(A,B)", "C = CERCLE(A,B)", "P = PARALLELE(D,B)", "POINTILLE(S, R, C)", "EPAIS(D)",
               "MIXTE(P)"});
  EXPECT_EQ(Saved(figure_), ColourLines +
                                "A = POINT(0 , 0)\r\nB = POINT(1 , 0)\r\n"
                                "S = SEGMENT(A,B)\r\nPOINTILLE (S)\r\n"
                                "R = DEMIDROITE(A,B)\r\n"
                                "D = DROITE(A,B)\r\nEPAIS (D)\r\n"
                                "C = CERCLE(A,B)\r\n"
                                "P = PARALLELE(D,B)\r\nMIXTE (P)\r\n");
}

// One point for TextOf: its name, which may be empty, and whether it is chosen or hidden.
struct TMark {
  const char *name;
  bool chosen;
  bool hidden;
};

std::string TextOf(std::initializer_list<TMark> marks) {
  TConstruction construction;
  for (const TMark &mark : marks) {
    TGeoObject *o = construction.Append(std::make_unique<TCoordPoint>(mark.name, 1, 2));
    if (mark.chosen) SetChosen(o);
    if (mark.hidden) Hide(o);
  }
  return ConstructionText(construction, 10);
}

TEST(ConstructionText, ChosenAndHiddenCollections) {
  // An unnamed object leaves an empty slot after a comma but never opens a list.
  EXPECT_TRUE(TextOf({{"", true, false},
                      {"A", true, true},
                      {"", true, true},
                      {"B", true, false},
                      {"", false, true}})
                  .ends_with("POINT(1 , 2)\r\nCHOISIR(A,,B)\r\nCACHER(A,,)\r\n"));
  // With just an unnamed object marked there is no name to open a list, so the text ends at the
  // last point with neither a CHOISIR nor a CACHER line.
  EXPECT_TRUE(TextOf({{"", true, true}, {"A", false, false}}).ends_with("A = POINT(1 , 2)\r\n"));
}

// A collection longer than a line goes on as many lines as it needs, each
// whole, so that every hidden or chosen object is hidden or chosen again.
TEST(ConstructionText, CollectionsTakeAsManyLinesAsTheyNeed) {
  TConstruction construction;
  std::string names;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "PNT" + std::to_string(10000 + i);
    TGeoObject *o = construction.Append(std::make_unique<TCoordPoint>(name, 0, 0));
    SetChosen(o);
    Hide(o);
    names += (i ? "," : "") + name;
  }
  construction.Append(std::make_unique<TCoordPoint>("", 0, 0))->Flags &= ~FlagVisible;
  const std::string text = ConstructionText(construction, 10);
  const std::string first27 = names.substr(0, 27 * 9 - 1), rest = names.substr(27 * 9);
  EXPECT_TRUE(text.ends_with("\r\nCHOISIR(" + first27 + ")\r\nCHOISIR(" + rest + ")\r\nCACHER(" + first27 +
                             ")\r\nCACHER(" + rest + ",)\r\n"))
      << text.substr(text.size() - 600);

  TConstruction fits;
  for (int i = 0; i < 27; ++i)
    SetChosen(fits.Append(std::make_unique<TCoordPoint>("PNT" + std::to_string(10000 + i), 0, 0)));
  const std::string fitting = ConstructionText(fits, 10);
  const std::size_t start = fitting.rfind("CHOISIR(");
  EXPECT_EQ(fitting.substr(fitting.size() - 3), ")\r\n");
  EXPECT_EQ(fitting.size() - start, 8 + 27 * 9 - 1 + 1 + 2);
}

// The names stand for a missing directory, nothing, a directory, a name with a NUL inside and a
// name ending in a slash. The NUL is kept because the string is built with its length; a writer
// that stopped at it would overwrite the file a, which the check of its old bytes would show.
TEST_F(WriterTest, RejectedNamesWriteNothing) {
  WriteBytes(dir_.Path("a"), "old");
  std::filesystem::create_directory(dir_.Path("sub"));
  for (const std::string &name : {dir_.Path("missing/x.fig"), std::string(), dir_.Path("sub"),
                                  dir_.Path("a") + std::string("\0b", 2), dir_.Path("sub/")})
    EXPECT_FALSE(SaveFigure(figure_.Handle(), name)) << name;
  EXPECT_EQ(ReadBytes(dir_.Path("a")), "old");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path("sub")));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path("sub")));
  // Just a and sub remain, so a refused save leaves no extra file behind.
  EXPECT_EQ(Entries().size(), 2u);
}

// The save must fail partway without touching the old bytes or leaving a second file. The inner
// block ends the cap before the last check, where saving has to work again and give the longer
// text.
TEST_F(WriterTest, FailedWriteKeepsThePreviousFile) {
  const std::string before = Saved(figure_);
  figure_.Run({"A = POINT(1, 2)", "B = POINT(3, 4)"});
  {
    TFileSizeCap cap(10);
    EXPECT_FALSE(SaveFigure(figure_.Handle(), dir_.Path("out.fig")));
  }
  EXPECT_EQ(ReadBytes(dir_.Path("out.fig")), before);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.fig"});
  EXPECT_NE(Saved(figure_), before);
}

// Saving replaces what a name stands for as a user would expect of an editor:
// through links, with the file's permissions, and never a file the caller
// could not write or something that is no file.
TEST_F(WriterTest, ReplacesTheFileANameStandsFor) {
  figure_.Run({"A = POINT(1, 2)"});
  // The reference bytes for the checks below; this also leaves an out.fig in the directory.
  const std::string text = Saved(figure_);
  namespace fs = std::filesystem;

  WriteBytes(dir_.Path("linked.fig"), "old");
  fs::create_directory(dir_.Path("links"));
  // The target is relative to the directory of the link, so ../linked.fig means the file beside
  // links. Saving to absolute.fig goes through two links, and both must still be links afterwards.
  fs::create_symlink("../linked.fig", dir_.Path("links/relative.fig"));
  fs::create_symlink(dir_.Path("links/relative.fig"), dir_.Path("absolute.fig"));
  EXPECT_TRUE(SaveFigure(figure_.Handle(), dir_.Path("absolute.fig")));
  EXPECT_EQ(ReadBytes(dir_.Path("linked.fig")), text);
  EXPECT_TRUE(fs::is_symlink(dir_.Path("absolute.fig")));
  EXPECT_TRUE(fs::is_symlink(dir_.Path("links/relative.fig")));
  fs::create_symlink("made.fig", dir_.Path("dangling.fig"));
  EXPECT_TRUE(SaveFigure(figure_.Handle(), dir_.Path("dangling.fig")));
  EXPECT_EQ(ReadBytes(dir_.Path("made.fig")), text) << "a link to nothing yet makes its file";
  // A link to itself never reaches a file, so following links has to end in a refusal.
  fs::create_symlink("loop.fig", dir_.Path("loop.fig"));
  EXPECT_FALSE(SaveFigure(figure_.Handle(), dir_.Path("loop.fig")));

  // Mode 0600 is narrower than what a new file gets under the common umask 022, so a replacement
  // that did not carry the permissions over would show.
  WriteBytes(dir_.Path("private.fig"), "old");
  ASSERT_EQ(::chmod(dir_.Path("private.fig").c_str(), 0600), 0);
  EXPECT_TRUE(SaveFigure(figure_.Handle(), dir_.Path("private.fig")));
  struct stat info {};
  ASSERT_EQ(::stat(dir_.Path("private.fig").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  // Opening a pipe for writing normally waits until somebody reads it. The save must refuse it
  // without waiting, and the pipe must still be there.
  ASSERT_EQ(::mkfifo(dir_.Path("pipe").c_str(), 0600), 0);
  EXPECT_FALSE(SaveFigure(figure_.Handle(), dir_.Path("pipe")));
  EXPECT_TRUE(fs::is_fifo(dir_.Path("pipe")));

  // A name of 250 bytes, given relative to the working directory, as a
  // counted text holds at most 255 bytes.
  const std::string longName = std::string(246, 'n') + ".fig";
  // The working directory belongs to the whole process, so it is put back before the paths below
  // and the later tests use it.
  const fs::path previous = fs::current_path();
  fs::current_path(dir_.Root());
  EXPECT_TRUE(SaveFigure(figure_.Handle(), longName));
  EXPECT_TRUE(SaveFigure(figure_.Handle(), longName)) << "replacing it too";
  fs::current_path(previous);
  EXPECT_EQ(ReadBytes(dir_.Path(longName)), text);
  for (const std::string &entry : Entries()) EXPECT_EQ(entry.find("tramix-"), std::string::npos) << entry;
}

// A write-protected file stays as it is for a caller who could not write it;
// run as such a caller in a child process when the tests run as root.
TEST_F(WriterTest, RefusesAFileTheCallerCouldNotWrite) {
  const std::string path = dir_.Path("protected.fig");
  WriteBytes(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Root may write whatever the permission bits say, so the 0444 mode can be tested directly just
  // for another user.
  if (::geteuid() != 0) {
    EXPECT_FALSE(SaveFigure(figure_.Handle(), path));
  } else {
    // The child's user is made owner of the file and the directory is opened to everybody.
    // Replacing the file by way of the directory would then succeed, which leaves the file's
    // missing write permission as the reason to refuse.
    constexpr uid_t Nobody = 65534;
    ASSERT_EQ(::chown(path.c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(::chmod(dir_.Root().c_str(), 0777), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group is changed first, as a process that has given up root can no longer change it. The
    // child leaves through _exit, so it does not run the fixture's cleanup on the directory it
    // shares with the parent. Status 0 means refused, 1 saved and 2 that the user could not be
    // changed.
    if (child == 0) {
      if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) ::_exit(2);
      ::_exit(SaveFigure(figure_.Handle(), path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"protected.fig"});
}

// The WebAssembly build runs on a file system with nothing to mount.
#ifndef __EMSCRIPTEN__
// A full file system fails the save and keeps the old file whole, for a
// figure smaller than a page as for one far larger: a small tmpfs, filled,
// mounted by a child process (as root, or in a user namespace of its own).
TEST(FullDisk, SavingFailsAndKeepsTheOldFile) {
  TTempDir dir;
  ASSERT_TRUE(dir.Made());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string root = dir.Root().string();
    // Mounting directly needs privileges; without them the child tries again in new user and mount
    // namespaces. Status 77 tells the parent that neither way worked, which becomes a skip instead
    // of a failure.
    if (::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=64k") != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
          ::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=64k") != 0)
        ::_exit(77);
    }
    // Failed checks in the child would not reach the parent's test result, so they are counted
    // here and reported through the exit status.
    int failures = 0;
    const std::string path = root + "/page.fig";
    // The old file is written before the disk is filled, while there is still room for it.
    const std::string old(54, 'x');
    WriteBytes(path, old);
    {
      // Writes blocks of 1024 bytes until the stream fails, so the 64k are used up. The block
      // closes the file before the saves start.
      std::ofstream filler(root + "/filler", std::ios::binary);
      const std::string block(1024, '\0');
      while (filler.write(block.data(), block.size())) {
      }
    }
    // One point gives a text of little more than a hundred bytes, which can sit in a buffer so
    // that the error appears as late as the flush. With 2000 points the text passes 38000 bytes
    // and meets the full disk while being written.
    for (int points : {1, 2000}) {
      Figure figure;
      for (int i = 0; i < points; ++i) figure.Run({"P" + std::to_string(i) + " = POINT(1, 2)"});
      if (SaveFigure(figure.Handle(), path)) ++failures;
      if (ReadBytes(path) != old) ++failures;
      for (const auto &entry : std::filesystem::directory_iterator(root))
        if (entry.path().filename() != "page.fig" && entry.path().filename() != "filler") ++failures;
    }
    ::umount2(root.c_str(), MNT_DETACH);
    ::_exit(failures == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs could be mounted here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

TEST_F(WriterTest, ReadsBackTheSameConstruction) {
  figure_.Run({"COULEURFOND = JAUNE", "COULEURCHOISI = BLEUCLAIR", "COULEURTEXTE = ROUGE",
               "A = POINT(1.234, -5.678)", "B = POINT(3, 4)", "C = POINT(-2, 1)", "S = SEGMENT(A,B)",
               "R = DEMIDROITE(B,C)", "D = DROITE(A,C)", "I = MILIEU(A,B)", "K = CERCLE(I,A)",
               "M = POINTSUR(S, T=0.25)", "H = HOMOTHETIE(C,A,0.3333333)", "T = ROTATION(B,A,30)",
               "MESURER(A,B)", "SEGMENT(B,C)", "P\xC9 = POINT(2, 2)", "POINTILLE(S)", "EPAIS(D)", "MIXTE(R)",
               "CHOISIR(I, A)", "CACHER(C, K)", "FIXER(B)", "TRACE(I)"});
  const std::string first = Saved(figure_);
  for (const char *line : {"COULEURFOND = JAUNE\r\n", "COULEURCHOISI = BLEUCLAIR\r\n",
                           "A = POINT(1.234 , -5.678)\r\n", "S = SEGMENT(A,B)\r\nPOINTILLE (S)\r\n",
                           "H = HOMOTHETIE(C,A,0.3333333)\r\n", "\r\nSEGMENT(B,C)\r\n",
                           "P\x90 = POINT(2 , 2)\r\n", "CHOISIR(A,I)\r\nCACHER(C,K)\r\nFIXER(B)\r\nTRACE(I)\r\n",
                           "COULEURMOBILE = VERT\r\nCOULEURTEXTE = ROUGE\r\nA = "})
    EXPECT_NE(first.find(line), std::string::npos) << line;

  Figure fresh;
  fresh.Run({"COULEURTEXTE = VERT"});
  LoadFile(fresh.Handle(), dir_.Path("out.fig"));
  EXPECT_EQ(Saved(fresh), first);
  const TConstruction &c = fresh.Construction();
  EXPECT_EQ(c.Objects().size(), figure_.Construction().Objects().size());
  EXPECT_EQ(c.BackgroundColour, 14);
  EXPECT_EQ(c.TextColour, 4);
  ASSERT_NE(fresh.Find("P\xC9"), nullptr);
  ASSERT_NE(fresh.Find("B"), nullptr);
  EXPECT_FALSE(IsMovable(fresh.Find("B")));
  EXPECT_TRUE(fresh.Find("I")->Flags & FlagTraced);
}

// Pins and traces are written after the hidden objects, on as many lines as
// their names need, and only the points that carry them: FIXER on a point
// that never moved changes nothing, so it is not written either.
TEST_F(WriterTest, PinnedAndTracedPointsComeBack) {
  figure_.Run({"A = POINT(1, 1)", "B = POINT(2, 1)", "S = SEGMENT(A, B)", "M = POINTSUR(S, T=0.5)",
               "I = MILIEU(A, B)", "FIXER(M, I, S)", "TRACE(I, B)", "CACHER(S)"});
  for (int i = 0; i < 40; ++i) {
    const std::string name = "PINNED" + std::to_string(10 + i);
    Exec(figure_.Handle(), name + " = POINT(0, 0)");
    Exec(figure_.Handle(), "FIXER(" + name + ")");
  }
  const std::string first = Saved(figure_);
  EXPECT_NE(first.find("\r\nCACHER(S)\r\nFIXER(M,PINNED10,"), std::string::npos) << first;
  EXPECT_NE(first.find(",PINNED49)\r\nTRACE(B,I)\r\n"), std::string::npos) << first;
  EXPECT_EQ(first.find("FIXER(I"), std::string::npos);
  EXPECT_EQ(first.find(",I,"), std::string::npos);
  std::size_t fixerLines = 0;
  for (std::size_t at = first.find("FIXER("); at != std::string::npos; at = first.find("FIXER(", at + 1)) {
    ++fixerLines;
    EXPECT_LE(first.find("\r\n", at) - at, MaxLineBytes);
  }
  EXPECT_EQ(fixerLines, 2u);

  Figure fresh;
  LoadFile(fresh.Handle(), dir_.Path("out.fig"));
  EXPECT_EQ(Saved(fresh), first);
  const auto &before = figure_.Construction().Objects();
  const auto &after = fresh.Construction().Objects();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(after[i]->Flags, before[i]->Flags) << before[i]->Name.View();
}

// The free point a figure of these lines holds at the centre of a 400 x 300
// area, dragged by (dx, dy) pixels, then written with SAUVERFIG at another
// scale when one is given.
struct TDragged {
  std::string name;
  std::string line;
  TFigurePosition at;
};

TDragged DragAndSave(const std::vector<std::string> &lines, double scale, int dx, int dy, double saveScale,
                     const std::string &file) {
  Figure figure;
  ECHELLE(figure.Handle(), scale);
  for (const std::string &line : lines) Exec(figure.Handle(), line);
  DRAWFIG(figure.Handle(), nullptr);
  const std::string name = SelectPoint(figure.Handle(), 200, 150, nullptr);
  MOVESELECT(figure.Handle(), static_cast<int16_t>(200 + dx), static_cast<int16_t>(150 + dy));
  DESELECTIONPOINT(figure.Handle(), nullptr);
  if (saveScale != 0) ECHELLE(figure.Handle(), saveScale);
  DRAWFIG(figure.Handle(), nullptr);
  EXPECT_TRUE(SaveFigure(figure.Handle(), file));
  const auto *point = static_cast<const TGeoPoint *>(figure.Construction().FindByName(name, MaskPoints));
  if (!point) {
    ADD_FAILURE() << "nothing to drag at " << scale << " among " << lines.front();
    return {};
  }
  return {name, StatementOf(figure.Handle(), name), {point->X, point->Y}};
}

// A dragged point comes back within a hundredth of a pixel at the scale it
// is saved at, with no more decimals than that takes and never fewer than
// two: at the usual scales the text is what it always was.
TEST_F(WriterTest, DraggedPointsComeBackWithinAHundredthOfAPixel) {
  const std::vector<std::string> kinds[] = {
      {"A = POINT(0, 0)"},
      {"B = POINT(-3, 0)", "C = POINT(5, 0)", "FIXER(B, C)", "S = SEGMENT(B, C)", "M = POINTSUR(S, T=0.375)"},
      {"O = POINT(0, -2)", "FIXER(O)", "K = CERCLE(O, 2)", "N = POINTSUR(K, A=90)"},
  };
  // Moves under 0.001 units do not move the held point, hence the long
  // drags at high zoom.
  const struct {
    double scale;
    int dx, dy;
    double saveScale;
    const char *point;  // A's line, when it is known
  } cases[] = {
      {10, 37, -13, 0, "A = POINT(3.7 , 1.3)"},
      {25, 37, -13, 0, "A = POINT(1.48 , 0.52)"},
      {100, 37, -13, 0, "A = POINT(0.37 , 0.13)"},
      {40, 37, -13, 0, "A = POINT(0.925 , 0.325)"},
      {7.3, 37, -13, 0, "A = POINT(5.068 , 1.781)"},
      {10000, 37, -13, 0, "A = POINT(0.0037 , 0.0013)"},
      {1e6, 3037, -1013, 0, "A = POINT(0.003037 , 0.001013)"},
      {1e6, 3037, -1013, 1e13, nullptr},
      {10000, 37, -13, 10, "A = POINT(0.004 , 0.001)"},
  };
  for (const auto &c : cases) {
    const double saved = c.saveScale != 0 ? c.saveScale : c.scale;
    for (const auto &lines : kinds) {
      const TDragged dragged = DragAndSave(lines, c.scale, c.dx, c.dy, c.saveScale, dir_.Path("drag.fig"));
      if (dragged.name == "A" && c.point) {
        EXPECT_EQ(dragged.line, c.point) << c.scale;
      }
      EXPECT_NE(ReadBytes(dir_.Path("drag.fig")).find("\r\n" + dragged.line + "\r\n"), std::string::npos);
      Figure again;
      LoadFile(again.Handle(), dir_.Path("drag.fig"));
      DRAWFIG(again.Handle(), nullptr);
      const auto *back = static_cast<const TGeoPoint *>(again.Construction().FindByName(dragged.name, MaskPoints));
      ASSERT_NE(back, nullptr);
      const long double drift = std::hypot(static_cast<long double>(back->X) - dragged.at.X,
                                           static_cast<long double>(back->Y) - dragged.at.Y) * saved;
      EXPECT_LE(drift, 0.011L) << dragged.line << " at " << saved;
      // Written again at the same scale, the figure is the same file: the
      // drift never adds up over saves.
      ECHELLE(again.Handle(), saved);
      ASSERT_TRUE(SaveFigure(again.Handle(), dir_.Path("again.fig")));
      EXPECT_EQ(ReadBytes(dir_.Path("again.fig")), ReadBytes(dir_.Path("drag.fig"))) << dragged.line;
    }
  }
}

// What reading a written figure back must give again: every object's name,
// kind and state, and its values to the precision they are written with.
std::string Fingerprint(FigureHandle h) {
  // Both figures of a comparison go through the same drawing call before their coordinates are
  // read.
  DRAWFIG(h, nullptr);
  std::string print;
  char values[96];
  for (const auto &object : FigureOf(h)->Construction->Objects()) {
    // Just the flags for defined, visible and chosen are compared; others, such as tracing, are
    // not saved and would differ after a load.
    print += std::string(object->Name.View()) + " " + std::to_string(object->Kind) + " " +
             std::to_string(object->Flags & (FlagDefined | FlagVisible | FlagChosen)) + " ";
    // Coordinates are compared to 12 significant digits. Objects that are not points add just
    // their name, kind and flags.
    if (const auto *point = dynamic_cast<const TGeoPoint *>(object.get())) {
      std::snprintf(values, sizeof values, "%.12g %.12g", point->X, point->Y);
      print += values;
    }
    print += "\n";
  }
  return print;
}

// Save and load give back the figure, whatever its names and numbers; names
// that no line could give back are refused when they would be made.
TEST_F(WriterTest, SavingThenLoadingGivesTheFigureBack) {
  // The statement PT runs this macro and makes a point at (1, 1) called RESULT, or the given name
  // as in 2 = PT.
  const std::string macros = dir_.Path("m.mac");
  WriteBytes(macros, "MACRO PT\r\nDEBUT\r\nRESULT = POINT(1, 1)\r\nFIN\r\n");
  std::string manyHidden;
  for (int i = 0; i < 1000; ++i) manyHidden += "A" + std::to_string(i) + " = POINT(1, 1)\n";
  // The blank before 'A matters, since a line that opens with a quote is a comment. The name
  // \xC3\xC7 becomes the bytes C7 80 in code page 850, which are also valid UTF-8, so a reader
  // that tries UTF-8 first would take them for another character.
  struct Case {
    const char *what;
    std::vector<std::string> lines;
    std::size_t objects;
  } cases[] = {
      {"an implicit point named like a colour", {"B = POINT(1, 1)", "S = SEGMENT(COULEURA, B)"}, 1},
      {"a name opening with a quote", {" 'A = POINT(1, 2)", "B = MILIEU('A, 'A)", "CACHER('A)"}, 2},
      {"the largest reals", {"A = POINT(1.7976931348623157e308, -1.7976931348623157e308)"}, 1},
      {"characters code page 850 lacks", {"E\x80 = POINT(1, 2)", "\x8A = POINT(3, 4)"}, 2},
      {"code page 850 bytes that form UTF-8", {"\xC3\xC7 = POINT(1, 2)"}, 1},
      {"a point named like a number", {"O = POINT(0, 0)", "PT", "K = CERCLE(O, RESULT)", "2 = PT"}, 4},
      {"a result taking the name of a later object", {"PT", "N = POINT(5, 5)", "M = MILIEU(N, N)", "N = PT"}, 4},
      {"line ends in names", {"A\rB = POINT(1, 2)", "C\x1A = POINT(1, 2)", "S = SEGMENT(X\nY, X\nY)"}, 0},
      {"a thousand hidden points", {}, 1000},
  };
  // Fills the last case, found by its index 8, so a case inserted before it needs a new index
  // here. The thousand names with their commas take 4890 bytes, far more than one CACHER line
  // holds.
  for (int i = 0; i < 1000; ++i) {
    cases[8].lines.push_back("A" + std::to_string(i) + " = POINT(1, 1)");
    cases[8].lines.push_back("CACHER(A" + std::to_string(i) + ")");
  }
  for (const Case &c : cases) {
    Figure figure;
    SetMacroPath(figure.Handle(), macros);
    for (const std::string &line : c.lines) Exec(figure.Handle(), line);
    // The count shows which statements were refused: 1 means that B exists but neither COULEURA
    // nor the segment, and 0 that no name with a line end or \x1A was accepted.
    EXPECT_EQ(figure.Construction().Objects().size(), c.objects) << c.what;
    const std::string before = Fingerprint(figure.Handle());
    ASSERT_TRUE(SaveFigure(figure.Handle(), dir_.Path("round.fig"))) << c.what;
    // This figure gets no macro path, so the saved text has to stand without the macro that made
    // some of the objects.
    Figure again;
    LoadFile(again.Handle(), dir_.Path("round.fig"));
    EXPECT_EQ(Fingerprint(again.Handle()), before) << c.what;
  }
}

// A file that cannot be found still empties the figure; the background set to NOIR, index 0,
// stays.
TEST_F(WriterTest, LoadingEmptiesTheFigureButKeepsColours) {
  figure_.Run({"A = POINT(1, 2)", "COULEURFOND = NOIR"});
  LoadFile(figure_.Handle(), dir_.Path("missing.fig"));
  EXPECT_TRUE(figure_.Construction().Objects().empty());
  EXPECT_EQ(figure_.Construction().BackgroundColour, 0);
}

// The bytes of a figure file, with names that must exist after loading and names that must not.
struct LoadCase {
  const char *name;
  std::string bytes;
  std::vector<std::string> found;
  std::vector<std::string> absent;
  // GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
  friend void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.name; }
};

class Loading : public ::testing::TestWithParam<LoadCase> {};

// A POINT statement whose second coordinate starts after the given blanks.
std::string Padded(std::string_view name, std::size_t spaces) {
  // For P and ten accented letters the converted line has 11 bytes of name, 11 of " = POINT(1,"
  // and 232 blanks, so the 2 is at offset 254, the last of 255 bytes. One more blank pushes it
  // out. In UTF-8 the name alone takes 21 bytes, so a cut before conversion would lose both
  // points.
  return std::string(name) + " = POINT(1," + std::string(spaces, ' ') + "2)\r\n";
}

std::string Times(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

TEST_P(Loading, ReadsTheLinesAsExpected) {
  TTempDir dir;
  ASSERT_TRUE(dir.Made());
  WriteBytes(dir.Path("f.fig"), GetParam().bytes);
  Figure figure;
  LoadFile(figure.Handle(), dir.Path("f.fig"));
  for (const std::string &name : GetParam().found) EXPECT_NE(figure.Find(name), nullptr) << name;
  for (const std::string &name : GetParam().absent) EXPECT_EQ(figure.Find(name), nullptr) << name;
}

// Expected names are in the form the figure holds: a small e with an accent counts as E, the
// accented capital stays \xC9, and P with ten such letters is cut to the eight of PEEEEEEE.
// Literals are split after \xBF and \x1A because a following A or B would be read as part of the
// escape. The NUL case says just that the next line is still read, not whether A is made.
INSTANTIATE_TEST_SUITE_P(
    FigureFile, Loading,
    ::testing::Values(
        LoadCase{"Cp850", "P\x82 = POINT(1, 2)\r\nQ\x90 = POINT(0, 0)\r\n", {"PE", "Q\xC9"}, {}},
        LoadCase{"Utf8", "P\xC3\xA9 = POINT(1, 2)\r\nQ\xC3\x89 = POINT(0, 0)\r\n", {"PE", "Q\xC9"}, {}},
        LoadCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBF" "A = POINT(1, 2)\r\nP\xC3\xA9 = POINT(0, 0)",
                 {"A", "PE"}, {}},
        // one byte that is not UTF-8 makes the whole file code page 850
        LoadCase{"Utf8DecidedForTheWholeFile", "P\xC3\xA9 = POINT(1, 2)\r\nQ\x82 = POINT(0, 0)\r\n", {"QE"},
                 {"PE"}},
        LoadCase{"CommentsAndLineEnds",
                 "' A = POINT(1, 1)\r\n;B = POINT(1, 1)\r\n\r\nC = POINT(1, 1)\rD = POINT(1, 1)\nE = POINT(1, 1)",
                 {"C", "D", "E"}, {"A", "B"}},
        LoadCase{"CtrlZEndsTheFile", "A = POINT(1, 1)\r\n\x1A" "B = POINT(1, 1)\r\n", {"A"}, {"B"}},
        LoadCase{"NulInsideALine", Bytes("A = POINT(1, 1) \0 x\r\nB = POINT(1, 1)\r\n"), {"B"}, {}},
        // the cut falls on the converted line: the 2 at byte 254 of it stays
        LoadCase{"Utf8CutAfterConversion",
                 Padded("P" + Times("\xC3\xA9", 10), 232) + Padded("Q" + Times("\xC3\xA9", 10), 233),
                 {"PEEEEEEE"}, {"QEEEEEEE"}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tramix
