#pragma once
// Counts the program's heap use through a replaced operator new, so a
// benchmark can report allocations per frame and the bytes an object costs.
// Link heap_counter.cpp into the benchmark program to use it.

#include <cstddef>
#include <cstdint>

namespace vantor::bench {

/// Allocations made through operator new since the program started.
std::uint64_t heapAllocations();
/// Bytes held now by blocks from operator new (as the allocator sized them).
std::int64_t heapLiveBytes();
/// The process's resident set now and at its peak, in bytes (0 where unknown).
std::int64_t residentBytes();
std::int64_t peakResidentBytes();

}  // namespace vantor::bench
