// What zk::Str promises beyond what the reader's own tests lean on: a
// literal's length is its array's, known at compile time, while a pointer's
// is counted to its NUL; and texts are equal by their characters alone, the
// empty default's null included.
#include "base/str.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zk {
namespace {

static_assert(Str("a\0b").size() == 3, "a literal is not counted to its first NUL");
static_assert(Str("").empty());

TEST(Str, Lengths) {
  const char* counted = "a\0b";
  EXPECT_EQ(Str(counted).size(), 1u);
  const std::string s("a\0b", 3);
  EXPECT_EQ(Str(s).size(), 3u);
  EXPECT_EQ(Str(s).data(), s.data());
}

TEST(Str, Equality) {
  struct Case {
    const char* what;
    Str a, b;
    bool equal;
  };
  const Case cases[] = {
      {"empty default and empty literal", Str(), "", true},
      {"empty default and empty text elsewhere", Str(), Str("x", 0), true},
      {"same characters at other addresses", "ab", Str("abc", 2), true},
      {"a part and the same word", Str("abc").substr(1, 2), "bc", true},
      {"one a prefix of the other", "ab", "abc", false},
      {"same length, other characters", "ab", "ac", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

}  // namespace
}  // namespace zk
