#include "parse/keywords.hpp"

#include <cstdint>
#include <initializer_list>

#include "platform/inline.hpp"

namespace zk {

namespace {

constexpr const char* kReserved[] = {
    "Self",   "_",        "abstract", "as",      "async",    "await", "become", "box",    "break",
    "const",  "continue", "crate",    "do",      "dyn",      "else",  "enum",   "extern", "false",
    "final",  "fn",       "for",      "if",      "impl",     "in",    "let",    "loop",   "macro",
    "match",  "mod",      "move",     "mut",     "override", "priv",  "pub",    "ref",    "return",
    "self",   "static",   "struct",   "super",   "trait",    "true",  "try",    "type",   "typeof",
    "unsafe", "unsized",  "use",      "virtual", "where",    "while", "yield"};
constexpr uint32_t kCount = sizeof(kReserved) / sizeof(kReserved[0]);
constexpr size_t kMaxLength = 8;

constexpr size_t length(const char* s) {
  size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// Asked of nearly every identifier, often more than once, and the core is
// built without much inlining, so the test is one table lookup and one
// comparison: a perfect hash of the length and the first, middle and last
// characters (no two words share all four).
ZK_HOT constexpr uint32_t slot(const char* s, size_t n) {
  uint32_t key =
      static_cast<uint8_t>(s[0]) | static_cast<uint32_t>(static_cast<uint8_t>(s[n - 1])) << 8 |
      static_cast<uint32_t>(static_cast<uint8_t>(s[n >> 1])) << 16 | static_cast<uint32_t>(n) << 24;
  return (key * 0x5fe8f8bfu) >> 25;
}

constexpr bool same(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

struct Table {
  uint8_t word[128] = {};  // 1 + index into kReserved, 0 for none
  uint8_t size[kCount] = {};
  bool since_2018[kCount] = {};
  bool perfect = true;
};

constexpr Table make_table() {
  Table t;
  for (uint32_t i = 0; i < kCount; ++i) {
    size_t n = length(kReserved[i]);
    t.size[i] = static_cast<uint8_t>(n);
    for (const char* w : {"async", "await", "dyn", "try"}) t.since_2018[i] |= same(kReserved[i], w);
    uint32_t h = slot(kReserved[i], n);
    if (n == 0 || n > kMaxLength || t.word[h] != 0) t.perfect = false;
    t.word[h] = static_cast<uint8_t>(i + 1);
  }
  return t;
}

constexpr Table kTable = make_table();
static_assert(kTable.perfect, "two reserved words hash alike: pick another multiplier");

// 1 + the word's index into kReserved, 0 for none.
ZK_HOT uint32_t reserved_index(Str word) {
  size_t n = word.size();
  if (n == 0 || n > kMaxLength) return 0;
  const char* s = word.data();
  uint32_t i = kTable.word[slot(s, n)];
  if (i == 0 || kTable.size[i - 1] != n) return 0;
  const char* w = kReserved[i - 1];
  for (size_t k = 0; k < n; ++k) {
    if (w[k] != s[k]) return 0;
  }
  return i;
}

}  // namespace

bool is_reserved_word(Str word) { return reserved_index(word) != 0; }

bool is_reserved_in_every_edition(Str word) {
  uint32_t i = reserved_index(word);
  return i != 0 && !kTable.since_2018[i - 1];
}

}  // namespace zk
