// The attribute end to end over the core: the argument, the failure report,
// the function's own structure and the added documentation.
#include <gtest/gtest.h>

#include <string>

#include "emit/writer.hpp"
#include "expect.hpp"
#include "rule_fixture.hpp"

namespace zk::test {
namespace {

// The literal token for the argument `foo` as the writer renders it: the quotes are part of the
// token and the leading space is part of its text.
constexpr std::string_view kLink =
    "\" This corresponds to [`foo`](https://www.zarnick.org/docs/manmaster/man3/foo.html).\"";

// The failure report of one message whose spans are both `at`.
std::string report(std::string_view message, std::string_view at) {
  std::string out;
  // Each `::` is two punctuation tokens, the first shown with `~` because it is joined to the
  // next. The closing brace appended below is shown without an origin.
  for (std::string_view token : {":~", ":", "core", ":~", ":", "compile_error", "!", "{"}) {
    out.append(token).append("@").append(at).append(" ");
  }
  return out.append(string_literal(message)).append("@").append(at).append(" }");
}

// The report as the value of the tool attribute it stands in on the item,
// all with the span origin `at`.
std::string attached(const std::string& report, std::string_view at) {
  std::string out;
  for (std::string_view token : {"#", "[", "rustfmt", ":~", ":", "skip", "="}) {
    out.append(token).append("@").append(at).append(" ");
  }
  return out + report + " ]";
}

// An argument or item and the one message the expansion reports for it,
// with the span origin of both of its spans; an empty message: accepted.
struct ReportCase {
  const char* source;
  const char* message;
  // Written as render_detailed shows it: `cs` is the call site, `arg1` token 1 of the argument,
  // and a bare `1` token 1 of the item. A `(` after the number means the group's opening delimiter
  // and `)` its closing one, whatever kind of delimiter it is.
  const char* at;
};

// The refusal of a case: its one message, the item as received after it
// (`diagnostics` checks that).
std::vector<Diagnostic> refused(const ReportCase& c) { return {{c.message, c.at, c.at}}; }

// Checks the case's report, or that an accepted case's expansion holds
// `accepted`; under UPDATE_EXPECT=1 the row is refreshed instead.
void expect_report(const ReportCase& c, const ExpandRun& run, std::string_view accepted) {
  std::vector<Diagnostic> found = diagnostics(run);
  std::vector<std::string> current;
  if (found.size() == 1 && !found[0].start.empty() && found[0].start == found[0].end) {
    current = {c.source, found[0].message, found[0].start};
  } else if (run.written.find(accepted) != std::string::npos) {
    current = {c.source, "", ""};
  }
  if (!current.empty() && refresh_expectation({c.source, c.message, c.at}, current, 3)) return;
  if (*c.message == '\0') {
    EXPECT_NE(run.written.find(accepted), std::string::npos) << run.written;
  } else {
    EXPECT_EQ(found, refused(c));
  }
}

TEST(Argument, AcceptsOneIdentifierAndPlacesEachFault) {
  const ReportCase cases[] = {
      {"", "unexpected end of input, expected identifier", "cs"},
      {"foo", "", ""},
      {"foo bar", "unexpected token", "arg1"},
      {"fn", "expected identifier, found keyword `fn`", "arg0"},
      {"Self", "expected identifier, found keyword `Self`", "arg0"},
      {"self", "expected identifier, found keyword `self`", "arg0"},
      {"crate", "expected identifier, found keyword `crate`", "arg0"},
      {"super", "expected identifier, found keyword `super`", "arg0"},
      {"true", "expected identifier, found keyword `true`", "arg0"},
      {"_", "expected identifier, found keyword `_`", "arg0"},
      {"yield", "expected identifier, found keyword `yield`", "arg0"},
      {"r#fn", "", ""},
      {"r#type", "", ""},
      {"union", "", ""},
      {"default", "", ""},
      {"macro_rules", "", ""},
      {"auto", "", ""},
      {"\"strlen\"", "expected identifier", "arg0"},
      {"1", "expected identifier", "arg0"},
      {"'a", "expected identifier", "arg0"},
      {"a::b", "unexpected token", "arg1"},
      {"foo,", "unexpected token", "arg1"},
      {"(foo)", "expected identifier", "arg0("},
      {"foo()", "unexpected token", "arg1"},
      {"⟪foo⟫", "", ""},
      {"⟪fn⟫", "expected identifier, found keyword `fn`", "arg0("},
      {"⟪⟫", "expected identifier", "arg0("},
      {"⟪⟪⟫⟫ foo", "", ""},
      {"foo ⟪⟫", "", ""},
      {"⟪foo bar⟫", "unexpected token", "arg2"},
      {"foo ⟪bar⟫", "unexpected token", "arg2"},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.source);
    ExpandRun run = run_expand(c.source, "fn f() {}");
    ASSERT_FALSE(run.failed) << run.panic;
    expect_report(c, run, "fn f ( ) { }");
  }
}

// The report, then the item exactly as received, whatever it is: the
// compiler still reports the item's own errors, and an editor that drops
// the report still has the item.
TEST(Argument, FaultHidesAnyFaultOfTheItem) {
  EXPECT_EQ(run_expand("fn", "struct S;").detailed,
            attached(report("expected identifier, found keyword `fn`", "arg0"), "arg0") +
                " struct@0 S@1 ;@2");
}

// The report is an attribute's value, which the compiler does not take for
// a failed item that might have defined the names it cannot find; but a
// macro call drops its attributes' values unexpanded, so before one the
// report stands alone.
TEST(Report, IsTheValueOfAToolAttributeButBeforeAMacroCall) {
  const struct {
    const char* argument;
    const char* item;
    bool attribute;
  } cases[] = {
      {"fn", "fn f() {}", true},
      {"x", "struct S;", true},
      {"x", "#[inline] fn f();", true},
      {"x", "macro_rules! m { () => {} }", true},
      {"x", "m!();", false},
      {"x", "#[a] ::a::m! {}", false},
      {"fn", "m![];", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ExpandRun run = run_expand(c.argument, c.item);
    ASSERT_EQ(diagnostics(run).size(), 1u);
    EXPECT_EQ(run.written.rfind(c.attribute ? "# [ rustfmt : : skip = : : core" : ": : core", 0),
              0u)
        << run.written;
  }
}

TEST(Report, WritesEightTreesPerMessageInOrder) {
  Writer out;
  report_message("first", ZK_REF(ZK_ITEM, 1, ZK_CLOSE), out);
  report_message("second", ZK_CALL_SITE, out);
  Lexed item = lex_or_throw("a ( b )");
  EXPECT_EQ(render_detailed(out, item), report("first", "1)") + " " + report("second", "cs"));
}

TEST(Expansion, AddsTheThreeAttributesAfterTheOuterOnes) {
  std::string added =
      "# [ doc = \"\" ] # [ doc = " + std::string(kLink) + " ] # [ doc ( alias = \"foo\" ) ]";
  EXPECT_EQ(run_expand("foo", "fn f() {}").written, added + " fn f ( ) { }");
  // A doc comment counts as an outer attribute and comes back in its `#[doc = ...]` form. The
  // newline in the source ends it; without one, the rest of the item would be part of the comment.
  EXPECT_EQ(
      run_expand("foo", "#[inline] /// Own words.\n#[must_use] pub fn f() {}").written,
      "# [ inline ] # [ doc = \" Own words.\" ] # [ must_use ] " + added + " pub fn f ( ) { }");
  // Attributes from an earlier use stay; nothing is merged.
  EXPECT_EQ(run_expand("foo", "#[doc(alias = \"foo\")] fn f() {}").written,
            "# [ doc ( alias = \"foo\" ) ] " + added + " fn f ( ) { }");
}

// The compiler and rustdoc report lints only at spans of the user's code:
// the added lines take the argument's, so that the function's own docs
// keep their warnings.
TEST(Expansion, EveryAddedTokenCarriesTheArgumentsSpanAndReceivedOnesTheirOwn) {
  ExpandRun run = run_expand("foo", "pub fn f() {}");
  EXPECT_EQ(run.detailed,
            "#@arg0 [@arg0 doc@arg0 =@arg0 \"\"@arg0 ] #@arg0 [@arg0 doc@arg0 =@arg0 " +
                std::string(kLink) +
                "@arg0 ] #@arg0 [@arg0 doc@arg0 (@arg0 alias@arg0 =@arg0 "
                "\"foo\"@arg0 ) ] pub@0 fn@1 f@2 ( )@3 { }@4");
}

// rustdoc unindents a doc block by its least indented line: the link line
// has the margin of the function's own docs, which it then does not move.
TEST(Expansion, LinkLineHasTheMarginOfTheFunctionsOwnDocs) {
  const struct {
    const char* item;
    const char* margin;
  } cases[] = {
      {"fn f() {}", " "},
      {"/// Own.\nfn f() {}", " "},
      {"///Own.\n///   Deeper.\nfn f() {}", ""},
      {"#[doc = \"   Three.\"] #[doc = \"\"] #[doc = \"  \\t\"] fn f() {}", "   "},
      {"#[doc = \"\\tTab.\"] fn f() {}", " "},
      {"/// Own.\n#[doc = \"No margin.\"] fn f() {}", ""},
      {"/**\n   Three.\n\n     Five.\n*/ fn f() {}", "   "},
      {"/**\n * Starred.\n *\n *    Deeper.\n */ fn f() {}", " "},
      {"#[doc = r\"\n    Four.\"] #[doc = \"  Two\n  lines.\"] fn f() {}", "  "},
      {"#[doc = \"\\\n    Continued.\"] #[doc = include_str!(\"a\")] fn f() {}", ""},
      {"#[doc = 1] #[cfg(x)] #[inline] fn f() { #![doc = \"Inner.\"] }", " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    std::string written = run_expand("foo", c.item).written;
    std::string line = "# [ doc = \"" + std::string(c.margin) + "This corresponds to";
    EXPECT_NE(written.find(line), std::string::npos) << written;
  }
}

// A doc comment reaches the attribute as a `doc` attribute with its raw
// text; rustdoc cleans up a block comment's text (its `*` column) but not
// an attribute's: each block doc comment goes back as the text rustdoc
// reads of the comment, line for line, its tokens' spans kept, with its
// line breaks unescaped so that it is never cleaned up again; any other
// doc attribute goes back as received.
TEST(Expansion, BlockDocCommentsGoBackCleanedUpAsRustdocReadsThem) {
  const struct {
    const char* docs;
    const char* literal;  // nullptr: the attribute as received
  } cases[] = {
      {"/**\n * A.\n *\n *  B.\n */", "\"\n A.\n\n  B.\n\""},
      {"/**\n\t** A.\n\t*\tB.\n**/", "\"\n* A.\n*\\tB.\n\""},
      {"/**\n  * Not every line\n   has a star.\n*/", nullptr},
      {"/** Two\n lines. */", nullptr},
      {"/** One line. */", nullptr},
      {"#[doc = \"Written\n * by hand.\"]", nullptr},
      {"#[doc = r\"\n * Raw, as from a substituted attribute.\n\"]", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.docs);
    std::string detailed = run_expand("foo", std::string(c.docs) + " fn f() {}").detailed;
    std::string expected = c.literal ? "#@0 [@1 doc@2 =@3 " + std::string(c.literal) + "@4 ] #@arg0"
                                     : std::string("#@0 [ ");
    EXPECT_EQ(detailed.substr(0, expected.size()), expected) << detailed;
  }
}

TEST(Expansion, NameIsUsedAsWrittenButForRawIdentifiersPrefix) {
  // A C function named like a Rust keyword: in a link target, `#` would
  // begin a fragment, and a search for `move` would miss `r#move`.
  ExpandRun raw = run_expand("r#move", "fn move_to() {}");
  EXPECT_NE(raw.written.find("[`move`](https://www.zarnick.org/docs/manmaster/man3/move.html)."),
            std::string::npos)
      << raw.written;
  EXPECT_NE(raw.written.find("alias = \"move\""), std::string::npos);
  // The item has no raw identifier, so an `r#` found here could come just from the argument.
  EXPECT_EQ(raw.written.find("r#"), std::string::npos);
  // Letters outside ASCII go into the link and the alias as they are, with no percent-encoding or
  // escape.
  ExpandRun unicode = run_expand("größe_2D", "fn f() {}");
  EXPECT_NE(unicode.written.find("man3/größe_2D.html"), std::string::npos);
  EXPECT_NE(unicode.written.find("alias = \"größe_2D\""), std::string::npos);
}

// The names are compared without `r#` on either side, so `foo` equals `r#foo`. `match` and
// `match_` still differ, and there the alias is written.
TEST(Expansion, AliasEqualToTheFunctionsNameIsLeftOut) {
  const struct {
    const char* argument;
    const char* item;
    bool alias;
  } cases[] = {
      {"getpid", "fn getpid() {}", false}, {"foo", "fn r#foo() {}", false},
      {"r#foo", "fn foo() {}", false},     {"r#match", "fn r#match() {}", false},
      {"r#match", "fn match_() {}", true}, {"getpid", "fn get_pid() {}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ExpandRun run = run_expand(c.argument, c.item);
    // No row spells `alias` in its argument or item, so finding the word means the attribute was
    // written.
    EXPECT_EQ(run.written.find("alias") != std::string::npos, c.alias);
    // Leaving out the alias does not affect the link, which is written in every row.
    EXPECT_NE(run.written.find("This corresponds to"), std::string::npos);
  }
}

TEST(Expansion, SameInputSameOutput) {
  ExpandRun first = run_expand("foo", "fn f(x: u8) -> u8 { x }");
  ExpandRun second = run_expand("foo", "fn f(x: u8) -> u8 { x }");
  // The detailed form is compared so that a difference in spans would show too, not just one in
  // the text.
  EXPECT_EQ(first.detailed, second.detailed);
}

// The host moves a received tree out at the op marked ZK_LAST_USE and
// clones it before: the mark goes where no later op names the tree or one
// of its spans, in either stream.
TEST(Expansion, LastUseIsWhereNothingLaterNamesTheTreeOrItsSpans) {
  const zk_ref a = ZK_REF(ZK_ITEM, 0, ZK_SPAN), b = ZK_REF(ZK_ITEM, 1, ZK_SPAN);
  // Has index 0 like `a`, but in the argument's stream. If the two were counted together, this
  // later use would take the mark away from the last `a`.
  const zk_ref arg = ZK_REF(ZK_ARG, 0, ZK_SPAN);
  Writer out;
  out.tree(a);  // named again below
  out.tree(b);  // its closing span is named below
  out.tree(a);  // last
  // This op writes a new group and borrows just a span from item token 1. It still counts as a use
  // of that tree, though it gets no mark itself.
  out.open(ZK_PAREN, ZK_REF(ZK_ITEM, 1, ZK_CLOSE));
  out.close();
  out.tree(arg);  // last, in the other stream
  out.tree(b);    // last
  out.mark_last_uses(2, 1);
  std::string marks;
  for (const zk_out& op : out.ops) marks += (op.flags & ZK_LAST_USE) != 0 ? 'L' : '.';
  // Of the seven ops, 2 is the second `a`, 5 the argument's tree and 6 the second `b`. The first
  // `a` and `b`, at 0 and 1, are named again later and stay unmarked.
  EXPECT_EQ(marks, "..L..LL");
}

TEST(Function, RefusalsAtTheFunctionsOwnLevel) {
  const ReportCase cases[] = {
      {"", "unexpected end of input, expected `fn`", "cs"},
      {"#[inline] pub const", "unexpected end of input, expected `fn`", "cs"},
      {"struct S;", "expected `fn`", "0"},
      {"const N: u8 = 1;", "expected `fn`", "1"},
      {"extern \"C\" { fn f(); }", "expected `fn`", "2("},
      {"unsafe async fn f() {}", "expected `fn`", "1"},
      {"safe fn f() {}", "expected `fn`", "0"},
      {"pub(foo) fn f() {}", "expected `fn`", "1("},
      {"m!();", "expected `fn`", "0"},
      {"fn 1() {}", "expected identifier", "1"},
      {"fn fn() {}", "expected identifier, found keyword `fn`", "1"},
      {"fn f {}", "expected parentheses", "2("},
      {"fn f();", "expected curly braces", "3"},
      {"fn f() -> u8;", "expected curly braces", "6"},
      {"fn f()", "unexpected end of input, expected curly braces", "cs"},
      {"# fn f() {}", "expected square brackets", "1"},
      {"fn f(a: u8 b: u8) {}", "expected `,`", "6"},
      {"fn f(a: u8 [b]: u8) {}", "expected `,`", "6("},
      {"fn f(x: u8, self) {}", "unexpected method receiver", "7"},
      {"fn f(x: u8, &mut self) {}", "unexpected method receiver", "9"},
      {"fn f(self, self) {}", "unexpected second method receiver", "5"},
      {"fn f(x: u8, ..., y: u8) {}", "unexpected token, expected `)`", "11"},
      {"fn f(...,) {}", "", ""},
      {"fn f(x: u8, ..., y: u8) { 1 2 }", "unexpected token, expected `;`", "16"},
      {"fn f() { 1 2 }", "unexpected token, expected `;`", "5"},
      {"fn f() {} fn g() {}", "unexpected token", "4"},
      {"fn f() {} ⟪⟫", "", ""},
      {"#[inline x] fn f() {}", "unexpected token, expected `]`", "3"},
      {"pub(in a::b c) fn f() {}", "unexpected token, expected `)`", "7"},
      {"fn f(self) {}", "", ""},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.source);
    expect_report(c, run_expand("foo", c.source), "alias");
  }
}

// The three added attributes as written.
const std::string kAdded =
    "# [ doc = \"\" ] # [ doc = " + std::string(kLink) + " ] # [ doc ( alias = \"foo\" ) ]";

// An item and what remains of the output once the added attributes are taken out of it.
struct Written {
  const char* item;
  const char* written;  // after the three added attributes
};

TEST(Function, WrittenForm) {
  const Written cases[] = {
      {"pub(crate) const async unsafe extern \"C\" fn f<'a, T: Copy,>(x: &'a T, y: u8,) -> u8 "
       "where T: Send, { 0 }",
       "pub ( crate ) const async unsafe extern \"C\" fn f < ' a , T : Copy , > ( x : & ' a T , y "
       ": u8 , ) - > u8 where T : Send , { 0 }"},
      {"fn f(Vec<u8>) {}", "fn f ( Vec < u8 > ) { }"},
      {"fn r#match() {}", "fn r#match ( ) { }"},
      // 2015-edition code: `try` names a macro.
      {"fn f() { try!(g()); try::h() }", "fn f ( ) { try ! ( g ( ) ) ; try : : h ( ) }"},
      {"fn f() { impl ! {} }", "fn f ( ) { impl ! { } }"},
      {"#[unsafe(no_mangle)] fn f() {}", "# [ unsafe ( no_mangle ) ] fn f ( ) { }"},
      {"⟪⟫ fn f() {}", "fn f ( ) { }"},
      {"⟪pub fn f() {}⟫", "pub fn f ( ) { }"},
      {"pub(in ::a::b) fn f() {}", "pub ( in : : a : : b ) fn f ( ) { }"},
      {"#[::a::b] fn f() {}", "# [ : : a : : b ] fn f ( ) { }"},
      {"fn f(&'a mut self, #[x] ...) {}", "fn f ( & ' a mut self , # [ x ] . . . ) { }"},
      {"fn f() { #![allow(x)] //! Inner.\n ;; }",
       "fn f ( ) { # ! [ allow ( x ) ] # ! [ doc = \" Inner.\" ] ; ; }"},
  };
  for (const Written& c : cases) {
    SCOPED_TRACE(c.item);
    std::string written = run_expand("foo", c.item).written;
    std::string::size_type added = written.find(kAdded);
    ASSERT_NE(added, std::string::npos) << written;
    EXPECT_EQ(written.erase(added, kAdded.size() + 1), c.written);
  }
}

// The compiler keeps the doc comments, the delimiters' own spans and the
// substituted fragments of a group it handed over when that group comes
// back whole: every group read goes out as the received tree when nothing
// in it changed, which in a function is every group.
TEST(Function, GroupsComeBackAsTheReceivedTrees) {
  ExpandRun run = run_expand(
      "foo", "fn f(/// the byte\n x: u8, Vec<u8>) -> Pair<u8, 'a> { m!(⟪1 + 2⟫ * 3); ⟪a⟫ * 2 }");
  std::string detailed = run.detailed.substr(run.detailed.find("fn@"));
  EXPECT_EQ(detailed,
            "fn@0 f@1 ( # [ doc = \" the byte\" ] x : u8 , Vec < u8 > )@2 -~@16 >@17 Pair@18 <@19 "
            "u8@20 ,@21 '~@22 a@23 >@24 { m ! ( ⟪ 1 + 2 ⟫ * 3 ) ; ⟪ a ⟫ * 2 }@25");
}

}  // namespace
}  // namespace zk::test
