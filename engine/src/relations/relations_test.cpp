/*
 * These tests drive the relation search through the library's exported functions and compare its
 * French sentences with expected ones. The fixture loads a figure line by line into the engine
 * behind `handle`, starts a search, steps it until no work remains, then reads the records back as
 * "status: sentence" strings. The tests check which relations are listed, left out as evident or
 * cut at the limit, and that the figure's saved bytes do not change. They also check that a search
 * ends empty when its figure changes. The last test searches random figures twice, with the same
 * construction but other free points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testing/relation_cases.h"
#include "testing/support.h"
#include "tramix.h"

namespace tramix::testing {
namespace {

// Windows-1252 sentences hold only Latin-1 letters and the middle dot.
std::string Utf8(const unsigned char *counted) {
  // The first byte is the length, so the text runs from index 1 to that length and a length of 0
  // gives an empty string.
  std::string text;
  for (int k = 1; k <= counted[0]; ++k) {
    const unsigned char c = counted[k];
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      // A Latin-1 byte equals its Unicode code point, so two UTF-8 bytes hold it: é is 0xE9, whose
      // top two bits give 0xC3 and low six bits 0xA9. Windows-1252 bytes from 0x80 to 0x9F would
      // come out wrong, as they differ from Latin-1 there.
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

const char *StatusText(int status) {
  // A status that is neither general nor here-only reads as unverified, so an unexpected value
  // shows up as "non vérifié" in the failure text.
  return status == TRAMIX_RELATION_GENERAL     ? "vrai en général"
         : status == TRAMIX_RELATION_HERE_ONLY ? "vrai ici seulement"
                                               : "non vérifié";
}

class Relations : public EngineTest {
 protected:
  void Load(const std::string &figure) {
    // Statements run one at a time in text order, so a line can use the names defined above it.
    std::istringstream lines(figure);
    for (std::string line; std::getline(lines, line);) tramix::Exec(handle, line);
  }
  // Every relation of a whole search, as "STATUS: SENTENCE".
  std::vector<std::string> Search(int32_t options = 0) {
    EXPECT_TRUE(tramix_relations_start(handle, options));
    // The loop ends only when a step reports no work left; the records are read after that, so the
    // list is the finished one.
    while (tramix_relations_step(handle, TRAMIX_RELATIONS_MAX_STEP)) {
    }
    std::vector<std::string> found;
    TramixRelation r{};
    // Called with index 0 and no record, tramix_relation gives the number of relations; the later
    // calls fill the same r, so its text is copied out before the next one.
    for (int32_t k = 0, n = tramix_relation(handle, 0, nullptr); k < n; ++k) {
      tramix_relation(handle, k, &r);
      found.push_back(std::string(StatusText(r.Status)) + ": " + Utf8(r.Sentence));
    }
    return found;
  }
  static bool Has(const std::vector<std::string> &found, const std::string &line) {
    // The whole line must match, status included: a relation found with another status, or with
    // its names in another order, counts as absent.
    return std::find(found.begin(), found.end(), line) != found.end();
  }
  static std::string All(const std::vector<std::string> &found) {
    std::string text;
    for (const std::string &line : found) text += line + "\n";
    return text;
  }
  // What SAUVERFIG and GETINFO show of the figure.
  std::string Snapshot() {
    TTempDir dir;
    const std::string path = dir.Path("figure.fig");
    std::string file = path;
    // The library takes counted strings, so the path goes in behind one length byte and must stay
    // within 255 bytes.
    std::string counted(1, static_cast<char>(file.size()));
    counted += file;
    EXPECT_TRUE(SAUVERFIG(handle, reinterpret_cast<const unsigned char *>(counted.data())));
    std::string snapshot = ReadBytes(path);
    for (const auto &object : Store().Objects()) {
      std::string name(1, static_cast<char>(object->Name.View().size()));
      name += object->Name.View();
      // The buffer is zeroed for each object because all of it is appended; bytes GETINFO leaves
      // alone then compare equal between two snapshots.
      unsigned char info[TRAMIX_INFO_SIZE] = {};
      if (GETINFO(handle, reinterpret_cast<const unsigned char *>(name.data()), info))
        snapshot.append(reinterpret_cast<const char *>(info), sizeof info);
    }
    return snapshot;
  }
};

class RelationTable : public Relations, public ::testing::WithParamInterface<RelationCase> {};

TEST_P(RelationTable, ReportsEachKindTrueInGeneralOrHereOnly) {
  Load(GetParam().Figure);
  const std::vector<std::string> found = Search();
  // Only the listed sentences are required; further relations found in the figure do not fail the
  // case.
  for (const char *line : GetParam().Expected) EXPECT_TRUE(Has(found, line)) << line << "\nin:\n" << All(found);
}

INSTANTIATE_TEST_SUITE_P(Configurations, RelationTable, ::testing::ValuesIn(RelationCases()),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(Relations, TheExampleTriangleTellsItsEulerLineAndCircle) {
  Load(ReadBytes(TRAMIX_EXAMPLES "/triangle.fig"));
  const std::vector<std::string> found = Search();
  for (const char *line : {"vrai en général: G est sur (EU)", "vrai en général: IB est sur le cercle CN",
                           "vrai en général: IC est sur le cercle CN",
                           "vrai en général: (MA), (MB), (MC) et (EU) sont concourantes en G"})
    EXPECT_TRUE(Has(found, line)) << line << "\nin:\n" << All(found);
  // Nothing its own construction says: IC is built as the midpoint of A and B.
  EXPECT_FALSE(Has(found, "vrai en général: IC est le milieu de A et B"));
  EXPECT_FALSE(Has(found, "vrai en général: A, B et IC sont alignés"));
  // IB and IC are expected on CN above while IA is not, so the filter must tell apart points of
  // one circle. The search below, with evident relations kept, must list IA.
  EXPECT_FALSE(Has(found, "vrai en général: IA est sur le cercle CN"));
  // Nor what follows at once from it: DA and DB are perpendicular to BC and CA.
  EXPECT_FALSE(Has(found, "vrai en général: angle((BC), (CA)) = angle((DA), (DB))"));
  const std::vector<std::string> all = Search(TRAMIX_RELATIONS_EVIDENT);
  EXPECT_TRUE(Has(all, "vrai en général: IC est le milieu de A et B"));
  EXPECT_TRUE(Has(all, "vrai en général: IA est sur le cercle CN"));
  // Keeping evident relations adds to the list: G on (EU), found by the first search, must still
  // be there.
  EXPECT_TRUE(Has(all, "vrai en général: G est sur (EU)"));
  EXPECT_TRUE(Has(all, "vrai en général: angle((BC), (CA)) = angle((DA), (DB))"));
  // The same text gives the same list.
  EXPECT_EQ(Search(), found);
}

TEST_F(Relations, EvidentRelationsAreLeftOutAsWholeFamilies) {
  // A parallel to a parallel, lines perpendicular to one line, midpoints on
  // the line of their ends, and a mirror image.
  Load("A = POINT(-5.1 , -3.3)\nB = POINT(6.2 , -1.1)\nC = POINT(1.3 , 6.4)\nF = POINT(2.3 , -7.2)\nD = DROITE(A, B)\n"
       "P = PARALLELE(D, C)\nQ = PARALLELE(P, F)\nU = PERPENDICULAIRE(D, C)\nV = PERPENDICULAIRE(D, F)\n"
       "M = MILIEU(A, B)\nN = MILIEU(A, M)\nX = POINT(-4.3 , 2.2)\nY = POINT(3.1 , 4.3)\nK = MILIEU(X, Y)\n"
       "Z = SYMETRIQUE(Y, D)\n");
  // The list must be wholly empty, so one consequence slipping through fails the test, even one
  // reached in two steps such as (Q) parallel to (D) by way of (P).
  const std::vector<std::string> found = Search();
  EXPECT_TRUE(found.empty()) << All(found);
  const std::vector<std::string> all = Search(TRAMIX_RELATIONS_EVIDENT);
  for (const char *line : {"vrai en général: (D), (P) et (Q) sont parallèles", "vrai en général: (U) et (V) sont parallèles",
                           "vrai en général: A, B, M et N sont alignés", "vrai en général: K est le milieu de X et Y",
                           "vrai en général: AY = AZ", "vrai en général: BY = BZ"})
    EXPECT_TRUE(Has(all, line)) << line << "\nin:\n" << All(all);
  // Four aligned points are one sentence.
  EXPECT_FALSE(Has(all, "vrai en général: A, B et M sont alignés")) << All(all);
}

TEST_F(Relations, TheFigureIsTheSameAfterwardsToTheByte) {
  Load(ReadBytes(TRAMIX_EXAMPLES "/triangle.fig"));
  Run({"R = POINT", "S = POINTSUR(CO, A=20)", "T = POINTSUR(MA, T=0.3)", "TRACE(G)"});
  // A drag records a trace.
  DRAWFIG(handle, nullptr);
  unsigned char name[256];
  SELECTIONPOINT(handle, 80, 230, nullptr, name);
  MOVESELECT(handle, 90, 220);
  DRAWFIG(handle, nullptr);
  DESELECTIONPOINT(handle, nullptr);
  // The reference is taken after the drag and its drawings, so that only the search can account
  // for a difference.
  const std::string before = Snapshot();
  // Stepped as a host would, with a look at the figure between steps.
  ASSERT_TRUE(tramix_relations_start(handle, 0));
  int steps = 0;
  // The smallest budget makes the search return often with work left, which gives the loop moments
  // to look at a half-done search.
  while (tramix_relations_step(handle, 1)) {
    ++steps;
    // A snapshot saves the figure to disk and reads it back, so it is taken at steps 7, 14, 21 and
    // so on. ASSERT stops at the first difference.
    if (steps % 7 == 0) {
      ASSERT_EQ(Snapshot(), before);
    }
  }
  // Only calls that left work remaining are counted, so this shows the search was really split.
  // The next check shows it also found something, since an idle search would leave the figure
  // unchanged too.
  EXPECT_GT(steps, 1);
  EXPECT_GT(tramix_relation(handle, 0, nullptr), 0);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(Relations, AFigureOnOneSpotOrNeverDefinedReportsNothing) {
  Load("A = POINT(1 , 1)\nB = POINT(1 , 1)\nC = MILIEU(A, B)\nD = MILIEU(A, C)\n");
  // All four points lie at (1, 1), where nearly any relation would hold by coincidence of
  // position. Even with evident relations kept, none may be told.
  EXPECT_TRUE(Search(TRAMIX_RELATIONS_EVIDENT).empty());
  RESETFIG(handle);
  Load("A = POINT(1 , 1)\nB = POINT(3 , 2)\nD = DROITE(A, B)\nP = PARALLELE(D, A)\nI = INTERSECTION(D, P)\n"
       "J = MILIEU(I, I)\nK = MILIEU(I, J)\nL = MILIEU(J, K)\n");
  const std::vector<std::string> found = Search();
  EXPECT_TRUE(std::none_of(found.begin(), found.end(), [](const std::string &l) { return l.find('I') != std::string::npos; }))
      << All(found);
}

TEST_F(Relations, AChangedFigureEndsTheSearchWithNothing) {
  Load("A = POINT(0 , 0)\nB = POINT(4 , 1)\nC = POINT(1 , 5)\nM = MILIEU(A, B)\nK = CERCLE(M, A)\n");
  ASSERT_TRUE(tramix_relations_start(handle, TRAMIX_RELATIONS_EVIDENT));
  // The figure had five objects when the search began and N makes a sixth, so the next step must
  // end it.
  Run({"N = MILIEU(B, C)"});
  EXPECT_FALSE(tramix_relations_step(handle, TRAMIX_RELATIONS_MAX_STEP));
  EXPECT_EQ(tramix_relation(handle, 0, nullptr), 0);
  ASSERT_TRUE(tramix_relations_start(handle, TRAMIX_RELATIONS_EVIDENT));
  RESETFIG(handle);
  // The same five statements bring the object count back to what it was at the start, so the count
  // alone would not show that the objects were replaced.
  Load("A = POINT(0 , 0)\nB = POINT(4 , 1)\nC = POINT(1 , 5)\nM = MILIEU(A, B)\nK = CERCLE(M, A)\n");
  EXPECT_FALSE(tramix_relations_step(handle, TRAMIX_RELATIONS_MAX_STEP));
  EXPECT_EQ(tramix_relation(handle, 0, nullptr), 0);
  // No figure has handle 0 here; both calls must answer false.
  EXPECT_FALSE(tramix_relations_step(0, 1));
  EXPECT_FALSE(tramix_relations_start(0, 0));
}

TEST_F(Relations, TheRecordNamesTheObjectsInTheSentencesOrder) {
  Load("A = POINT(-7 , -4)\nB = POINT(8 , -5)\nC = POINT(-1 , 7)\nIA = MILIEU(B, C)\nIB = MILIEU(C, A)\n"
       "IC = MILIEU(A, B)\nMA = SEGMENT(A, IA)\nMB = SEGMENT(B, IB)\nMC = SEGMENT(C, IC)\nG = INTERSECTION(MA, MB)\n");
  Search();
  TramixRelation r{};
  bool seen = false;
  for (int32_t k = 0, n = tramix_relation(handle, 0, nullptr); k < n; ++k) {
    tramix_relation(handle, k, &r);
    // Each concurrence found must match the bytes below, so the figure is expected to give just
    // this one.
    if (r.Kind != TRAMIX_RELATION_CONCURRENT) continue;
    seen = true;
    EXPECT_EQ(r.Status, TRAMIX_RELATION_GENERAL);
    EXPECT_EQ(r.Evident, 0);
    // A count of names comes first, then each name behind its own length: 4 names, the three
    // medians and then their common point, in 12 bytes. Bytes beyond these are not compared.
    const unsigned char expected[] = {4, 2, 'M', 'A', 2, 'M', 'B', 2, 'M', 'C', 1, 'G'};
    EXPECT_EQ(std::string(reinterpret_cast<char *>(r.Names), sizeof expected),
              std::string(reinterpret_cast<const char *>(expected), sizeof expected));
  }
  // Without this the test would pass when no concurrence was found, as the loop would check
  // nothing.
  EXPECT_TRUE(seen);
}

TEST_F(Relations, ManyChanceRelationsAreCutAt200KeepingTheGeneralOnes) {
  std::string figure;
  for (int k = 0; k < 36; ++k)
    figure += "P" + std::to_string(k) + " = POINT(" + std::to_string(k % 6) + " , " + std::to_string(k / 6) + ")\n";
  // A triangle's medians over the lattice, meeting off it.
  figure += "IA = MILIEU(P5, P30)\nIB = MILIEU(P0, P30)\nIC = MILIEU(P0, P5)\nM1 = SEGMENT(P0, IA)\n"
            "M2 = SEGMENT(P5, IB)\nM3 = SEGMENT(P30, IC)\nG = INTERSECTION(M1, M2)\n";
  Load(figure);
  const std::vector<std::string> found = Search();
  EXPECT_EQ(found.size(), static_cast<std::size_t>(TRAMIX_RELATIONS_MAX));
  // The medians of (0, 0), (5, 0) and (0, 5) meet at (5/3, 5/3). G is built from M1 and M2 only,
  // so its place on M3 is a true finding, which must survive the cut among the lattice's many
  // chance alignments.
  EXPECT_TRUE(Has(found, "vrai en général: G est sur (M3)")) << All(found);
  unsigned char note[256];
  tramix_relations_note(handle, note);
  // The first byte is the note's length; a search that was cut must say why.
  EXPECT_NE(note[0], 0);
}

// Figures made at random from every construction the search reads: no
// relation found true in general fails on a second drawing of the same
// construction with its free points elsewhere.
TEST_F(Relations, WhatIsTrueInGeneralStaysTrueElsewhere) {
  const auto figure = [](uint32_t seed, uint32_t placeSeed) {
    // Two generators keep structure and position apart: shape chooses statements and operands,
    // place only the coordinates. The same seed with another placeSeed thus gives the same text
    // except for the POINT lines.
    std::mt19937 shape(seed), place(placeSeed);
    std::uniform_real_distribution<double> coordinate(-9, 9);
    std::vector<std::string> points, lines, circles;
    std::string text;
    const auto number = [&] { return std::to_string(std::round(coordinate(place) * 100) / 100); };
    for (int k = 0; k < 4; ++k) {
      points.push_back("P" + std::to_string(k));
      text += points.back() + " = POINT(" + number() + " , " + number() + ")\n";
    }
    // The list must not be empty, since its size is the divisor. Points start with four entries;
    // the cases that pick lines or circles first check that there are some.
    const auto pick = [&](const std::vector<std::string> &from) { return from[shape() % from.size()]; };
    for (int k = 0; k < 14; ++k) {
      const std::string name = "N" + std::to_string(k);
      // A case whose operands do not exist yet adds nothing, so a figure may have fewer than 14
      // constructions and gaps in its N numbers.
      switch (shape() % 9) {
        case 0: text += name + " = MILIEU(" + pick(points) + ", " + pick(points) + ")\n"; points.push_back(name); break;
        case 1: text += name + " = DROITE(" + pick(points) + ", " + pick(points) + ")\n"; lines.push_back(name); break;
        case 2: if (lines.empty()) break; text += name + " = PERPENDICULAIRE(" + pick(lines) + ", " + pick(points) + ")\n"; lines.push_back(name); break;
        case 3: if (lines.empty()) break; text += name + " = PARALLELE(" + pick(lines) + ", " + pick(points) + ")\n"; lines.push_back(name); break;
        // Two lines must exist, but the picks may be the same line or parallel ones; such an
        // undefined point stays in the list and later statements may build on it.
        case 4: if (lines.size() < 2) break; text += name + " = INTERSECTION(" + pick(lines) + ", " + pick(lines) + ")\n"; points.push_back(name); break;
        case 5: if (lines.empty()) break; text += name + " = PROJECTION(" + pick(points) + ", " + pick(lines) + ")\n"; points.push_back(name); break;
        case 6: text += name + " = CERCLE(" + pick(points) + ", " + pick(points) + ")\n"; circles.push_back(name); break;
        case 7: text += name + " = SYMETRIQUE(" + pick(points) + ", " + pick(points) + ")\n"; points.push_back(name); break;
        default: if (lines.empty() || circles.empty()) break; text += name + " = INTERSECTION(" + pick(lines) + ", " + pick(circles) + ", 1)\n"; points.push_back(name); break;
      }
    }
    return text;
  };
  int checked = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    RESETFIG(handle);
    Load(figure(seed, 1000 + seed));
    const std::vector<std::string> first = Search();
    RESETFIG(handle);
    Load(figure(seed, 5000 + seed));
    const std::vector<std::string> second = Search();
    if (second.empty()) continue;  // undefined or degenerate at the new place
    for (const std::string &line : first) {
      // rfind from position 0 is a prefix test: only relations claimed in general are carried
      // over, as those true here only may fail elsewhere.
      if (line.rfind("vrai en général", 0) != 0) continue;
      ++checked;
      // The second search must give the same sentence with the same general status, not merely
      // list the relation.
      EXPECT_TRUE(Has(second, line)) << "seed " << seed << ": " << line << "\nfirst:\n" << All(first) << "second:\n" << All(second);
    }
  }
  // Skipped seeds and figures without general relations check nothing, so a minimum over all 24
  // seeds keeps the test from passing emptily.
  EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace tramix::testing
