#include "parse/keywords.hpp"

#include "platform/inline.hpp"

namespace zk {

namespace {

struct WordInfo {
  const char* text;
  uint8_t reserved;  // as in ZK_WORDS
};

constexpr WordInfo kWords[] = {{"", 0},
#define ZK_WORD_INFO(name, text, reserved) {text, reserved},
                               ZK_WORDS(ZK_WORD_INFO)
#undef ZK_WORD_INFO
};
constexpr uint32_t kCount = sizeof(kWords) / sizeof(kWords[0]);
static_assert(kCount <= kWordLimit, "a Word fits in seven bits");
constexpr size_t kMaxLength = 11;

constexpr size_t length(const char* s) {
  size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// Asked of every identifier once per stream, so the test is one table
// lookup and one comparison: a perfect hash of the length and the first,
// middle and last characters (no two words share all four).
ZK_HOT constexpr uint32_t slot(const char* s, size_t n) {
  uint32_t key =
      static_cast<uint8_t>(s[0]) | static_cast<uint32_t>(static_cast<uint8_t>(s[n - 1])) << 8 |
      static_cast<uint32_t>(static_cast<uint8_t>(s[n >> 1])) << 16 | static_cast<uint32_t>(n) << 24;
  return (key * 0x242c2453u) >> 24;
}

struct Table {
  uint8_t word[256] = {};  // a Word, None for no word
  uint8_t size[kCount] = {};
  bool perfect = true;
};

constexpr Table make_table() {
  Table t;
  for (uint32_t i = 1; i < kCount; ++i) {
    size_t n = length(kWords[i].text);
    t.size[i] = static_cast<uint8_t>(n);
    uint32_t h = slot(kWords[i].text, n);
    if (n == 0 || n > kMaxLength || t.word[h] != 0) t.perfect = false;
    t.word[h] = static_cast<uint8_t>(i);
  }
  return t;
}

constexpr Table kTable = make_table();
static_assert(kTable.perfect, "two words hash alike: pick another multiplier");

}  // namespace

Word word_of(Str text) {
  size_t n = text.size();
  if (n == 0 || n > kMaxLength) return Word::None;
  const char* s = text.data();
  uint32_t i = kTable.word[slot(s, n)];
  if (i == 0 || kTable.size[i] != n) return Word::None;
  const char* w = kWords[i].text;
  for (size_t k = 0; k < n; ++k) {
    if (w[k] != s[k]) return Word::None;
  }
  return static_cast<Word>(i);
}

Str word_text(Word word) {
  const char* text = kWords[static_cast<uint8_t>(word)].text;
  return Str(text, length(text));
}

bool is_reserved(Word word) { return kWords[static_cast<uint8_t>(word)].reserved != 0; }

bool is_reserved_in_every_edition(Word word) {
  return kWords[static_cast<uint8_t>(word)].reserved == 2;
}

}  // namespace zk
