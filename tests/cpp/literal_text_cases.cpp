// The literal text cases shared with the host's tests
// (src/host/literal_text.cases), through this lexer's view.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lexer.hpp"
#include "parse/parser.hpp"
#include "render.hpp"

namespace zk::test {
namespace {

TEST(Lexer, ViewSendsLiteralTextAsTheSharedCasesSay) {
  std::ifstream file(ZARNICK_LITERAL_TEXT_CASES);
  ASSERT_TRUE(file) << ZARNICK_LITERAL_TEXT_CASES;
  std::string line;
  int cases = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line.starts_with("//")) continue;
    size_t bar = line.rfind(" | ");
    ASSERT_NE(bar, std::string::npos) << line;
    std::string source = line.substr(0, bar), expected = line.substr(bar + 3);
    EXPECT_EQ(lex_or_throw(source).sent_literals(), expected) << source;
    ++cases;
  }
  EXPECT_GT(cases, 0);
}

// A literal whose text the grammar reads but the walk did not send stops
// the unit tests, the sanitized build and the fuzzer, instead of reading as
// empty.
TEST(Lexer, ReadingALiteralSentWithoutItsTextStops) {
#ifdef ZARNICK_CHECKS
  Lexed lexed = lex_or_throw("f(1) . 2");
  zk_stream view = lexed.view();
  Writer out;
  Parser p(view, ZK_ITEM, out);
  EXPECT_EQ(as_view(p.text(4)), "2");
  EXPECT_DEATH(p.text(2), "literal 2, which the host sends without");
#else
  GTEST_SKIP() << "the shipped core has no checks";
#endif
}

}  // namespace
}  // namespace zk::test
