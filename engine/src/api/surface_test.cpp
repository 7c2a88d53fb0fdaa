/*
 * Checks the object table behind a drawing surface without drawing anything: how pens, brushes and
 * fonts are created, selected, deleted and reused. Probe stubs the drawing calls, records what the
 * base class reports through its hooks and opens up the members the tests read. The tests go from
 * the regular order of calls (create, select, put the stock object back, delete) through breaches
 * of it to the reuse of freed entries.
 */
#include "tramix_surface.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tramix::testing {
namespace {

// The table alone, with what it tells the surface kept.
class Probe final : public SurfaceBase {
 public:
  explicit Probe(Reuse reuse) : SurfaceBase(reuse) {}
  std::vector<std::string> faults;
  int made = 0;
  int pensSelected = 0;

  using SurfaceBase::EntryOf;
  using SurfaceBase::FontOf;
  using SurfaceBase::PenEntry;
  using SurfaceBase::PenOf;
  using SurfaceBase::ReleaseAll;
  using SurfaceBase::Unfinished;

  void Rectangle(int, int, int, int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void Ellipse(int, int, int, int) override {}
  void SetPixel(int, int, uint32_t) override {}
  void TextExtent(const char *, int, int *width, int *height) override { *width = *height = 0; }
  void TextOut(int, int, const char *, int) override {}
  void SetTextColour(uint32_t) override {}
  void SetTextBackground(uint32_t) override {}
  void SetTransparentBackground() override {}
  void SetTextAlign(TextAlign) override {}

 private:
  void Made(Type, int) override { ++made; }
  // The comparison adds 1 for a pen and 0 for a brush or font, so selecting one of each leaves the
  // count at 1.
  void Selected(Type type) override { pensSelected += type == TypePen; }
  // Only the text is kept, so the tests tell faults apart by wording and count, not by object.
  void Fault(const char *what, Object) override { faults.emplace_back(what); }
};

TEST(SurfaceBase, HandsOutObjectsAndPutsTheStockOnesBack) {
  for (auto reuse : {SurfaceBase::Reuse::Never, SurfaceBase::Reuse::SameValues}) {
    Probe s(reuse);
    const auto pen = s.CreatePen(TramixSurface::PenDotted, 3, 0x123456);
    const auto brush = s.CreateSolidBrush(0xFF0000);
    const auto font = s.CreateFont("Arial", 16);
    EXPECT_NE(pen, 0);
    EXPECT_NE(pen, brush);
    EXPECT_NE(brush, font);
    const auto stockPen = s.Select(pen);
    const auto stockBrush = s.Select(brush);
    const auto stockFont = s.Select(font);
    EXPECT_EQ(s.PenOf(s.PenEntry()).width, 3);
    EXPECT_EQ(s.PenOf(s.PenEntry()).colour, 0x123456u);
    EXPECT_EQ(s.pensSelected, 1);
    EXPECT_EQ(s.Unfinished().size(), 6u) << "three objects alive, three stock objects away";
    // Select returns the object it replaces, so putting a stock object back yields the test's own
    // one. This has to come before Delete, since deleting a current object is a fault.
    EXPECT_EQ(s.Select(stockPen), pen);
    EXPECT_EQ(s.Select(stockBrush), brush);
    EXPECT_EQ(s.Select(stockFont), font);
    for (auto object : {pen, brush, font}) s.Delete(object);
    EXPECT_TRUE(s.Unfinished().empty());
    EXPECT_TRUE(s.faults.empty());
    EXPECT_EQ(s.made, 3);
  }
}

TEST(SurfaceBase, TellsEveryBreachAndChangesNothing) {
  Probe s(SurfaceBase::Reuse::Never);
  // Select gives the stock pen back here, and the next line swaps it in again only to learn the
  // new pen's handle. The third call makes that pen, of width 1, current for the cases below.
  const auto stock = s.Select(s.CreatePen(TramixSurface::PenSolid, 1, 0));
  const auto current = s.Select(stock);
  s.Select(current);
  const auto gone = s.CreatePen(TramixSurface::PenSolid, 2, 0);
  s.Delete(gone);
  s.faults.clear();
  struct Case {
    const char *fault;
    void (*breach)(Probe &, TramixSurface::Object stock, TramixSurface::Object current, TramixSurface::Object gone);
  };
  // Each case must raise exactly one fault. The last one deletes its font at once, so that
  // Unfinished can be empty at the end.
  const Case cases[] = {
      {"select of unknown or deleted object", [](Probe &p, auto, auto, auto) { EXPECT_EQ(p.Select(999), 0); }},
      {"select of unknown or deleted object", [](Probe &p, auto, auto, auto gone) { EXPECT_EQ(p.Select(gone), 0); }},
      {"select of unknown or deleted object", [](Probe &p, auto, auto, auto) { EXPECT_EQ(p.Select(0), 0); }},
      {"delete of unknown object", [](Probe &p, auto, auto, auto) { p.Delete(-4); }},
      {"delete of stock object", [](Probe &p, auto stock, auto, auto) { p.Delete(stock); }},
      {"delete of current object", [](Probe &p, auto, auto current, auto) { p.Delete(current); }},
      {"double delete of", [](Probe &p, auto, auto, auto gone) { p.Delete(gone); }},
      {"a font without a face name", [](Probe &p, auto, auto, auto) { p.Delete(p.CreateFont(nullptr, 10)); }},
  };
  for (const Case &c : cases) {
    s.faults.clear();
    c.breach(s, stock, current, gone);
    ASSERT_EQ(s.faults.size(), 1u) << c.fault;
    EXPECT_EQ(s.faults[0], c.fault);
    EXPECT_EQ(s.PenOf(s.PenEntry()).width, 1) << c.fault << ": the current pen stays";
  }
  EXPECT_EQ(s.Select(stock), current) << "the current pen is still alive";
  s.Delete(current);
  EXPECT_TRUE(s.Unfinished().empty());
}

TEST(SurfaceBase, TakesBackAFreedEntryOfTheSameValuesOnlyWhenAskedTo) {
  Probe never(SurfaceBase::Reuse::Never), same(SurfaceBase::Reuse::SameValues);
  for (Probe *s : {&never, &same}) {
    const auto first = s->CreateFont("Arial", 16);
    s->Delete(first);
    const auto again = s->CreateFont("Arial", 16);
    EXPECT_EQ(again == first, s == &same);
    EXPECT_EQ(s->made, s == &same ? 1 : 2) << "the same values are not made twice";
    const auto other = s->CreateFont("Arial", 20);
    EXPECT_NE(other, again) << "an entry in use is never shared";
    EXPECT_EQ(s->FontOf(Probe::EntryOf(other)).height, 20);
    s->Delete(again);
    s->Delete(other);
  }
  // Past the kept entries the one freed longest ago takes the new values.
  std::vector<TramixSurface::Object> pens;
  // Widths run from 0 to Keep - 1, so no two pens match. The checks below need Keep above 5, for
  // pens[5] to exist, and at most 99, for width 99 to be new.
  for (int i = 0; i < static_cast<int>(SurfaceBase::Keep); ++i)
    pens.push_back(same.CreatePen(TramixSurface::PenSolid, i, 0));
  for (auto pen : pens) same.Delete(pen);
  const int made = same.made;
  EXPECT_EQ(same.CreatePen(TramixSurface::PenSolid, 5, 0), pens[5]);
  EXPECT_EQ(same.CreatePen(TramixSurface::PenSolid, 99, 0), pens[0]);
  // Only the pen of width 99 counts as made; the one of width 5 was found among the freed entries.
  EXPECT_EQ(same.made, made + 1);
  // The pens of width 5 and 99 are still alive here, and ReleaseAll has to clear them without a
  // Delete for each.
  same.ReleaseAll();
  EXPECT_TRUE(same.Unfinished().empty());
  EXPECT_TRUE(never.faults.empty());
  EXPECT_TRUE(same.faults.empty());
}

}  // namespace
}  // namespace tramix::testing
