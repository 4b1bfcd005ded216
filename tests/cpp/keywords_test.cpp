// The keyword lookup: every listed word is found as itself, and a text that
// shares a word's bucket (its length and first character's low bits) or
// differs from one in a single character is no word.
#include "parse/keywords.hpp"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(Keywords, EveryWordIsFound) {
  struct Listed {
    Word word;
    const char* text;
  };
  const Listed listed[] = {
#define ZK_LISTED(name, text, reserved) {Word::name, text},
      ZK_WORDS(ZK_LISTED)
#undef ZK_LISTED
  };
  for (const Listed& w : listed) {
    SCOPED_TRACE(w.text);
    EXPECT_EQ(word_of(w.text), w.word);
    EXPECT_EQ(word_text(w.word), Str(w.text));
  }
}

TEST(Keywords, NearMissesAreNoWord) {
  struct Miss {
    const char* text;
    const char* why;
  };
  const Miss misses[] = {
      {"", "empty"},
      {"sefl", "the bucket of `self`, `Self` and `safe`"},
      {"Fn", "another case, in the bucket of `fn`"},
      {"fm", "the last character off"},
      {"slf", "a character short"},
      {"selff", "a character over"},
      {"macro_ruless", "longer than every word"},
      {"\xcd\xb5t", "a first byte beyond ASCII in the bucket of `mut`"},
  };
  for (const Miss& m : misses) {
    SCOPED_TRACE(m.why);
    EXPECT_EQ(word_of(m.text), Word::None);
  }
}

}  // namespace
}  // namespace zk
