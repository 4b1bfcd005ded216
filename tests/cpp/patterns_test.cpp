// Patterns, read as a whole stream: every form written back token for token,
// the `...` and `&&` rewrites with their spans, and the refusals.
#include <gtest/gtest.h>

#include "parse/grammar.hpp"
#include "rule_fixture.hpp"

namespace zk::test {
namespace {

using Case = RuleCase;

// The row count is deduced from the array, so a table can grow without a number to keep in step.
// `rule` defaults to `parse_pattern`, and a caller names a rule just to test another one.
template <size_t N>
void check(const Case (&cases)[N], Rule rule = parse_pattern) {
  expect_rows(cases, rule);
}

// A minus sign is a token of its own, so `-1.5` is written `- 1.5`. It may stand before a literal,
// even `true`, but not before a name: `-x` is among the refusals below.
TEST(Patterns, LiteralsWildcardsBindingsAndRest) {
  // `union` is a keyword only in some positions and `r#match` is a raw identifier, so both are
  // plain bindings here. What follows `@` is a full pattern without alternatives, which may be a
  // range, a reference or the rest pattern `..`.
  const Case cases[] = {
      {"1", "1"},
      {"-1", "- 1"},
      {"-1.5", "- 1.5"},
      {"- 1i32", "- 1i32"},
      {"-1e3", "- 1e3"},
      {"'a'", "'a'"},
      {"b'a'", "b'a'"},
      {"\"s\"", "\"s\""},
      {"b\"s\"", "b\"s\""},
      {"r#\"s\"#", "r#\"s\"#"},
      {"c\"s\"", "c\"s\""},
      {"true", "true"},
      {"false", "false"},
      {"-true", "- true"},
      {"_", "_"},
      {"x", "x"},
      {"r#match", "r#match"},
      {"union", "union"},
      {"ref x", "ref x"},
      {"mut x", "mut x"},
      {"ref mut x", "ref mut x"},
      {"x @ Some(_)", "x @ Some ( _ )"},
      {"ref mut x @ 1..=5", "ref mut x @ 1 . . = 5"},
      {"x @ ..", "x @ . ."},
      {"x @ &y", "x @ & y"},
      {"..", ". ."},
  };
  check(cases);
}

TEST(Patterns, Ranges) {
  // Either end may be a literal, a negative number or a path. A range without an end has to stop
  // by itself: in `0.. | 5` the bar starts the next alternative and is not taken for the missing
  // end. The inclusive forms have no such open variant.
  const Case cases[] = {
      {"1..=5", "1 . . = 5"},
      {"1..5", "1 . . 5"},
      {"1..", "1 . ."},
      {"..=5", ". . = 5"},
      {"..5", ". . 5"},
      {"-5..=-1", "- 5 . . = - 1"},
      {"'a'..='z'", "'a' . . = 'z'"},
      {"b'a'..b'z'", "b'a' . . b'z'"},
      {"1.5..2.5", "1.5 . . 2.5"},
      {"i32::MIN..=0", "i32 : : MIN . . = 0"},
      {"0..=i32::MAX", "0 . . = i32 : : MAX"},
      {"A..B", "A . . B"},
      {"..=-1", ". . = - 1"},
      {"0.. | 5", "0 . . | 5"},
      {"1...5", "1 . . . 5"},
      {"i32::MIN...-1", "i32 : : MIN . . . - 1"},
  };
  check(cases);
}

// `...` stays as written, which the compiler refuses in edition 2021 and
// warns about before, and so does its `&a...b`, which `..=` would make
// ambiguous.
TEST(Patterns, ObsoleteRangeStaysAsWritten) {
  // Tokens: 0 `1`, 1-3 the dots, 4 `5`.
  RuleRun run = run_rule("1...5", parse_pattern);
  // The assertion stops the test when the pattern was refused, since the token listing would then
  // tell nothing; the message is printed instead.
  ASSERT_TRUE(run.ok) << run.message;
  // In the detailed form each token is followed by `@` and the index of the source token its span
  // comes from, with `~` in between when it is joined to the next one. So `.~@1 .~@2 .@3` is one
  // `...`: three dots, the last of them not joined to the `5`.
  EXPECT_EQ(run.detailed, "1@0 .~@1 .~@2 .@3 5@4");
  run = run_rule("&0...5", parse_pattern);
  ASSERT_TRUE(run.ok) << run.message;
  // `&0...5` is read, though `&0..=5` is refused as ambiguous. Rewriting the dots would therefore
  // turn accepted input into refused input.
  EXPECT_EQ(run.detailed, "&@0 0@1 .~@2 .~@3 .@4 5@5");
  EXPECT_EQ(run_rule("&&mut 'a'...'z'", parse_pattern).written, "& & mut 'a' . . . 'z'");
}

// `&&` is two references, each with its own span and its received spacing.
TEST(Patterns, ReferencesSplit) {
  RuleRun run = run_rule("&&x", parse_pattern);
  ASSERT_TRUE(run.ok) << run.message;
  // The first `&` keeps its joint mark because another `&` came right after it; the second has
  // none, as `x` follows. In `&&&mut x` below, the first two are joint for the same reason.
  EXPECT_EQ(run.detailed, "&~@0 &@1 x@2");
  run = run_rule("&&&mut x", parse_pattern);
  EXPECT_EQ(run.detailed, "&~@0 &~@1 &@2 mut@3 x@4");
  // A range after a reference needs parentheses, as in `&(0..=5)`. The bare `&..` is accepted
  // because it holds the rest pattern, not a range.
  const Case cases[] = {
      {"&x", "& x"},
      {"&mut x", "& mut x"},
      {"&mut &x", "& mut & x"},
      {"& &x", "& & x"},
      {"&(a, b)", "& ( a , b )"},
      {"&[a, ..]", "& [ a , . . ]"},
      {"&-1", "& - 1"},
      {"&A::B", "& A : : B"},
      {"&..", "& . ."},
      {"&(0..=5)", "& ( 0 . . = 5 )"},
      {"&x @ 1", "& x @ 1"},
  };
  check(cases);
}

TEST(Patterns, TuplesSlicesAndGroups) {
  // The comma in `(a,)` must survive: with it the pattern is a tuple of one element, without it
  // just a parenthesized pattern. In `[0.., 1]` the open range ends at the comma, as it does at a
  // bar.
  const Case cases[] = {
      {"()", "( )"},
      {"(a)", "( a )"},
      {"(a,)", "( a , )"},
      {"(a, b)", "( a , b )"},
      {"(a, .., b)", "( a , . . , b )"},
      {"(..)", "( . . )"},
      {"(A | B)", "( A | B )"},
      {"(| A | B)", "( | A | B )"},
      {"((a, b), [c])", "( ( a , b ) , [ c ] )"},
      {"[]", "[ ]"},
      {"[a, .., b]", "[ a , . . , b ]"},
      {"[first, rest @ ..]", "[ first , rest @ . . ]"},
      {"[a, b,]", "[ a , b , ]"},
      {"[0.., 1]", "[ 0 . . , 1 ]"},
  };
  check(cases);
}

TEST(Patterns, PathsTupleStructsStructsAndMacros) {
  // A field may be named by an integer in any base, but then needs a colon and a pattern. In
  // `Vec::(u8)(x)` the first parentheses are arguments of the path and the second hold the fields.
  // Macro arguments need not form a pattern, which `m!{ , }` shows.
  const Case cases[] = {
      {"None", "None"},
      {"Foo::Bar", "Foo : : Bar"},
      {"::std::A", ": : std : : A"},
      {"self::A", "self : : A"},
      {"Self", "Self"},
      {"crate::C | super::B", "crate : : C | super : : B"},
      {"Some(x)", "Some ( x )"},
      {"Some(A | B)", "Some ( A | B )"},
      {"S()", "S ( )"},
      {"S(..)", "S ( . . )"},
      {"S(a,)", "S ( a , )"},
      {"Self(x)", "Self ( x )"},
      {"Vec::(u8)(x)", "Vec : : ( u8 ) ( x )"},
      {"Point { x, y: 0, ref mut z, .. }", "Point { x , y : 0 , ref mut z , . . }"},
      {"S { 0: a, 1: ref b }", "S { 0 : a , 1 : ref b }"},
      {"S { 0b0: x, 0x1: 1 | 2, 0o7: _, 1_0: y, .. }",
       "S { 0b0 : x , 0x1 : 1 | 2 , 0o7 : _ , 1_0 : y , . . }"},
      {"S {}", "S { }"},
      {"S { .. }", "S { . . }"},
      {"S { x, }", "S { x , }"},
      {"S { x: | A | B }", "S { x : | A | B }"},
      {"S { r#type: x, r#match }", "S { r#type : x , r#match }"},
      {"S { #[cfg(a)] x, #[b] y: 1 }", "S { # [ cfg ( a ) ] x , # [ b ] y : 1 }"},
      {"m!(a b c)", "m ! ( a b c )"},
      {"m![]", "m ! [ ]"},
      {"m!{ , }", "m ! { , }"},
      {"a::m!()", "a : : m ! ( )"},
  };
  check(cases);
}

TEST(Patterns, MacroArgumentsPassThroughWithTheirOwnSpans) {
  // Tokens: 0 `m`, 1 `!`, 2 `(`, 3 `[`, 4 `x`.
  RuleRun run = run_rule("m!([x])", parse_pattern);
  ASSERT_TRUE(run.ok) << run.message;
  // The group has one index for all of it, that of its opening parenthesis, and `[` and `x` are
  // listed without any: the arguments are carried over as a single token tree.
  EXPECT_EQ(run.detailed, "m@0 !@1 ( [ x ] )@2");
}

TEST(Patterns, Alternatives) {
  // A leading bar is written back, not dropped. `@` binds tighter than the bar, so `x @ 1 | 2` is
  // a choice between `x @ 1` and `2`.
  const Case cases[] = {
      {"A | B | C", "A | B | C"},
      {"| A", "| A"},
      {"| A | B", "| A | B"},
      {"x @ 1 | 2", "x @ 1 | 2"},
      {"Some(1 | 2) | None", "Some ( 1 | 2 ) | None"},
  };
  check(cases);
}

TEST(Patterns, NoAltStopsAtTheFirstBar) {
  // The rest is left over for the caller (here the whole-stream check).
  const Case cases[] = {
      {"x", "x"},
      {"(A | B)", "( A | B )"},
      {"&&mut x", "& & mut x"},
      {"A | B", "", "unexpected token", "|"},
      {"| A", "", "expected pattern", "|"},
  };
  // The limit applies to the outermost level alone: the bar inside `(A | B)` is read. A leading
  // bar is not skipped either, so `| A` fails at once with no pattern read.
  check(cases, parse_pattern_no_alt);
}

TEST(Patterns, InvisibleGroupsAreLookedThrough) {
  // The double brackets stand for groups without visible delimiters. Where dropping them would
  // change the meaning, parentheses are written: `&⟪A | B⟫` becomes `& ( A | B )`, because `& A |
  // B` would apply the reference to `A` alone. Inside `Some(...)` the surrounding parentheses
  // already hold the alternatives together, so none are added.
  const Case cases[] = {
      {"⟪Some(x)⟫", "Some ( x )"}, {"Some(⟪A | B⟫)", "Some ( A | B )"},
      {"&⟪A | B⟫", "& ( A | B )"}, {"&⟪0..=5⟫", "& ( 0 . . = 5 )"},
      {"⟪A⟫ | B", "A | B"},        {"⟪1⟫..=⟪5⟫", "1 . . = 5"},
      {"⟪-1⟫...5", "- 1 . . . 5"}, {"⟪x⟫ @ ⟪_⟫", "x @ _"},
      {"⟪⟪&⟫x⟫", "& x"},
  };
  check(cases);
}

TEST(Patterns, Refusals) {
  // When tokens run out inside a group, the report points at the closing delimiter, as for
  // `Some(-)`; at the top level there is no such token and the text is empty. Nothing may follow
  // `..` in a struct pattern, not even a comma. A trailing bar is blamed on the bar itself, not on
  // the place where the pattern is missing.
  const Case cases[] = {
      {"", "", "unexpected end of input, expected pattern", ""},
      {"Some(-)", "", "unexpected end of input, expected pattern", ")"},
      {"[a, &]", "", "unexpected end of input, expected pattern", "]"},
      {"(a b)", "", "expected `,`", "b"},
      {"[a b]", "", "expected `,`", "b"},
      {"=>", "", "expected pattern", "="},
      {"'a", "", "expected pattern", "'"},
      {"#", "", "expected pattern", "#"},
      {"-x", "", "expected pattern", "x"},
      {"-", "", "unexpected end of input, expected pattern", ""},
      {"0..=", "", "unexpected end of input, inclusive range with no end", ""},
      {"0...", "", "unexpected end of input, inclusive range with no end", ""},
      {"(0..=)", "", "unexpected end of input, inclusive range with no end", ")"},
      {"0..=5..=6", "", "unexpected token", "."},
      {"...5", "", "range-to patterns with `...` are not allowed", "."},
      {"...", "", "unexpected `...`", "."},
      {"0..=-x", "", "expected literal", "x"},
      // Read, and refused at the block, as the compiler does.
      {"const { 1 }", "", "const blocks cannot be used as patterns", "{ 1 }"},
      {"(0..=const { 1 })", "", "const blocks cannot be used as patterns", "{ 1 }"},
      {"&0..=5", "", "the range pattern here has ambiguous interpretation", "0"},
      {"&0..", "", "the range pattern here has ambiguous interpretation", "0"},
      {"&mut ..5", "", "the range pattern here has ambiguous interpretation", "."},
      {"&..=5", "", "the range pattern here has ambiguous interpretation", "."},
      {"&&A..B", "", "the range pattern here has ambiguous interpretation", "A"},
      {"_ @ 1", "", "left-hand side of `@` must be a binding", "@"},
      {"ref 1", "", "expected identifier", "1"},
      {"mut fn", "", "expected identifier, found keyword `fn`", "fn"},
      {"A |", "", "a trailing `|` is not allowed in an or-pattern", "|"},
      {"(A | )", "", "a trailing `|` is not allowed in an or-pattern", "|"},
      {"|| A", "", "unexpected token `||` in pattern", "|"},
      {"A || B", "", "unexpected token `||` in pattern", "|"},
      {"m!", "", "unexpected end of input, expected one of `(`, `[`, or `{`", ""},
      {"m! x", "", "expected one of `(`, `[`, or `{`", "x"},
      {"m! ⟪⟫", "", "unexpected end of input, expected one of `(`, `[`, or `{`", ""},
      {"S { .., }", "", "expected `}`", ","},
      {"S { .., x }", "", "expected `}`", ","},
      {"S { #[a] .. }", "", "expected identifier, found `..`", "."},
      {"S { x y }", "", "expected `,`", "y"},
      {"S { ref x: 1 }", "", "expected `,`", ":"},
      {"S { 0 }", "", "expected identifier", "0"},
      {"S { 1.0: x }", "", "expected identifier", "1.0"},
      {"S { 0x1u8: x }", "", "suffixes on a tuple index are invalid", "0x1u8"},
      {"S { _ }", "", "expected identifier, found keyword `_`", "_"},
      {"Some(x) y", "", "unexpected token", "y"},
  };
  check(cases);
}

// Input nested this deeply must end in an ordinary refusal. A reader that recursed once for each
// parenthesis with no limit would exhaust the stack and take the whole test program down.
TEST(Patterns, DeepNestingFailsInsteadOfOverflowing) {
  std::string deep;
  for (int k = 0; k < 200000; ++k) deep += '(';
  deep += 'x';
  for (int k = 0; k < 200000; ++k) deep += ')';
  RuleRun run = run_rule(deep, parse_pattern);
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.message, "nesting too deep");
  // A chain of `&` is a loop, not nesting.
  std::string refs(400000, '&');
  refs += 'x';
  EXPECT_TRUE(run_rule(refs, parse_pattern).ok);
  // Nesting through `@` and `&(...)` is checked as well.
  std::string mixed;
  // Each round opens one parenthesis, behind a binding and a reference, so the loop below closes
  // one for each round and the input stays balanced. The refusal is then due to depth alone.
  for (int k = 0; k < 100000; ++k) mixed += "a @ &(";
  mixed += 'x';
  for (int k = 0; k < 100000; ++k) mixed += ')';
  run = run_rule(mixed, parse_pattern);
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.message, "nesting too deep");
}

// Both strings already hold one element, so counting from 1 gives 20000 alternatives and 20000
// tuple elements. They lie side by side at one level, which the depth limit must not count as
// nesting.
TEST(Patterns, LongFlatSequencesAreRead) {
  std::string alts = "0";
  std::string tuple = "(0";
  for (int k = 1; k < 20000; ++k) {
    alts += " | 0";
    tuple += ", 0";
  }
  tuple += ')';
  EXPECT_TRUE(run_rule(alts, parse_pattern).ok);
  EXPECT_TRUE(run_rule(tuple, parse_pattern).ok);
}

// These lean on the path reader for generic arguments and qualified paths.
TEST(Patterns, QualifiedAndGenericPaths) {
  // A qualified path can be either end of a range, so `<` has to be accepted at the start of a
  // pattern and again after `..=`.
  const Case cases[] = {
      {"<T as Tr>::C", "< T as Tr > : : C"},
      {"<T>::A", "< T > : : A"},
      {"<T as Tr>::C..=5", "< T as Tr > : : C . . = 5"},
      {"0..=<T>::MAX", "0 . . = < T > : : MAX"},
      {"A::<u8>", "A : : < u8 >"},
      {"B::<u8>(x)", "B : : < u8 > ( x )"},
  };
  check(cases);
}

}  // namespace
}  // namespace zk::test
