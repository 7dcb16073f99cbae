// The C library's qsort keeps equal elements in their order in both builds
// (glibc's merges; the browser build links a merge of ours instead of its
// C library's smoothsort). Recast and Detour sort with ties, so an unstable
// qsort in one build gives it other navigation meshes than the other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct Item {
  int key, order;
};

int byKey(const void* a, const void* b) {
  const int x = static_cast<const Item*>(a)->key, y = static_cast<const Item*>(b)->key;
  return x < y ? -1 : x > y ? 1 : 0;
}

TEST(LibrarySort, QsortKeepsEqualElementsInTheirOrder) {
  // Few keys and many ties, in runs long and short, small and large arrays.
  for (int n : {2, 3, 5, 17, 100, 1000}) {
    std::vector<Item> items;
    for (int i = 0; i < n; ++i) items.push_back({(i * 7919 + i / 3) % 5, i});
    std::qsort(items.data(), items.size(), sizeof(Item), byKey);
    for (std::size_t i = 1; i < items.size(); ++i) {
      const Item& a = items[i - 1];
      const Item& b = items[i];
      ASSERT_TRUE(a.key < b.key || (a.key == b.key && a.order < b.order))
          << n << " items: " << a.key << "/" << a.order << " before " << b.key << "/" << b.order;
    }
  }
}

}  // namespace
