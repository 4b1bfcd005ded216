// What zk::Vec promises beyond what the reader's own tests lean on: the
// elements survive each regrowth, also when the one appended lies in the
// storage given up, and resize's new elements are zero even where the
// storage held others before.
#include "base/vec.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zk {
namespace {

std::vector<uint32_t> iota(uint32_t n) {
  std::vector<uint32_t> v;
  for (uint32_t i = 0; i < n; ++i) v.push_back(i);
  return v;
}

struct Case {
  const char* what;
  void (*steps)(Vec<uint32_t>&);
  std::vector<uint32_t> expected;
};

TEST(Vec, Contents) {
  const Case cases[] = {
      {"grown by push_back",
       [](Vec<uint32_t>& v) {
         for (uint32_t i = 0; i < 100; ++i) v.push_back(i);
       },
       iota(100)},
      {"its own last element pushed while full",
       [](Vec<uint32_t>& v) {
         v.push_back(7);
         for (int i = 0; i < 99; ++i) v.push_back(v.back());
       },
       std::vector<uint32_t>(100, 7)},
      {"its own elements appended as it grows",
       [](Vec<uint32_t>& v) {
         v = {0, 1, 2};
         for (int i = 0; i < 4; ++i) v.append(v.begin(), v.end());
       },
       [] {
         std::vector<uint32_t> v{0, 1, 2};
         for (int i = 0; i < 4; ++i) v.insert(v.end(), v.begin(), v.end());
         return v;
       }()},
      {"resized past elements truncated away",
       [](Vec<uint32_t>& v) {
         v = {5, 5, 5, 5};
         v.truncate(1);
         v.resize(3);
       },
       {5, 0, 0}},
      {"resized past its storage",
       [](Vec<uint32_t>& v) {
         v = {5};
         v.resize(40);
         v.pop_back();
       },
       [] {
         std::vector<uint32_t> v(39);
         v[0] = 5;
         return v;
       }()},
      {"resized down, then cleared and appended to",
       [](Vec<uint32_t>& v) {
         v = {1, 2, 3};
         v.resize(1);
         EXPECT_EQ(v.size(), 1u);
         const uint32_t more[] = {4, 5};
         v.clear();
         EXPECT_TRUE(v.empty());
         v.append(more, more + 2);
       },
       {4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec<uint32_t> v;
    c.steps(v);
    EXPECT_EQ(std::vector<uint32_t>(v.begin(), v.end()), c.expected);
  }
}

// Growth without storage: past the address space, or where the heap has
// none (the fault test covers the core's every allocation in turn). The Vec
// stays as it was and says so, the thread's record of it is taken once,
// and with storage back it grows again.
TEST(Vec, GrowthWithoutStorageLeavesItAsItWas) {
  const std::vector<uint32_t> kept = {1, 2, 3, 4, 5, 6, 7, 8};  // a full first allocation
  Vec<uint32_t> v;
  v.append(kept.data(), kept.data() + kept.size());
  EXPECT_FALSE(take_allocation_failure());
  const struct {
    const char* what;
    void (*grow)(Vec<uint32_t>&);
  } cases[] = {
      {"reserve past the address space", [](Vec<uint32_t>& v) { v.reserve(SIZE_MAX / 2); }},
      {"resize past it", [](Vec<uint32_t>& v) { EXPECT_FALSE(v.resize(SIZE_MAX / 3)); }},
      {"push_back without storage", [](Vec<uint32_t>& v) { v.push_back(9); }},
      {"append without storage", [](Vec<uint32_t>& v) { v.append(v.begin(), v.end()); }},
      {"resize without storage", [](Vec<uint32_t>& v) { EXPECT_FALSE(v.resize(9)); }},
  };
  const Heap saved = heap;
  heap.allocate = [](size_t) -> void* { return nullptr; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.grow(v);
    EXPECT_TRUE(take_allocation_failure());
    EXPECT_FALSE(take_allocation_failure());
    EXPECT_EQ(std::vector<uint32_t>(v.begin(), v.end()), kept);
  }
  heap = saved;
  v.push_back(9);
  EXPECT_EQ(v.size(), 9u);
  EXPECT_EQ(v.back(), 9u);
  EXPECT_FALSE(take_allocation_failure());
}

}  // namespace
}  // namespace zk
