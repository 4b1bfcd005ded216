#include "base/vec.hpp"

#include <cstdlib>

namespace zk {

Heap heap = {[](size_t bytes) { return std::malloc(bytes); }, [](void* p) { std::free(p); }};

namespace {
thread_local bool failed_to_grow = false;
}  // namespace

bool take_allocation_failure() {
  bool failed = failed_to_grow;
  failed_to_grow = false;
  return failed;
}

bool VecBase::grow(size_t n, size_t elem, const void* from, size_t count) {
  // Doubling keeps appends amortised constant; a few elements at least, so
  // that the small vectors of the reader's bookkeeping allocate once.
  size_t capacity = capacity_ * 2 > n ? capacity_ * 2 : n;
  if (capacity < 8) capacity = 8;
  auto allocate = [elem](size_t elements) -> char* {
    if (elements > static_cast<size_t>(-1) / elem) return nullptr;
    return static_cast<char*>(heap.allocate(elements * elem));
  };
  char* data = allocate(capacity);
  // Where twice the storage is too much, what is needed may still be there.
  if (!data && capacity > n) data = allocate(capacity = n);
  if (!data) {
    failed_to_grow = true;
    return false;
  }
  if (size_ != 0) std::memcpy(data, data_, size_ * elem);
  if (count != 0) std::memcpy(data + size_ * elem, from, count * elem);
  heap.release(data_);
  data_ = data;
  size_ += count;
  capacity_ = capacity;
  return true;
}

}  // namespace zk
