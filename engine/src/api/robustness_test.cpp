// Hostile input: random and malformed lines, files and macro files must leave the
// engine working.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "testing/support.h"

namespace tramix::testing {
namespace {

// Lines built from the language's own words and separators, numbers at the edge
// of the real range, and raw bytes.
std::string RandomLine(std::mt19937 &rng) {
  static const char *const pieces[] = {
      "POINT", "MILIEU", "SYMETRIQUE", "INTERSECTION", "SEGMENT", "DROITE", "PARALLELE", "PERPENDICULAIRE",
      "CERCLE", "POINTSUR", "ROTATION", "TRANSLATION", "HOMOTHETIE", "PROJECTION", "DEMIDROITE", "CACHER",
      "POLYGONE", "FIXER", "TRACE", "CHOISIR", "POINTILLE", "EPAIS", "MIXTE", "MESURER", "COULEURFOND", "ROUGE",
      "A", "B", "C", "D", "K", "S", "T=", "A=", "(", ")", ",", "=", ";", " ", "1", "-2.5", "1e400", "1e308", "-1e308",
      "0", "1E-400", "3", "DIAMETRE", "RESULT", "AUX1", "P1", "\xE9", "\xC9", "\t", ""};
  std::string line;
  const int count = static_cast<int>(rng() % 14);
  for (int i = 0; i < count; ++i) {
    if (rng() % 7 == 0) {
      line.push_back(static_cast<char>(rng() % 256));
    } else {
      // The empty piece stands for a NUL byte.
      const char *piece = pieces[rng() % std::size(pieces)];
      line += *piece ? std::string(piece) : std::string(1, '\0');
    }
  }
  if (rng() % 50 == 0) line.assign(255, static_cast<char>('A' + rng() % 3));
  // A counted text holds its length in one byte, so 255 is the longest line EXECSTR can receive.
  if (line.size() > 255) line.resize(255);
  return line;
}

class Robustness : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(scratch.Made());
  }
  // Starts from an emptied construction, so the three statements must give exactly three objects,
  // with the measure last, at index 2.
  void ExpectStillWorks() {
    RESETFIG(handle);
    Run({"A = POINT(0, 0)", "B = POINT(3, 4)", "MESURER(A, B)"});
    Recompute();
    ASSERT_EQ(Count(), 3u);
    EXPECT_TRUE(IsUsable(Object(2)));
  }
  // A directory of its own for each test, even where every process has the
  // same id (the WebAssembly build runs two of these tests at once).
  TTempDir scratch;
  // Bound to scratch, so it must be declared after it: members are initialised in declaration
  // order.
  const std::filesystem::path &dir = scratch.Root();
};

TEST_F(Robustness, ThousandsOfRandomLines) {
  // A fixed seed, and a generator whose output the standard fixes, give the same random numbers on
  // each run.
  std::mt19937 rng(12345);
  for (int round = 0; round < 40; ++round) {
    RESETFIG(handle);
    // Gives the random lines live objects to name: A, B, D, K and S are all among the pieces.
    Run({"A = POINT(1, 1)", "B = POINT(-2, 3)", "D = DROITE(A, B)", "K = CERCLE(A, B)", "S = SEGMENT(B, A)"});
    for (int i = 0; i < 150; ++i) {
      const std::string line = RandomLine(rng);
      tramix::Exec(handle, line);
    }
    Recompute();
    const std::string saved = (dir / "round.fig").string();
    EXPECT_TRUE(tramix::SaveFigure(handle, saved));
    tramix::LoadFile(handle, saved);
    Recompute();
    // The middle of the 400 by 300 view. The hit may find no point, and the move and release after
    // it must cope with both outcomes.
    tramix::SelectPoint(handle, 200, 150, nullptr);
    MOVESELECT(handle, 10, 10);
    DESELECTIONPOINT(handle, nullptr);
  }
  ExpectStillWorks();
}

TEST_F(Robustness, MalformedFilesAndMacroFiles) {
  std::mt19937 rng(777);
  const auto file = dir / "bad.mac";
  for (int round = 0; round < 60; ++round) {
    std::string bytes;
    const int lines = static_cast<int>(rng() % 40);
    for (int i = 0; i < lines; ++i) {
      switch (rng() % 6) {
        // Three names over at most 39 lines make duplicate, unclosed and nested definitions
        // likely.
        case 0: bytes += "MACRO M" + std::to_string(rng() % 3) + "(A,B)"; break;
        case 1: bytes += "DEBUT"; break;
        case 2: bytes += "FIN"; break;
        case 3: bytes += "M" + std::to_string(rng() % 3) + "(P1, AUX" + std::to_string(rng() % 11) + ")"; break;
        case 4: bytes += "RESULT = " + RandomLine(rng); break;
        default: bytes += RandomLine(rng); break;
      }
      // The empty end runs two lines together, and byte 0x1A is the DOS end-of-file mark.
      static const char *const ends[] = {"\r\n", "\n", "\r", "\x1A", ""};
      bytes += ends[rng() % 5];
    }
    // Rounds 0, 10 and so on to 50 end in a run far beyond the 255 bytes of a counted line.
    if (round % 10 == 0) bytes.append(100000, 'X');
    std::ofstream(file, std::ios::binary) << bytes;
    tramix::SetMacroPath(handle, file.string());
    // The generated headings take two parameters; these calls pass two, none and eleven arguments.
    Run({"A = POINT(0,0)", "B = POINT(1,1)", "X = M0(A, B)", "M1", "Y = M2(A,B,C,D,E,F,G,H,I,J,K)"});
    tramix::LoadFile(handle, file.string());
    Recompute();
  }
  tramix::LoadFile(handle, dir.string());
  // This device never ends, so a reader without a limit of its own would not return.
  tramix::LoadFile(handle, "/dev/zero");
  tramix::SetMacroPath(handle, "/dev/zero");
  Run({"X = M0(A, B)"});
  ExpectStillWorks();
}

}  // namespace
}  // namespace tramix::testing
