#include "parse/keywords.hpp"

#include <cstdint>

namespace zk {

namespace {

// By length. Asked of nearly every identifier, often more than once, so the
// search looks only at words of the right length and rejects most of them on
// the first character.
constexpr std::string_view kReserved[] = {
    "_",                                                                         //
    "as",       "do",       "fn",       "if",     "in",                          //
    "box",      "dyn",      "for",      "let",    "mod",    "mut",    "pub",     //
    "ref",      "try",      "use",                                               //
    "Self",     "else",     "enum",     "impl",   "loop",   "move",   "priv",    //
    "self",     "true",     "type",                                              //
    "async",    "await",    "break",    "const",  "crate",  "false",  "final",   //
    "macro",    "match",    "super",    "trait",  "where",  "while",  "yield",   //
    "become",   "extern",   "return",   "static", "struct", "typeof", "unsafe",  //
    "unsized",  "virtual",                                                       //
    "abstract", "continue", "override",
};
constexpr uint32_t kMaxLength = 8;
// The words of length n are kReserved[kFirst[n] .. kFirst[n + 1]).
constexpr uint8_t kFirst[kMaxLength + 2] = {0, 0, 1, 6, 16, 26, 40, 47, 49, 52};

constexpr bool table_is_consistent() {
  if (kFirst[kMaxLength + 1] != sizeof(kReserved) / sizeof(kReserved[0])) return false;
  for (uint32_t n = 0; n <= kMaxLength; ++n) {
    for (uint32_t i = kFirst[n]; i < kFirst[n + 1]; ++i) {
      if (kReserved[i].size() != n) return false;
    }
  }
  return true;
}
static_assert(table_is_consistent());

}  // namespace

bool is_reserved_word(std::string_view word) {
  size_t n = word.size();
  if (n == 0 || n > kMaxLength) return false;
  for (uint32_t i = kFirst[n]; i < kFirst[n + 1]; ++i) {
    const char* w = kReserved[i].data();
    size_t k = 0;
    while (k < n && w[k] == word[k]) ++k;
    if (k == n) return true;
  }
  return false;
}

}  // namespace zk
