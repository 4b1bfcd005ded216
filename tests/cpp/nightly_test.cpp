// The syntax that only the nightly compiler parses, and the tuple indices
// that rustc splits out of float tokens: each form is read and written back
// token for token, binds as rustc binds it, and is refused where nightly
// refuses it too. The compiler judges what comes back (features, meaning).
#include <gtest/gtest.h>

#include <string>

#include "parse/grammar.hpp"
#include "rule_fixture.hpp"

namespace zk::test {

namespace {

using Case = RuleCase;

// Each row of two strings must parse, and its tokens come back joined by single spaces. A row of
// four must be refused: the third string is the message and the fourth the source text it is
// reported at, empty when that is the end of the input, as for `become`. This plain form also
// splits joint punctuation, so `&&pin const x` is written `& & pin const x` and `=>` becomes `=
// >`.
TEST(Nightly, ExpressionForms) {
  // Several rows turn on words that are keywords only in some places. `pin` qualifies a reference
  // when `mut` or `const` follows; in `&pin` and `&pin.x` it names a value, and `&pin mut pin`
  // uses it both ways. `do` starts an expression only before `yeet`, so `do x` is refused at `do`.
  // `try bikeshed` must have a type before its block, so `try bikeshed {}` fails at the brace.
  const Case cases[] = {
      {"try { a? }", "try { a ? }"},
      {"try bikeshed Option<u8> { 1 }", "try bikeshed Option < u8 > { 1 }"},
      {"try bikeshed dyn Tr + Send {}", "try bikeshed dyn Tr + Send { }"},
      {"try bikeshed fn() -> u8 {}", "try bikeshed fn ( ) - > u8 { }"},
      {"gen { yield 1; }", "gen { yield 1 ; }"},
      {"gen move {}", "gen move { }"},
      {"async gen {}", "async gen { }"},
      {"async gen move { yield 1 }", "async gen move { yield 1 }"},
      {"builtin # offset_of(S, a.0)", "builtin # offset_of ( S , a . 0 )"},
      {"builtin # type_ascribe(a, u8)", "builtin # type_ascribe ( a , u8 )"},
      {"&pin mut x.y", "& pin mut x . y"},
      {"&&pin const x", "& & pin const x"},
      {"&pin", "& pin"},
      {"&pin.x", "& pin . x"},
      {"&pin mut pin", "& pin mut pin"},
      {"a.yield", "a . yield"},
      {"a.yield.b()", "a . yield . b ( )"},
      {"a.await.use.yield", "a . await . use . yield"},
      {"a.match { _ => 1 }.match { x => x }", "a . match { _ = > 1 } . match { x = > x }"},
      {"a?.match { #![a] _ => 1 }", "a ? . match { # ! [ a ] _ = > 1 }"},
      {"yield.a", "yield . a"},
      {"do yeet", "do yeet"},
      {"do yeet {}", "do yeet { }"},
      {"become f(x)", "become f ( x )"},
      {"for await x in s {}", "for await x in s { }"},
      {"'a: for await (x, y) in s {}", "' a : for await ( x , y ) in s { }"},
      // `box` expressions are gone from nightly too.
      {"box a", "", "`box_syntax` has been removed", "box"},
      {"do x", "", "expected expression", "do"},
      {"become", "", "unexpected end of input, expected expression", ""},
      {"a.match", "", "unexpected end of input, expected `{`", ""},
      {"a.match::<u8> {}", "", "expected `{`", ":"},
      {"builtin # offset_of[S, a]", "", "expected `(`", "["},
      {"try bikeshed {}", "", "expected type", "{"},
      {"async try {}", "", "unexpected token", "try"},
  };
  // The plain form shows which tokens were read but not how they were grouped, so a change in
  // precedence would go unnoticed here. The tests that pass `Shown::Bound` cover that.
  expect_rows(cases, parse_expr);
}

// `yield`, `do yeet` and `become` take a whole expression as `return`
// does; postfix `.yield` and `.use` bind as `.await`.
TEST(Nightly, JumpOperandsBindLikeReturn) {
  // Guillemets mark where a compound expression begins and ends. `a + yield b * c` gives `«a +
  // yield «b * c»»`: the product is the operand of `yield`, and the sum ends after it. A jump gets
  // no marks of its own, just its operand. In `if yield {} {}` the first braces are that operand
  // and the second the body; were the first taken as the body, the second would be left over.
  const Case cases[] = {
      {"yield a + b", "yield «a + b»"},
      {"a + yield b * c", "«a + yield «b * c»»"},
      {"yield", "yield"},
      {"yield yield 1", "yield yield 1"},
      {"x = yield a = b", "«x = yield «a = b»»"},
      {"do yeet a || b", "do yeet «a || b»"},
      {"become f() + 1", "become ««f ( )» + 1»"},
      {"-a.yield * 2", "««- «a . yield»» * 2»"},
      {"a.use + 1", "««a . use» + 1»"},
      {"if return {} {}", "if return { } { }"},
      {"if yield {} {}", "if yield { } { }"},
  };
  // The postfix rows read from the inside out: in `-a.yield * 2` the access binds first, then the
  // minus, then the product, which gives `««- «a . yield»» * 2»`.
  expect_rows(cases, parse_expr, Shown::Bound);
}

// rustc ends a statement after a try block and after a postfix `match`
// as it does after `match`; gen blocks, like async blocks, go on.
TEST(Nightly, BlockLikeFormsEndTheStatement) {
  // Where the marks fall tells one statement from two. `try {} - 1` leaves `«- 1»` on its own, a
  // block followed by a negation, while `gen {} - 1` is marked whole as one subtraction. A
  // following `.` still continues the expression, as in `try {}.f()`. The rule needs the
  // block-like form to be the whole expression so far at the start of a statement: after `let _ =`
  // or a leading minus, `x.match {} - 1` subtracts.
  const Case cases[] = {
      {"try {} - 1", "try { } «- 1»"},
      {"try bikeshed T {} - 1", "try bikeshed T { } «- 1»"},
      {"try {} (1)", "try { } ( 1 )"},
      {"try {}.f()", "«try { } . f ( )»"},
      {"x.match { _ => 1 } - 1", "«x . match { _ => 1 }» «- 1»"},
      {"x.y.match {} (1)", "««x . y» . match { }» ( 1 )"},
      {"x.match {}.f() - 1", "«««x . match { }» . f ( )» - 1»"},
      {"-x.match {} - 1", "««- «x . match { }»» - 1»"},
      {"let _ = x.match {} - 1;", "let _ = ««x . match { }» - 1» ;"},
      {"match a { _ => x.match {} - 1 }", "match a { _ => «x . match { }» - 1 }"},
      {"gen {} - 1", "«gen { } - 1»"},
      {"async gen {} - 1", "«async gen { } - 1»"},
  };
  // In the `match a` row the arm's body ends at the postfix match, as a statement would. The `- 1`
  // after it has no marks because it is read as the pattern of a further arm, one without a body.
  expect_rows(cases, parse_statements, Shown::Bound);
  // These fail because of where the statement ended. After `try {}` a new statement begins, and
  // `as` cannot start one. `gen {}` does not end its statement, so the `x` behind it is met where
  // a `;` is due.
  const Case refused[] = {
      {"try {} as u8", "", "expected expression", "as"},
      {"x.match { _ => 1 } as u8", "", "expected expression", "as"},
      {"gen {} x", "", "unexpected token, expected `;`", "x"},
  };
  expect_rows(refused, parse_statements);
}

// Before the 2024 edition `gen` is an identifier, and the tokens do not
// tell the edition: a body that reads as struct fields, or braces after a
// scrutinee, keep `gen` a path; `try` stays the 2015 identifier unless a
// block follows.
TEST(Nightly, GenAndTryStayIdentifiersWhereTheyMust) {
  // A struct literal is read from `gen { x: 1 }` and from the shorthand `gen { x, y }`, so both
  // keep `gen` as a name. After `match`, `if` or `while` the braces belong to that construct, and
  // `gen` is the value being tested. `try!(a)` and `try::f()` show the two uses of `try` as a
  // name: before `!` and before `::`.
  const Case cases[] = {
      {"match gen { _ => 1 }", "match gen { _ => 1 }"},
      {"if gen { a } else { b }", "if gen { a } else { b }"},
      {"while gen {}", "while gen { }"},
      {"for x in gen {}", "for x in gen { }"},
      {"for x in gen { yield 1 } {}", "for x in gen { yield 1 } { }"},
      {"let s = gen { x: 1 };", "let s = gen { x : 1 } ;"},
      {"let s = gen { x, y };", "let s = gen { x , y } ;"},
      {"gen::f() + gen", "««gen :: f ( )» + gen»"},
      {"x.gen() + 1", "««x . gen ( )» + 1»"},
      {"gen || a", "«gen || a»"},
      {"try!(a); try::f()", "try ! ( a ) ; «try :: f ( )»"},
  };
  // The bound form matters for `gen || a`, whose tokens would be the same for a closure without
  // parameters. The marks around all of it show a logical or with `gen` as its left operand.
  expect_rows(cases, parse_statements, Shown::Bound);
}

// A closure may have a binder and several keywords before its bars, and most of those words can
// open something else: `for` a loop, `const` a block, `static` and `use` an item. The reader
// therefore has to look beyond the first word before it settles on a closure.
TEST(Nightly, ClosureFronts) {
  // `for <T as Tr>::A(x) in y {}` and `for<'a, T: Tr> move |x| x` both start with `for` and `<`;
  // the first must stay a loop. Without bars the front decides what happens: `const {}` is a const
  // block, while `static {}` and `use x` are refused at their keyword. A closure takes one binder,
  // so a second `for` is met where a bar is expected.
  const Case cases[] = {
      {"for<'a> |x: &'a u8| -> &'a u8 { x }", "for < ' a > | x : & ' a u8 | - > & ' a u8 { x }"},
      {"for<> || 1", "for < > | | 1"},
      {"for<'a, T: Tr> move |x| x", "for < ' a , T : Tr > move | x | x"},
      {"for<'a> async move || {}", "for < ' a > async move | | { }"},
      {"for<'a> const static move || {}", "for < ' a > const static move | | { }"},
      {"const || 1", "const | | 1"},
      {"const move |x| x", "const move | x | x"},
      {"const static || {}", "const static | | { }"},
      {"static || { yield 1 }", "static | | { yield 1 }"},
      {"static move || {}", "static move | | { }"},
      {"static async || {}", "static async | | { }"},
      {"#[coroutine] static move || {}", "# [ coroutine ] static move | | { }"},
      {"async gen || {}", "async gen | | { }"},
      {"async gen move |x| x", "async gen move | x | x"},
      {"use || x", "use | | x"},
      {"async use || x", "async use | | x"},
      {"const use || x", "const use | | x"},
      // A loop over a qualified path pattern is no binder.
      {"for <T as Tr>::A(x) in y {}", "for < T as Tr > : : A ( x ) in y { }"},
      {"const {}", "const { }"},
      {"for<'a> for<'b> || 1", "", "expected `|`", "for"},
      {"static {}", "", "expected expression", "static"},
      {"use x", "", "expected expression", "use"},
  };
  expect_rows(cases, parse_expr);
  // At the start of a statement these are expressions, not items.
  const Case statements[] = {
      {"const || 1;", "const | | 1 ;"},
      {"const static || 1;", "const static | | 1 ;"},
      {"static || 1;", "static | | 1 ;"},
      {"use || 1;", "use | | 1 ;"},
      {"async gen {};", "async gen { } ;"},
      {"async gen || 1;", "async gen | | 1 ;"},
      {"for<'a> |x: &'a u8| x;", "for < ' a > | x : & ' a u8 | x ;"},
      {"super let x = 1;", "super let x = 1 ;"},
      {"#[a] super let (a, b): (u8, u8) = c else { return };",
       "# [ a ] super let ( a , b ) : ( u8 , u8 ) = c else { return } ;"},
      {"super::f();", "super : : f ( ) ;"},
  };
  // A statement may also be an item, so `const`, `static`, `use` and `async` are ambiguous here in
  // a way they are not for `parse_expr`. `super` has the same trouble with `super let` and the
  // path `super::f()`. A `super let` takes what an ordinary `let` does: attributes, a type and an
  // `else` block.
  expect_rows(statements, parse_statements);
}

// rustc splits a float token after `.` into tuple indices: `t.0.1` is two,
// `t.0. 1` arrives as `0.` and `1`, the float's dot the next access's; any
// integer without a suffix is one index (a wrong one is a type error).
TEST(Nightly, TupleIndices) {
  // The split changes how a float is read, not what is written: `t.0.1` comes back with `0.1`
  // still one token. An exponent without a sign can be an index, so `0.1e1` stands for `0` and
  // `1e1`, but `1e+1` has a sign inside and is refused. In `0xAe1` the `e` is a hexadecimal digit,
  // not an exponent.
  const Case cases[] = {
      {"t.0. 0", "t . 0. 0"},
      {"t.0 .1", "t . 0 . 1"},
      {"t. 0", "t . 0"},
      {"t.0.1", "t . 0.1"},
      {"t.0. 1. 2", "t . 0. 1. 2"},
      {"t.0. len()", "t . 0. len ( )"},
      {"t.0. await", "t . 0. await"},
      {"t.0.1e1", "t . 0.1e1"},
      {"t.1e1.0", "t . 1e1 . 0"},
      {"t.0x1 + t.0b1 + t.0o7 + t.1_0", "t . 0x1 + t . 0b1 + t . 0o7 + t . 1_0"},
      {"t.0x_1 + t.1_", "t . 0x_1 + t . 1_"},
      {"t.0xAe1", "t . 0xAe1"},
      {"t.0u8", "", "suffixes on a tuple index are invalid", "0u8"},
      {"t.0x1u8", "", "suffixes on a tuple index are invalid", "0x1u8"},
      {"t.0.1f32", "", "suffixes on a tuple index are invalid", "0.1f32"},
      {"t.0. 1u8", "", "suffixes on a tuple index are invalid", "1u8"},
      {"t.1e+1", "", "unexpected token: `1e+1`", "1e+1"},
      {"t.0.1e-1", "", "unexpected token: `0.1e-1`", "0.1e-1"},
      {"t.0.", "", "unexpected end of input, expected identifier", ""},
      {"t.'a'", "", "unexpected token: `'a'`", "'a'"},
  };
  // The place of a refusal follows the tokens. In `t.0.1f32` the whole float is blamed, but in
  // `t.0. 1u8` just `1u8`, which is a token of its own. In `t.0.` the float has already taken the
  // last dot, so the input ends where the next member is due.
  expect_rows(cases, parse_expr);
  // `t.0. 1` is two field accesses on one postfix turn, bound as one.
  expect_row({"t.0. 1 + 1", "««t . 0. 1» + 1»"}, parse_expr, Shown::Bound);
}

// Four additions share this table: `box` patterns, the never pattern `!`, guards inside lists, and
// `mut ref` bindings. Each is tried nested in other patterns too, since tuple, slice and struct
// fields read their elements through different rules.
TEST(Nightly, Patterns) {
  // A guard goes after an element of a tuple, slice or tuple struct, or after the pattern of a
  // named field. A shorthand field takes none: `S { x: y if y.. }` would be read, `S { x if x > 0
  // }` fails at `if`. An element has one guard, so the second `if` in `(x if a if b)` is refused.
  // A struct literal may stand in the guard, as in `y < S { a: 1 }.a`, because no block follows
  // it.
  const Case cases[] = {
      {"box x", "box x"},
      {"box &x", "box & x"},
      {"&box box (x, y)", "& box box ( x , y )"},
      {"box mut x @ y", "box mut x @ y"},
      {"box ref mut x", "box ref mut x"},
      {"box a::B(x) | box -1", "box a : : B ( x ) | box - 1"},
      {"S { box x, box ref mut y, z: box 1 }", "S { box x , box ref mut y , z : box 1 }"},
      {"!", "!"},
      {"Err(!) | Ok(!)", "Err ( ! ) | Ok ( ! )"},
      {"(x @ !, &!, box !)", "( x @ ! , & ! , box ! )"},
      {"S { a: !, b }", "S { a : ! , b }"},
      {"Some(x if x > 0)", "Some ( x if x > 0 )"},
      {"Some(x | y if x > 0 | z)", "Some ( x | y if x > 0 | z )"},
      {"(x if x = 1, y if y.., z if |a| a)", "( x if x = 1 , y if y . . , z if | a | a )"},
      {"[a, b if b > 0, .. if true]", "[ a , b if b > 0 , . . if true ]"},
      {"S { x: y if y < S { a: 1 }.a, .. }", "S { x : y if y < S { a : 1 } . a , . . }"},
      {"(x if f::<u8>(), z)", "( x if f : : < u8 > ( ) , z )"},
      {"mut ref x", "mut ref x"},
      {"mut ref mut x @ 1", "mut ref mut x @ 1"},
      {"S { mut ref x, mut ref mut y }", "S { mut ref x , mut ref mut y }"},
      {"<T>::B(x)", "< T > : : B ( x )"},
      {"<T as Tr>::C { x }", "< T as Tr > : : C { x }"},
      // Like `&`, `box` takes no range after it.
      {"box 0..=5", "", "the range pattern here has ambiguous interpretation", "0"},
      {"S { box 1 }", "", "expected identifier", "1"},
      {"S { x if x > 0 }", "", "expected `,`", "if"},
      {"Some(x if let y = x)", "", "expected expression, found `let` statement", "let"},
      {"(x if a if b)", "", "expected `,`", "if"},
      {"!..", "", "unexpected token", "."},
      {"! @ x", "", "unexpected token", "@"},
      {"ref mut ref x", "", "expected identifier, found keyword `ref`", "ref"},
  };
  // The refusals mark the limits of the new forms. `!` is complete by itself: it starts no range,
  // so `!..` fails at the dot, and it binds no name, so `! @ x` fails at `@`. After `box` a
  // shorthand field still needs a name, which `S { box 1 }` lacks.
  expect_rows(cases, parse_pattern);
  // A guard stands only inside a list: in a closure's parameters, at the
  // top, `if` ends the pattern.
  const Case closures[] = {
      {"|(x if true)| 1", "| ( x if true ) | 1"},
      {"|mut ref x| 1", "| mut ref x | 1"},
      {"|!| 1", "| ! | 1"},
      {"|x if true| 1", "", "expected `|`", "if"},
  };
  // The parentheses in `|(x if true)| 1` supply the list a guard needs. In `|x if true| 1` the
  // parameter ends at `x`, and the closing bar is expected where `if` stands.
  expect_rows(closures, parse_expr);
}

// An arm may go without `=>` and a body where `,` or the end follows, as a
// never pattern's does; nightly reads that after any pattern.
TEST(Nightly, MatchArmsWithoutBody) {
  // A body in braces ends its arm without a comma, so `Ok(x) => {} Err(!)` holds two arms and the
  // last ends at the brace. `Err(!) Ok(x) => {}` fails at `Ok`: neither a comma nor the end
  // follows the first pattern, so it still owes its `=>`. Attributes and a guard are allowed on an
  // arm without a body, as in `#[a] Err(!) if a`.
  const Case cases[] = {
      {"match x { Err(!) }", "match x { Err ( ! ) }"},
      {"match x { Ok(x) => x, Err(!), }", "match x { Ok ( x ) = > x , Err ( ! ) , }"},
      {"match x { Err(!), Ok(x) => x }", "match x { Err ( ! ) , Ok ( x ) = > x }"},
      {"match x { #[a] Err(!) if a, ! }", "match x { # [ a ] Err ( ! ) if a , ! }"},
      {"match x { Ok(x) => {} Err(!) }", "match x { Ok ( x ) = > { } Err ( ! ) }"},
      {"match x { Ok(x) => x, _ }", "match x { Ok ( x ) = > x , _ }"},
      {"match x { Err(!) Ok(x) => {} }", "", "expected `=>`", "Ok"},
  };
  expect_rows(cases, parse_expr);
}

// `unsafe` opens a binder when `<` follows and a function pointer otherwise, so `unsafe<'a> &'a
// u8` and `unsafe extern "C" fn()` must both be read. Binders nest, and may stand behind a
// reference or among generic arguments.
TEST(Nightly, TypesAndBounds) {
  // `pin` follows the same rule as in expressions: `&pin` alone is a reference to a type of that
  // name, which makes the `u8` in `&pin u8` a leftover. The `..` in `T::f(..)` must fill the
  // parentheses alone, so `T::f(.., u8)` fails at the comma. For `impl [mut] Tr` the report covers
  // the bracketed group as a whole, hence `[ mut ]` as its text.
  const Case cases[] = {
      {"unsafe<'a> &'a u8", "unsafe < ' a > & ' a u8"},
      {"unsafe<> u8", "unsafe < > u8"},
      {"unsafe<'a, T: 'a> fn(&'a T)", "unsafe < ' a , T : ' a > fn ( & ' a T )"},
      {"unsafe<'a> Tr + Send", "unsafe < ' a > Tr + Send"},
      {"&unsafe<'a> unsafe<'b> &'a &'b u8", "& unsafe < ' a > unsafe < ' b > & ' a & ' b u8"},
      {"Vec<unsafe<'a> &'a u8>", "Vec < unsafe < ' a > & ' a u8 >"},
      {"unsafe extern \"C\" fn()", "unsafe extern \"C\" fn ( )"},
      {"&pin mut T", "& pin mut T"},
      {"&'a pin const T", "& ' a pin const T"},
      {"&pin", "& pin"},
      {"impl [const] Tr + const Tr + ~const Tr", "impl [ const ] Tr + const Tr + ~ const Tr"},
      {"dyn [const] Fn() + Send", "dyn [ const ] Fn ( ) + Send"},
      {"impl !Tr + ?Sized", "impl ! Tr + ? Sized"},
      {"impl const async Fn()", "impl const async Fn ( )"},
      {"T::f(..)", "T : : f ( . . )"},
      {"<T as Tr>::f(..)::Output", "< T as Tr > : : f ( . . ) : : Output"},
      {"impl Tr<f(..): Send + Sync, g(..) = u8>",
       "impl Tr < f ( . . ) : Send + Sync , g ( . . ) = u8 >"},
      {"&pin u8", "", "unexpected token", "u8"},
      {"T::f(.., u8)", "", "unexpected token, expected `)`", ","},
      {"impl [mut] Tr", "", "unexpected token", "[ mut ]"},
  };
  expect_rows(cases, parse_type);
  // A `self` receiver and a `where` clause exist only as parts of a larger item, so these forms
  // are tested through whole functions and `parse_item`. The binder in `for<U> U: Tr` declares a
  // type, not a lifetime.
  const Case predicates[] = {
      {"fn f<T: [const] Tr + !Send>() where T::f(..): Send, for<U> U: Tr {}",
       "fn f < T : [ const ] Tr + ! Send > ( ) where T : : f ( . . ) : Send , for < U > U : Tr "
       "{ }"},
      {"fn f(&pin mut self, x: &'a pin const u8) {}",
       "fn f ( & pin mut self , x : & ' a pin const u8 ) { }"},
      {"fn f(&'a pin const self) {}", "fn f ( & ' a pin const self ) { }"},
  };
  expect_rows(predicates, parse_item);
}

// Every row is a single item, given to `parse_item` on its own. Many rows differ just in the words
// in front, because `const`, `default`, `unsafe` and `impl` each lead to more than one kind of
// item and the reader must get past them before it knows which.
TEST(Nightly, Items) {
  // `impl (A, B) {}` is an implementation for a tuple type, while `impl(crate) trait T {}`
  // restricts a trait, so the opening parenthesis alone settles nothing. A constant's `where`
  // clause comes after its value, or after the type if there is no value; written before `= 1`, it
  // is refused at the `=`. The braces of a `reuse` take plain names, renamed or not, so the path
  // `b::c` fails at its first colon.
  const Case cases[] = {
      {"auto trait T {}", "auto trait T { }"},
      {"pub unsafe auto trait T: A where Self: B {}",
       "pub unsafe auto trait T : A where Self : B { }"},
      {"trait A = B + C;", "trait A = B + C ;"},
      {"trait A<T> = B<T> where T: C;", "trait A < T > = B < T > where T : C ;"},
      {"pub trait A = ;", "pub trait A = ;"},
      {"const trait Tr {}", "const trait Tr { }"},
      {"pub const unsafe trait Tr {}", "pub const unsafe trait Tr { }"},
      {"const auto trait Tr {}", "const auto trait Tr { }"},
      {"const trait A = B;", "const trait A = B ;"},
      {"impl const Tr for S {}", "impl const Tr for S { }"},
      {"impl<T> const !Tr for T {}", "impl < T > const ! Tr for T { }"},
      {"const impl<T> Tr for T {}", "const impl < T > Tr for T { }"},
      {"const unsafe impl Tr for S {}", "const unsafe impl Tr for S { }"},
      {"default impl<T> Tr for T {}", "default impl < T > Tr for T { }"},
      {"default unsafe impl Tr for S {}", "default unsafe impl Tr for S { }"},
      {"trait T { default fn f() {} final fn g() {} final const X: u8; final type A; }",
       "trait T { default fn f ( ) { } final fn g ( ) { } final const X : u8 ; final type A ; }"},
      {"impl S { pub default gen fn f() {} default reuse Tr::g; }",
       "impl S { pub default gen fn f ( ) { } default reuse Tr : : g ; }"},
      {"final fn f() {}", "final fn f ( ) { }"},
      {"async gen unsafe extern \"C\" fn f() {}", "async gen unsafe extern \"C\" fn f ( ) { }"},
      {"const gen safe fn f();", "const gen safe fn f ( ) ;"},
      {"macro m($x:expr) { $x }", "macro m ( $ x : expr ) { $ x }"},
      {"pub(crate) macro m { () => {} }", "pub ( crate ) macro m { ( ) = > { } }"},
      {"macro r#m() {}", "macro r#m ( ) { }"},
      {"struct S { #[a] pub x: u8 = 1 + 1, y: Vec<u8> = Vec::new(), }",
       "struct S { # [ a ] pub x : u8 = 1 + 1 , y : Vec < u8 > = Vec : : new ( ) , }"},
      {"struct S(pub u8 = 1, u8);", "struct S ( pub u8 = 1 , u8 ) ;"},
      {"enum E { A(u8 = 1), B { x: u8 = { 1 } } = 3 }",
       "enum E { A ( u8 = 1 ) , B { x : u8 = { 1 } } = 3 }"},
      {"struct S { pub(crate) unsafe x: u8 = 1, unsafe y: u8 }",
       "struct S { pub ( crate ) unsafe x : u8 = 1 , unsafe y : u8 }"},
      {"reuse a::b;", "reuse a : : b ;"},
      {"reuse a::b as c { self.0 }", "reuse a : : b as c { self . 0 }"},
      {"reuse a::<u8>::b::{c, d as e, self} { x }",
       "reuse a : : < u8 > : : b : : { c , d as e , self } { x }"},
      {"reuse <S as Tr<u8>>::{f, g};", "reuse < S as Tr < u8 > > : : { f , g } ;"},
      {"reuse Tr::* { &self.0 }", "reuse Tr : : * { & self . 0 }"},
      {"reuse a::{};", "reuse a : : { } ;"},
      {"pub impl(crate) trait T {}", "pub impl ( crate ) trait T { }"},
      {"impl(in crate::a) const unsafe auto trait T {}",
       "impl ( in crate : : a ) const unsafe auto trait T { }"},
      {"impl (A, B) {}", "impl ( A , B ) { }"},
      {"const N<T>: usize = 4;", "const N < T > : usize = 4 ;"},
      {"const _<'a, T: Copy, const X: u8>: u8 = 1 where T: 'a;",
       "const _ < ' a , T : Copy , const X : u8 > : u8 = 1 where T : ' a ;"},
      {"trait Tr { const X<T>: u8 where T: Copy; }",
       "trait Tr { const X < T > : u8 where T : Copy ; }"},
      {"pub type const N<T>: usize = { 3 } where T: Copy;",
       "pub type const N < T > : usize = { 3 } where T : Copy ;"},
      {"trait Tr { type const N: usize; }", "trait Tr { type const N : usize ; }"},
      {"impl S { default type const N: usize = 3; }",
       "impl S { default type const N : usize = 3 ; }"},
      // Empty, they still ask for the feature: the compiler judges that.
      {"const N<>: u8 = 1 where;", "const N < > : u8 = 1 where ;"},
      {"extern { type const X: u8; }", "", "extern items cannot be `const`", "type"},
      {"macro m[$x:expr] {}", "", "expected one of `(` or `{`", "["},
      {"macro m() ()", "", "expected `{`", "("},
      {"reuse a::b<u8>;", "", "expected `;`", "<"},
      {"reuse a::{b::c};", "", "expected `,`", ":"},
      {"reuse a::{b as _};", "", "expected identifier, found keyword `_`", "_"},
      {"struct S { x: u8 = }", "", "unexpected end of input, expected expression", "}"},
      {"impl(foo) trait T {}", "", "expected one of `crate`, `self`, `super` or `in`", "foo"},
      {"impl S { default impl Tr for S {} }", "", "non-item in item list", "impl"},
      {"const N<T>: u8 where T: Copy = 1;", "",
       "where clauses are not allowed before const item bodies", "="},
  };
  // Acceptance here is about syntax, not place: `final fn f() {}` is read outside a trait. Some
  // refusals do depend on place, as `default impl` is an item at the top but not inside another
  // `impl`. A missing field default is reported at the closing brace, the point where the group's
  // tokens run out.
  expect_rows(cases, parse_item);
  // At the start of a statement, as rustc tells them from expressions.
  const Case statements[] = {
      {"auto trait T {} trait A = B; macro m() {} const impl Tr for S {}",
       "auto trait T { } trait A = B ; macro m ( ) { } const impl Tr for S { }"},
      {"reuse a::b { x }; final fn f() {}", "reuse a : : b { x } ; final fn f ( ) { }"},
      {"const N<T>: usize = 4 where T: Copy; N::<u8>",
       "const N < T > : usize = 4 where T : Copy ; N : : < u8 >"},
      {"reuse; reuse::f(); reuse!(); reuse = 1;",
       "reuse ; reuse : : f ( ) ; reuse ! ( ) ; reuse = 1 ;"},
      {"let macro = 1;", "", "expected pattern", "macro"},
      {"reuse < 1;", "", "expected type", "1"},
  };
  // `reuse` is an ordinary name unless a path follows it, so `reuse;`, `reuse::f()`, `reuse!()`
  // and `reuse = 1` remain expressions. `reuse < 1` goes the other way: `<` opens a qualified
  // path, and the refusal says a type was expected. `macro` is a full keyword and cannot be bound
  // by `let`.
  expect_rows(statements, parse_statements);
}

// The annotated function itself may be an associated one of an impl or a
// trait (`default fn`, `final fn`) or a 2024-edition generator (`gen fn`).
TEST(Nightly, AnnotatedFunctionQualifiers) {
  const struct {
    // The source of the annotated function, with its own attributes and visibility.
    const char* item;
    const char* written;  // the function after the added attributes, or a report's message
  } cases[] = {
      {"default fn f() {}", "default fn f ( ) { }"},
      {"#[inline] pub default unsafe fn f() {}", "pub default unsafe fn f ( ) { }"},
      {"final fn f(&self) -> u8 { 1 }", "final fn f ( & self ) - > u8 { 1 }"},
      {"gen fn f() -> u8 { yield 1 }", "gen fn f ( ) - > u8 { yield 1 }"},
      {"pub const async gen unsafe extern \"C\" fn f() {}",
       "pub const async gen unsafe extern \"C\" fn f ( ) { }"},
      {"default async gen fn f() {}", "default async gen fn f ( ) { }"},
      {"gen async fn f() {}", "expected `fn`"},
      {"default struct S;", "expected `fn`"},
      {"final default fn f() {}", "expected `fn`"},
  };
  // These rows go through `run_expand` and not `parse_item`, so they check that the qualifiers
  // survive the whole expansion and not just the reading. The order of qualifiers counts: `async
  // gen fn` is accepted, `gen async fn` is not.
  for (const auto& c : cases) {
    // All rows share the two expectations below, so the trace names the source of the row that
    // failed.
    SCOPED_TRACE(c.item);
    std::string written = run_expand("foo", c.item).written;
    // No flag in the table says which rows are refusals; the output decides how `written` is
    // compared. A row meant to succeed does not slip through when it is refused, since its
    // function text is then looked for as the report's message and is not found there.
    if (written.find("compile_error") != std::string::npos) {
      EXPECT_NE(written.find(string_literal(c.written)), std::string::npos) << written;
    } else {
      // Only the tail is compared, because the expansion puts its attributes in front of the
      // function. That is why the expected text of the `#[inline]` row starts at `pub`.
      EXPECT_EQ(written.substr(written.size() - std::string_view(c.written).size()), c.written)
          << written;
    }
  }
}

}  // namespace
}  // namespace zk::test
