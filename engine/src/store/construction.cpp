#include "store/construction.h"

namespace tramix {


namespace {

// Names pack their bytes into the key, so names that differ in one letter
// differ in a few bits only; mixing spreads them over the whole table.
std::size_t Mix(uint64_t key, uint8_t kind) {
  key ^= static_cast<uint64_t>(kind) * 0x9E3779B97F4A7C15ULL;
  key ^= key >> 33;
  key *= 0xFF51AFD7ED558CCDULL;
  key ^= key >> 33;
  key *= 0xC4CEB9FE1A85EC53ULL;
  key ^= key >> 33;
  return static_cast<std::size_t>(key);
}

constexpr std::size_t FirstTableSize = 64;

}  // namespace

void TConstruction::Clear() {
  trace_.reset();
  TraceCount = 0;
  names_ = {};
  nameCount_ = 0;
  objects_.clear();
  AuxCounter = 0;
  MacroWork = 0;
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

TConstruction::TNameChain &TConstruction::SlotOf(uint64_t key, uint8_t kind) {
  const std::size_t mask = names_.size() - 1;
  for (std::size_t i = Mix(key, kind) & mask;; i = (i + 1) & mask) {
    TNameChain &slot = names_[i];
    if (slot.First == nullptr || (slot.Key == key && slot.Kind == kind)) return slot;
  }
}

const TConstruction::TNameChain *TConstruction::Chain(uint64_t key, uint8_t kind) const {
  if (names_.empty()) return nullptr;
  const std::size_t mask = names_.size() - 1;
  for (std::size_t i = Mix(key, kind) & mask;; i = (i + 1) & mask) {
    const TNameChain &slot = names_[i];
    if (slot.First == nullptr) return nullptr;
    if (slot.Key == key && slot.Kind == kind) return &slot;
  }
}

void TConstruction::Grow() {
  const std::vector<TNameChain> old = std::move(names_);
  names_.assign(old.empty() ? FirstTableSize : 2 * old.size(), TNameChain{0, 0, nullptr, nullptr});
  for (const TNameChain &chain : old) {
    if (chain.First != nullptr) SlotOf(chain.Key, chain.Kind) = chain;
  }
}

// Backward-shift deletion: the chains after the freed slot that probed past it
// move up, so that no lookup stops early at the gap.
void TConstruction::Erase(TNameChain &chain) {
  const std::size_t mask = names_.size() - 1;
  std::size_t gap = static_cast<std::size_t>(&chain - names_.data());
  for (std::size_t i = (gap + 1) & mask; names_[i].First != nullptr; i = (i + 1) & mask) {
    const std::size_t home = Mix(names_[i].Key, names_[i].Kind) & mask;
    // The chain at i may fill the gap when its home slot does not lie in the
    // cyclic range (gap, i].
    const bool homeBetween = gap <= i ? (gap < home && home <= i) : (gap < home || home <= i);
    if (homeBetween) continue;
    names_[gap] = names_[i];
    gap = i;
  }
  names_[gap] = TNameChain{0, 0, nullptr, nullptr};
  --nameCount_;
}

// Names are chained in list order, so the first match of a walk is the earliest
// object, and a duplicate name never hides the original.
void TConstruction::Index(TGeoObject *object) {
  object->NextSameName = nullptr;
  if (object->Name.Empty()) return;
  if (4 * (nameCount_ + 1) > 3 * names_.size()) Grow();
  const uint64_t key = object->Name.Key();
  TNameChain &chain = SlotOf(key, object->Kind);
  if (chain.First == nullptr) {
    chain = TNameChain{key, object->Kind, object, object};
    ++nameCount_;
    return;
  }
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
  if (object->Name.Empty() || names_.empty()) return;
  TNameChain &chain = SlotOf(object->Name.Key(), object->Kind);
  if (chain.First == nullptr) return;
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
  object->NextSameName = nullptr;
  if (!chain.First) Erase(chain);
}

void TConstruction::Rename(TGeoObject *object, std::string_view name) {
  Unindex(object);
  object->Name.Assign(name);
  Index(object);
}

// The earliest of the heads of the chains of the mask's kinds is the first
// object in list order with that name and one of those kinds.
TGeoObject *TConstruction::FindByName(std::string_view name, uint8_t mask) const {
  if (name.empty()) return nullptr;
  name = name.substr(0, MaxNameLength);
  // No name holds a NUL byte, so a counted name with one names nothing, rather
  // than the shorter name its key would otherwise share.
  if (name.find('\0') != std::string_view::npos) return nullptr;
  const uint64_t key = TName::KeyOf(name);
  TGeoObject *first = nullptr;
  for (unsigned kind = 1; kind <= KindMeasure; kind <<= 1) {
    if ((mask & kind) == 0) continue;
    const TNameChain *chain = Chain(key, static_cast<uint8_t>(kind));
    if (chain && (!first || chain->First->Sequence < first->Sequence)) first = chain->First;
  }
  return first;
}

void TConstruction::RecomputeAll() {
  for (const auto &object : objects_) object->Compute();
}

TGeoObject *TConstruction::ObjectAt(long double x, long double y, uint8_t mask, long double threshold) const {
  TGeoObject *result = nullptr;
  for (const auto &object : objects_) {
    if (!IsUsable(object.get()) || !IsVisible(object.get()) || (object->Kind & mask) == 0) continue;
    if (object->Distance(x, y) <= threshold) result = object.get();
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
