// The refreshing of recorded rows (expect.hpp): a row is found by the texts
// it records, in whatever literals spell them, and only it is rewritten.
#include "expect.hpp"

#include <gtest/gtest.h>

namespace zk::test {
namespace {

TEST(Expect, RefreshesTheRowThatRecordsTheOldTexts) {
  struct Case {
    const char* why;
    const char* text;
    // Both lists may be longer than the row in `text`: trailing empty strings stand for fields the
    // row leaves to their defaults.
    std::vector<std::string> recorded, current;
    const char* refreshed;  // null: no row found
  };
  // Apart from the rows that check a spelling, the outcome turns on which braces form a row. In
  // the comment case, `{` after `//` must open nothing, and "a" "b" must compare as the single
  // field "ab".
  const Case cases[] = {
      {"a written form becomes a refusal",
       R"(  {"a b", "a b"},)",
       {"a b", "a b", "", ""},
       {"a b", "", "expected `;`", "b"},
       R"(  {"a b", "", "expected `;`", "b"},)"},
      {"a refusal becomes a written form, defaults left out",
       R"({"x", "", "bad", "x"})",
       {"x", "", "bad", "x"},
       {"x", "x", "", ""},
       R"({"x", "x"})"},
      {"the case as spelled, new texts escaped",
       R"({"\"q\" \x41 ⟪a⟫", "old"})",
       {"\"q\" A ⟪a⟫", "old"},
       {"\"q\" A ⟪a⟫", "say \"\\\"\n"},
       R"({"\"q\" \x41 ⟪a⟫", "say \"\\\"\n"})"},
      {"one row of two on a line",
       R"({"a", "1"}, {"b", "1"})",
       {"b", "1"},
       {"b", "2"},
       R"({"a", "1"}, {"b", "2"})"},
      {"the same case recording another text stays",
       "{\"a\", \"1\"},\n{\"a\", \"2\"}",
       {"a", "2"},
       {"a", "3"},
       "{\"a\", \"1\"},\n{\"a\", \"3\"}"},
      {"concatenated literals and comments",
       "{\"a\" \"b\", // c {\n \"d\"}",
       {"ab", "d"},
       {"ab", "e"},
       R"({"a" "b", "e"})"},
      {"braces in literals, raw literals",
       R"({"{", R"x(})x"})",
       {"{", "}"},
       {"{", "]"},
       R"({"{", "]"})"},
      {"a list that holds more than literals is no row",
       R"({Word::Fn, "fn"})",
       {"fn"},
       {"x"},
       nullptr},
      {"already refreshed", R"({"a", "new"})", {"a", "old"}, {"a", "new"}, R"({"a", "new"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string text = c.text;
    // With a minimum of 2, the second field is written even when empty, while later empty ones are
    // cut after the last non-empty field.
    bool found = refresh_row(text, c.recorded, c.current, 2);
    EXPECT_EQ(found, c.refreshed != nullptr);
    // When no row is found the text must come back untouched. The already refreshed case differs:
    // it reports found although nothing changes.
    EXPECT_EQ(text, c.refreshed ? c.refreshed : c.text);
  }
}

}  // namespace
}  // namespace zk::test
