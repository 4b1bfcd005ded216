// Statements, read as the contents of a block: where each statement ends
// (block-like expressions, macro calls, the `;` rule), `let` with its type,
// initializer and `else`, attributes, and invisible groups at statement
// position.
#include <gtest/gtest.h>

#include <string>

#include "parse/grammar.hpp"
#include "rule_fixture.hpp"

namespace zk::test {

namespace {

// Rows read as the contents of a block.
template <size_t N>
void check(const RuleCase (&cases)[N], Shown shown = Shown::Written) {
  expect_rows(cases, parse_statements, shown);
}

// A block-like expression at the start of a statement ends it: an operator
// after it begins the next statement (a prefix operator there), while `.`
// and `?` still continue it, as the compiler reads them.
TEST(Statements, BlockLikeExpressionsEndTheStatement) {
  const RuleCase cases[] = {
      {"if a {} - 1", "if a { } «- 1»"},
      {"match x {} - 1", "match x { } «- 1»"},
      {"{} * x", "{ } «* x»"},
      {"unsafe {} & x", "unsafe { } «& x»"},
      {"const {} - 1", "const { } «- 1»"},
      {"loop {} - 1", "loop { } «- 1»"},
      {"while a {} - 1", "while a { } «- 1»"},
      {"for a in b {} - 1", "for a in b { } «- 1»"},
      {"'a: {} - 1", "'a : { } «- 1»"},
      {"if a {} else {} (1)", "if a { } else { } ( 1 )"},
      {"{} [1]", "{ } [ 1 ]"},
      {"m!{} - 1", "m ! { } «- 1»"},
      {"match x {}.len() - 1", "««match x { } . len ( )» - 1»"},
      {"{}? + 1", "««{ } ?» + 1»"},
      {"m!{}.a", "«m ! { } . a»"},
      // Not block-like: these take the operator and need a `;` before more.
      {"async {} - 1", "«async { } - 1»"},
      {"m!() - 1", "«m ! ( ) - 1»"},
      {"m![] [0]", "«m ! [ ] [ 0 ]»"},
      {"x = if a {} else {} - 1", "«x = «if a { } else { } - 1»»"},
      {"-{} - 1", "««- { }» - 1»"},
  };
  check(cases, Shown::Bound);
  const RuleCase refused[] = {
      {"if a {} else {} as u8", "", "expected expression", "as"},
      {"async {} x", "", "unexpected token, expected `;`", "x"},
      {"|| {} x", "", "unexpected token, expected `;`", "x"},
  };
  check(refused);
}

TEST(Statements, SemicolonRule) {
  const RuleCase cases[] = {
      {"a", "a"},
      {"a;", "a ;"},
      {"a; b", "a ; b"},
      {";;", "; ;"},
      {"; a ;; b ;", "; a ; ; b ;"},
      {"if a {} b", "if a { } b"},
      {"if a {}; b", "if a { } ; b"},
      {"m!{} x", "m ! { } x"},
      {"m! {}; x", "m ! { } ; x"},
      {"m!() ;", "m ! ( ) ;"},
      {"m![]", "m ! [ ]"},
      {"return", "return"},
      {"a = 1; b += 2", "a = 1 ; b + = 2"},
      {"1 2", "", "unexpected token, expected `;`", "2"},
      {"f() {}", "", "unexpected token, expected `;`", "{"},
      {"f() 'a: {}", "", "unexpected token, expected `;`", "'"},
      {"m!() x", "", "unexpected token, expected `;`", "x"},
      {"m![] x", "", "unexpected token, expected `;`", "x"},
      {"x m!{}", "", "unexpected token, expected `;`", "m"},
      {"return 1 2", "", "unexpected token, expected `;`", "2"},
      {"a..b..c", "", "unexpected token, expected `;`", "."},
      {"x => y", "", "unexpected token, expected `;`", "="},
  };
  check(cases);
}

TEST(Statements, Let) {
  const RuleCase cases[] = {
      {"let a;", "let a ;"},
      {"let a = 1;", "let a = 1 ;"},
      {"let a: u8 = 1;", "let a : u8 = 1 ;"},
      {"let a = b else { return };", "let a = b else { return } ;"},
      {"let a = S { b } else { return };", "let a = S { b } else { return } ;"},
      {"let a = 1; let b = 2; a", "let a = 1 ; let b = 2 ; a"},
      {"let a = if b { 1 } else { 2 };", "let a = if b { 1 } else { 2 } ;"},
      {"let a = 1", "", "expected `;`", ""},
      {"let a = 1 let b = 2;", "", "unexpected token, expected `;`", "let"},
      {"let a = b else c;", "", "expected `{`", "c"},
      {"let a = b else { } c", "", "unexpected token, expected `;`", "c"},
      {"let a | b = c;", "", "`let` bindings require top-level or-patterns in parentheses", "|"},
      {"let | a = c;", "", "`let` bindings require top-level or-patterns in parentheses", "|"},
      {"let a = ;", "", "expected expression", ";"},
      {"let a == b;", "", "unexpected token, expected `;`", "="},
  };
  check(cases);
}

TEST(Statements, Attributes) {
  const RuleCase cases[] = {
      {"#[cfg(x)] let a = 1;", "# [ cfg ( x ) ] let a = 1 ;"},
      {"#[a] #[b] x;", "# [ a ] # [ b ] x ;"},
      {"#[a] {}", "# [ a ] { }"},
      {"#[a] m!{} x", "# [ a ] m ! { } x"},
      {"a; #[a]", "", "expected statement after outer attribute", "#"},
      {"#[a];", "", "expected statement after outer attribute", "#"},
      {"a; #![a] b", "", "an inner attribute is not permitted in this context", "#"},
      {"#[a] #![b] c", "", "an inner attribute is not permitted in this context", "#"},
      {"# x", "", "expected square brackets", "x"},
  };
  check(cases);
}

// Items among the statements; keywords shared with expressions decide by
// what follows them.
TEST(Statements, ItemsAndExpressionsThatShareKeywords) {
  const RuleCase cases[] = {
      {"fn g() {} g()", "fn g ( ) { } g ( )"},
      {"#[inline] fn g() {}", "# [ inline ] fn g ( ) { }"},
      {"struct S; S", "struct S ; S"},
      {"use a::b; b", "use a : : b ; b"},
      {"const X: u8 = 1; X", "const X : u8 = 1 ; X"},
      {"const { 1 }", "const { 1 }"},
      {"unsafe fn f() {} unsafe { f() }", "unsafe fn f ( ) { } unsafe { f ( ) }"},
      {"async fn f() {} async {}", "async fn f ( ) { } async { }"},
      {"async move {}; async || 1", "async move { } ; async | | 1"},
      {"macro_rules! m { () => {} } m!()", "macro_rules ! m { ( ) = > { } } m ! ( )"},
      {"union.x = 1;", "union . x = 1 ;"},
      {"⟪fn f() {}⟫ f()", "fn f ( ) { } f ( )"},
      {"fn f() {} 1 2", "", "unexpected token, expected `;`", "2"},
  };
  check(cases);
}

// An invisible group at the start of a statement: a whole statement or item
// is looked through; a whole expression is parenthesised only where what
// follows would otherwise bind into it, and a block-like one never, since
// the compiler takes it as a complete statement.
TEST(Statements, InvisibleGroups) {
  const RuleCase cases[] = {
      {"⟪let a = 1;⟫ ⟪a⟫", "let a = 1 ; a"},
      {"⟪let a = 1⟫; a", "let a = 1 ; a"},
      {"⟪a + b⟫;", "a + b ;"},
      {"⟪a + b⟫", "a + b"},
      {"⟪a + b⟫ * 2;", "( a + b ) * 2 ;"},
      {"⟪f()⟫.g();", "( f ( ) ) . g ( ) ;"},
      {"⟪m!()⟫;", "m ! ( ) ;"},
      {"⟪match x {}⟫ - 1", "match x { } - 1"},
      {"⟪match x {}⟫ let y = 1;", "match x { } let y = 1 ;"},
      {"⟪if a {} else {}⟫.b()", "if a { } else { } . b ( )"},
      {"⟪a + b;⟫ c", "a + b ; c"},
      {"⟪⟫; ⟪⟫ a ⟪⟫", "; a"},
      {"x; ⟪y⟫ = 1;", "x ; ( y ) = 1 ;"},
      {"a + b c", "", "unexpected token, expected `;`", "c"},
      {"let a = 1 ⟪⟫", "", "expected `;`", ""},
      {"let a = ⟪⟫", "", "unexpected end of input, expected expression", ""},
      {"⟪{ 1 }⟫ + 2", "", "expected expression", "+"},
  };
  check(cases);
  // The block-like group stays a statement of its own.
  const RuleCase bound_cases[] = {
      {"⟪match x {}⟫ - 1", "match x { } «- 1»"},
      {"⟪x⟫ - 1", "«( x ) - 1»"},
  };
  check(bound_cases, Shown::Bound);
}

}  // namespace
}  // namespace zk::test
