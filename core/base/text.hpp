// A growable run of characters: the little of the standard library's string
// that the core uses, without the header, whose parsing alone is a good part
// of each unity unit's compile. Storage comes from ::operator new, as the
// library's allocator takes it, so running out of memory still throws
// std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string_view>

namespace zk {

class Text {
 public:
  Text() = default;
  explicit Text(std::string_view s) { append(s); }
  Text(const Text& other) : Text(std::string_view(other)) {}
  Text(Text&& other) noexcept : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  Text& operator=(const Text& other) {
    if (this != &other) {
      size_ = 0;
      append(other);
    }
    return *this;
  }
  Text& operator=(Text&& other) noexcept {
    if (this != &other) {
      ::operator delete(data_);
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.size_ = other.capacity_ = 0;
    }
    return *this;
  }
  ~Text() { ::operator delete(data_); }

  // Null while nothing was ever appended.
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  operator std::string_view() const { return {data_, size_}; }

  void append(std::string_view s) {
    if (s.size() > capacity_ - size_) grow(s.size());
    // memcpy is not to be given null, even for nothing.
    if (!s.empty()) std::memcpy(data_ + size_, s.data(), s.size());
    size_ += s.size();
  }
  void reserve(size_t n) {
    if (n > capacity_) grow(n - size_);
  }
  // Keeps the first n characters, n at most size(); the storage stays.
  void truncate(size_t n) { size_ = n; }
  void clear() { size_ = 0; }

 private:
  // Room for n more characters; doubling keeps appends amortised constant.
  void grow(size_t n) {
    size_t capacity = capacity_ * 2 > size_ + n ? capacity_ * 2 : size_ + n;
    if (capacity < 64) capacity = 64;
    char* data = static_cast<char*>(::operator new(capacity));
    if (size_) std::memcpy(data, data_, size_);
    ::operator delete(data_);
    data_ = data;
    capacity_ = capacity;
  }

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// The parts one after the other, in a single allocation.
inline Text concat(std::initializer_list<std::string_view> parts) {
  size_t n = 0;
  for (std::string_view part : parts) n += part.size();
  Text text;
  text.reserve(n);
  for (std::string_view part : parts) text.append(part);
  return text;
}

}  // namespace zk
