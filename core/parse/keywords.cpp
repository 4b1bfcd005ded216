#include "parse/keywords.hpp"

#include "platform/inline.hpp"

namespace zk {

namespace {

struct WordInfo {
  const char* text;
  uint8_t length;
  uint8_t reserved;  // as in ZK_WORDS
};

constexpr WordInfo kWords[] = {{"", 0, 0},
#define ZK_WORD_INFO(name, text, reserved) {text, sizeof(text) - 1, reserved},
                               ZK_WORDS(ZK_WORD_INFO)
#undef ZK_WORD_INFO
};
constexpr uint32_t kCount = sizeof(kWords) / sizeof(kWords[0]);
static_assert(kCount <= kWordLimit, "see kWordLimit");
constexpr size_t kMaxLength = 11;

// At least four slots a word, so that a multiplier without collisions is
// common enough to be found in a few thousand tries.
constexpr uint32_t slot_bits(uint32_t words) {
  uint32_t bits = 1;
  while ((1u << bits) < 4 * words) ++bits;
  return bits;
}
constexpr uint32_t kSlotBits = slot_bits(kCount - 1);

// Asked of every identifier once per stream, so the test is one table
// lookup and one comparison: a perfect hash of the length and the first,
// middle and last characters.
ZK_HOT constexpr uint32_t slot(const char* s, size_t n, uint32_t multiplier) {
  uint32_t key =
      static_cast<uint8_t>(s[0]) | static_cast<uint32_t>(static_cast<uint8_t>(s[n - 1])) << 8 |
      static_cast<uint32_t>(static_cast<uint8_t>(s[n >> 1])) << 16 | static_cast<uint32_t>(n) << 24;
  return (key * multiplier) >> (32 - kSlotBits);
}

struct Table {
  uint8_t word[1u << kSlotBits] = {};  // a Word, None for no word
  bool perfect = true;
};

constexpr Table make_table(uint32_t multiplier) {
  Table t;
  for (uint32_t i = 1; i < kCount; ++i) {
    size_t n = kWords[i].length;
    uint32_t h = slot(kWords[i].text, n, multiplier);
    if (n == 0 || n > kMaxLength || t.word[h] != 0) t.perfect = false;
    t.word[h] = static_cast<uint8_t>(i);
  }
  return t;
}

// The multiplier is searched for while compiling: the tries run from
// kFirstTry along a fixed sequence of odd numbers. kFirstTry is the one the
// search found for the words above, so that it takes one step (the table of
// that step is the one kept); when the words change, scripts/keyword-hash.sh
// prints the new one to put here.
constexpr uint32_t kFirstTry = 0x242c2453u;
constexpr uint32_t kTries = 1u << 14;

constexpr uint32_t find_multiplier() {
  uint32_t m = kFirstTry;
  for (uint32_t t = 0; t < kTries; ++t) {
    if (make_table(m).perfect) return m;
    m = (m * 1664525u + 1013904223u) | 1u;
  }
  return 0;
}

constexpr uint32_t kMultiplier = find_multiplier();
static_assert(kMultiplier != 0,
              "no multiplier separates the words: two of them share their length and first, "
              "middle and last characters");
constexpr Table kTable = make_table(kMultiplier);

}  // namespace

Word word_of(Str text) {
  size_t n = text.size();
  if (n == 0 || n > kMaxLength) return Word::None;
  const char* s = text.data();
  uint32_t i = kTable.word[slot(s, n, kMultiplier)];
  if (i == 0 || kWords[i].length != n) return Word::None;
  const char* w = kWords[i].text;
  for (size_t k = 0; k < n; ++k) {
    if (w[k] != s[k]) return Word::None;
  }
  return static_cast<Word>(i);
}

Str word_text(Word word) {
  const WordInfo& info = kWords[static_cast<uint8_t>(word)];
  return Str(info.text, info.length);
}

bool is_reserved(Word word) { return kWords[static_cast<uint8_t>(word)].reserved != 0; }

bool is_reserved_in_every_edition(Word word) {
  return kWords[static_cast<uint8_t>(word)].reserved == 2;
}

}  // namespace zk
