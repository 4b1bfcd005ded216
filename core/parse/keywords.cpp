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

constexpr size_t longest() {
  size_t n = 0;
  for (const WordInfo& w : kWords) n = w.length > n ? w.length : n;
  return n;
}
constexpr size_t kMaxLength = longest();

// Asked of every identifier once per stream, so the words are bucketed by
// their length and the low five bits of their first character (a letter of
// either case, or `_`), and a lookup compares the one to three words of a
// bucket, none for most identifiers. The buckets are chained while
// compiling, in one pass over the words: nothing is searched for, and a word
// of any length takes its place.
ZK_HOT constexpr uint32_t bucket(const char* s, size_t n) {
  return static_cast<uint32_t>(n) << 5 | (static_cast<uint8_t>(s[0]) & 31u);
}
constexpr uint32_t kBuckets = bucket("", kMaxLength + 1);

// The same n characters.
constexpr bool same(const char* a, const char* b, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

struct Table {
  // The words of bucket b: head[b], then each's next, to None.
  uint8_t head[kBuckets] = {};
  uint8_t next[kCount] = {};
  bool distinct = true;
  bool empty = false;
};

constexpr Table make_table() {
  Table t;
  for (uint32_t i = kCount; --i > 0;) {
    const WordInfo& w = kWords[i];
    uint32_t b = bucket(w.text, w.length);
    for (uint32_t k = t.head[b]; k != 0; k = t.next[k]) {
      if (same(kWords[k].text, w.text, w.length)) t.distinct = false;
    }
    t.next[i] = t.head[b];
    t.head[b] = static_cast<uint8_t>(i);
    if (w.length == 0) t.empty = true;
  }
  return t;
}

constexpr Table kTable = make_table();
static_assert(kTable.distinct, "ZK_WORDS: a word is listed twice");
static_assert(!kTable.empty, "ZK_WORDS: an empty word");

}  // namespace

Word word_of(Str text) {
  size_t n = text.size();
  if (n == 0 || n > kMaxLength) return Word::None;
  const char* s = text.data();
  for (uint32_t i = kTable.head[bucket(s, n)]; i != 0; i = kTable.next[i]) {
    const char* w = kWords[i].text;
    size_t k = 0;
    while (k < n && w[k] == s[k]) ++k;
    if (k == n) return static_cast<Word>(i);
  }
  return Word::None;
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
