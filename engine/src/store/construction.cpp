#include "store/construction.h"

namespace tramix {

long double HitThreshold = 0.1L;

void TConstruction::Clear() {
  trace_.reset();
  TraceCount = 0;
  names_.clear();
  objects_.clear();
  AuxCounter = 0;
}

void TConstruction::RestoreDefaults() {
  BackgroundColour = DefaultBackgroundColour;
  DrawingColour = DefaultDrawingColour;
  TextColour = DefaultTextColour;
  ChosenColour = DefaultChosenColour;
  MobileColour = DefaultMobileColour;
  AuxCounter = 0;
}

TGeoObject *TConstruction::Append(std::unique_ptr<TGeoObject> object) {
  if (!object) return nullptr;
  TGeoObject *raw = object.get();
  raw->Sequence = static_cast<uint32_t>(objects_.size());
  objects_.push_back(std::move(object));
  Index(raw);
  return raw;
}

// Names are chained in list order, so the first match of a walk is the earliest
// object, and a duplicate name never hides the original.
void TConstruction::Index(TGeoObject *object) {
  object->NextSameName = nullptr;
  if (object->Name.Empty()) return;
  auto [slot, inserted] = names_.try_emplace(object->Name.Key(), TNameChain{object, object});
  if (inserted) return;
  TNameChain &chain = slot->second;
  if (chain.Last->Sequence < object->Sequence) {
    chain.Last->NextSameName = object;
    chain.Last = object;
    return;
  }
  TGeoObject **link = &chain.First;
  while ((*link)->Sequence < object->Sequence) link = &(*link)->NextSameName;
  object->NextSameName = *link;
  *link = object;
}

void TConstruction::Unindex(TGeoObject *object) {
  if (object->Name.Empty()) return;
  auto slot = names_.find(object->Name.Key());
  if (slot == names_.end()) return;
  TNameChain &chain = slot->second;
  TGeoObject *previous = nullptr;
  TGeoObject *current = chain.First;
  while (current && current != object) {
    previous = current;
    current = current->NextSameName;
  }
  if (!current) return;
  if (previous) {
    previous->NextSameName = object->NextSameName;
  } else {
    chain.First = object->NextSameName;
  }
  if (chain.Last == object) chain.Last = previous;
  if (!chain.First) names_.erase(slot);
  object->NextSameName = nullptr;
}

void TConstruction::Rename(TGeoObject *object, std::string_view name) {
  Unindex(object);
  object->Name.Assign(name);
  Index(object);
}

TGeoObject *TConstruction::FindByName(std::string_view name, uint8_t mask) const {
  const TName key(name);
  if (key.Empty()) return nullptr;
  auto slot = names_.find(key.Key());
  if (slot == names_.end()) return nullptr;
  for (TGeoObject *object = slot->second.First; object; object = object->NextSameName) {
    if ((object->Kind & mask) != 0) return object;
  }
  return nullptr;
}

void TConstruction::RecomputeAll() {
  for (const auto &object : objects_) object->Compute();
}

TGeoObject *TConstruction::ObjectAt(long double x, long double y, uint8_t mask) const {
  TGeoObject *result = nullptr;
  for (const auto &object : objects_) {
    if (!IsUsable(object.get()) || !IsVisible(object.get()) || (object->Kind & mask) == 0) continue;
    if (object->Distance(x, y) <= HitThreshold) result = object.get();
  }
  return result;
}

void TConstruction::AddTracePoint(double x, double y) {
  if (!trace_) {
    trace_ = std::make_unique<std::array<TTracePoint, MaxTracePoints>>();
    TraceCount = 0;
  }
  if (TraceCount >= MaxTracePoints) return;
  (*trace_)[static_cast<std::size_t>(TraceCount)] = {x, y};
  ++TraceCount;
}

}  // namespace tramix
