// Figures in which each kind of relation appears true in general and true
// here only (and one that cannot be checked), with lines the search must report (UTF-8, as tramix-render
// prints them after the file name); shared by the engine's tests and the
// renderer's.
#ifndef TRAMIX_TESTING_RELATION_CASES_H
#define TRAMIX_TESTING_RELATION_CASES_H

#include <ostream>
#include <vector>

namespace tramix::testing {

// One figure with the verdicts expected for it. "vrai en général" marks a relation that follows
// from how the figure is built, "vrai ici seulement" one that holds only at these coordinates, and
// "non vérifié" one that could not be settled. Moving a free point can therefore break the second
// kind while the first survives.
struct RelationCase {
  // Keep it unique and made of letters and digits, as GoogleTest requires of the names of
  // parameterised tests.
  const char *Name;
  // Adjacent literals join without a separator, so each piece must end its last statement with \n,
  // or two statements run together. Points and lines are defined before the statements that use
  // them.
  const char *Figure;  // lines ended by \n
  // Compared text must match in wording, accents and the order of names, such as "AO = BO = CO =
  // OP". Lines through objects appear in parentheses, and points and circles by their bare names.
  std::vector<const char *> Expected;
};

// Test names and failures show the configuration by its name.
inline void PrintTo(const RelationCase &c, std::ostream *out) { *out << c.Name; }

// The table holds vectors, so it is built at the first call and not as a constant. Being a static
// of an inline function, it is one table for all the sources that include this header.
inline const std::vector<RelationCase> &RelationCases() {
  // The chance relations rest on exact numbers. In MirrorAngles, AE is the root of 1 + 81 = 82,
  // and B lies 41/√82 from the mirror, so BC is twice that, again √82. In Tangents, the line y =
  // -6 is 3 from the centre (0, -9) of KE, whose radius is 3, and the centres of KF and KG are 5
  // apart, the sum of radii 2 and 3. In FreePointsByChance, C4 is offset by (3, 4) from O, which
  // gives the radius 5 of K. By contrast, the triangle (-7, -4), (8, -5), (-1, 7) has sides √226,
  // 15 and √157, all different.
  static const std::vector<RelationCase> cases = {
      {"NinePointCircle",
       "A = POINT(-7 , -4)\nB = POINT(8 , -5)\nC = POINT(-1 , 7)\nBC = DROITE(B, C)\nCA = DROITE(C, A)\n"
       "AB = DROITE(A, B)\nIA = MILIEU(B, C)\nIB = MILIEU(C, A)\nIC = MILIEU(A, B)\nPA = PROJECTION(A, BC)\n"
       "PB = PROJECTION(B, CA)\nPC = PROJECTION(C, AB)\nHA = DROITE(A, PA)\nHB = DROITE(B, PB)\nHC = DROITE(C, PC)\n",
       {"vrai en général: IA, IB, IC, PA, PB et PC sont sur un même cercle",
        "vrai en général: (HA), (HB) et (HC) sont concourantes"}},
      {"Medians",
       "A = POINT(-7 , -4)\nB = POINT(8 , -5)\nC = POINT(-1 , 7)\nIA = MILIEU(B, C)\nIB = MILIEU(C, A)\n"
       "IC = MILIEU(A, B)\nMA = SEGMENT(A, IA)\nMB = SEGMENT(B, IB)\nMC = SEGMENT(C, IC)\nG = INTERSECTION(MA, MB)\n",
       {"vrai en général: (MA), (MB) et (MC) sont concourantes en G", "vrai en général: G est sur (MC)",
        "vrai en général: C, IC et G sont alignés"}},
      {"AngleBisectors",
       "A = POINT(-7 , -4)\nB = POINT(8 , -5)\nC = POINT(-1 , 7)\nRAB = DEMIDROITE(A, B)\nRAC = DEMIDROITE(A, C)\n"
       "RBA = DEMIDROITE(B, A)\nRBC = DEMIDROITE(B, C)\nRCA = DEMIDROITE(C, A)\nRCB = DEMIDROITE(C, B)\n"
       "K = CERCLE(A, 1)\nU = INTERSECTION(RAB, K, 2)\nV = INTERSECTION(RAC, K, 2)\nMA = MILIEU(U, V)\n"
       "BA = DROITE(A, MA)\nL = CERCLE(B, 1)\nW = INTERSECTION(RBA, L, 2)\nX = INTERSECTION(RBC, L, 2)\n"
       "MB = MILIEU(W, X)\nBB = DROITE(B, MB)\nM = CERCLE(C, 1)\nY = INTERSECTION(RCA, M, 2)\n"
       "Z = INTERSECTION(RCB, M, 2)\nMC = MILIEU(Y, Z)\nBZ = DROITE(C, MC)\n",
       {"vrai en général: (BA), (BB) et (BZ) sont concourantes",
        "vrai en général: angle((RAB), (BA)) = angle((RAC), (BA))"}},
      {"SimsonLine",
       "A = POINT(-7 , -4)\nB = POINT(8 , -5)\nC = POINT(-1 , 7)\nBC = DROITE(B, C)\nCA = DROITE(C, A)\n"
       "AB = DROITE(A, B)\nIA = MILIEU(B, C)\nIB = MILIEU(C, A)\nDA = PERPENDICULAIRE(BC, IA)\n"
       "DB = PERPENDICULAIRE(CA, IB)\nO = INTERSECTION(DA, DB)\nK = CERCLE(O, A)\nP = POINTSUR(K, A=70)\n"
       "FA = PROJECTION(P, BC)\nFB = PROJECTION(P, CA)\nFC = PROJECTION(P, AB)\n",
       {"vrai en général: FA, FB et FC sont alignés", "vrai en général: B est sur le cercle K",
        "vrai en général: AO = BO = CO = OP"}},
      {"ThalesCircle",
       "A = POINT(-6 , 0)\nB = POINT(6 , 1)\nC = POINT(1 , 7)\nO = MILIEU(A, B)\nK = CERCLE(O, A)\n"
       "BC = DROITE(B, C)\nH = PROJECTION(A, BC)\nM = POINTSUR(K, A=40)\nAM = DROITE(A, M)\nBM = DROITE(B, M)\n",
       {"vrai en général: H est sur le cercle K", "vrai en général: (AM) et (BM) sont perpendiculaires",
        "vrai en général: A, B, H et M sont sur un même cercle"}},
      {"Midline",
       "A = POINT(-7 , -4)\nB = POINT(8 , -5)\nC = POINT(-1 , 7)\nBC = DROITE(B, C)\nIB = MILIEU(C, A)\n"
       "IC = MILIEU(A, B)\nMID = DROITE(IB, IC)\n",
       {"vrai en général: (BC) et (MID) sont parallèles"}},
      {"ParallelogramDiagonals",
       "A = POINT(-7 , -4)\nB = POINT(8 , -5)\nC = POINT(3 , 6)\nD = TRANSLATION(C, B, A)\nAC = SEGMENT(A, C)\n"
       "BD = SEGMENT(B, D)\nM = INTERSECTION(AC, BD)\n",
       {"vrai en général: M est le milieu de A et C", "vrai en général: M est le milieu de B et D"}},
      {"MirrorAngles",
       "A = POINT(0 , 6)\nB = POINT(-4 , 1)\nE = POINT(1 , -3)\nD = DROITE(A, E)\nC = SYMETRIQUE(B, D)\n"
       "MESURER(A, B, C)\nMESURER(A, C, B)\n",
       {"vrai en général: angle ABC = angle ACB", "vrai ici seulement: AE = BC"}},
      {"Tangents",
       "O = POINT(0 , 0)\nA = POINT(3 , 1)\nK = CERCLE(O, A)\nOA = DROITE(O, A)\nT = PERPENDICULAIRE(OA, A)\n"
       "P = HOMOTHETIE(A, O, 0.5)\nL = CERCLE(P, A)\nQ = POINT(5 , -6)\nR = POINT(-5 , -6)\nD = DROITE(Q, R)\n"
       "E = POINT(0 , -9)\nF = POINT(-12 , 3)\nKE = CERCLE(E, 3)\nKF = CERCLE(F, 2)\nG = POINT(-12 , 8)\n"
       "KG = CERCLE(G, 3)\n",
       {"vrai en général: (T) est tangente au cercle K", "vrai en général: les cercles K et L sont tangents",
        "vrai ici seulement: (D) est tangente au cercle KE", "vrai ici seulement: les cercles KF et KG sont tangents"}},
      {"IsoscelesWithFreeVertices",
       "A = POINT(0 , 6)\nB = POINT(-4 , 0)\nC = POINT(4 , 0)\nAB = SEGMENT(A, B)\nAC = SEGMENT(A, C)\n"
       "BC = SEGMENT(B, C)\nI = MILIEU(B, C)\nAI = DROITE(A, I)\nMESURER(A, B, C)\nMESURER(A, C, B)\n",
       {"vrai ici seulement: (BC) et (AI) sont perpendiculaires", "vrai ici seulement: AB = AC",
        "vrai ici seulement: angle((AB), (BC)) = angle((AC), (BC))", "vrai ici seulement: angle ABC = angle ACB"}},
      {"FreePointsByChance",
       "P1 = POINT(0 , 0)\nP2 = POINT(2 , 1)\nP3 = POINT(4 , 2)\nL1 = DROITE(P1, P2)\nQ1 = POINT(0 , 3)\n"
       "Q2 = POINT(2 , 4)\nL2 = DROITE(Q1, Q2)\nR1 = POINT(1 , -1)\nR2 = POINT(-1 , 1)\nL3 = DROITE(R1, R2)\n"
       "S1 = POINT(0 , -2)\nS2 = POINT(0 , 5)\nL4 = DROITE(S1, S2)\nO = POINT(-10 , -10)\nC1 = POINT(-5 , -10)\n"
       "C2 = POINT(-10 , -5)\nC3 = POINT(-15 , -10)\nC4 = POINT(-7 , -6)\nK = CERCLE(O, C1)\n",
       {"vrai ici seulement: P1, R1 et R2 sont alignés", "vrai ici seulement: C1, C2, C3 et C4 sont sur un même cercle",
        "vrai ici seulement: (L1) et (L2) sont parallèles",
        "vrai ici seulement: (L1), (L3) et (L4) sont concourantes en P1", "vrai ici seulement: P3 est sur (L1)",
        "vrai ici seulement: C2 est sur le cercle K", "vrai ici seulement: P2 est le milieu de P1 et P3"}},
      // The line meets the small circle at few placements of its points.
      {"RarelyDefined",
       "O = POINT(0 , 0)\nK = CERCLE(O, 1)\nA = POINT(-3 , 0.2)\nB = POINT(4 , 0.5)\nD = DROITE(A, B)\n"
       "I1 = INTERSECTION(D, K, 1)\nI2 = INTERSECTION(D, K, 2)\nF = PROJECTION(O, D)\n",
       {"non vérifié: F est le milieu de I1 et I2"}},
  };
  // The reference stays valid until the program ends, so callers may keep it or iterators into it
  // without copying the cases.
  return cases;
}

}  // namespace tramix::testing

#endif
