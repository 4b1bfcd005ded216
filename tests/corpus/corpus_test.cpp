// The corpus tool's own parts: which functions the scan finds, and which
// written streams the comparison takes as faithful.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emit/writer.hpp"
#include "faithful.hpp"
#include "lexer.hpp"
#include "scan.hpp"

namespace zk::corpus {
namespace {

// The names of the functions found, then `/` and the first token of each
// function's range.
std::string found(std::string_view source) {
  // The range tokens are read by index, so `f.first` shows how far back a function reaches: `c/#`
  // means its outer attributes belong to it, while `c/fn` after `#![allow(x)]` means the inner
  // attribute does not.
  test::Lexed lexed = test::lex_or_throw(source);
  zk_stream file = lexed.view();
  Scan scan = find_functions(file);
  std::string s;
  for (const FoundFunction& f : scan.functions) {
    // No separator goes before the first entry, so a source without functions gives the empty
    // string its row expects.
    if (!s.empty()) s += ' ';
    s += lexed.token_text(f.name) + "/" + lexed.token_text(f.first);
  }
  return s;
}

// Each row compares the whole list, so a missed function, an extra one or a change of order fails.
// An outer function comes before those nested in it, and `fn e();` without a body must not appear.
TEST(CorpusScan, FindsEveryFunctionWithABodyOutsideMacros) {
  struct Case {
    const char* source;
    const char* found;
  };
  const Case cases[] = {
      {"fn a() {}", "a/fn"},
      {"pub(crate) const async unsafe extern \"C\" fn b() {}", "b/pub"},
      {"#[inline] /// doc\n#[cfg(x)] pub fn c() {}", "c/#"},
      {"#![allow(x)] fn c() {}", "c/fn"},
      {"impl X { fn d(&self) {} fn e(); } trait T { fn f() {} fn g(); }", "d/fn f/fn"},
      {"extern \"C\" { fn no(); } type F = fn(u8) -> u8;", ""},
      {"fn outer() { fn inner() {} let c = || { mod m { fn deep() {} } }; }",
       "outer/fn inner/fn deep/fn"},
      {"const _: () = { fn in_const() {} };", "in_const/fn"},
      // Macro arguments and definitions are not Rust syntax yet.
      {"macro_rules! m { () => { fn no() {} } } fn yes() {}", "yes/fn"},
      {"thread_local! { fn no() {} } m!(fn no() {}); x::m![fn no() {}]; fn yes() {}", "yes/fn"},
      {"macro m($x:expr) { fn no() {} } macro n { () => { fn no() {} } } fn yes() {}", "yes/fn"},
      {"#[doc(fn no() {})] fn yes() {}", "yes/#"},
      // `!=` and `!` after keywords are operators, not invocations.
      {"fn k() { if a != (b) { fn l() {} } if !(c) { fn n() {} } }", "k/fn l/fn n/fn"},
      // The body is the first brace group outside `<...>` after the name.
      {"fn h<const N: usize = { 3 }>() -> Foo<{ N }> where T: Fn() -> u8 {}", "h/fn"},
      {"fn r#try() -> impl Fn() -> Vec<u8> { || vec![] }", "r#try/fn"},
      {"impl S { default fn x() {} final unsafe fn y() {} pub default async gen fn z() {} }",
       "x/default y/final z/pub"},
  };
  for (const Case& c : cases) EXPECT_EQ(found(c.source), c.found) << c.source;
}

// A token stream is flat: a group is one token, its contents follow it, and `end` is the index
// just past them. Here the function is tokens 3 to 16 of the file, so the cut holds 14 tokens and
// its indices must count from its own start.
TEST(CorpusScan, CutsAFunctionIntoAStreamOfItsOwn) {
  test::Lexed lexed = test::lex_or_throw("mod m { #[a] fn f(x: (u8,)) { g() } }");
  zk_stream file = lexed.view();
  Scan scan = find_functions(file);
  ASSERT_EQ(scan.functions.size(), 1u);
  const FoundFunction& f = scan.functions[0];
  std::vector<zk_tok> toks = cut(file, f.first, f.last);
  ASSERT_EQ(toks.size(), f.last - f.first);
  // In the file the function sits inside the braces of `mod m`. Its outermost tokens must lose
  // that parent, or they would not be counted here.
  uint32_t top = 0;
  for (uint32_t i = 0; i < toks.size(); ++i) {
    // The body ends at 17 in the file, which would lie past the 14 tokens of the cut if `end` were
    // copied unshifted.
    EXPECT_LE(toks[i].end, toks.size());
    if (toks[i].parent == ZK_NO_PARENT) {
      ++top;
    } else {
      // A group comes before its contents, and its range must enclose theirs.
      EXPECT_LT(toks[i].parent, i);
      EXPECT_GE(toks[toks[i].parent].end, toks[i].end);
    }
  }
  EXPECT_EQ(top, 6u);  // # [a] fn f (..) {..}
}

// Writes `written` as operations against `item`: its identifiers and
// punctuation as new tokens, literals by reference to the received one with
// the same text. `$` gives the next token the call-site span; `DOCS` and
// `DOCS2` stand for the three (or two, without the alias) documentation
// attributes, with the argument's span.
struct Built {
  // `result` points into the buffers of `out`, so the two are kept together, and `out` must
  // neither go away nor be written to while `result` is in use.
  Writer out;
  zk_result result{};
};

void build(const test::Lexed& item, std::string_view written, Built& b) {
  test::Lexed w = test::lex_or_throw(written);
  zk_ref received = ZK_REF(ZK_ITEM, 0, ZK_SPAN);
  bool call_site = false;
  std::vector<bool> closes;
  const zk_ref argument = ZK_REF(ZK_ARG, 0, ZK_SPAN);
  auto doc = [&](std::string_view value) {
    b.out.punct('#', false, argument);
    b.out.open(ZK_BRACKET, argument);
    b.out.ident("doc", false, argument);
    b.out.punct('=', false, argument);
    b.out.string(value, argument);
    b.out.close();
  };
  std::vector<uint32_t> ends;
  for (uint32_t i = 0; i < w.size(); ++i) {
    while (!ends.empty() && ends.back() == i) ends.pop_back(), b.out.close();
    const zk_tok& t = w.toks[i];
    zk_ref span = call_site ? ZK_CALL_SITE : received;
    call_site = false;
    std::string_view text = w.text_of(i);
    if (t.kind == ZK_PUNCT && t.ch == '$') {
      call_site = true;
    } else if (t.kind == ZK_IDENT && (text == "DOCS" || text == "DOCS2")) {
      doc("");
      doc("This corresponds to ...");
      if (text == "DOCS") {
        b.out.punct('#', false, argument);
        b.out.open(ZK_BRACKET, argument);
        b.out.ident("doc", false, argument);
        b.out.open(ZK_PAREN, argument);
        b.out.ident("alias", false, argument);
        b.out.close();
        b.out.close();
      }
    } else if (t.kind == ZK_GROUP) {
      b.out.open(t.delim, span);
      ends.push_back(t.end);
    } else if (t.kind == ZK_IDENT) {
      b.out.ident(text, (t.flags & ZK_RAW) != 0, span);
    } else if (t.kind == ZK_PUNCT) {
      b.out.punct(static_cast<char>(t.ch), (t.flags & ZK_JOINT) != 0, span);
    } else {
      uint32_t k = 0;
      while (k < item.size() && item.text_of(k) != text) ++k;
      ASSERT_LT(k, item.size()) << text;
      b.out.tree(ZK_REF(ZK_ITEM, k, ZK_SPAN));
    }
  }
  while (!ends.empty()) ends.pop_back(), b.out.close();
  b.result.ops = b.out.ops.data();
  b.result.op_count = b.out.size();
  b.result.text = b.out.text.data();
  b.result.text_len = static_cast<uint32_t>(b.out.text.size());
}

TEST(CorpusCompare, AllowsTheAddedGroupingAndNothingElse) {
  struct Case {
    const char* item;
    const char* written;
    const char* differs_at;  // the received token where they part; "" when faithful
  };
  const Case cases[] = {
      {"#[a] pub fn f(x: u8) -> u8 { x + 1 }", "#[a] DOCS pub fn f(x: u8) -> u8 { x + 1 }", ""},
      {"fn f() { g(\"s\", 1) }", "DOCS fn f() { g(\"s\", 1) }", ""},
      {"fn foo() {}", "DOCS2 fn foo() {}", ""},
      // What the writer may add: grouping around a substituted fragment.
      {"fn f() { a * b }", "DOCS fn f() { $(a) * b }", ""},
      // What it may not: anything else, the forms the compiler judges as
      // written among them.
      {"fn f() { match x { 1...2 => {} } }", "DOCS fn f() { match x { 1..=2 => {} } }", "."},
      {"fn f<>() {}", "DOCS fn f() {}", "<"},
      {"fn f<T:, 'a:>() {}", "DOCS fn f<T, 'a>() {}", ":"},
      {"fn f() where {}", "DOCS fn f() {}", "where"},
      {"fn f(u8, Vec<u8>) {}", "DOCS fn f(_: u8, _: Vec<u8>) {}", "u8"},
      {"fn f<T, 'a>(x: S<T, 'a, U>) {}", "DOCS fn f<'a $, T,>(x: S<'a, T, U>) {}", "T"},
      {"fn f() { a && b }", "DOCS fn f() { a & & b }", "&"},
      {"fn f(x: u8) {}", "DOCS fn f(x u8) {}", ":"},
      {"fn f() { S { a: { 1 } } }", "DOCS fn f() { S { a { 1 } } }", ":"},
      {"fn f() { a - b }", "DOCS fn f() { a + b }", "-"},
      {"fn f() { x.y }", "DOCS fn f() { x.z }", "y"},
      {"fn f() { r#y }", "DOCS fn f() { y }", "r#y"},
      {"fn f() -> u8 { 1 + 2 }", "DOCS fn f() -> u8 { 2 + 1 }", "1"},
      {"fn f() { (a) }", "DOCS fn f() { [a] }", "("},
      {"fn f() { a; }", "DOCS fn f() { a }", ";"},
      {"fn f() { a }", "DOCS fn f() { a; }", "{"},
      {"fn f(x: Vec<>) {}", "DOCS fn f(x: Vec) {}", "<"},
      {"fn f() where T: {}", "DOCS fn f() where T {}", ":"},
      {"fn f() { m(1, 'x') }", "DOCS fn f() { m('x', 1) }", "1"},
      {"fn f() { 'a: loop {} }", "DOCS fn f() { loop {} }", "'"},
      // The documentation: right after the outer attributes, alias included
      // unless the name is the argument.
      {"#[a] pub fn f() {}", "DOCS #[a] pub fn f() {}", "#"},
      {"#[a] pub fn f() {}", "#[a] pub DOCS fn f() {}", "pub"},
      {"fn f() {}", "DOCS2 fn f() {}", "fn"},
      {"fn foo() {}", "DOCS fn foo() {}", "fn"},
      {"fn f() {}", "fn f() {}", "fn"},
  };
  for (const Case& c : cases) {
    test::Lexed item = test::lex_or_throw(c.item);
    Built b;
    build(item, c.written, b);
    Verdict v = compare(item.full_view(), b.result, "foo");
    std::string at = v.at == kNowhere ? "(nowhere)"
                     : item.toks[v.at].kind == ZK_GROUP
                         ? std::string(test::open_delim(item.toks[v.at].delim))
                         : item.token_text(v.at);
    EXPECT_EQ(v.faithful ? "" : at, c.differs_at)
        << c.item << " => " << c.written << ": " << v.detail;
  }
}

TEST(CorpusCompare, ReadsTheFailureReport) {
  test::Lexed item = test::lex_or_throw("fn f() {}");
  Writer out;
  // The report is told by its fixed shape: `:` first, `core` at operation 2 and `compile_error` at
  // 5. The message is the first string after that, and the place is the span of the first
  // operation, here the `()` at token 2.
  out.punct(':', true, ZK_REF(ZK_ITEM, 2, ZK_OPEN));
  out.punct(':', false, ZK_REF(ZK_ITEM, 2, ZK_OPEN));
  out.ident("core", false, ZK_CALL_SITE);
  out.punct(':', true, ZK_CALL_SITE);
  out.punct(':', false, ZK_CALL_SITE);
  out.ident("compile_error", false, ZK_CALL_SITE);
  out.punct('!', false, ZK_CALL_SITE);
  out.open(ZK_BRACE, ZK_CALL_SITE);
  out.string("expected something", ZK_CALL_SITE);
  out.close();
  zk_result r{};
  r.ops = out.ops.data();
  r.op_count = out.size();
  r.text = out.text.data();
  std::string message;
  // Starts as a different value, so the check below proves that the call set it.
  zk_ref at = ZK_CALL_SITE;
  ASSERT_TRUE(is_failure_report(r, &message, &at));
  EXPECT_EQ(message, "expected something");
  EXPECT_EQ(at, ZK_REF(ZK_ITEM, 2, ZK_OPEN));

  // This has well over the eight operations a report needs, so it is turned down for starting with
  // `#` instead of `:`.
  Built b;
  build(item, "DOCS fn f() {}", b);
  EXPECT_FALSE(is_failure_report(b.result, &message, &at));
}

// The real expansion of a function whose body the core passes through or
// reads: faithful either way, with the grouping added around substituted
// fragments, the groups that go out as received and a block doc comment
// cleaned up.
TEST(CorpusCompare, TheCoreWritesASimpleFunctionBackFaithfully) {
  test::Lexed argument = test::lex_or_throw("foo");
  for (const char* source : {"#[inline] pub(crate) fn f(x: u8) {}", "fn foo() {}",
                             "fn f(x: &⟪dyn A + B⟫) { ⟪1 + 2⟫ * 3; ⟪let y = 5⟫ ⟪g()⟫ ⟪y⟫ }",
                             "fn f() { count::<⟪N⟫>(); m!(⟪a⟫ - 1) }",
                             "/**\n * Cleaned up.\n *\n *  Deeper.\n */ fn f() {}"}) {
    test::Lexed item = test::lex_or_throw(source);
    zk_stream a = argument.view(), i = item.view();
    zk_result r;
    zk_expand(&a, &i, &r);
    ASSERT_FALSE(r.failed);
    std::string message;
    zk_ref at;
    EXPECT_FALSE(is_failure_report(r, &message, &at)) << message;
    Verdict v = compare(item.full_view(), r, "foo");
    EXPECT_TRUE(v.faithful) << source << ": " << v.detail;
    zk_result_free(&r);
  }
}

}  // namespace
}  // namespace zk::corpus
