// Expressions, read as a whole stream: how operands bind (shown through the
// operator trace), what is written (the invisible-group mend above all), the
// struct-literal and `let` restrictions, and the refusals.
#include "parse/expressions.hpp"

#include <gtest/gtest.h>

#include <string>

#include "parse/grammar.hpp"
#include "rule_fixture.hpp"

namespace zk::test {

namespace {

// Rows read as one expression.
template <size_t N>
void check(const RuleCase (&cases)[N], Shown shown = Shown::Written) {
  // A row gives the input, then the expected output. For a refusal under Written the output is
  // empty, and the message and the text it points at follow, the latter empty at the end of the
  // input.
  expect_rows(cases, parse_expr, shown);
}

// Each «» pair encloses one operation with its operands, so the nesting is the binding. `a - b -
// c` gives ««a - b» - c», grouping to the left, and `a = b = c` gives «a = «b = c»», grouping to
// the right. Unlike in C, `|`, `^` and `&` bind tighter than comparisons: `a == b | c` compares a
// with `b | c`.
TEST(Expressions, BinaryPrecedenceAndAssociativity) {
  // The last rows show assignment meeting looser and tighter neighbours. In `a = b || c = d` the
  // second `=` takes `b || c` as its left side, but in `x = a..b = c` the range closes the first
  // assignment, and the second `=` takes all of `x = a..b` as its left side.
  const RuleCase cases[] = {
      {"1 + 2 * 3", "«1 + «2 * 3»»"},
      {"1 * 2 + 3", "««1 * 2» + 3»"},
      {"a - b - c", "««a - b» - c»"},
      {"a / b % c * d", "«««a / b» % c» * d»"},
      {"a << b + c", "«a << «b + c»»"},
      {"a >> b & c", "««a >> b» & c»"},
      {"a | b ^ c & d", "«a | «b ^ «c & d»»»"},
      {"a == b | c", "«a == «b | c»»"},
      {"a == b && c < d", "««a == b» && «c < d»»"},
      {"a || b && c", "«a || «b && c»»"},
      {"a && b || c && d", "««a && b» || «c && d»»"},
      {"a >= b || c != d", "««a >= b» || «c != d»»"},
      {"a <= b", "«a <= b»"},
      {"a = b = c", "«a = «b = c»»"},
      {"a += b -= c * d", "«a += «b -= «c * d»»»"},
      {"a <<= b >>= c", "«a <<= «b >>= c»»"},
      {"a |= b || c", "«a |= «b || c»»"},
      {"a = b || c = d", "«a = ««b || c» = d»»"},
      {"x = a..b", "«x = «a .. b»»"},
      {"x = a..b = c", "««x = «a .. b»» = c»"},
  };
  check(cases, Shown::Bound);
}

// A range binds looser than `||` and tighter than `=`, so `a || b..c && d` has two logical
// operations as its ends. Where an operand is expected, `..` starts a range of its own and takes
// what follows, as in `a + ..b`.
TEST(Expressions, RangesAndTheirEnds) {
  // `..` may lack either end or both, but `..=` needs its right one. Ranges do not chain: a second
  // `..` after a complete range is left over and refused. In `a..{ b }` the block is the end;
  // compare `for a in 0.. {}` in StructLiteralRestriction, where the brace opens the loop body.
  const RuleCase cases[] = {
      {"a..b", "«a .. b»"},
      {"a..=b", "«a ..= b»"},
      {"a..", "«a ..»"},
      {"..b", "«.. b»"},
      {"..=b", "«..= b»"},
      {"..", "«..»"},
      {"a..b + c", "«a .. «b + c»»"},
      {"a || b..c && d", "««a || b» .. «c && d»»"},
      {"..a || b", "«.. «a || b»»"},
      {"&..a", "«&«.. a»»"},
      {"a + ..b", "«a + «.. b»»"},
      {"a..{ b }", "«a .. { b }»"},
      {"a..-b", "«a ..«- b»»"},
      {"a..=b..c", "error: unexpected token"},
      {"a..b..c", "error: unexpected token"},
      {"a..=", "error: inclusive range with no end"},
      {"..=", "error: inclusive range with no end"},
      {"a...b", "error: unexpected token: `...`"},
      {"...b", "error: unexpected token: `...`"},
  };
  check(cases, Shown::Bound);
}

// Postfix forms bind before prefix operators, and those before binary ones: `-a.b()` negates the
// call's result, while `-a * b` multiplies the negated a.
TEST(Expressions, PrefixAndPostfixOperators) {
  // `raw` is special only when `const` or `mut` follows it; in `&raw` and `&raw.x` it is an
  // ordinary name. `&&a` is two borrows, one inside the other. `x.0.1` reaches the parser with
  // `0.1` as one float token, so both indices appear in a single step, and a further `.2` makes a
  // second.
  const RuleCase cases[] = {
      {"-a * b", "««- a» * b»"},
      {"-a.b()", "«- «a . b ( )»»"},
      {"*a?", "«* «a ?»»"},
      {"!a.await", "«! «a . await»»"},
      {"&a[0]", "«& «a [ 0 ]»»"},
      {"&mut a + b", "««& mut a» + b»"},
      {"&raw const a", "«& raw const a»"},
      {"&raw mut a", "«& raw mut a»"},
      {"&raw", "«& raw»"},
      {"&raw.x", "«& «raw . x»»"},
      {"&&a", "«&«& a»»"},
      {"&&mut a", "«&«& mut a»»"},
      {"- - !a", "«- «- «! a»»»"},
      {"a.b.c", "««a . b» . c»"},
      {"f(a)(b)[c]", "«««f ( a )» ( b )» [ c ]»"},
      {"a.b(c).d?.e", "««««a . b ( c )» . d» ?». e»"},
      {"x.0.1", "«x . 0.1»"},
      {"x.0.1.2", "««x . 0.1» . 2»"},
      {"x.r#type", "«x . r#type»"},
      {"-1 - -2", "««- 1» - «- 2»»"},
  };
  check(cases, Shown::Bound);
}

// A cast sits between the prefix operators and `*`: `-a as u8` casts the negated value, while `a *
// b as u8` casts b alone. Repeated casts group to the left.
TEST(Expressions, CastsBindTighterThanBinaryOperators) {
  // The rows with `>` and `==` after the type stay comparisons, since neither can open generic
  // arguments; TurbofishAndCastTypes has the cases with `<`.
  const RuleCase cases[] = {
      {"a as u8 + b", "««a as u8» + b»"}, {"-a as u8", "««- a» as u8»"},
      {"a * b as u8", "«a * «b as u8»»"}, {"a as u8 as u16", "««a as u8» as u16»"},
      {"a as u8 > b", "««a as u8» > b»"}, {"a as u8 == b", "««a as u8» == b»"},
  };
  check(cases, Shown::Bound);
}

// Generic arguments of a method call or path, and where `<` after a cast
// type opens them (refused as the compiler does).
TEST(Expressions, TurbofishAndCastTypes) {
  // Generic arguments after a field name need a call behind them, so `x.f::<u8>` alone is refused,
  // and the error points at the name `f` rather than at the end.
  const RuleCase cases[] = {
      {"x.f::<u8>()", "x . f : : < u8 > ( )"},
      {"x.f::<T, 'a>(1)", "x . f : : < T , ' a > ( 1 )"},
      {"Vec::<u8>::new()", "Vec : : < u8 > : : new ( )"},
      {"<T as Tr>::f()", "< T as Tr > : : f ( )"},
      {"a as *const u8 as usize", "a as * const u8 as usize"},
      {"&a as &dyn Tr", "& a as & dyn Tr"},
      {"x.f::<u8>", "", "field expressions cannot have generic arguments", "f"},
      {"x.f::g()", "", "expected `<`", "g"},
  };
  check(cases);
  // These two check only that the parse fails, not the message or its place. In both, `<` opens
  // generic arguments of `u8` that are not closed.
  EXPECT_FALSE(run_rule("a as u8 < b", parse_expr).ok);
  EXPECT_FALSE(run_rule("a as u8 << b", parse_expr).ok);
}

// Two comparisons at one level are refused at the second operator. In `a < b + c > d` the `+`
// binds tighter and so does not separate them, whereas `&&` does, and parentheses make the first
// comparison an operand.
TEST(Expressions, ComparisonsDoNotChain) {
  // Operators are written one character at a time, which is why `==` is expected as `= =` and the
  // error for `a == b == c` names a single `=`.
  const RuleCase cases[] = {
      {"a < b", "a < b"},
      {"a < b && c > d", "a < b & & c > d"},
      {"a < b < c", "", "comparison operators cannot be chained", "<"},
      {"a == b == c", "", "comparison operators cannot be chained", "="},
      {"a < b + c > d", "", "comparison operators cannot be chained", ">"},
      {"(a < b) < c", "( a < b ) < c"},
      // Expression paths take `<` as a comparison, never as generic arguments.
      {"a<b>(c)", "", "comparison operators cannot be chained", ">"},
  };
  check(cases);
}

TEST(Expressions, OperatorsSplitAndRefused) {
  // Each operator is written per character, Joint within it and Alone at its
  // end, also where the input had two operators glued together.
  const RuleCase detailed[] = {
      {"a<<=b", "a@0 <~@1 <~@2 =@3 b@4"},
      {"a..=b", "a@0 .~@1 .~@2 =@3 b@4"},
      {"&&a", "&~@0 &@1 a@2"},
      {"a&&b", "a@0 &~@1 &@2 b@3"},
      {"a&&&b", "a@0 &~@1 &~@2 &@3 b@4"},
      {"a=-1", "a@0 =~@1 -@2 1@3"},
      {"a!=!b", "a@0 !~@1 =~@2 !@3 b@4"},
      {"a- -b", "a@0 -@1 -@2 b@3"},
      {"a|-b", "a@0 |~@1 -@2 b@3"},
  };
  // In this rendering `@n` gives the input token that an output token comes from, counted from 0
  // with each operator character counted by itself, and `~` marks a character as Joint.
  check(detailed, Shown::Detailed);
  // `a + * ` fails at the end of the input rather than at `*`, because `*` there starts a
  // dereference whose operand is missing. `;` starts no expression, so `a + ;` is refused at that
  // token.
  const RuleCase cases[] = {
      {"a<-b", "", "unexpected token: `<-`", "<"},
      {"a->b", "", "`->` is not valid syntax for field accesses and method calls", "-"},
      {"a =>b", "", "unexpected token", "="},
      {"box a", "", "`box_syntax` has been removed", "box"},
      {"a +", "", "unexpected end of input, expected expression", ""},
      {"a + * ", "", "unexpected end of input, expected expression", ""},
      {"a + ;", "", "expected expression", ";"},
      {"fn", "", "expected expression", "fn"},
  };
  check(cases);
}

// Literals must come out exactly as spelled, with prefix, underscores and suffix, and raw
// identifiers keep their `r#`. `(a)` and `(a,)` differ in meaning, a group against a one-element
// tuple, so the trailing comma has to survive.
TEST(Expressions, LiteralsPathsAndGroups) {
  // The rows after `x.` show what may name a field: a number without a suffix, even the float
  // `1e1`, and the path words `self`, `Self`, `crate` and `super`, though not the keyword `fn`.
  // Inside brackets, a leftover token is reported with the closing delimiter that was expected:
  // `[a; 3; 4]` fails at the second `;`.
  const RuleCase cases[] = {
      {"\"s\"", "\"s\""},
      {"b\"s\"", "b\"s\""},
      {"c\"s\"", "c\"s\""},
      {"r#\"s\"#", "r#\"s\"#"},
      {"'c'", "'c'"},
      {"b'c'", "b'c'"},
      {"1u8", "1u8"},
      {"1.5e3f64", "1.5e3f64"},
      {"0x_ff", "0x_ff"},
      {"true", "true"},
      {"false", "false"},
      {"_", "_"},
      {"a::b", "a : : b"},
      {"::a", ": : a"},
      {"self.a", "self . a"},
      {"Self", "Self"},
      {"crate::a", "crate : : a"},
      {"super::a", "super : : a"},
      // Parenthesized arguments, which the compiler refuses only later.
      {"Vec::(x)(1) + TwoWay::()", "Vec : : ( x ) ( 1 ) + TwoWay : : ( )"},
      {"r#match", "r#match"},
      {"union", "union"},
      {"()", "( )"},
      {"(a)", "( a )"},
      {"(a,)", "( a , )"},
      {"(a, b)", "( a , b )"},
      {"[]", "[ ]"},
      {"[a, b,]", "[ a , b , ]"},
      {"[a; 3]", "[ a ; 3 ]"},
      {"[[a; 2]; N]", "[ [ a ; 2 ] ; N ]"},
      {"f()", "f ( )"},
      {"f(a, b,)", "f ( a , b , )"},
      {"(a b)", "", "unexpected token, expected `)`", "b"},
      {"[a b]", "", "unexpected token, expected `]`", "b"},
      {"[a; 3; 4]", "", "unexpected token, expected `]`", ";"},
      {"f(, a)", "", "expected expression", ","},
      {"x.1u8", "", "suffixes on a tuple index are invalid", "1u8"},
      {"x.1e1", "x . 1e1"},
      {"x.1.5u8", "", "suffixes on a tuple index are invalid", "1.5u8"},
      {"x.\"a\"", "", "unexpected token: `\"a\"`", "\"a\""},
      {"x.", "", "unexpected end of input, expected identifier", ""},
      {"x.self + x.Self.crate() + x.super::<u8>()",
       "x . self + x . Self . crate ( ) + x . super : : < u8 > ( )"},
      {"x.fn", "", "expected identifier", "fn"},
  };
  check(cases);
}

// The input is read as an expression, not as a statement, so a block can be the left operand: `{ 1
// } + 1` is one sum, and a cast may follow an `if` with its `else`.
TEST(Expressions, BlocksAndBlockLikeForms) {
  // `unsafe`, `const` and `async` need a brace after them, and `else` needs a brace or another
  // `if`. A label may stand before a loop or a plain block, so `'a: unsafe {}` is refused at
  // `unsafe`. A label is written as two tokens, the quote and the name.
  const RuleCase cases[] = {
      {"{}", "{ }"},
      {"{ a }", "{ a }"},
      {"{ #![allow(x)] a }", "{ # ! [ allow ( x ) ] a }"},
      {"unsafe { a }", "unsafe { a }"},
      {"async {}", "async { }"},
      {"async move { a }", "async move { a }"},
      {"const { 1 }", "const { 1 }"},
      {"'a: {}", "' a : { }"},
      {"'a: loop { break 'a 1 }", "' a : loop { break ' a 1 }"},
      {"'a: while c { continue 'a }", "' a : while c { continue ' a }"},
      {"'a: for x in y {}", "' a : for x in y { }"},
      {"loop {}", "loop { }"},
      {"while a {}", "while a { }"},
      {"for x in a {}", "for x in a { }"},
      {"if a {}", "if a { }"},
      {"if a {} else {}", "if a { } else { }"},
      {"if a {} else if b {} else if c {} else {}",
       "if a { } else if b { } else if c { } else { }"},
      {"match a {}", "match a { }"},
      {"{ 1 } + 1", "{ 1 } + 1"},
      {"if a { 1 } else { 2 } as u8", "if a { 1 } else { 2 } as u8"},
      {"unsafe a", "", "expected `{`", "a"},
      {"const", "", "unexpected end of input, expected `{`", ""},
      {"async move x", "", "expected `{`", "x"},
      {"if a", "", "unexpected end of input, expected `{`", ""},
      {"if a {} else b", "", "expected `{`", "b"},
      {"if a {} else", "", "unexpected end of input, expected `{`", ""},
      {"while a b", "", "expected `{`", "b"},
      {"for x a {}", "", "expected `in`", "a"},
      {"'a: unsafe {}", "", "expected `while`, `for`, `loop` or `{` after a label", "unsafe"},
      {"'a loop {}", "", "expected `:`", "loop"},
  };
  check(cases);
}

// The value of `return` or `break` reaches as far right as it can, past assignment too: `break 'a
// a = b` breaks with the value of `a = b`. Used as an operand, as in `a + return b * c`, the jump
// still takes the whole product.
TEST(Expressions, JumpsTakeAWholeExpression) {
  const RuleCase bound_cases[] = {
      {"return a + b", "return «a + b»"},
      {"a + return b * c", "«a + return «b * c»»"},
      {"break 'a a = b", "break 'a «a = b»"},
  };
  check(bound_cases, Shown::Bound);
  // The value is optional, and `continue` has none, so the 1 in `continue 1` is left over and
  // refused. After `break` a lifetime is the jump's target, not the start of a labelled loop,
  // which leaves the colon in `break 'a: loop {}` unexpected.
  const RuleCase cases[] = {
      {"return", "return"},
      {"break", "break"},
      {"continue", "continue"},
      {"break 'a", "break ' a"},
      {"break a", "break a"},
      {"return ..", "return . ."},
      {"break 'a: loop {}", "", "unexpected token", ":"},
      {"continue 1", "", "unexpected token", "1"},
  };
  check(cases);
}

// Where a struct literal may stand: not at the top of a scrutinee, but
// again inside any group there and in `break`/`return` values.
TEST(Expressions, StructLiteralRestriction) {
  // In `if x == S {}` the braces are the body and S is a plain path. `if S { a: 1 } == x {}` has
  // braces that read as struct fields, so it gets an error of its own at the brace. `if return S
  // {} {}` needs two pairs: the first belongs to the literal, the second is the body.
  const RuleCase cases[] = {
      {"S { a, b: 1, ..c }", "S { a , b : 1 , . . c }"},
      {"S { 0: x, 1: y }", "S { 0 : x , 1 : y }"},
      {"S { #[cfg(x)] a: 1, }", "S { # [ cfg ( x ) ] a : 1 , }"},
      {"S {}", "S { }"},
      {"a::S { r#type }", "a : : S { r#type }"},
      {"if x == S {}", "if x = = S { }"},
      {"if (S { a: 1 }) {}", "if ( S { a : 1 } ) { }"},
      {"if f(S { a }) {}", "if f ( S { a } ) { }"},
      {"if [S { a }] == x {}", "if [ S { a } ] = = x { }"},
      {"if { S { a } } == x {}", "if { S { a } } = = x { }"},
      {"match x { a => S { a } }", "match x { a = > S { a } }"},
      {"while a.b {}", "while a . b { }"},
      {"for a in b {}", "for a in b { }"},
      {"for a in 0.. {}", "for a in 0 . . { }"},
      {"for a in ..b {}", "for a in . . b { }"},
      {"if return S {} {}", "if return S { } { }"},
      {"if S { a: 1 } == x {}", "", "struct literals are not allowed here", "{"},
      {"match S { a, } {}", "", "struct literals are not allowed here", "{"},
      {"S { a, .. } = s", "S { a , . . } = s"},
      {"S { ..c.d() }", "S { . . c . d ( ) }"},
      {"S { 0b1: 10, 0x0: a, 0o1: b, 1_0: c }", "S { 0b1 : 10 , 0x0 : a , 0o1 : b , 1_0 : c }"},
      // A field named by position is no shorthand, and a float names none.
      {"S { 0 }", "", "expected identifier", "0"},
      {"S { 0x1, }", "", "expected identifier", "0x1"},
      {"S { 1e1: x }", "", "expected identifier", "1e1"},
      {"S { 0b1u8: x }", "", "suffixes on a tuple index are invalid", "0b1u8"},
      {"S { a b }", "", "unexpected token, expected `}`", "b"},
      {"S { a, ..b, }", "", "unexpected token, expected `}`", ","},
  };
  // A bare `..` at the end of the fields is accepted, as in the destructuring assignment `S { a,
  // .. } = s`. A base expression must come last, without a comma after it. Positions may be
  // integers in hexadecimal, octal or binary, but they need a colon and a value.
  check(cases);
}

// `let` is accepted as an operand of `&&` at the top of an `if` or `while` condition. Parentheses,
// `!`, `||` or a `match` scrutinee around it lead to a refusal. When `let` comes first, the error
// is at the later `||`; when `||` comes first, it is at `let`.
TEST(Expressions, LetChainsInConditions) {
  const RuleCase cases[] = {
      {"if let a = b {}", "if let a = b { }"},
      {"if let a = b && c {}", "if let a = b & & c { }"},
      {"if a && let b = c && let d = e {}", "if a & & let b = c & & let d = e { }"},
      {"while let a = b.c() {}", "while let a = b . c ( ) { }"},
      {"if let a = b {} else if let c = d {}", "if let a = b { } else if let c = d { }"},
      {"if let a = b || c {}", "", "`||` operators are not supported in let chain conditions", "|"},
      {"if let a = b && c || d {}", "", "`||` operators are not supported in let chain conditions",
       "|"},
      {"if a || let b = c {}", "", "expected expression, found `let` statement", "let"},
      {"if (let a = b) {}", "", "expected expression, found `let` statement", "let"},
      {"if !let a = b {}", "", "expected expression, found `let` statement", "let"},
      {"let a = b", "", "expected expression, found `let` statement", "let"},
      {"match let a = b {}", "", "expected expression, found `let` statement", "let"},
      {"if let a b {}", "", "expected `=`", "b"},
  };
  check(cases);
  // The scrutinee stops before `&&`, so the chain has `let` as an operand.
  const RuleCase chain[] = {
      {"if let a = b == c && d {}", "if «let a = «b == c» && d» { }"},
  };
  // In this row `b == c` is what the pattern is matched against and `d` is a separate condition.
  // Were the scrutinee to run on, it would be `b == c && d`, which means something else.
  check(chain, Shown::Bound);
}

// Whether an arm needs a comma depends on its body. Plain, `if` and `unsafe` blocks and a macro
// call with braces do without one before the next arm; `async {}`, `m!()` and a plain value do
// not.
TEST(Expressions, MatchArms) {
  // A guard follows the rules of a condition, so it may chain `let` with `&&` but not with `||`.
  // For `match x { a => }` the arm's input ends at the group's close, so the message speaks of the
  // end of input while the error points at `}`.
  const RuleCase cases[] = {
      {"match x { a => 1, b => {} c => 2 }", "match x { a = > 1 , b = > { } c = > 2 }"},
      {"match x { a => 1, }", "match x { a = > 1 , }"},
      {"match x { a if a > 1 => 1, _ => 2 }", "match x { a if a > 1 = > 1 , _ = > 2 }"},
      {"match x { a if let b = a && c => 1 }", "match x { a if let b = a & & c = > 1 }"},
      {"match x { a if let b = a || c => 1 }", "",
       "`||` operators are not supported in let chain conditions", "|"},
      {"match x { #[cfg(y)] a => 1 }", "match x { # [ cfg ( y ) ] a = > 1 }"},
      {"match x { #![allow(y)] a => 1 }", "match x { # ! [ allow ( y ) ] a = > 1 }"},
      {"match x { a => if b {} else {} c => 1 }", "match x { a = > if b { } else { } c = > 1 }"},
      {"match x { a => m!{} c => 1 }", "match x { a = > m ! { } c = > 1 }"},
      // Unlike at a statement's start, an arm body goes on after a brace
      // macro call.
      {"match x { a => m! {} + 1, b => m! {} as u8, c => v! {1}[1] }",
       "match x { a = > m ! { } + 1 , b = > m ! { } as u8 , c = > v ! { 1 } [ 1 ] }"},
      {"match x { a => unsafe {} c => 1 }", "match x { a = > unsafe { } c = > 1 }"},
      {"match x { a => {}.b(), c => 1 }", "match x { a = > { } . b ( ) , c = > 1 }"},
      {"match x { a => 1 b => 2 }", "", "expected `,` following `match` arm", "b"},
      {"match x { a => async {} b => 2 }", "", "expected `,` following `match` arm", "b"},
      {"match x { a => m!() b => 2 }", "", "expected `,` following `match` arm", "b"},
      {"match x { Some(a) | None => 1, 1...5 => {} | A | B => 2 }",
       "match x { Some ( a ) | None = > 1 , 1 . . . 5 = > { } | A | B = > 2 }"},
      {"match x { a 1 }", "", "expected `=>`", "1"},
      {"match x { a => }", "", "unexpected end of input, expected expression", "}"},
      {"match x", "", "unexpected end of input, expected `{`", ""},
  };
  check(cases);
  // A block-like arm body stands complete: what follows begins the next arm.
  const RuleCase arms[] = {
      {"match x { a => {} - 1 => {} }", "match x { a => { } - 1 => { } }"},
      {"match x { a => {} - 1 2 }", "error: expected `=>`"},
      {"match x { a => {}? }", "match x { a => «{ } ?» }"},
      {"match x { a => b - 1 }", "match x { a => «b - 1» }"},
  };
  // After `{}`, `- 1` is read as the next arm's pattern, and so `- 1 2` fails for want of `=>`. A
  // postfix form still continues the block, as `{}?` shows, and after a plain body such as `b` the
  // minus is subtraction.
  check(arms, Shown::Bound);
}

// A declared return type calls for a block as the body, so `|x| -> u8 x` is refused at the body.
// Without one, the body may be an expression of another kind, including another closure, as in `||
// || 1`.
TEST(Expressions, Closures) {
  const RuleCase cases[] = {
      {"|| 1", "| | 1"},
      {"|x| x", "| x | x"},
      {"|x, y,| x", "| x , y , | x"},
      {"|x: u8| x", "| x : u8 | x"},
      {"|x| -> u8 { x }", "| x | - > u8 { x }"},
      {"move |x| x", "move | x | x"},
      {"async || {}", "async | | { }"},
      {"async move |x| x", "async move | x | x"},
      {"|#[a] x| x", "| # [ a ] x | x"},
      {"|| || 1", "| | | | 1"},
      {"|x| -> u8 x", "", "expected `{`", "x"},
      {"|x y| x", "", "expected `|`", "y"},
      {"|x", "", "expected `|`", ""},
  };
  check(cases);
  // The body takes everything to its right, even `=`: `|x| x = 1` assigns inside the closure. In
  // `a + |x| x * 2` the product belongs to the body, and the closure as a whole is the right
  // operand of `+`.
  const RuleCase bodies[] = {
      {"|x| x + 1", "| x | «x + 1»"},
      {"a + |x| x * 2", "«a + | x | «x * 2»»"},
      {"|x| x = 1", "| x | «x = 1»"},
  };
  check(bodies, Shown::Bound);
  // `||` is the empty parameter list; a closing `|` glued to the next one
  // is written Alone, the next `|` opening the body's closure.
  const RuleCase split[] = {
      {"||x", "|~@0 |@1 x@2"},
      {"|_||_| 1", "|@0 _@1 |~@2 |@3 _@4 |@5 1@6"},
      {"a || || b", "a@0 |~@1 |@2 |~@3 |@4 b@5"},
  };
  // In `a || || b` position decides: the first `||` follows an operand and is the logical
  // operator, the second stands where an operand is due and opens a closure without parameters.
  check(split, Shown::Detailed);
}

// The arguments need not form an expression, as `a b ; c` shows. A call with any of the three
// delimiters is an operand that can go on, as in `m!{}.len()`.
TEST(Expressions, MacroCalls) {
  // `a != b` guards against taking the `!` of `!=` for a macro call. After a path and a lone `!`,
  // a delimiter must follow.
  const RuleCase cases[] = {
      {"m!()", "m ! ( )"},
      {"m!(a b ; c)", "m ! ( a b ; c )"},
      {"a::m![1, 2]", "a : : m ! [ 1 , 2 ]"},
      {"m! { x }", "m ! { x }"},
      {"m!{}.len()", "m ! { } . len ( )"},
      {"m!() + 1", "m ! ( ) + 1"},
      {"a != b", "a ! = b"},
      {"m! x", "", "expected one of `(`, `[`, or `{`", "x"},
      {"m!", "", "unexpected end of input, expected one of `(`, `[`, or `{`", ""},
  };
  check(cases);
  // The arguments are the received group itself, delimiters and all.
  const RuleCase detailed[] = {
      {"m!((a))", "m@0 !@1 ( ( a ) )@2"},
  };
  // The whole argument group carries one number, 2, and the tokens inside it carry none.
  check(detailed, Shown::Detailed);
}

// An outer attribute may stand before an operand as well as before a whole expression, for
// instance after a prefix minus or before a call argument. The inner form `#![a]` is refused here,
// although BlocksAndBlockLikeForms accepts it at the start of a block.
TEST(Expressions, OuterAttributes) {
  const RuleCase cases[] = {
      {"#[a] x", "# [ a ] x"},
      {"f(#[cfg(x)] 1, 2)", "f ( # [ cfg ( x ) ] 1 , 2 )"},
      {"[#[a] 1]", "[ # [ a ] 1 ]"},
      {"- #[a] x", "- # [ a ] x"},
      {"#![a] x", "", "expected expression", "#"},
  };
  check(cases);
}

// An invisible group holding one whole expression stays one operand: in
// parentheses with the group's span where it is the operand of what follows
// or its tokens would bind differently, else bare (grouping_test.cpp has the
// positions).
TEST(Expressions, InvisibleGroupOperands) {
  // `⟪a⟫ * 3` gets parentheses because something follows the group, while `3 * ⟪1⟫` stays bare as
  // a last, single token. `⟪1 +⟫` is no whole expression, so its tokens join those around it and
  // the result is 1 + (2 * 3). In `if ⟪S {}⟫ {}` the parentheses keep the struct literal legal in
  // the condition. An empty group vanishes.
  const RuleCase cases[] = {
      {"⟪1 + 2⟫ * 3", "( 1 + 2 ) * 3"},
      {"3 * ⟪1 + 2⟫", "3 * ( 1 + 2 )"},
      {"⟪a⟫ * 3", "( a ) * 3"},
      {"⟪a::b⟫ * 3", "( a : : b ) * 3"},
      {"3 * ⟪1⟫", "3 * 1"},
      {"⟪-1⟫.abs()", "( - 1 ) . abs ( )"},
      {"-⟪a + b⟫", "- ( a + b )"},
      {"⟪a + b⟫.c()", "( a + b ) . c ( )"},
      {"⟪a = b⟫ = c", "( a = b ) = c"},
      {"⟪a..b⟫.len()", "( a . . b ) . len ( )"},
      {"⟪..b⟫", ". . b"},
      {"⟪1 +⟫ 2 * 3", "1 + 2 * 3"},
      {"⟪⟫ 2 * ⟪⟫⟪3 - 1⟫", "2 * ( 3 - 1 )"},
      {"⟪S⟫ { a: 1 }", "S { a : 1 }"},
      {"⟪m⟫!(x)", "m ! ( x )"},
      {"⟪⟪1 + 2⟫⟫ * 3", "( 1 + 2 ) * 3"},
      {"⟪⟪1 + 2⟫ * 3⟫ - 4", "( ( 1 + 2 ) * 3 ) - 4"},
      {"if ⟪a == b⟫ {}", "if a = = b { }"},
      {"if ⟪S {}⟫ {}", "if ( S { } ) { }"},
      {"f(⟪a, b⟫)", "f ( a , b )"},
      // A group never continues what stands before it.
      {"⟪a⟫ ⟪+⟫ ⟪b⟫", "", "unexpected token", "+"},
      {"#[a] ⟪b + c⟫ * d", "# [ a ] ( b + c ) * d"},
      {"⟪#[a] b + c⟫ * d", "( # [ a ] b + c ) * d"},
  };
  check(cases);
  // The added parentheses carry number 0, that of the group itself, and the tokens inside keep
  // their own.
  const RuleCase detailed[] = {
      {"⟪1 + 2⟫ * 3", "(@0 1@1 +@2 2@3 ) *@4 3@5"},
  };
  check(detailed, Shown::Detailed);
  // The group's tokens bind as one operand in the trace as well.
  const RuleCase bound_cases[] = {
      {"⟪1 + 2⟫ * 3", "«( 1 + 2 ) * 3»"},
      {"⟪1 +⟫ 2 * 3", "«1 + «2 * 3»»"},
  };
  check(bound_cases, Shown::Bound);
}

// The fault of a whole-stream parse, empty when it succeeds; nothing is
// rendered. The parse runs on a thread with a 1 MiB stack, so that inputs of
// modest size show where depth runs out (a recursion per element of a flat
// chain would, too).
std::string fault(const std::string& source) {
  Lexed lexed = lex_or_throw(source);
  // Stays in place if the callback does not run, so that a missing thread cannot pass for a
  // successful parse, which gives the empty string.
  std::string fault = "no thread";
  on_small_stack([&] {
    // The view is taken from `lexed`, which lives in the enclosing function and so outlasts this
    // callback. Inside it, `fault` is the local string, not the function.
    zk_stream view = lexed.view();
    Writer out;
    Parser p(view, ZK_ITEM, out);
    // The message is copied into a string of its own, since the parser ends with the callback.
    fault = parse_whole_stream(p, [&] { return parse_expr(p); })
                ? ""
                : std::string(as_view(p.error.text));
  });
  return fault;
}

// A count of zero or less gives the empty string.
std::string repeat(std::string_view s, int n) {
  std::string r;
  for (int k = 0; k < n; ++k) r += s;
  return r;
}

// Far more nesting than the stack holds fails cleanly.
TEST(Expressions, DeepNestingFails) {
  // On a 1 MiB stack, 20000 levels leave about 52 bytes for each, less than a parsing function's
  // frame is likely to need. The parser has to stop itself with an error before that, as an
  // overflow would end the whole test program.
  const int n = 20000;
  // The inputs nest by different routes. Most use delimiters, but `|x| ` and `x = |x| ` nest
  // without any, through closure bodies and assignments, so a limit counted on groups alone would
  // miss them.
  const std::string deep[] = {
      repeat("(", n) + "1" + repeat(")", n),
      repeat("[", n) + repeat("]", n),
      repeat("{", n) + repeat("}", n),
      repeat("|x| ", n) + "1",
      repeat("f(", n) + repeat(")", n),
      repeat("a[", n) + "0" + repeat("]", n),
      repeat("-(", n) + "1" + repeat(")", n),
      repeat("if a { ", n) + repeat("}", n),
      repeat("x = |x| ", n) + "1",
      repeat("S { a: ", n) + "1" + repeat("}", n),
      repeat("match x { _ => ", n) + "1" + repeat("}", n),
  };
  for (const std::string& s : deep) {
    // The first 12 bytes are enough to tell the inputs apart in a failure message; the full
    // strings run to many thousands.
    SCOPED_TRACE(s.substr(0, 12));
    EXPECT_EQ(fault(s), "nesting too deep");
  }
  // Each group is tried once as a whole: the innermost ones, past the
  // depth limit, are looked through and the rest read as usual.
  EXPECT_EQ(fault(repeat("⟪", n) + "1 + 2" + repeat("⟫", n) + " * 3"), "");
}

// Long flat chains are loops: recursion per element would run out of stack.
TEST(Expressions, LongFlatChains) {
  // With 10000 elements, one stack frame for each would have to fit in about 104 bytes of the 1
  // MiB.
  const int n = 10000;
  // Some chains look recursive but must not be: assignments group to the right, prefix operators
  // nest inward, and each `else if` sits inside the one before. They have to pass here, while the
  // nested inputs of DeepNestingFails must be refused.
  const std::string flat[] = {
      "1" + repeat(" + 1", n),
      "a" + repeat(" = a", n),
      "a" + repeat(" += a", n),
      "a" + repeat(" && a || a", n),
      repeat("- ", n) + "a",
      repeat("&", n) + "a",
      repeat("!*&mut ", n) + "a",
      "a" + repeat(".b()", n),
      "a" + repeat(".b::<>()", n),
      "a" + repeat("?", n),
      "f" + repeat("(1)", n),
      "a" + repeat(".0", n),
      "if a {}" + repeat(" else if a {}", n),
      "[" + repeat("1, ", n) + "]",
      "match x {" + repeat("_ => 1, _ => {} ", n) + "}",
      "S {" + repeat("a, b: 1, ", n) + "}",
      "{" + repeat("a; let b = c; if d {} ", n) + "}",
  };
  for (const std::string& s : flat) {
    SCOPED_TRACE(s.substr(0, 12));
    // The empty string means that the parse succeeded and took in the whole input, not merely that
    // it did not crash.
    EXPECT_EQ(fault(s), "");
  }
}

}  // namespace
}  // namespace zk::test
