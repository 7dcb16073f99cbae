/*
 * Sums the measured callback times into one entry per concrete component class, and hands them out
 * as a sorted copy with the names filled in.
 */
#include "platform/engine/class_timing.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/engine/registry.h"

namespace vantor {

std::type_index ClassTiming::typeOf(const Component& c) { return std::type_index(typeid(c)); }

void ClassTiming::add(std::type_index type, std::uint64_t nanos) {
  ClassTime& t = byType_[type];
  t.nanos += nanos;
  ++t.calls;
}

std::vector<ClassTime> ClassTiming::times(const ClassRegistry& registry) const {
  std::vector<ClassTime> out;
  for (const auto& [type, t] : byType_) {
    ClassTime named = t;
    const ClassInfo* info = registry.find(type);
    named.name = info ? info->name : type.name();
    out.push_back(std::move(named));
  }
  std::sort(out.begin(), out.end(), [](const ClassTime& a, const ClassTime& b) {
    // Equal times fall back to the name, as the hash map's own order is unspecified.
    return a.nanos != b.nanos ? a.nanos > b.nanos : a.name < b.name;
  });
  return out;
}

}  // namespace vantor
