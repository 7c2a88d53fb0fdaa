// A figure's objects in creation order, with the figure-wide colours, the counter
// of auxiliary names and the recorded trace.
#ifndef TRAMIX_STORE_CONSTRUCTION_H
#define TRAMIX_STORE_CONSTRUCTION_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/geoobject.h"

namespace tramix {

constexpr int MaxTracePoints = TRAMIX_MAX_TRACE_POINTS;

// The macro file a new construction's macro calls read.
inline constexpr std::string_view DefaultMacroFile = "tramix.mac";

struct TTracePoint {
  double X;
  double Y;
};

// Colour indices a new or reset construction starts with.
constexpr int8_t DefaultBackgroundColour = 15;
constexpr int8_t DefaultDrawingColour = 0;
constexpr int8_t DefaultTextColour = 1;
constexpr int8_t DefaultChosenColour = 4;
constexpr int8_t DefaultMobileColour = 2;

class TConstruction {
 public:
  TConstruction() = default;
  ~TConstruction() = default;
  TConstruction(const TConstruction &) = delete;
  TConstruction &operator=(const TConstruction &) = delete;

  // Disposes every object, empties the trace and resets AuxCounter; colours stay.
  void Clear();
  // Adds the object at the end of the list and returns it; none is ignored.
  TGeoObject *Append(std::unique_ptr<TGeoObject> object);
  // The first object in list order with that name (cut to 8 bytes) whose kind
  // shares a bit with the mask; an empty name finds nothing.
  TGeoObject *FindByName(std::string_view name, uint8_t mask) const;
  // Gives an object of the list a new name, keeping lookups in list order.
  void Rename(TGeoObject *object, std::string_view name);
  // Runs every object's Compute in list order.
  void RecomputeAll();
  // The last usable, visible object of the mask within threshold figure units of (x, y).
  TGeoObject *ObjectAt(long double x, long double y, uint8_t mask, long double threshold) const;
  // Records one trace position; positions beyond MaxTracePoints are dropped.
  void AddTracePoint(double x, double y);
  // The default colours and AuxCounter 0.
  void RestoreDefaults();

  const std::vector<std::unique_ptr<TGeoObject>> &Objects() const { return objects_; }
  const TTracePoint *TracePoints() const { return trace_ ? trace_->data() : nullptr; }
  int16_t TraceCount = 0;

  int8_t DrawingColour = DefaultDrawingColour;
  int8_t MobileColour = DefaultMobileColour;
  int8_t TextColour = DefaultTextColour;
  int8_t BackgroundColour = DefaultBackgroundColour;
  int8_t ChosenColour = DefaultChosenColour;
  int32_t AuxCounter = 0;
  // Macro body lines run since the last Clear; macros.cpp bounds them with
  // the objects.
  uint32_t MacroWork = 0;
  // The macro file the statements' macro calls read; Clear and
  // RestoreDefaults keep it.
  std::string MacroFile{DefaultMacroFile};

 private:
  void Index(TGeoObject *object);
  void Unindex(TGeoObject *object);

  std::vector<std::unique_ptr<TGeoObject>> objects_;
  std::unique_ptr<std::array<TTracePoint, MaxTracePoints>> trace_;
  // The objects of each name and kind in list order, chained through
  // NextSameName; the last is kept so that appending stays cheap however often
  // a name recurs. A lookup reads the head of one chain per kind of its mask,
  // so a name defined a hundred thousand times as a point costs a search for a
  // segment no more than a name defined once.
  // The chains sit in an open-addressed table (linear probing, a power of two
  // in size, at most three quarters full): a figure of a hundred thousand
  // names spends its lookups in one array instead of chasing a node per name.
  struct TNameChain {
    uint64_t Key;
    uint8_t Kind;
    TGeoObject *First;  // none marks a free slot
    TGeoObject *Last;
  };
  // The chain of that key and kind, or the free slot where it would go.
  TNameChain &SlotOf(uint64_t key, uint8_t kind);
  const TNameChain *Chain(uint64_t key, uint8_t kind) const;
  void Grow();
  void Erase(TNameChain &chain);
  std::vector<TNameChain> names_;
  std::size_t nameCount_ = 0;
};

}  // namespace tramix

#endif
