// Items inside blocks and, through modules, impls, traits and extern blocks,
// read as a whole stream: each kind written back token for token, which
// tokens start an item, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "parse/grammar.hpp"
#include "parse/parser.hpp"
#include "rule_fixture.hpp"

namespace zk::test {
namespace {

using Case = RuleCase;

// A row holds the source and the tokens expected back, spaced apart with multi-character
// punctuation split, so `a::b` comes back as `a : : b`. A refused row has an empty second string,
// then the message and the text of the token it is reported at, which is empty at the end of the
// source. The array is taken by reference so that its length is deduced.
template <size_t N>
void check(const Case (&cases)[N]) {
  expect_rows(cases, parse_item);
}

// Whether the statement reader takes `source` for an item; where it does
// not, it has read nothing.
bool starts_item(std::string_view source) {
  // Many sources passed in are only the beginning of an item, so this asks for the reader's
  // decision and not for a successful read.
  Lexed lexed = lex_or_throw(source);
  zk_stream view = lexed.view();
  Writer out;
  Parser p(view, ZK_ITEM, out);
  // Left unset here, so parse_statement_item has to write it on every path, a failing one
  // included: it is read below before the result is looked at.
  bool none;
  // The two results are separate. With `none` false, `ok` is ignored, so tokens taken for an item
  // and then refused still count as starting one; `pub x` is expected to be true although no item
  // follows the `pub`.
  bool ok = parse_statement_item(p, &none);
  if (none) {
    // Answering "no item" must not be a failure and must leave no trace, so that another reader
    // can start again at the same first token. Looking ahead past a word such as `unsafe` or
    // `const` may therefore neither move the position nor write a token.
    EXPECT_TRUE(ok && p.pos == 0 && out.size() == 0) << source;
  }
  return !none;
}

// The two lists work as pairs around the same first word: `const _: u8` against `const { 1 }`,
// `static X: u8` against `static || 1`, `unsafe extern` against `unsafe { 1 }`, `union U {}`
// against `union.x`. A change to the lookahead for one of these words should keep a row on both
// sides.
TEST(Items, WhichTokensStartAnItem) {
  // In the last three rows an invisible group that is empty, that holds only the keyword or that
  // holds the whole item must not hide the item's start.
  const char* items[] = {
      "fn f() {}",       "pub x",
      "pub(crate) x",    "struct S;",
      "enum E {}",       "union U {}",
      "trait T {}",      "impl S {}",
      "type A = u8;",    "mod m;",
      "use a;",          "extern crate a;",
      "extern \"C\" {}", "extern {}",
      "unsafe impl",     "unsafe trait",
      "unsafe extern",   "unsafe fn",
      "unsafe mod m;",   "const X: u8 = 1;",
      "const _: u8",     "const fn f",
      "const unsafe fn", "static X: u8",
      "static mut X",    "unsafe static X: u8",
      "async fn f",      "safe fn f",
      "extern \"C\" fn", "macro_rules! m",
      "auto trait T",    "unsafe auto trait",
      "default fn f",    "⟪⟫ fn f() {}",
      "⟪fn⟫ f() {}",     "⟪struct S;⟫",
  };
  // EXPECT lets the loop go on after a failing row, and the streamed source tells which row it
  // was.
  for (const char* s : items) EXPECT_TRUE(starts_item(s)) << s;
  // Contextual keywords and the item keywords that expressions share.
  const char* others[] = {
      "union.x",
      "union = 1",
      "union",
      "default()",
      "default",
      "auto",
      "auto = 1",
      "safe",
      "safe()",
      "macro_rules",
      "macro_rules!()",
      "const { 1 }",
      "unsafe { 1 }",
      "async { 1 }",
      "async move {}",
      "static || 1",
      "static move || 1",
      "const async || 1",
      "m!()",
      "m! {}",
      "x",
      "r#struct",
      "r#fn",
      "let x = 1;",
      "1",
      "",
      "{}",
      "crate::f()",
      "self.x",
  };
  // Each of these also goes through the check inside starts_item, so a row can fail for tokens
  // consumed or written even when the answer is right. The `r#` forms are plain identifiers,
  // whatever word follows the prefix.
  for (const char* s : others) EXPECT_FALSE(starts_item(s)) << s;
}

// Parentheses after `pub` are part of the visibility only for contents such as `crate` or `in
// a::b`. In `struct S(pub (u8, u8));` they are the field's tuple type, so the reader has to look
// inside them before it decides.
TEST(Items, StructsAndUnions) {
  // Trailing commas are written back where the source has them, and a raw name keeps its prefix as
  // one token. `union` is an ordinary field name here, since it is a keyword only where a union
  // item starts.
  const Case cases[] = {
      {"struct S;", "struct S ;"},
      {"struct S();", "struct S ( ) ;"},
      {"struct S {}", "struct S { }"},
      {"pub struct S(pub u8, pub(crate) u8, #[a] pub(in a::b) u8,);",
       "pub struct S ( pub u8 , pub ( crate ) u8 , # [ a ] pub ( in a : : b ) u8 , ) ;"},
      {"struct S(pub (u8, u8));", "struct S ( pub ( u8 , u8 ) ) ;"},
      {"struct S { #[a] pub x: u8, pub(crate) y: u16, }",
       "struct S { # [ a ] pub x : u8 , pub ( crate ) y : u16 , }"},
      {"struct S { r#type: u8, union: u8 }", "struct S { r#type : u8 , union : u8 }"},
      {"union U { a: u8, pub b: u16 }", "union U { a : u8 , pub b : u16 }"},
      {"pub(crate) union U {}", "pub ( crate ) union U { }"},
  };
  check(cases);
}

// A discriminant may follow a variant of any shape, as `C { x: u8 } = 3` shows, and a variant may
// carry a visibility. Rust's grammar accepts `pub A`; it is rejected only after parsing, so the
// reader has to let it through.
TEST(Items, Enums) {
  const Case cases[] = {
      {"enum E {}", "enum E { }"},
      {"enum E { A }", "enum E { A }"},
      {"enum E { #[a] A, B(u8, u16), C { x: u8 } = 3, D = 1, }",
       "enum E { # [ a ] A , B ( u8 , u16 ) , C { x : u8 } = 3 , D = 1 , }"},
      {"pub enum E { pub A, B() }", "pub enum E { pub A , B ( ) }"},
  };
  check(cases);
}

// `default` is a modifier only when an item follows it, possibly after a visibility, and stays
// usable as a function's name. Macro calls in these lists need a `;` after parentheses but none
// after braces, hence `m!();` beside `n!{}`.
TEST(Items, ImplsAndTraits) {
  const Case cases[] = {
      {"impl S {}", "impl S { }"},
      {"unsafe impl Send for S {}", "unsafe impl Send for S { }"},
      {"impl !Send for S {}", "impl ! Send for S { }"},
      {"impl S { #![a] fn f(&self) {} pub const X: u8 = 1; type A = u8; m!(); n!{} }",
       "impl S { # ! [ a ] fn f ( & self ) { } pub const X : u8 = 1 ; type A = u8 ; m ! ( ) ; "
       "n ! { } }"},
      {"impl S { #[inline] pub(crate) unsafe fn f() -> u8 {} }",
       "impl S { # [ inline ] pub ( crate ) unsafe fn f ( ) - > u8 { } }"},
      {"impl S { default fn f() {} default type T = u8; default const X: u8 = 1; pub default "
       "unsafe fn g(); }",
       "impl S { default fn f ( ) { } default type T = u8 ; default const X : u8 = 1 ; pub "
       "default unsafe fn g ( ) ; }"},
      {"impl S { fn default() {} }", "impl S { fn default ( ) { } }"},
      {"trait T {}", "trait T { }"},
      {"unsafe trait T {}", "unsafe trait T { }"},
      {"pub trait T { #![a] fn f(); fn g(&self) -> u8 {} const X: u8; const Y: u8 = 1; "
       "type A; m!{} }",
       "pub trait T { # ! [ a ] fn f ( ) ; fn g ( & self ) - > u8 { } const X : u8 ; const Y "
       ": u8 = 1 ; type A ; m ! { } }"},
  };
  check(cases);
}

// A missing type or value is accepted, as in `pub type A;` and `const X: u8;`. The same reader
// shape has to serve trait items, where leaving them out is normal.
TEST(Items, AliasesConstantsAndStatics) {
  const Case cases[] = {
      {"type A = u8;", "type A = u8 ;"},
      {"pub type A;", "pub type A ;"},
      {"const X: u8 = 1;", "const X : u8 = 1 ;"},
      {"const _: () = X;", "const _ : ( ) = X ;"},
      {"const X: u8;", "const X : u8 ;"},
      {"static mut X: u8 = 0;", "static mut X : u8 = 0 ;"},
      {"pub static Y: &str = \"a\";", "pub static Y : & str = \"a\" ;"},
  };
  check(cases);
}

// A brace group may come first, directly after a leading `::`, inside another group, or be empty,
// so each element is read as a tree of its own. In the last row the path starts in a fragment and
// goes on after it, and the invisible group is not written.
TEST(Items, UseTrees) {
  const Case cases[] = {
      {"use a;", "use a ;"},
      {"use a::{b, c::*, d as e, self};", "use a : : { b , c : : * , d as e , self } ;"},
      {"use ::std;", "use : : std ;"},
      {"use {a, b};", "use { a , b } ;"},
      {"use ::{a};", "use : : { a } ;"},
      {"use *;", "use * ;"},
      {"use ::*;", "use : : * ;"},
      {"use a::{};", "use a : : { } ;"},
      {"use a::b as _;", "use a : : b as _ ;"},
      {"use a::{self as b, c::{d, e,},};", "use a : : { self as b , c : : { d , e , } , } ;"},
      {"pub(crate) use super::a;", "pub ( crate ) use super : : a ;"},
      {"use crate::r#fn;", "use crate : : r#fn ;"},
      {"use ⟪a::b⟫::c;", "use a : : b : : c ;"},
  };
  check(cases);
}

// A `macro_rules!` definition follows the same ending rule as a macro call: braces end it, while
// parentheses or brackets need a `;`. Its contents are copied without being parsed, so `$x:expr`
// passes through. Functions without a body are accepted outside extern blocks too.
TEST(Items, ModulesExternsAndMacros) {
  const Case cases[] = {
      {"mod m;", "mod m ;"},
      {"unsafe mod m {}", "unsafe mod m { }"},
      // Safety on a static outside an extern block is judged after parsing.
      {"mod m { safe static X: u8 = 1; pub unsafe static mut Y: u8 = 0; }",
       "mod m { safe static X : u8 = 1 ; pub unsafe static mut Y : u8 = 0 ; }"},
      {"mod n { #![a] #[b] fn f() {} mod o { struct S; } m!(); }",
       "mod n { # ! [ a ] # [ b ] fn f ( ) { } mod o { struct S ; } m ! ( ) ; }"},
      {"extern crate x;", "extern crate x ;"},
      {"extern crate x as y;", "extern crate x as y ;"},
      {"extern crate self as z;", "extern crate self as z ;"},
      {"extern crate a as _;", "extern crate a as _ ;"},
      {"extern {}", "extern { }"},
      {"extern \"C\" { fn f(x: u8, ...); static X: u8; }",
       "extern \"C\" { fn f ( x : u8 , . . . ) ; static X : u8 ; }"},
      {"unsafe extern \"C\" { #![a] pub safe fn f(); pub unsafe static X: u8; safe static mut "
       "Y: u8; m!(); type T; }",
       "unsafe extern \"C\" { # ! [ a ] pub safe fn f ( ) ; pub unsafe static X : u8 ; safe "
       "static mut Y : u8 ; m ! ( ) ; type T ; }"},
      {"macro_rules! m { () => {} }", "macro_rules ! m { ( ) = > { } }"},
      {"macro_rules! n ( () => {} );", "macro_rules ! n ( ( ) = > { } ) ;"},
      {"macro_rules! o [ ($x:expr) => {} ];", "macro_rules ! o [ ( $ x : expr ) = > { } ] ;"},
      {"fn f() {}", "fn f ( ) { }"},
      {"pub(crate) const unsafe fn f();", "pub ( crate ) const unsafe fn f ( ) ;"},
      {"extern \"C\" fn f() {}", "extern \"C\" fn f ( ) { }"},
      {"async fn f() {}", "async fn f ( ) { }"},
      {"safe fn f() {}", "safe fn f ( ) { }"},
      {"default fn f() {}", "default fn f ( ) { }"},
      {"⟪pub⟫ ⟪fn f() {}⟫", "pub fn f ( ) { }"},
      {"⟪⟫ struct S;", "struct S ;"},
  };
  check(cases);
}

TEST(Items, MacroContentsAndGroupsKeepTheirSpans) {
  // Tokens: 0 `macro_rules`, 1 `!`, 2 `m`, 3 `{`, 4 `(`, 5 `=`, 6 `>`, 7 `{`.
  RuleRun run = run_rule("macro_rules! m { () => {} }", parse_item);
  // ASSERT stops the test here, since the written tokens of a refused run say nothing useful, and
  // the message shows why it was refused.
  ASSERT_TRUE(run.ok) << run.message;
  // A number after the closing bracket marks a group sent out as received, with no marks on the
  // tokens inside; here the body is token 3.
  EXPECT_EQ(run.detailed, "macro_rules@0 !@1 m@2 { ( ) = > { } }@3");
  // Item groups are new groups with the received whole span.
  run = run_rule("struct S { x: u8 }", parse_item);
  // The number now follows the opening bracket, which marks a newly written group, and its tokens
  // carry their own numbers: `{` is 2, `x` is 3, `:` is 4 and `u8` is 5. This run does not ask for
  // unchanged groups to be kept, so the body is rebuilt although nothing in it differs.
  EXPECT_EQ(run.detailed, "struct@0 S@1 {@2 x@3 :@4 u8@5 }");
}

// The last string pins where an error is reported. Input that ends inside a group is reported at
// its closing bracket, as for `struct S { pub }`, and at nothing when the whole source ends. A
// macro call without its `;` is reported at its first token, not where the `;` is missing.
TEST(Items, Refusals) {
  // The wording depends on the list: `let` in an impl, trait or extern block is a "non-item in
  // item list", but in a module it is "expected item". The last row shows that exactly one item is
  // read, with anything after it refused.
  const Case cases[] = {
      {"", "", "unexpected end of input, expected item", ""},
      {"let x = 1;", "", "expected item", "let"},
      {"x", "", "expected item", "x"},
      {"struct S", "",
       "unexpected end of input, expected `where`, `{`, `(`, or `;` after struct name", ""},
      {"struct S(u8)", "", "expected `;`", ""},
      {"struct 1;", "", "expected identifier", "1"},
      {"struct fn;", "", "expected identifier, found keyword `fn`", "fn"},
      {"struct S { x u8 }", "", "expected `:`", "u8"},
      {"struct S { pub }", "", "unexpected end of input, expected identifier", "}"},
      {"enum E;", "", "expected `{`", ";"},
      {"enum E { A B }", "", "expected `,`", "B"},
      {"enum E { A = }", "", "unexpected end of input, expected expression", "}"},
      {"union U;", "", "expected `{`", ";"},
      {"impl S { struct X; }", "", "non-item in item list", "struct"},
      {"impl S { let x = 1; }", "", "non-item in item list", "let"},
      {"impl S { ; }", "", "non-item in item list", ";"},
      {"impl S { #[a] }", "", "unexpected end of input, expected item", "}"},
      {"impl S { m!() }", "",
       "macros that expand to items must be delimited with braces or "
       "followed by a semicolon",
       "m"},
      {"impl S { pub m!(); }", "", "visibility is not followed by an item", "pub"},
      {"impl S;", "", "expected `{`", ";"},
      {"trait T { macro_rules! m {} }", "", "non-item in item list", "macro_rules"},
      {"const X = 1;", "", "expected `:`", "="},
      {"static X: u8 = 1", "", "expected `;`", ""},
      {"static fn: u8;", "", "expected identifier, found keyword `fn`", "fn"},
      {"unsafe async fn f() {}", "", "expected `fn`", "async"},
      {"unsafe {}", "", "expected `fn`", "{"},
      {"use a::;", "", "expected identifier", ";"},
      {"use a::b as 1;", "", "expected identifier", "1"},
      {"use a b;", "", "expected `;`", "b"},
      {"use a::{b c};", "", "expected `,`", "c"},
      {"mod m", "", "unexpected end of input, expected `;` or `{`", ""},
      {"mod m { fn }", "", "unexpected end of input, expected identifier", "}"},
      {"mod m { let x; }", "", "expected item", "let"},
      {"extern crate;", "", "expected identifier", ";"},
      {"extern \"C\";", "", "expected `{`", ";"},
      {"extern \"C\" { let x; }", "", "non-item in item list", "let"},
      {"extern { const X: u8; }", "", "non-item in item list", "const"},
      {"macro_rules! n ( () => {} )", "",
       "macros that expand to items must be delimited with braces or followed by a semicolon",
       "macro_rules"},
      {"macro_rules! m;", "", "expected one of `(`, `[`, or `{`", ";"},
      {"pub macro_rules! m {}", "", "can't qualify macro_rules invocation with `pub`", "pub"},
      {"m!()", "",
       "macros that expand to items must be delimited with braces or followed by a "
       "semicolon",
       "m"},
      {"pub m!();", "", "visibility is not followed by an item", "pub"},
      {"struct S; struct T;", "", "unexpected token", "struct"},
  };
  check(cases);
}

// Readers that call themselves for nested input must refuse it by depth before the stack runs out;
// otherwise this test would crash instead of failing an expectation.
TEST(Items, DeepModulesFailAndLongListsAreRead) {
  std::string deep;
  for (int k = 0; k < 100000; ++k) deep += "mod m { ";
  for (int k = 0; k < 100000; ++k) deep += "} ";
  // Lexing happens outside the small stack, so only the parser's own recursion is measured.
  Lexed lexed = lex_or_throw(deep);
  RuleRun run;
  // The lambda stores into `run` by reference, so on_small_stack has to finish it before
  // returning, and the expectations then run on the ordinary stack.
  on_small_stack([&] { run = run_rule(lexed, parse_item); });
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.message, "nesting too deep");
  // Use trees nest through their own recursion, not through item lists, so the limit needs a
  // second check there.
  std::string uses = "use a::{";
  for (int k = 0; k < 100000; ++k) uses += "{";
  for (int k = 0; k < 100000; ++k) uses += "}";
  uses += "};";
  Lexed use_tree = lex_or_throw(uses);
  on_small_stack([&] { run = run_rule(use_tree, parse_item); });
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.message, "nesting too deep");
  // The limit is on depth, not on length: all 20000 structs sit one level down, so a reader that
  // did not give a level back after each item would wrongly refuse this.
  std::string flat = "mod m {";
  for (int k = 0; k < 20000; ++k) flat += " struct S;";
  flat += " }";
  EXPECT_TRUE(run_rule(flat, parse_item).ok);
}

// These lean on the generics and types readers.
TEST(Items, GenericsWhereClausesAndTypes) {
  // `impl <T as Tr>::X {}` opens with a qualified path and `impl<T>` with generics, so the token
  // after the name must be looked at before `<` is understood. A where clause stands after a tuple
  // struct's fields but before a braced body, and on either side of an alias's `=`. A negated path
  // may stand without `for`, yet `impl !Send S {}` is refused at `S`.
  const Case cases[] = {
      {"struct S<T>(T) where T: Copy;", "struct S < T > ( T ) where T : Copy ;"},
      {"struct S<T> where T: Copy;", "struct S < T > where T : Copy ;"},
      {"struct S<'a, T: 'a> where T: Copy { x: &'a T }",
       "struct S < ' a , T : ' a > where T : Copy { x : & ' a T }"},
      {"enum E<T> where T: X { A(T), B = 1 }", "enum E < T > where T : X { A ( T ) , B = 1 }"},
      {"union U<T: Copy> where T: Copy { a: T }", "union U < T : Copy > where T : Copy { a : T }"},
      {"impl<T> Tr<T> for S<T> where T: Copy { type B<'a>: Copy where Self: 'a = &'a u8; }",
       "impl < T > Tr < T > for S < T > where T : Copy { type B < ' a > : Copy where Self : ' a = "
       "& ' a u8 ; }"},
      {"impl<> S {}", "impl < > S { }"},
      {"impl <T as Tr>::X {}", "impl < T as Tr > : : X { }"},
      {"impl<T> ::a::B<T> {}", "impl < T > : : a : : B < T > { }"},
      {"impl<'a> !Send for S<'a> {}", "impl < ' a > ! Send for S < ' a > { }"},
      {"impl !Send S {}", "", "expected `{`", "S"},
      {"impl !Trait {}", "impl ! Trait { }"},
      {"pub trait T<A>: Sized + Copy where A: X { type B: Copy = u8; }",
       "pub trait T < A > : Sized + Copy where A : X { type B : Copy = u8 ; }"},
      {"trait T: {}", "trait T : { }"},
      {"type A<T> where T: X = B<T>;", "type A < T > where T : X = B < T > ;"},
      {"type A<T> = B<T> where T: X;", "type A < T > = B < T > where T : X ;"},
      {"type A: Copy = u8;", "type A : Copy = u8 ;"},
      {"fn f<T>(x: T) -> T where T: Copy {}", "fn f < T > ( x : T ) - > T where T : Copy { }"},
      {"struct S { x: u8 y: u8 }", "", "expected `,`", "y"},
  };
  check(cases);
}

// These lean on the expression reader.
TEST(Items, DiscriminantsAndInitialisers) {
  // The expression has to stop at the `,`, `;` or closing brace that belongs to the item: in `A =
  // 1 + 2, B = -1` the comma ends the first value and `B` starts a new variant.
  const Case cases[] = {
      {"enum E { A = 1 + 2, B = -1 }", "enum E { A = 1 + 2 , B = - 1 }"},
      {"const _: () = ();", "const _ : ( ) = ( ) ;"},
      {"static S: [u8; 2] = [1, 2];", "static S : [ u8 ; 2 ] = [ 1 , 2 ] ;"},
      {"impl S { const X: u8 = f(1); }", "impl S { const X : u8 = f ( 1 ) ; }"},
  };
  check(cases);
}

}  // namespace
}  // namespace zk::test
