// Characters that something else owns, as a pointer and a length: the
// little of the standard library's string view that the core uses, without
// the header, whose parsing is a noticeable part of each unity unit's
// compile. At the core's low optimisation level the standard type's
// comparison, and even its construction, stay calls of their own; here
// every member is forced inline, and a literal's length is its array's.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/inline.hpp"

namespace zk {

// The two tests the constructors below choose by, in place of
// <type_traits>, a large header for them.
namespace str_detail {
template <class P, class Q>
struct Same {};
template <class P>
struct Same<P, P> {
  using Yes = int;
};
constexpr const char* chars(const char* p) { return p; }
}  // namespace str_detail

class Str {
 public:
  Str() = default;
  ZK_HOT constexpr Str(const char* data, size_t size) : data_(data), size_(size) {}
  // A string literal: its characters, then the NUL. Any other array, a
  // buffer or a fixed-size field, is to be given with its length; a
  // writable one is refused below, as it is never a literal.
  template <size_t N>
  ZK_HOT constexpr Str(const char (&literal)[N]) : data_(literal), size_(N - 1) {}
  template <size_t N>
  Str(char (&)[N]) = delete;
  // A NUL-terminated text known only at run time (one of two messages, a
  // message from a table). A template, so that a literal takes the
  // constructor above rather than counting its characters.
  template <class P, typename str_detail::Same<P, const char*>::Yes = 0>
  ZK_HOT Str(P text) : data_(text), size_(std::strlen(text)) {}
  // Any contiguous characters with data() and size(): a Text, and in the
  // tests a std::string, whose headers the core goes without.
  template <class S, class = decltype(str_detail::chars(static_cast<const S*>(nullptr)->data()))>
  ZK_HOT constexpr Str(const S& s) : data_(s.data()), size_(s.size()) {}

  // Null for the empty default.
  ZK_HOT constexpr const char* data() const { return data_; }
  ZK_HOT constexpr size_t size() const { return size_; }
  ZK_HOT constexpr bool empty() const { return size_ == 0; }
  ZK_HOT constexpr char operator[](size_t i) const { return data_[i]; }
  ZK_HOT constexpr const char* begin() const { return data_; }
  ZK_HOT constexpr const char* end() const { return data_ + size_; }
  // The n characters from pos, which the text has: unlike the standard
  // one, it neither checks pos nor shortens n to what is left.
  ZK_HOT constexpr Str substr(size_t pos, size_t n) const { return {data_ + pos, n}; }

  // memcmp is not to be given null, even for nothing. The test is of b's
  // size, which the compiler knows where b is a literal (`text(i) == "_"`).
  ZK_HOT friend bool operator==(Str a, Str b) {
    return a.size_ == b.size_ && (b.size_ == 0 || std::memcmp(a.data_, b.data_, b.size_) == 0);
  }
  ZK_HOT friend bool operator!=(Str a, Str b) { return !(a == b); }

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace zk
