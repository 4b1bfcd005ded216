// Inputs the fuzzer (tests/fuzz) found, kept with the property it checks
// (tests/fuzz/roundtrip.hpp), and what the written function must be where
// the finding was a wrong output.
#include <gtest/gtest.h>

#include <string>

#include "../fuzz/roundtrip.hpp"
#include "rule_fixture.hpp"

namespace zk::test {
namespace {

struct Finding {
  const char* input;    // the fuzzer's format: argument line, then the item
  const char* written;  // the function as written after the documentation; "" for any
};

std::string repeat(std::string_view s, int n) {
  std::string r;
  for (int k = 0; k < n; ++k) r += s;
  return r;
}

TEST(Regression, FuzzFindings) {
  const Finding cases[] = {
      // An invisible group at the start of a statement that begins with a
      // block-like expression: bare, the block would end the statement.
      {"f\nfn f(){\u27EA{}+2", "fn f ( ) { ( { } + 2 ) }"},
      {"f\nfn f(){\u27EA'a: {1} * 3\u27EB}", "fn f ( ) { ( ' a : { 1 } * 3 ) }"},
      {"f\nfn f(){\u27EAunsafe {1} - 2\u27EB;}", "fn f ( ) { ( unsafe { 1 } - 2 ) ; }"},
      {"f\nfn f(){\u27EA{}\u27EB \u27EAmatch x {} + 1\u27EB}",
       "fn f ( ) { { } ( match x { } + 1 ) }"},
      // A group classified again once an inner group has its parentheses.
      {"o\nfn f(){m!{\u27EAa&y\u27EAa&x", ""},
      // Substituted operands in macro arguments in substituted operands...:
      // each group was classified again at every level, in exponential time.
      {"o\nfn f(m!{{{({\u27EAa&y!{(_2(&{\n\u27EA=(&{\n\u27EAa&dy!{tc({1\ntra\n\u27EAac( "
       "{1`\nm2(&{\n"
       "\u27EAa&dy!{tc() {4_2(&{\n\u27EA`\nm2^(&{\n\u27EAa&dy!{() {1trait4_2(&{\n\u27EAa&t{ {1`\n"
       "m2(&{\n\u27EAa&dy!{() {14_2(&{\n\u27EAa&t",
       ""},
  };
  for (const Finding& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(fuzz::check_input(c.input), "");
    if (*c.written == '\0') continue;
    fuzz::Split s = fuzz::split_input(c.input);
    ExpandRun run = run_expand(lex_lenient(s.argument), lex_lenient(s.item));
    size_t fn = run.written.find("fn ");
    EXPECT_EQ(fn == std::string::npos ? run.written : run.written.substr(fn), c.written);
  }
}

// The exponential case in its plain form; at this depth it would not end.
TEST(Regression, NestedMacroArgumentsWithSubstitutedOperands) {
  const int n = 40;
  std::string item =
      "fn f() { " + repeat("m!{\u27EAa & m!{", n) + "1" + repeat("}\u27EB}", n) + " }";
  EXPECT_EQ(fuzz::check_input("foo\n" + item), "");
  ExpandRun run = run_expand("foo", item);
  EXPECT_NE(run.written.find("m ! { ( a & m ! { m ! { ( a & m ! {"), std::string::npos) << run.written;
}

}  // namespace
}  // namespace zk::test
