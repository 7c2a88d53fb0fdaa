// Lines that each show one problem a diagnosis tells, shared by the engine's
// tests and those of tramix-render --check. Every line runs after Prelude,
// with Macros as the macro file unless the case says there is none.
#ifndef TRAMIX_TESTING_DIAGNOSIS_CASES_H
#define TRAMIX_TESTING_DIAGNOSIS_CASES_H

#include <ostream>
#include <string>
#include <string_view>

#include "tramix.h"

namespace tramix::testing {

// The positions matter to the rows on undefined intersections. D is the line y = 0 and D2 the line
// y = 3, so they are parallel; K has radius 2 around A, so D2 passes 3 away from its centre and
// misses it. Changing a coordinate here can change the problem that those rows expect.
inline constexpr std::string_view Prelude[] = {
    "A = POINT(0, 0)",   "B = POINT(4, 0)",        "C = POINT(0, 3)",          "D = DROITE(A, B)",
    "K = CERCLE(A, 2)",  "S = SEGMENT(A, C)",      "D2 = PARALLELE(D, C)",
};

// The bodies reach their arguments as P1 and P2, not by the names in the header. CASSEE gives
// MILIEU a single point on its second body line, BOUCLE calls itself, and MILPT is sound by itself
// but gets called with a result name that is refused. DIAMETRE also serves as the suggestion for
// the misspelt DIAMETER, so renaming it changes that message.
inline constexpr std::string_view Macros =
    "MACRO DIAMETRE(A,B)\r\n"
    "DEBUT\r\n"
    "AUX1 = MILIEU(P1, P2)\r\n"
    "RESULT = CERCLE(AUX1, P1)\r\n"
    "FIN\r\n"
    "MACRO CASSEE(A,B)\r\n"
    "DEBUT\r\n"
    "AUX1 = MILIEU(P1, P2)\r\n"
    "RESULT = MILIEU(P1)\r\n"
    "FIN\r\n"
    "MACRO BOUCLE(A)\r\n"
    "DEBUT\r\n"
    "BOUCLE(P1)\r\n"
    "FIN\r\n"
    "MACRO MILPT(A,B)\r\n"
    "DEBUT\r\n"
    "RESULT = MILIEU(P1, P2)\r\n"
    "FIN\r\n";

struct TDiagnosisCase {
  std::string_view Line;
  // When true, a macro call is reported as a macro file that can't be found, with absent.mac in
  // the message, while a misspelt built-in word still gets its suggestion.
  bool WithoutMacroFile;
  int Problem;
  // Not fixed by the problem code: an unknown name is an error as an argument of MILIEU but a
  // warning in CACHER, and a refused name occurs with both severities.
  int Severity;
  // First and Last are byte offsets into Line, from zero, with Last just past the end: in "I =
  // MILEU(A, B)" the word MILEU covers bytes 4 to 8, hence 4 and 9. Something missing gives an
  // empty range at the end of the line, as 13, 13 for "I = MILIEU(A)". A control character counts
  // as the one byte it is in Line, even where the message spells it out as four characters.
  int First;
  int Last;
  // Windows-1252, as the engine gives it.
  std::string_view Message;
  // For a problem inside a macro body: the body's own problem and line.
  int InnerProblem = TRAMIX_PROBLEM_NONE;
  int MacroLine = 0;
};

// A case shows as its line in test reports.
inline void PrintTo(const TDiagnosisCase &c, std::ostream *os) { *os << c.Line; }

// Test names: the row and its problem code.
template <typename Info>
std::string CaseName(const Info &info) {
  // The row index keeps the names unique, since several rows share a problem code. Line itself
  // can't serve, because GoogleTest doesn't accept its spaces and parentheses in a name. Inserting
  // a row renumbers the tests after it.
  return "Row" + std::to_string(info.index) + "Problem" + std::to_string(info.param.Problem);
}

// Some messages split a literal right after an escape, as in d\xE9 followed by "fini". A hex
// escape takes in every hex digit that follows, so without the split the f would become part of
// the character code. Keep the split when editing wherever the next letter is between a and f.
inline constexpr TDiagnosisCase DiagnosisCases[] = {
    {"I = MILEU(A, B)", false, TRAMIX_PROBLEM_UNKNOWN_WORD, TRAMIX_SEVERITY_ERROR, 4, 9,
     "MILEU : mot inconnu \x97 MILIEU ?"},
    {"K2 = DIAMETER(A, B)", false, TRAMIX_PROBLEM_UNKNOWN_WORD, TRAMIX_SEVERITY_ERROR, 5, 13,
     "DIAMETER : mot inconnu \x97 DIAMETRE ?"},
    {"K2 = QUADRATURE(A, B)", false, TRAMIX_PROBLEM_UNKNOWN_WORD, TRAMIX_SEVERITY_ERROR, 5, 15,
     "QUADRATURE : mot inconnu"},
    {"COULEURFOND = JAUNNE", false, TRAMIX_PROBLEM_UNKNOWN_WORD, TRAMIX_SEVERITY_ERROR, 14, 20,
     "JAUNNE : mot inconnu \x97 JAUNE ?"},
    {"I = MILEU(A, B)", true, TRAMIX_PROBLEM_UNKNOWN_WORD, TRAMIX_SEVERITY_ERROR, 4, 9,
     "MILEU : mot inconnu \x97 MILIEU ?"},
    {"K2 = DIAMETRE(A, B)", true, TRAMIX_PROBLEM_MACRO_FILE, TRAMIX_SEVERITY_ERROR, 5, 13,
     "DIAMETRE : fichier de macros introuvable : absent.mac"},
    {"I = MILIEU(A, Z)", false, TRAMIX_PROBLEM_UNKNOWN_NAME, TRAMIX_SEVERITY_ERROR, 14, 15,
     "Z : aucun objet de ce nom"},
    {"CACHER(A, ZZ)", false, TRAMIX_PROBLEM_UNKNOWN_NAME, TRAMIX_SEVERITY_WARNING, 10, 12,
     "ZZ : aucun objet de ce nom"},
    {"K2 = CERCLE(D, A)", false, TRAMIX_PROBLEM_WRONG_KIND, TRAMIX_SEVERITY_ERROR, 12, 13,
     "D est une droite ; un point est attendu ici"},
    {"I = INTERSECTION(D, A)", false, TRAMIX_PROBLEM_WRONG_KIND, TRAMIX_SEVERITY_ERROR, 20, 21,
     "A est un point ; une droite ou un cercle est attendu ici"},
    {"I = MILIEU(A)", false, TRAMIX_PROBLEM_TOO_FEW_ARGUMENTS, TRAMIX_SEVERITY_ERROR, 13, 13,
     "argument manquant : un point est attendu ici"},
    {"I = INTERSECTION(K, D)", false, TRAMIX_PROBLEM_TOO_FEW_ARGUMENTS, TRAMIX_SEVERITY_ERROR, 22, 22,
     "argument manquant : 1 ou 2 est attendu ici"},
    {"P = POINT(1, x2)", false, TRAMIX_PROBLEM_NUMBER, TRAMIX_SEVERITY_ERROR, 13, 15,
     "\xAB X2 \xBB : un nombre est attendu ici"},
    {"P = ROTATION(A, B, 3O)", false, TRAMIX_PROBLEM_NUMBER, TRAMIX_SEVERITY_ERROR, 19, 21,
     "\xAB 3O \xBB : un nombre est attendu ici"},
    {"I = MILIEU(A, B", false, TRAMIX_PROBLEM_PARENTHESIS, TRAMIX_SEVERITY_WARNING, 15, 15,
     "parenth\xE8se fermante manquante"},
    {"MILIEUDEAB = MILIEU(A, B)", false, TRAMIX_PROBLEM_NAME_CUT, TRAMIX_SEVERITY_WARNING, 0, 10,
     "nom coup\xE9 \xE0 8 caract\xE8res : MILIEUDE"},
    {"M = CASSEE(A, B)", false, TRAMIX_PROBLEM_IN_MACRO, TRAMIX_SEVERITY_ERROR, 4, 10,
     "CASSEE, ligne 2 : argument manquant : un point est attendu ici", TRAMIX_PROBLEM_TOO_FEW_ARGUMENTS, 2},
    {"BOUCLE(A)", false, TRAMIX_PROBLEM_MACRO_LIMIT, TRAMIX_SEVERITY_ERROR, 0, 6,
     "BOUCLE : appel r\xE9" "cursif refus\xE9, cette macro est d\xE9j\xE0 en cours"},
    {"2 = MILPT(A, B)", false, TRAMIX_PROBLEM_NAME_REFUSED, TRAMIX_SEVERITY_WARNING, 0, 1,
     "MILPT : le nom donn\xE9 est refus\xE9, la figure enregistr\xE9" "e ne se relirait pas ; le r\xE9sultat garde "
     "le nom RESULT"},
    {"G = SEGMENT(A, COULEURX)", false, TRAMIX_PROBLEM_NAME_REFUSED, TRAMIX_SEVERITY_ERROR, 15, 23,
     "nom refus\xE9 pour un point cr\xE9\xE9 d'office : il ne se relirait pas tel quel"},
    {"I = INTERSECTION(D, D2)", false, TRAMIX_PROBLEM_UNDEFINED, TRAMIX_SEVERITY_WARNING, 4, 16,
     "I n'est pas d\xE9" "fini : les droites sont parall\xE8les"},
    {"I = INTERSECTION(K, D2, 1)", false, TRAMIX_PROBLEM_UNDEFINED, TRAMIX_SEVERITY_WARNING, 4, 16,
     "I n'est pas d\xE9" "fini : la droite ne coupe pas le cercle"},
    // Controls the figure's text brings into a message are shown, not sent to
    // the terminal or the view.
    {"I = MILIEU(A, Z\x1B[2J)", false, TRAMIX_PROBLEM_UNKNOWN_NAME, TRAMIX_SEVERITY_ERROR, 14, 19,
     "Z\\x1B[2J : aucun objet de ce nom"},
    {"P = POINT(1, \x7F\t)", false, TRAMIX_PROBLEM_NUMBER, TRAMIX_SEVERITY_ERROR, 13, 15,
     "\xAB \\x7F\\x09 \xBB : un nombre est attendu ici"},
    {"\x1B = INTERSECTION(D, D2)", false, TRAMIX_PROBLEM_UNDEFINED, TRAMIX_SEVERITY_WARNING, 4, 16,
     "\\x1B n'est pas d\xE9" "fini : les droites sont parall\xE8les"},
};

}  // namespace tramix::testing

#endif
