/*
 * Checks the test lexer and the reader that turns the core's output ops back into tokens. The
 * lexer tests run source through lex(), lex_lenient() or lex_or_throw(), then compare dump() with
 * the expected text and pass the tokens to malformed(), which names the first broken invariant.
 * The render tests build ops by hand with Built, hand its result() to read_result() along with the
 * lexed `arg` and `item`, and compare the text, tokens, diagnostics or problem that come back.
 * Spans and replayed trees refer to `arg` and `item` by token index, so those two sources and the
 * indices in the tests must change together. One further test sends real inputs through
 * run_expand(), and the last checks which literals view() sends with their text.
 */
#include "lexer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "render.hpp"

namespace zk::test {
namespace {

// Like render(), but a joint punct is glued to what follows, so spacing
// shows: `'a`, `::`, `+=`.
std::string dump(const Lexed& l) {
  std::string out;
  // Indices of the groups still open, innermost last.
  std::vector<uint32_t> groups;
  bool glue = false;
  auto put = [&](std::string_view s) {
    if (!out.empty() && !glue) out += ' ';
    out += s;
    glue = false;
  };
  for (uint32_t i = 0; i < l.size(); ++i) {
    // `end` is one past a group's last token, so groups that ended at or before i get their
    // closing delimiter first, innermost first. In `f(a) b` the group is token 1 with end 3, so
    // `)` is written just before token 3. An empty group has end i + 1 and closes at the next
    // token.
    while (!groups.empty() && l.toks[groups.back()].end <= i) {
      put(close_delim(l.toks[groups.back()].delim));
      groups.pop_back();
    }
    const zk_tok& t = l.toks[i];
    // A group writes just its opening delimiter here: its children follow in pre-order, and
    // token_text() would render the whole group a second time.
    put(t.kind == ZK_GROUP ? std::string(open_delim(t.delim)) : l.token_text(i));
    if (t.kind == ZK_GROUP) groups.push_back(i);
    // Must come after put(), which clears the flag once it has used it.
    glue = t.kind == ZK_PUNCT && (t.flags & ZK_JOINT);
  }
  // Groups that run to the end of the stream have `end` equal to size(), an index the loop never
  // reaches.
  for (; !groups.empty(); groups.pop_back()) put(close_delim(l.toks[groups.back()].delim));
  return out;
}

// The invariants view.h promises, plus tokens that are themselves valid.
std::string malformed(const Lexed& l) {
  // Returns an empty string when the tokens are well-formed, otherwise what is wrong and at which
  // token.
  if (l.offset.size() != l.size() || l.close_offset.size() != l.size()) return "side tables";
  std::vector<uint32_t> open;
  for (uint32_t i = 0; i < l.size(); ++i) {
    while (!open.empty() && l.toks[open.back()].end <= i) open.pop_back();
    const zk_tok& t = l.toks[i];
    std::string at = "token " + std::to_string(i) + ": ";
    // With the finished groups popped, the innermost one left must be the parent.
    if (t.parent != (open.empty() ? ZK_NO_PARENT : open.back())) return at + "parent";
    // A token that is no group spans exactly itself; an empty group has the same end, i + 1.
    if (t.end <= i || (t.kind != ZK_GROUP && t.end != i + 1)) return at + "end";
    // A child may end together with its group but not after it. In `(b [c])` both groups end at
    // the same index.
    if (!open.empty() && t.end > l.toks[open.back()].end) return at + "end past parent";
    if (t.kind == ZK_GROUP) {
      if (t.delim > ZK_NONE) return at + "delim";
      open.push_back(i);
    } else if (t.kind == ZK_IDENT) {
      // text_of() leaves out r#, so the flag has to say which rule applies: `match` is fine as a
      // raw identifier, `self` is not.
      if (!is_ident(l.text_of(i), t.flags & ZK_RAW)) return at + "ident";
    } else if (t.kind == ZK_LITERAL) {
      // The literal's text is lexed again on its own with the strict lexer. A slice that is cut
      // short or takes in a neighbour fails, or gives something other than one literal.
      std::optional<Lexed> again = lex(l.text_of(i));
      if (!again || again->size() != 1 || again->toks[0].kind != ZK_LITERAL) return at + "literal";
    } else if (t.kind != ZK_PUNCT || !is_punct_char(static_cast<char>(t.ch))) {
      // Reached by an unknown kind as well as by a punct whose character is no punctuation.
      return at + "kind";
    }
  }
  return {};
}

// `source` is lexed and its dump() must equal `tokens`. Shared by the strict and the lenient
// tables.
struct Case {
  const char* source;
  const char* tokens;
};

// What the compiler hands a proc macro for the same source, except that it
// writes doc comments as raw strings.
TEST(Lexer, Tokens) {
  // Literals are expected exactly as written, escapes and suffixes included. Spacing in the right
  // column stands for the joint flag: `>>=` is three puncts, the first two joint, so it stays in
  // one piece.
  const Case cases[] = {
      {"fn r#match _ r#_x Москва", "fn r#match _ r#_x Москва"},
      // Lifetimes are a joint `'` and an ident; the punct before one stays alone.
      {"'a 'static '_ 'r#fn &'a T 'a: 'b", "'a 'static '_ 'r#fn & 'a T 'a : 'b"},
      {R"('a' '\n' '\u{1F600}' '\'' '"' 'é' ' ' 'x'suf)",
       R"('a' '\n' '\u{1F600}' '\'' '"' 'é' ' ' 'x'suf)"},
      {R"("a\"b" "multi
line \
cont" b"x\xff" c"\u{e9}\xff" r#"a"b"# br"\n" cr##"x"#y"## "s"suffix b'\'' b'\x7f')",
       R"("a\"b" "multi
line \
cont" b"x\xff" c"\u{e9}\xff" r#"a"b"# br"\n" cr##"x"#y"## "s"suffix b'\'' b'\x7f')"},
      {"1e10 2.5f32 0x_ff_u8 1_000i64 0b10_1 0o17 1e+5 1E-3_f64 1.0e_3 2e5e6 5f32 0x1e 0b1f32",
       "1e10 2.5f32 0x_ff_u8 1_000i64 0b10_1 0o17 1e+5 1E-3_f64 1.0e_3 2e5e6 5f32 0x1e 0b1f32"},
      // A dot ends a number unless a fraction (or nothing name-like) follows.
      {"[1.] 1..2 1...3 x.0.1 1.foo 1.0.1 -1 1._x 0x1..2",
       "[ 1. ] 1 .. 2 1 ... 3 x . 0.1 1 . foo 1.0 . 1 - 1 1 . _x 0x1 .. 2"},
      {"= < > ! ~ + - * / % ^ & | @ . , ; : # $ ?", "= < > ! ~ + - * / % ^ & | @ . , ; : # $ ?"},
      {"a::b += c->d ..= e >>= f #![x] ## #\"s\"",
       "a :: b += c -> d ..= e >>= f #! [ x ] ## # \"s\""},
      // Spacing is about adjacency in the source: comments separate.
      {"+/**/+ +() +\n+ x+///d\n", "+ + + ( ) + + x + # [ doc = \"d\" ]"},
      {"f(a, [b {c}]) () ⟪a ⟪b⟫⟫ ⟪⟫", "f ( a , [ b { c } ] ) ( ) ⟪ a ⟪ b ⟫ ⟫ ⟪ ⟫"},
      {"a /* x /* y */ z */ b // c\nd /**/ e /***/ f //// g\nh //\ni", "a b d e f h i"},
      {"/// hi\n//! in\n/** b */ /*! c */ ///\n/*!*/", R"(# [ doc = " hi" ] #! [ doc = " in" ] )"
                                                       R"(# [ doc = " b " ] #! [ doc = " c " ] )"
                                                       R"(# [ doc = "" ] #! [ doc = "" ])"},
      {"/// \"q\" \\ \t\x01 é\n/** /* n */ */",
       R"(# [ doc = " \"q\" \\ \t\u{1} é" ] # [ doc = " /* n */ " ])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    LexError err;
    std::optional<Lexed> l = lex(c.source, &err);
    // ASSERT rather than EXPECT, since the lines below dereference the result.
    ASSERT_TRUE(l) << err.offset << ": " << err.message;
    EXPECT_EQ(dump(*l), c.tokens);
    EXPECT_EQ(malformed(*l), "");
  }
}

TEST(Lexer, KindsFlagsAndText) {
  Lexed l = lex_or_throw("r#type 'a 'b' - 1.5 +=");
  ASSERT_EQ(l.size(), 8u);
  const uint8_t kinds[] = {ZK_IDENT, ZK_PUNCT,   ZK_IDENT, ZK_LITERAL,
                           ZK_PUNCT, ZK_LITERAL, ZK_PUNCT, ZK_PUNCT};
  // Puncts own no slice of the text buffer, so theirs is empty, and the raw identifier's slice is
  // `type` without its prefix.
  const char* texts[] = {"type", "", "a", "'b'", "", "1.5", "", ""};
  for (uint32_t i = 0; i < l.size(); ++i) {
    EXPECT_EQ(l.toks[i].kind, kinds[i]) << i;
    EXPECT_EQ(l.text_of(i), texts[i]) << i;
  }
  EXPECT_EQ(l.toks[0].flags, ZK_RAW);
  EXPECT_EQ(l.toks[1].flags, ZK_JOINT);
  EXPECT_EQ(l.toks[2].flags, 0);
  EXPECT_EQ(l.toks[4].flags, 0);  // `-` then the literal: not glued
  EXPECT_EQ(l.toks[6].flags, ZK_JOINT);
  EXPECT_EQ(l.toks[7].flags, 0);
  // A punct's character is in `ch`, not in the text buffer.
  EXPECT_EQ(l.toks[6].ch, '+');
}

TEST(Lexer, GroupsAndOffsets) {
  Lexed l = lex_or_throw("a (b [c]) ⟪d⟫\n/// x\ne");
  // a ( b [ c ] ) ⟪ d ⟫ # [ doc = " x" ] e
  //   0 1 2 3 4       5 6 7 8 9 10  11 12
  struct Expect {
    // `parent` and `end` are token indices, `offset` and `close` byte offsets; `close` differs
    // from `offset` only for a written group.
    uint32_t parent, end, offset, close;
  };
  // `⟪` begins at byte 10 and takes three bytes, which puts `d` at 13 and `⟫` at 14. The doc
  // comment's tokens 7 to 11 all carry byte 18, and so does the close of the bracket group made
  // from it.
  const Expect want[] = {
      {ZK_NO_PARENT, 1, 0, 0},
      {ZK_NO_PARENT, 5, 2, 8},
      {1, 3, 3, 3},
      {1, 5, 5, 7},
      {3, 5, 6, 6},
      {ZK_NO_PARENT, 7, 10, 14},
      {5, 7, 13, 13},
      {ZK_NO_PARENT, 8, 18, 18},
      {ZK_NO_PARENT, 12, 18, 18},
      {8, 10, 18, 18},
      {8, 11, 18, 18},
      {8, 12, 18, 18},
      {ZK_NO_PARENT, 13, 24, 24},
  };
  ASSERT_EQ(l.size(), std::size(want));
  for (uint32_t i = 0; i < l.size(); ++i) {
    EXPECT_EQ(l.toks[i].parent, want[i].parent) << i;
    EXPECT_EQ(l.toks[i].end, want[i].end) << i;
    EXPECT_EQ(l.offset[i], want[i].offset) << i;
    EXPECT_EQ(l.close_offset[i], want[i].close) << i;
  }
  EXPECT_EQ(l.toks[5].delim, ZK_NONE);
  EXPECT_EQ(l.token_text(1), "( b [ c ] )");
  zk_stream v = l.view();
  EXPECT_EQ(v.count, l.size());
  for (uint32_t i = 0; i < l.size(); ++i) EXPECT_EQ(v.toks[i].end, l.toks[i].end) << i;
  // The view shares the text buffer with `l` instead of copying it, so `l` has to outlive the
  // view.
  EXPECT_EQ(v.text, l.text.data());
  LineCol lc = l.position(l.offset[12]);
  EXPECT_EQ(lc.line, 3u);
  EXPECT_EQ(lc.col, 1u);
  lc = l.position(l.close_offset[5]);  // counts ⟪ as one column
  EXPECT_EQ(lc.col, 13u);
}

TEST(Lexer, RejectsWhatRustcRejects) {
  struct Bad {
    const char* source;
    // Where the error must point: the backslash for a bad escape, the delimiter itself for one
    // that is stray, mismatched or left open, and otherwise the start of the token or the byte
    // that cannot be lexed.
    uint32_t offset;
  };
  // Some pairs differ from accepted sources by little. `\xff` is refused in a plain string but
  // allowed in byte and C strings, a C string refuses NUL in either spelling, and `r#"abc"` stays
  // open because its closing quote lacks the `#`.
  const Bad cases[] = {
      {"\"abc", 0},
      {"x 'ab'", 2},
      {"'", 0},
      {"''", 0},
      {"'\t'", 0},
      {"'\\x80'", 1},
      {"'\\u{D800}'", 1},
      {"\"\\u{110000}\"", 1},
      {"\"\\u{1234567}\"", 1},
      {"\"\\u{}\"", 1},
      {"\"\\q\"", 1},
      {"\"\\xff\"", 1},
      {"\"a\rb\"", 0},
      {"\"a\"_", 0},
      {"0b", 0},
      {"0b_", 0},
      {"0b102", 0},
      {"0o8", 0},
      {"0x80.0", 0},
      {"0b1e", 0},
      {"2e", 0},
      {"2.0em", 0},
      {"1e_", 0},
      {"r#self", 0},
      {"r#_", 0},
      {"r##x", 0},
      {"r#\"abc\"", 0},
      {"foo\"x\"", 0},
      {"b#x", 0},
      {"c'x'", 0},
      {"'a#", 0},
      {"'r#self", 0},
      {"'r#", 0},
      {"a )", 2},
      {"( ]", 2},
      {"( [", 2},
      {"/* a /* */", 0},
      {"`", 0},
      {"\\", 0},
      {"b'é'", 0},
      {"b\"é\"", 0},
      {"br\"é\"", 0},
      {"c\"\\0\"", 2},
      {"c\"\\u{0}\"", 2},
      {"b'\\u{1}'", 2},
      {"a\xff", 1},
      {"/// a\rb", 0},
      {"→", 0},
      {"b''", 0},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.source);
    LexError err;
    EXPECT_FALSE(lex(c.source, &err));
    EXPECT_EQ(err.offset, c.offset) << err.message;
    EXPECT_FALSE(err.message.empty());
  }
  EXPECT_THROW(lex_or_throw("a\n  \"b"), std::invalid_argument);
}

TEST(Lexer, LenientSkipsAndBalances) {
  const Case cases[] = {
      {"a ) b", "a b"},
      {"( a ] b", "( a b )"},
      {"( [ a ) b", "( [ a ] ) b"},
      {"\"abc", "abc"},
      {"x '' y", "x y"},
      {"a\xff"
       "b \x01 c",
       "a b c"},
      {"/* open", "* open"},
      {"x ⟪ y", "x ⟪ y ⟫"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Lexed l = lex_lenient(c.source);
    EXPECT_EQ(dump(l), c.tokens);
    EXPECT_EQ(malformed(l), "");
  }
}

// Random soup from the characters that make lexing hard: whatever lenient
// makes of it must be well-formed and read back the same when relexed.
TEST(Lexer, LenientOutputRelexesToItself) {
  // Pieces combine into harder tokens: `\` followed by `u{41}` is a valid escape, `r` or `br` with
  // `#` and a quote starts a raw string, and `\xff` is never valid UTF-8.
  const std::vector<std::string> pieces = {"'",     "\"", "#",    "r", "b",  "c", "br", "0", "1",
                                           "x",     "e",  ".",    "_", "\\", "/", "*",  "!", "(",
                                           ")",     "[",  "]",    "{", "}",  "⟪", "⟫",  " ", "\n",
                                           "u{41}", "é",  "\xff", "+", "=",  "-"};
  // A fixed seed repeats the same inputs on each run, so a failure can be reproduced. Another
  // standard library may draw other values, as uniform_int_distribution is not specified to the
  // bit.
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::string src;
    for (int n = std::uniform_int_distribution<int>(1, 24)(rng); n > 0; --n)
      src += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)];
    Lexed l = lex_lenient(src);
    ASSERT_EQ(malformed(l), "") << src;
    // dump() and not render(), because spacing matters on the second pass: with a space after the
    // quote, `'a` would no longer be a lifetime.
    std::string once = dump(l);
    LexError err;
    std::optional<Lexed> again = lex(once, &err);
    ASSERT_TRUE(again) << src << " -> " << once << ": " << err.message;
    ASSERT_EQ(dump(*again), once) << src;
  }
}

TEST(Lexer, StringLiteralRoundTrips) {
  const std::string values[] = {"",
                                "plain",
                                "q\"b\\s",
                                "tab\tnl\ncr\r\0x",
                                "é ⟪ \x7f\x1f",
                                "This corresponds to [`X`](https://e.org/x.html)."};
  for (const std::string& v : values) {
    // By default line breaks are escaped too, so the literal stays on one line.
    std::string lit = string_literal(v);
    std::optional<Lexed> l = lex(lit);
    ASSERT_TRUE(l && l->size() == 1) << lit;
    EXPECT_EQ(string_value(lit), v) << lit;
  }
  EXPECT_EQ(string_literal("a\"\\\n"), R"("a\"\\\n")");
  // A raw string has no escapes: the value keeps the backslash and the `n` as two characters.
  EXPECT_EQ(string_value(R"(r#"a"b\n"#)"), R"(a"b\n)");
  // A backslash at the end of a line drops the break and the leading blanks of the next line.
  EXPECT_EQ(string_value(R"("a\
     b")"),
            "ab");
  // A byte string, a suffixed string, a number, two tokens and a character literal: none is a
  // single plain string token.
  for (const char* not_string : {"b\"x\"", "\"x\"suf", "1", "\"a\" \"b\"", "'c'"})
    EXPECT_EQ(string_value(not_string), std::nullopt) << not_string;
}

// --- render ---

zk_out punct(char c, zk_ref span, bool joint = false) {
  // The character travels in the op itself, so the text offset and length stay 0.
  return zk_out{ZK_OUT_PUNCT,
                0,
                static_cast<uint8_t>(joint ? ZK_JOINT : 0),
                static_cast<uint8_t>(c),
                span,
                0,
                0};
}
zk_out open(uint8_t delim, zk_ref span) { return zk_out{ZK_OUT_OPEN, delim, 0, 0, span, 0, 0}; }
// Carries neither delimiter nor span; the reader takes both from the matching open, which is why a
// later test expects `close ] @2(`.
zk_out close() { return zk_out{ZK_OUT_CLOSE, 0, 0, 0, 0, 0, 0}; }
// The field that holds a text offset in other ops holds a reference to the received token here. It
// must name the token as a whole: read_result() refuses one made with ZK_OPEN.
zk_out tree(zk_stream_id s, uint32_t i) {
  return zk_out{ZK_OUT_TREE, 0, 0, 0, 0, ZK_REF(s, i, ZK_SPAN), 0};
}

// Output ops plus the text they index, built up by tests.
struct Built {
  std::vector<zk_out> ops;
  // Text of the ops laid end to end. Ops refer to it by offset and length, so it may grow or be
  // copied with the struct.
  std::string text;
  Built& add(zk_out o) {
    ops.push_back(o);
    return *this;
  }
  Built& text_op(uint8_t op, std::string_view t, zk_ref span, uint8_t flags = 0) {
    // The offset is the buffer's size before appending, so the op has to be built first. In
    // compile_error() on an empty Built, `core` gets offset 0 and length 4, and `compile_error`
    // then offset 4.
    ops.push_back(zk_out{op, 0, flags, 0, span, static_cast<uint32_t>(text.size()),
                         static_cast<uint32_t>(t.size())});
    text += t;
    return *this;
  }
  Built& ident(std::string_view t, zk_ref span, bool raw = false) {
    return text_op(ZK_OUT_IDENT, t, span, raw ? ZK_RAW : 0);
  }
  // Takes the value unescaped; quotes and escapes are added when the result is read.
  Built& string(std::string_view t, zk_ref span) { return text_op(ZK_OUT_STRING, t, span); }
  // Appends ten ops for `::core::compile_error! { "msg" }`: the path and `!` carry `start`, the
  // braces and the message `end`. Diagnostics patches ops by position, 0 being the first colon and
  // 5 the `compile_error` identifier, so their order matters.
  Built& compile_error(std::string_view msg, zk_ref start, zk_ref end) {
    add(punct(':', start, true)).add(punct(':', start)).ident("core", start);
    add(punct(':', start, true)).add(punct(':', start)).ident("compile_error", start);
    return add(punct('!', start)).add(open(ZK_BRACE, end)).string(msg, end).add(close());
  }
  zk_result result() const {
    // Value-initialised, so `failed` and the message fields are zero. The pointers set below last
    // until this Built is changed or destroyed.
    zk_result r{};
    r.ops = ops.data();
    r.op_count = static_cast<uint32_t>(ops.size());
    r.text = text.data();
    r.text_len = static_cast<uint32_t>(text.size());
    return r;
  }
};

class Render : public ::testing::Test {
 protected:
  Lexed arg = lex_or_throw("C_NAME");
  // Token indices used throughout: `fn` 0, `r#f` 1, the parentheses 2 with `x`, `:` and `u8` as 3
  // to 5, and the braces 6, on the second line.
  Lexed item = lex_or_throw("fn r#f(x: u8)\n{}");
};

TEST_F(Render, NewTokensAndReceivedTrees) {
  Built b;
  // A new token may borrow the span of a received one of another kind: this `[` points at the
  // opening `(` of item token 2, shown as `@2(`.
  b.add(punct('#', ZK_CALL_SITE)).add(open(ZK_BRACKET, ZK_REF(ZK_ITEM, 2, ZK_OPEN)));
  b.ident("doc", ZK_REF(ZK_ARG, 0, ZK_SPAN)).add(punct('=', ZK_CALL_SITE, true));
  b.string("x \"q\"", ZK_CALL_SITE).add(close()).ident("type", ZK_CALL_SITE, true);
  // A tree op for a group replays everything inside it, so index 2 alone brings back `( x : u8 )`.
  b.add(tree(ZK_ITEM, 0)).add(tree(ZK_ITEM, 2)).add(tree(ZK_ARG, 0));
  ExpandRun run = read_result(b.result(), arg, item);
  EXPECT_EQ(run.problem, "");
  EXPECT_EQ(run.written, R"(# [ doc = "x \"q\"" ] r#type fn ( x : u8 ) C_NAME)");
  // `@cs` is the call site, a plain number an item token, `arg0` a token of the argument, and `~`
  // marks a joint punct.
  EXPECT_EQ(run.detailed,
            R"(#@cs [@2( doc@arg0 =~@cs "x \"q\""@cs ] r#type@cs fn@0 ( x : u8 )@2 C_NAME@arg0)");
  std::string tokens;
  for (const OutToken& t : run.tokens) tokens += to_string(t) + "\n";
  EXPECT_EQ(tokens,
            "punct # alone @cs\n"
            "open [ @2(\n"
            "  ident doc @arg0\n"
            "  punct = joint @cs\n"
            "  literal \"x \\\"q\\\"\" @cs\n"
            "close ] @2(\n"
            "ident r#type @cs\n"
            "ident fn @0\n"
            "open ( @2\n"
            "  ident x @3\n"
            "  punct : alone @4\n"
            "  ident u8 @5\n"
            "close ) @2\n"
            "ident C_NAME @arg0\n");
  ASSERT_EQ(run.tokens.size(), 14u);
  // Text, joint flag, span and depth of the `:` inside the parentheses, which is item token 4.
  EXPECT_EQ(run.tokens[10], (OutToken{OutToken::Kind::Punct, ":", false, "4", 1}));
}

TEST_F(Render, NestedReceivedGroupsCloseInOrder) {
  Lexed deep = lex_or_throw("a ( [ ⟪ b ⟫ ] ) c");
  Built b;
  // Tree 1 covers tokens 1 to 4, whose three groups share the end index 5. Their closers are
  // therefore due at the same point and must come out innermost first, before the new outer group
  // closes.
  b.add(open(ZK_NONE, ZK_CALL_SITE)).add(tree(ZK_ITEM, 1)).add(close()).add(tree(ZK_ITEM, 5));
  ExpandRun run = read_result(b.result(), arg, deep);
  EXPECT_EQ(run.written, "⟪ ( [ ⟪ b ⟫ ] ) ⟫ c");
  const std::vector<OutToken>& toks = run.tokens;
  ASSERT_EQ(toks.size(), 10u);
  const uint32_t depths[] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 0};
  for (size_t i = 0; i < toks.size(); ++i) EXPECT_EQ(toks[i].depth, depths[i]) << i;
  // The `]` reports the span of its own group, token 2, not that of the group just closed.
  EXPECT_EQ(toks[6].span, "2");
}

TEST_F(Render, FlagsOutputTheHostWouldReject) {
  struct Bad {
    const char* what;
    // Held by value, so each case keeps the text its ops index.
    Built ops;
  };
  std::vector<Bad> cases;
  cases.push_back({"close without open", Built{}.add(close())});
  cases.push_back({"group left open", Built{}.add(open(ZK_PAREN, ZK_CALL_SITE))});
  cases.push_back({"tree at call site", Built{}.add(zk_out{ZK_OUT_TREE, 0, 0, 0, 0, 0, 0})});
  cases.push_back({"tree by open part",
                   Built{}.add(zk_out{ZK_OUT_TREE, 0, 0, 0, 0, ZK_REF(ZK_ITEM, 2, ZK_OPEN), 0})});
  cases.push_back({"tree out of range", Built{}.add(tree(ZK_ARG, 1))});
  cases.push_back({"punct letter", Built{}.add(punct('a', ZK_CALL_SITE))});
  cases.push_back({"open part of an ident", Built{}.add(punct('+', ZK_REF(ZK_ITEM, 0, ZK_OPEN)))});
  // Sets the low bits of the reference, giving a part the reader does not know.
  cases.push_back({"unknown span part", Built{}.add(punct('+', ZK_REF(ZK_ITEM, 0, ZK_SPAN) | 3u))});
  cases.push_back({"bad delimiter", Built{}.add(open(7, ZK_CALL_SITE)).add(close())});
  cases.push_back({"bad ident", Built{}.ident("1x", ZK_CALL_SITE)});
  cases.push_back({"reserved raw ident", Built{}.ident("self", ZK_CALL_SITE, true)});
  cases.push_back({"bad op", Built{}.add(zk_out{9, 0, 0, 0, 0, 0, 0})});
  Built past_text;
  // ident() returns past_text itself, so this patches it in place: the op claims two bytes of a
  // one-byte buffer.
  past_text.ident("x", ZK_CALL_SITE).ops[0].len = 2;
  cases.push_back({"text past the end", past_text});
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    ExpandRun run = read_result(c.ops.result(), arg, item);
    EXPECT_NE(run.problem, "");
    // One bad op discards the entire output: no tokens are kept, and the text is replaced by the
    // reason.
    EXPECT_TRUE(run.written.starts_with("<invalid: ")) << run.written;
    EXPECT_TRUE(run.tokens.empty());
  }
  zk_result failed{};
  failed.failed = 1;
  failed.message = "boom!";
  // The length decides, not the terminator: 4 of the 5 characters are read, giving `boom`. A
  // reported failure is a proper answer, so `problem` stays empty.
  failed.message_len = 4;
  ExpandRun run = read_result(failed, arg, item);
  EXPECT_TRUE(run.failed);
  EXPECT_EQ(run.panic, "boom");
  EXPECT_EQ(run.problem, "");
}

TEST_F(Render, Diagnostics) {
  // A report is followed by the item's trees as received: `fn`, `r#f`, the
  // parameters and the body.
  auto item_follows = [](Built& b) {
    // Top-level trees only; 3 to 5 come along with group 2.
    for (uint32_t i : {0u, 1u, 2u, 6u}) b.add(tree(ZK_ITEM, i));
  };
  Built two;
  two.compile_error("first \"one\"", ZK_REF(ZK_ARG, 0, ZK_SPAN), ZK_REF(ZK_ARG, 0, ZK_SPAN));
  // Start and end may differ: the report begins at the item's `(` and ends at the call site.
  two.compile_error("second", ZK_REF(ZK_ITEM, 2, ZK_OPEN), ZK_CALL_SITE);
  item_follows(two);
  EXPECT_EQ(diagnostics(read_result(two.result(), arg, item)),
            (std::vector<Diagnostic>{{"first \"one\"", "arg0", "arg0"}, {"second", "2(", "cs"}}));
  Built none;
  item_follows(none);
  EXPECT_EQ(diagnostics(read_result(none.result(), arg, item)), std::vector<Diagnostic>{});

  Built loose;  // `: :` would not read as a path separator
  loose.compile_error("m", ZK_CALL_SITE, ZK_CALL_SITE).ops[0].flags = 0;
  Built mixed;
  // Op 5 is the `compile_error` identifier, whose span now disagrees with the rest of the path.
  mixed.compile_error("m", ZK_CALL_SITE, ZK_CALL_SITE).ops[5].span = ZK_REF(ZK_ARG, 0, ZK_SPAN);
  Built partial;  // only some of the item after the report
  partial.compile_error("m", ZK_CALL_SITE, ZK_CALL_SITE).add(tree(ZK_ITEM, 0));
  Built without;  // the report alone
  without.compile_error("m", ZK_CALL_SITE, ZK_CALL_SITE);
  // These two get the item after the report so that the patched op is their one defect; the other
  // two are wrong precisely in what follows.
  for (Built* b : {&loose, &mixed}) item_follows(*b);
  for (const Built* b : {&loose, &mixed, &partial, &without}) {
    std::vector<Diagnostic> d = diagnostics(read_result(b->result(), arg, item));
    // Output that is neither clean nor a proper report yields one entry saying so, which keeps it
    // apart from the empty list of a run without errors.
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(d[0].message.starts_with("<not a failure report")) << d[0];
  }
}

TEST_F(Render, DescribeSpan) {
  EXPECT_EQ(describe_span(ZK_CALL_SITE, arg, item), "call site");
  EXPECT_EQ(describe_span(ZK_REF(ZK_ITEM, 1, ZK_SPAN), arg, item), "`r#f` at 1:4 in item");
  EXPECT_EQ(describe_span(ZK_REF(ZK_ITEM, 2, ZK_SPAN), arg, item), "`( x : u8 )` at 1:7 in item");
  EXPECT_EQ(describe_span(ZK_REF(ZK_ITEM, 6, ZK_CLOSE), arg, item), "`}` at 2:2 in item");
  EXPECT_EQ(describe_span(ZK_REF(ZK_ARG, 0, ZK_SPAN), arg, item), "`C_NAME` at 1:1 in arg");
  // `C_NAME` is no group and has no opening part; in the next check, index 4 is past the
  // argument's single token.
  EXPECT_EQ(describe_span(ZK_REF(ZK_ARG, 0, ZK_OPEN), arg, item), "invalid span arg0(");
  EXPECT_EQ(describe_span(ZK_REF(ZK_ARG, 4, ZK_SPAN), arg, item), "invalid span arg4");
}

// Whatever the core answers, its output must be something the host can
// replay; this holds for any input, valid or not.
TEST(ExpandAbi, OutputIsWellFormed) {
  const char* items[] = {"pub fn new() -> Ssl { todo!() }", "fn", "", "struct S;",
                         "#[inline] unsafe fn f<'a>(x: &'a [u8]) {}"};
  const char* args[] = {"SSL_new", "", "a, b", "\"x\""};
  for (const char* a : args) {
    for (const char* i : items) {
      SCOPED_TRACE(std::string(a) + " / " + i);
      Lexed arg = lex_or_throw(a), item = lex_or_throw(i);
      ExpandRun run = run_expand(arg, item);
      EXPECT_EQ(run.problem, "");
      // Either outcome is accepted for each pair, but a failure has to come with a message.
      if (run.failed) {
        EXPECT_FALSE(run.panic.empty());
      }
    }
  }
}

// The view sends a literal's text only where the grammar reads it, as the
// macro's host does (view.h, ZK_NO_TEXT).
TEST(Lexer, ViewSendsLiteralTextWhereTheGrammarReadsIt) {
  // Hides the file's other Case inside this test.
  struct Case {
    const char* source;
    const char* literals;  // each literal's text in the view, `-` for none
  };
  // A number keeps its text as a field name, after a dot (even within an invisible group) or in `S
  // { 0: x }`, and loses it as a plain value such as a call argument. The string in an attribute
  // is sent at the top level but not inside braces.
  const Case cases[] = {
      {"f(1, 2) + 3", "- - -"},
      {"t.0 + t.\u27EA1\u27EB + t.0. 1", "0 1 0. 1"},
      {"extern \"C\" fn f(); #[doc = \"x\"] { #[doc = \"y\"] }", "\"C\" \"x\" -"},
      {"S { 0: x, 1: y }", "0 1"},
      {"S { 0 } S { 0, } {(0)} [0]", "0 0 - -"},
  };
  for (const Case& c : cases) {
    std::optional<Lexed> l = lex(c.source);
    ASSERT_TRUE(l) << c.source;
    zk_stream v = l->view();
    std::string seen;
    for (uint32_t i = 0; i < v.count; ++i) {
      if (v.toks[i].kind != ZK_LITERAL) continue;
      if (!seen.empty()) seen += ' ';
      // The flag is tested first, since text and length are to be used only when it is clear.
      seen += (v.toks[i].flags & ZK_NO_TEXT) != 0
                  ? "-"
                  : std::string(v.text + v.toks[i].text, v.toks[i].len);
    }
    EXPECT_EQ(seen, c.literals) << c.source;
  }
}

}  // namespace
}  // namespace zk::test
