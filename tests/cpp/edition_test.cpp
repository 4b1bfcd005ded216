// Code of the 2015 edition: `async`, `await`, `dyn` and `try` as identifiers
// wherever their keyword form cannot stand, parameters written as a type
// alone, and the failure report's path, which must resolve there too.
#include <gtest/gtest.h>

#include <string>

#include "parse/error.hpp"
#include "parse/function.hpp"
#include "parse/grammar.hpp"
#include "rule_fixture.hpp"

namespace zk::test {
namespace {

using Case = RuleCase;

TEST(Edition2015, WordsAreIdentifiersInStatementsPatternsAndExpressions) {
  const Case cases[] = {
      {"let try = 2; let async = try + 1; let dyn = async; let await = dyn;",
       "let try = 2 ; let async = try + 1 ; let dyn = async ; let await = dyn ;"},
      {"let (ref async, mut dyn) = x; let S { try, await: _ } = s; let a @ 1 = try;",
       "let ( ref async , mut dyn ) = x ; let S { try , await : _ } = s ; let a @ 1 = try ;"},
      {"match x { async => 1, try @ 2 => 3, dyn::A(..) | await::B => 4 }",
       "match x { async = > 1 , try @ 2 = > 3 , dyn : : A ( . . ) | await : : B = > 4 }"},
      {"x.async + x.await + x.dyn() + x.try::<u8>()",
       "x . async + x . await + x . dyn ( ) + x . try : : < u8 > ( )"},
      {"try!(g()); async::f(); dyn!(x); await!{y} async(1) - dyn",
       "try ! ( g ( ) ) ; async : : f ( ) ; dyn ! ( x ) ; await ! { y } async ( 1 ) - dyn"},
      {"async = 1; dyn += 2; return await;", "async = 1 ; dyn + = 2 ; return await ;"},
      {"S { async: 1, dyn, try: { 2 } }", "S { async : 1 , dyn , try : { 2 } }"},
      {"let f = |async, dyn: u8| async + dyn;", "let f = | async , dyn : u8 | async + dyn ;"},
      {"'try: loop { break 'try; }", "' try : loop { break ' try ; }"},
      {"for await in x {} for await @ _ in y {}", "for await in x { } for await @ _ in y { }"},
      // Only a struct literal can have these braces.
      {"let s = try { a: 1 }; async { b, c }", "let s = try { a : 1 } ; async { b , c }"},
      // Where a struct literal may not stand, the braces are the body.
      {"if async {} else if try { a } while dyn {} for x in async {} match try {}",
       "if async { } else if try { a } while dyn { } for x in async { } match try { }"},
      // Neither edition has these.
      {"async x", "", "unexpected token, expected `;`", "x"},
      {"let box = 1;", "", "expected pattern", "="},
  };
  expect_rows(cases, parse_statements);
}

TEST(Edition2015, KeywordFormsStayKeywords) {
  // The same tokens in either reading; how they bind shows which one.
  const Case cases[] = {
      {"async move { a } + 1;", "«async move { a } + 1» ;"},
      {"let f = async || a + b;", "let f = async || «a + b» ;"},
      {"let f = async |x| x;", "let f = async | x | x ;"},
      {"if async {} {} {}", "if async { } { } { }"},
      {"async {}", "async { }"},
  };
  expect_rows(cases, parse_statements, Shown::Bound);
}

TEST(Edition2015, WordsAreIdentifiersInItems) {
  const Case cases[] = {
      {"struct async { try: u8, dyn: (u8) }", "struct async { try : u8 , dyn : ( u8 ) }"},
      {"enum dyn { await, try(u8) }", "enum dyn { await , try ( u8 ) }"},
      {"trait try: async + dyn { fn async(&self); type await; const dyn: u8; }",
       "trait try : async + dyn { fn async ( & self ) ; type await ; const dyn : u8 ; }"},
      {"mod await { use async::{try, dyn as x}; }",
       "mod await { use async : : { try , dyn as x } ; }"},
      {"extern crate dyn as try;", "extern crate dyn as try ;"},
      {"macro_rules! try { () => {} }", "macro_rules ! try { ( ) = > { } }"},
      {"type dyn<async> = async;", "type dyn < async > = async ;"},
      {"static try: u8 = 2;", "static try : u8 = 2 ;"},
      {"union async { dyn: u8 }", "union async { dyn : u8 }"},
      {"mod m { try! { a } }", "mod m { try ! { a } }"},
      {"fn f<'async, dyn, const try: u8>() where dyn: async {}",
       "fn f < ' async , dyn , const try : u8 > ( ) where dyn : async { }"},
      {"fn f<T: async + try, U: async Fn()>() {}",
       "fn f < T : async + try , U : async Fn ( ) > ( ) { }"},
  };
  expect_rows(cases, parse_item);
}

TEST(Edition2015, DynAndAsyncBeginTraitObjectsOnlyBeforeABound) {
  const Case cases[] = {
      {"dyn", "dyn"},
      {"Box<dyn>", "Box < dyn >"},
      {"dyn<u8>", "dyn < u8 >"},
      {"HashMap<dyn, async>", "HashMap < dyn , async >"},
      {"Iterator<dyn = u8>", "Iterator < dyn = u8 >"},
      {"(dyn, &dyn)", "( dyn , & dyn )"},
      {"dyn::Tr", "dyn : : Tr"},
      // Macros named `dyn` or under a module `dyn`; `dyn !Tr` stays a
      // trait object with a negative bound.
      {"dyn!(u8)", "dyn ! ( u8 )"},
      {"Box<dyn![u8]>", "Box < dyn ! [ u8 ] >"},
      {"&dyn::m!{a}", "& dyn : : m ! { a }"},
      {"&dyn !Send", "& dyn ! Send"},
      {"Box<dyn Tr + Send>", "Box < dyn Tr + Send >"},
      {"Box<dyn ::a::Tr>", "Box < dyn : : a : : Tr >"},
      {"&dyn 'a", "& dyn ' a"},
      {"&dyn for<'a> Fn(&'a u8)", "& dyn for < ' a > Fn ( & ' a u8 )"},
      // `async` modifies a bound only where it is no type's path.
      {"async<u8> + Send", "async < u8 > + Send"},
      {"&async::Tr", "& async : : Tr"},
      {"async::m!(u8)", "async : : m ! ( u8 )"},
      {"Box<async!(u8)>", "Box < async ! ( u8 ) >"},
      {"&async Fn()", "& async Fn ( )"},
  };
  expect_rows(cases, parse_type);
}

// A whole function through the expansion: the function's part of what is
// written, or the fault.
std::string function_written(std::string_view item) {
  ExpandRun run = run_expand("foo", item);
  if (run.failed) return "panic: " + run.panic;
  size_t at = run.written.find(") ] ");  // the end of the alias attribute
  if (at == std::string::npos) return "not expanded: " + run.written;
  return run.written.substr(at + 4);
}

TEST(Edition2015, FunctionNamedAfterAWord) {
  EXPECT_EQ(function_written("fn async() {}"), "fn async ( ) { }");
  EXPECT_EQ(function_written("pub fn try(dyn: u8) -> u8 { dyn }"),
            "pub fn try ( dyn : u8 ) - > u8 { dyn }");
}

// Each stays as written: the compiler lints it, and refuses it outside a
// trait.
TEST(Edition2015, ParametersAsATypeAlone) {
  const struct {
    const char* item;
    const char* written;
  } cases[] = {
      {"fn f(&self, u8) {}", "fn f ( & self , u8 ) { }"},
      {"fn g(&'a str, [u8; 4], (i32, i32), Vec<u8>) {}",
       "fn g ( & ' a str , [ u8 ; 4 ] , ( i32 , i32 ) , Vec < u8 > ) { }"},
      {"fn h(*const u8, fn(u8) -> u8, ::std::string::String, <T as Tr>::A, !, dyn) {}",
       "fn h ( * const u8 , fn ( u8 ) - > u8 , : : std : : string : : String , < T as Tr > : : A , "
       "! , dyn ) { }"},
      {"fn i(&mut u8, &&u8, Box<dyn Tr>,) {}", "fn i ( & mut u8 , & & u8 , Box < dyn Tr > , ) { }"},
      {"fn j(⟪u8⟫, ⟪&str⟫) {}", "fn j ( ⟪ u8 ⟫ , ⟪ & str ⟫ ) { }"},
      // Patterns that read as types up to their `:` stay patterns.
      {"fn k((a, b): (u8, u8), [c]: [u8; 1], S { x }: S, d @ _: u8, &e: &u8) {}",
       "fn k ( ( a , b ) : ( u8 , u8 ) , [ c ] : [ u8 ; 1 ] , S { x } : S , d @ _ : u8 , & e : "
       "& u8 ) { }"},
      {"fn l(ref x: u8, mut y: u8, &mut z: &mut u8, &&w: &&u8, _: u8, ⟪(a, b)⟫: (u8, u8)) {}",
       "fn l ( ref x : u8 , mut y : u8 , & mut z : & mut u8 , & & w : & & u8 , _ : u8 , ⟪ ( a , b "
       ") "
       "⟫ : ( u8 , u8 ) ) { }"},
      {"fn m(u8 u16) {}", "expected `:` at u16"},
      {"fn n(a: u8 b: u8) {}", "expected `,` at b"},
      {"fn o(x: u8, self) {}", "unexpected method receiver at self"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    std::string written = function_written(c.item);
    if (written.rfind("not expanded: ", 0) == 0) {
      // The failure report: its message and the token it points at.
      Lexed item = lex_or_throw(c.item);
      RuleRun run = run_rule(item, [](Parser& p) {
        ParsedFunction parsed;
        return parse_function_item(p, &parsed);
      });
      written = run.message + " at " + run.at_text;
    }
    EXPECT_EQ(written, c.written);
  }
}

TEST(Edition2015, ReportTakesTheCallSitesEditionAtTheErrorsPlace) {
  // Every token at the error's place, every made token in the call site's
  // hygiene and edition: in 2015 code, `::core` would name a module of the
  // crate root.
  Writer out;
  report_message("first", ZK_REF(ZK_ITEM, 1, ZK_CLOSE), out);
  report_message("second", ZK_CALL_SITE, out);
  ASSERT_EQ(out.size(), 20u);
  for (uint32_t k = 0; k < out.size(); ++k) {
    SCOPED_TRACE(k);
    const zk_out& op = out.ops[k];
    bool makes_token = op.op != ZK_OUT_CLOSE;
    EXPECT_EQ((op.flags & ZK_AT_CALL_SITE) != 0, makes_token);
  }
  Lexed item = lex_or_throw("a ( b )");
  EXPECT_EQ(render_detailed(out, item),
            ":~@1) :@1) core@1) :~@1) :@1) compile_error@1) !@1) {@1) \"first\"@1) } :~@cs :@cs "
            "core@cs :~@cs :@cs compile_error@cs !@cs {@cs \"second\"@cs }");
}

}  // namespace
}  // namespace zk::test
