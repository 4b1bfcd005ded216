// The literal text cases shared with the host's tests
// (src/host/literal_text.cases), through this lexer's view.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lexer.hpp"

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

}  // namespace
}  // namespace zk::test
