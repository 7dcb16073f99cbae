// The C allocator's entry points are wrapped (glibc keeps its own under the
// __libc_ names), so allocations inside the physics and navigation libraries
// count as well as our own operator new. The browser build's allocator has
// no such names: there operator new alone is counted.
#include "support/heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#ifndef __EMSCRIPTEN__
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}
#endif

namespace {

// Relaxed order is enough, as these are plain totals that guard no other memory. The live total is
// signed because blocks add and subtract their sizes separately.
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::int64_t> gLiveBytes{0};

// A null result passes through uncounted, so callers can wrap an allocation directly and still
// test for failure. The size is what the allocator reports for the block, not what was requested,
// so uncount later subtracts the same figure.
void* counted(void* p) {
  if (p) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gLiveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  }
  return p;
}

// Must run before the block is released, because its size is read from the block itself.
void uncount(void* p) {
  if (p) gLiveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}

// A line "Key:   1234 kB" of /proc/self/status, in bytes.
std::int64_t statusBytes(const char* key) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  std::int64_t out = 0;
  std::size_t keyLength = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, keyLength) == 0) {
      // atoll skips the blanks after the key and stops at " kB": 1234 gives 1234 * 1024 = 1263616.
      out = std::atoll(line + keyLength) * 1024;
      break;
    }
  std::fclose(f);
  return out;
}

}  // namespace

#ifdef __EMSCRIPTEN__
void* operator new(std::size_t n) {
  // A zero-size new must still return a distinct non-null pointer, so it asks for one byte.
  if (void* p = counted(std::malloc(n ? n : 1))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  uncount(p);
  std::free(p);
}
#else
extern "C" {
void* malloc(std::size_t n) { return counted(__libc_malloc(n)); }
void* calloc(std::size_t n, std::size_t size) { return counted(__libc_calloc(n, size)); }
void* realloc(void* p, std::size_t n) {
  // Taken off first, since the old block's size can't be read once realloc has moved or freed it.
  uncount(p);
  void* q = __libc_realloc(p, n);
  // With n == 0 glibc frees p and returns null, so that case must not be counted back in.
  if (!q && p && n) {  // failed: the old block stays
    counted(p);
    // counted(p) restored the bytes but also added an allocation that never happened.
    gAllocations.fetch_sub(1, std::memory_order_relaxed);
    return q;
  }
  // A successful resize counts as one allocation, even when the block stays in place.
  return counted(q);
}
void* memalign(std::size_t alignment, std::size_t n) { return counted(__libc_memalign(alignment, n)); }
void* aligned_alloc(std::size_t alignment, std::size_t n) { return counted(__libc_memalign(alignment, n)); }
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  void* p = counted(__libc_memalign(alignment, n));
  // Failure is reported by the return value, and *out is left untouched.
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) {
  uncount(p);
  __libc_free(p);
}
}

void* operator new(std::size_t n) {
  // This reaches the malloc defined above, which does the counting; wrapping it in counted here
  // would count each block twice.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
#endif
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace vantor::bench {

std::uint64_t heapAllocations() { return gAllocations.load(std::memory_order_relaxed); }
std::int64_t heapLiveBytes() { return gLiveBytes.load(std::memory_order_relaxed); }
std::int64_t residentBytes() { return statusBytes("VmRSS:"); }
std::int64_t peakResidentBytes() { return statusBytes("VmHWM:"); }

}  // namespace vantor::bench
