// A growable run of characters: the little of the standard library's string
// that the core uses, without the header, whose parsing alone is a good part
// of each unity unit's compile. It is a Vec of characters that can also be
// copied (a ParseError is); with data() and size(), it passes as a Str.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "base/str.hpp"
#include "base/vec.hpp"

namespace zk {

class Text {
 public:
  Text() = default;
  explicit Text(Str s) { append(s); }
  Text(const Text& other) : Text(Str(other)) {}
  Text(Text&&) noexcept = default;
  Text& operator=(const Text& other) {
    if (this != &other) {
      chars_.clear();
      append(other);
    }
    return *this;
  }
  Text& operator=(Text&&) noexcept = default;

  // Null while nothing was ever appended.
  ZK_HOT const char* data() const { return chars_.data(); }
  ZK_HOT size_t size() const { return chars_.size(); }

  void append(Str s) { chars_.append(s.data(), s.data() + s.size()); }
  void reserve(size_t n) { chars_.reserve(n); }
  // Keeps the first n characters, n at most size(); the storage stays.
  void truncate(size_t n) { chars_.truncate(n); }
  void clear() { chars_.clear(); }

 private:
  Vec<char> chars_;
};

// The parts one after the other, in a single allocation.
inline Text concat(std::initializer_list<Str> parts) {
  size_t n = 0;
  for (Str part : parts) n += part.size();
  Text text;
  text.reserve(n);
  for (Str part : parts) text.append(part);
  return text;
}

// Appends the UTF-8 encoding of code point `cp` (at most U+10FFFF).
inline void append_utf8(Text& text, uint32_t cp) {
  char b[4];
  size_t n = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  b[0] = static_cast<char>(n == 1 ? cp : (kLead[n] | cp >> 6 * (n - 1)));
  for (size_t k = 1; k < n; ++k) b[k] = static_cast<char>(0x80 | (cp >> 6 * (n - 1 - k) & 0x3F));
  text.append(Str(b, n));
}

}  // namespace zk
