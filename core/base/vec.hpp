// A growable array of trivially copyable elements: the little of the
// standard library's vector that the core uses, without the header. At the
// core's low optimisation level every member of the standard one, and each
// helper template beneath it, stays an out-of-line function in every unit,
// which costs compile time for each and a call at every push_back or back().
// Here the one-line members are forced inline, and growth is one function
// for every element type.
//
// The core throws nothing (it is compiled without exceptions): storage comes
// from malloc, and a Vec that cannot grow stays as it was, without the
// elements it was to take, and records the failure for the thread
// (take_allocation_failure). Its callers keep every index below the size
// it has; the expansion then reports running out of memory. Nothing of the
// C++ runtime is used: the macro links none of it (PERFORMANCE.md).
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "platform/inline.hpp"

namespace zk {

// Where all of the core's storage comes from: malloc and free, or what the
// unit tests put in their place to make allocations fail.
struct Heap {
  void* (*allocate)(size_t bytes);
  void (*release)(void* p);
};
extern Heap heap;

// Whether some Vec on this thread could not grow since the last call.
bool take_allocation_failure();

// The storage of a Vec, whatever its element type, which it sees as runs
// of `elem` bytes.
class VecBase {
 protected:
  VecBase() = default;
  VecBase(const VecBase&) = delete;
  VecBase& operator=(const VecBase&) = delete;
  VecBase(VecBase&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  VecBase& operator=(VecBase&& other) noexcept {
    if (this != &other) {
      heap.release(data_);
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.size_ = other.capacity_ = 0;
    }
    return *this;
  }
  ~VecBase() { heap.release(data_); }

  // Moves the elements to storage for at least n of them, then appends the
  // `count` elements at `from`. These may lie in the storage given up: they
  // are copied before it is freed (`v.push_back(v.back())`). False, with
  // nothing changed, when there is no storage for them.
  bool grow(size_t n, size_t elem, const void* from, size_t count);

  void* data_ = nullptr;  // null until something was stored
  size_t size_ = 0;
  size_t capacity_ = 0;
};

template <class T>
class Vec : private VecBase {
  // The compilers' own traits: <type_traits> is a large header for these.
  static_assert(__is_trivially_copyable(T), "elements are moved with memcpy");

 public:
  Vec() = default;
  Vec(std::initializer_list<T> init) { append(init.begin(), init.end()); }

  ZK_HOT size_t size() const { return size_; }
  ZK_HOT bool empty() const { return size_ == 0; }
  ZK_HOT T* data() { return static_cast<T*>(data_); }
  ZK_HOT const T* data() const { return static_cast<const T*>(data_); }
  ZK_HOT T* begin() { return data(); }
  ZK_HOT T* end() { return data() + size_; }
  ZK_HOT const T* begin() const { return data(); }
  ZK_HOT const T* end() const { return data() + size_; }
  ZK_HOT T& operator[](size_t i) { return data()[i]; }
  ZK_HOT const T& operator[](size_t i) const { return data()[i]; }
  ZK_HOT T& back() { return data()[size_ - 1]; }
  ZK_HOT const T& back() const { return data()[size_ - 1]; }

  ZK_HOT void push_back(const T& value) {
    if (size_ < capacity_) {
      data()[size_++] = value;
    } else {
      grow(size_ + 1, sizeof(T), &value, 1);
    }
  }
  ZK_HOT void pop_back() { --size_; }
  // Keeps the first n elements, n at most size(); the storage stays.
  ZK_HOT void truncate(size_t n) { size_ = n; }
  ZK_HOT void clear() { size_ = 0; }

  void reserve(size_t n) {
    if (n > capacity_) grow(n, sizeof(T), nullptr, 0);
  }
  // New elements are zero, as the standard vector's value-initialised ones
  // are. False, with the size unchanged, when there is no storage for them.
  bool resize(size_t n) {
    static_assert(__is_trivially_constructible(T),
                  "only then is a value-initialised element all zero bytes");
    if (n > size_) {
      if (n > capacity_ && !grow(n, sizeof(T), nullptr, 0)) return false;
      std::memset(data() + size_, 0, (n - size_) * sizeof(T));
    }
    size_ = n;
    return true;
  }
  // Appends [first, last), which may be of this Vec's own elements.
  void append(const T* first, const T* last) {
    size_t n = static_cast<size_t>(last - first);
    if (n > capacity_ - size_) {
      grow(size_ + n, sizeof(T), first, n);
    } else if (n != 0) {  // memcpy is not to be given null, even for nothing
      std::memcpy(data() + size_, first, n * sizeof(T));
      size_ += n;
    }
  }
};

}  // namespace zk
