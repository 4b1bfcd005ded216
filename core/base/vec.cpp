#include "base/vec.hpp"

namespace zk {

void VecBase::grow(size_t n, size_t elem, const void* from, size_t count) {
  // Doubling keeps appends amortised constant; a few elements at least, so
  // that the small vectors of the reader's bookkeeping allocate once.
  size_t capacity = capacity_ * 2 > n ? capacity_ * 2 : n;
  if (capacity < 8) capacity = 8;
  if (capacity > static_cast<size_t>(-1) / elem) throw std::bad_alloc();
  size_t bytes = capacity * elem;
  char* data = static_cast<char*>(::operator new(bytes));
  if (size_ != 0) std::memcpy(data, data_, size_ * elem);
  if (count != 0) std::memcpy(data + size_ * elem, from, count * elem);
  ::operator delete(data_);
  data_ = data;
  size_ += count;
  capacity_ = capacity;
}

}  // namespace zk
