// tramix_surface.hpp - the base of drawing surfaces: the table of the pens,
// brushes and fonts the engine makes, selects and deletes on a surface.
//
// Every surface keeps the same table: what each object was made with, which
// one of each type is current, the surface's own stock objects, which are
// never deleted, and what is freed. A surface derived from SurfaceBase
// draws only; it reads the current objects' values here and learns through
// Made when an entry takes new values, to build what draws them (a pen of a
// painter, a font's measures). Header-only and standard C++ only, so that any
// program that lends the engine a surface can use it.
#ifndef TRAMIX_SURFACE_HPP
#define TRAMIX_SURFACE_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tramix.h"

namespace tramix {

class SurfaceBase : public TramixSurface {
 public:
  enum Type { TypePen = 0, TypeBrush = 1, TypeFont = 2 };
  // The values an object was made with, as the engine gave them.
  struct PenValues {
    PenStyle style = PenSolid;
    int width = 0;
    uint32_t colour = 0;
    bool operator==(const PenValues &) const = default;
  };
  struct BrushValues {
    uint32_t colour = 0;
    bool operator==(const BrushValues &) const = default;
  };
  struct FontValues {
    std::string face;
    int height = 0;
  };

  // How an object takes an entry of the table.
  enum class Reuse {
    // Always a new one, so that a deleted object stays known as deleted:
    // for surfaces that hold the engine to the rules.
    Never,
    // A freed entry holding the same values, which keeps what was built for
    // them, so that a repaint making the objects of the last one builds
    // nothing; else a new entry while fewer than Keep exist, else the one
    // freed longest ago.
    SameValues,
  };
  static constexpr std::size_t Keep = 32;

  Object CreatePen(PenStyle style, int width, uint32_t colour) final {
    const PenValues values{style, width, colour};
    return Take(
        pens_, TypePen, [&](const PenValues &v) { return v == values; }, [&](PenValues &v) { v = values; });
  }
  Object CreateSolidBrush(uint32_t colour) final {
    const BrushValues values{colour};
    return Take(
        brushes_, TypeBrush, [&](const BrushValues &v) { return v == values; }, [&](BrushValues &v) { v = values; });
  }
  Object CreateFont(const char *faceName, int height) final {
    if (faceName == nullptr) Fault("a font without a face name", 0);
    // A face is a NUL-terminated text; one without a terminator is cut rather
    // than read on.
    const std::string_view face(faceName == nullptr ? "" : faceName,
                                faceName == nullptr ? 0 : strnlen(faceName, TRAMIX_MAX_LINE_BYTES));
    return Take(
        fonts_, TypeFont, [&](const FontValues &v) { return v.height == height && v.face == face; },
        [&](FontValues &v) {
          v.face.assign(face);
          v.height = height;
        });
  }
  Object Select(Object object) final {
    const int type = TypeOf(object);
    const int entry = EntryOf(object);
    if (type < 0 || entry < 0 || !Used(type, entry)) {
      Fault("select of unknown or deleted object", object);
      return 0;
    }
    const Object previous = IdOf(type, current_[type]);
    current_[type] = entry;
    Selected(static_cast<Type>(type));
    return previous;
  }
  void Delete(Object object) final {
    const int type = TypeOf(object);
    const int entry = EntryOf(object);
    if (type < 0 || entry < 0 || static_cast<std::size_t>(entry) >= Entries(static_cast<Type>(type))) {
      Fault("delete of unknown object", object);
    } else if (entry == Stock) {
      Fault("delete of stock object", object);
    } else if (!Used(type, entry)) {
      Fault("double delete of", object);
    } else if (current_[type] == entry) {
      // What is current stays alive, so that what a device holds keeps
      // meaning something.
      Fault("delete of current object", object);
    } else {
      Free(type, entry);
    }
  }

 protected:
  // The stock entry of each type, current when the surface is made.
  static constexpr int Stock = 0;

  explicit SurfaceBase(Reuse reuse) : SurfaceBase(reuse, FontValues()) {}
  SurfaceBase(Reuse reuse, FontValues stockFont) : reuse_(reuse) {
    pens_.push_back({PenValues{}, true, 0});
    brushes_.push_back({BrushValues{}, true, 0});
    fonts_.push_back({std::move(stockFont), true, 0});
  }

  // The entry current for each type, and the values of an entry.
  int PenEntry() const { return current_[TypePen]; }
  int BrushEntry() const { return current_[TypeBrush]; }
  int FontEntry() const { return current_[TypeFont]; }
  const PenValues &PenOf(int entry) const { return pens_[static_cast<std::size_t>(entry)].Values; }
  const BrushValues &BrushOf(int entry) const { return brushes_[static_cast<std::size_t>(entry)].Values; }
  const FontValues &FontOf(int entry) const { return fonts_[static_cast<std::size_t>(entry)].Values; }
  // Entries of a type, freed ones included: what a table beside this one,
  // indexed alike, needs room for.
  std::size_t Entries(Type type) const {
    return type == TypePen ? pens_.size() : type == TypeBrush ? brushes_.size() : fonts_.size();
  }
  // The number an object of that type and entry goes by, and back: the type
  // in the two low bits, the entry above them; -1 for no object.
  static Object IdOf(int type, int entry) { return static_cast<Object>((entry + 1) << 2 | (type + 1)); }
  static int TypeOf(Object object) { return object > 0 ? (object & 3) - 1 : -1; }
  static int EntryOf(Object object) { return object > 0 ? (object >> 2) - 1 : -1; }

  // Frees every object made, keeping their values, and makes the stock ones
  // current: for a surface that starts each call afresh.
  void ReleaseAll() {
    for (int type = 0; type < 3; ++type) {
      for (std::size_t entry = 1; entry < Entries(static_cast<Type>(type)); ++entry)
        if (Used(type, static_cast<int>(entry))) Free(type, static_cast<int>(entry));
      current_[type] = Stock;
    }
  }

  // What is left undone: every object made and not deleted, and every stock
  // object not current again.
  std::vector<std::string> Unfinished() const {
    std::vector<std::string> left;
    for (int type = 0; type < 3; ++type) {
      for (std::size_t entry = 0; entry < Entries(static_cast<Type>(type)); ++entry) {
        const int e = static_cast<int>(entry);
        const std::string id = std::to_string(IdOf(type, e));
        if (e != Stock && Used(type, e)) left.push_back("object " + id + " never deleted");
        if (e == Stock && current_[type] != Stock) left.push_back("stock object " + id + " not restored");
      }
    }
    return left;
  }

  // An entry took new values (never the stock ones, which the derived surface
  // sets up itself).
  virtual void Made(Type type, int entry) {
    (void)type;
    (void)entry;
  }
  // An object of that type was made current.
  virtual void Selected(Type type) { (void)type; }
  // The engine broke a rule of the object discipline; the call does nothing
  // else, and the object is left as it was.
  virtual void Fault(const char *what, Object object) {
    (void)what;
    (void)object;
  }

 private:
  template <typename T>
  struct Entry {
    T Values;
    bool Used;
    // When it was freed, to take the one freed longest ago first.
    uint32_t FreedAt;
  };

  bool Used(int type, int entry) const {
    const auto used = [&](const auto &table) {
      return static_cast<std::size_t>(entry) < table.size() && table[static_cast<std::size_t>(entry)].Used;
    };
    return type == TypePen ? used(pens_) : type == TypeBrush ? used(brushes_) : used(fonts_);
  }
  void Free(int type, int entry) {
    const auto free = [&](auto &table) {
      auto &e = table[static_cast<std::size_t>(entry)];
      e.Used = false;
      e.FreedAt = ++frees_;
    };
    lastFreed_[type] = entry;
    if (type == TypePen) free(pens_);
    if (type == TypeBrush) free(brushes_);
    if (type == TypeFont) free(fonts_);
  }

  template <typename T, typename Match, typename Assign>
  Object Take(std::vector<Entry<T>> &table, Type type, Match match, Assign assign) {
    std::size_t chosen = table.size();
    bool same = false;
    // The engine makes one object, draws, deletes it and makes the next, mostly
    // of the same values: the entry freed last is tried first.
    const std::size_t last = static_cast<std::size_t>(lastFreed_[type]);
    if (reuse_ == Reuse::SameValues && last < table.size() && !table[last].Used && match(table[last].Values)) {
      chosen = last;
      same = true;
    } else if (reuse_ == Reuse::SameValues) {
      std::size_t oldest = table.size();
      for (std::size_t i = 1; i < table.size(); ++i) {
        const Entry<T> &e = table[i];
        if (e.Used) continue;
        if (match(e.Values)) {
          chosen = i;
          same = true;
          break;
        }
        if (oldest == table.size() || e.FreedAt < table[oldest].FreedAt) oldest = i;
      }
      if (chosen == table.size() && table.size() >= Keep && oldest < table.size()) chosen = oldest;
    }
    if (chosen == table.size()) table.push_back({T{}, false, 0});
    Entry<T> &e = table[chosen];
    e.Used = true;
    if (!same) {
      assign(e.Values);
      Made(type, static_cast<int>(chosen));
    }
    return IdOf(type, static_cast<int>(chosen));
  }

  Reuse reuse_;
  std::vector<Entry<PenValues>> pens_;
  std::vector<Entry<BrushValues>> brushes_;
  std::vector<Entry<FontValues>> fonts_;
  int current_[3] = {Stock, Stock, Stock};
  // Never the stock entry, which is never freed.
  int lastFreed_[3] = {Stock, Stock, Stock};
  uint32_t frees_ = 0;
};

}  // namespace tramix

#endif  // TRAMIX_SURFACE_HPP
