// A small Rust lexer for tests: turns source text into the token view the
// host layer would hand to the core (see core/host/view.h).
//
// Beyond Rust source it understands `⟪ … ⟫` (U+27EA / U+27EB) as an
// invisible group, so tests can build the None-delimited groups that macro
// expansion produces. Doc comments become `#[doc = "…"]` / `#![doc = "…"]`
// with an ordinary escaped string literal. Lexing follows the 2021 edition
// (reserved prefixes are errors; `##` and `#"…"` are still separate tokens).
// Identifier characters outside ASCII are approximated, not taken from the
// Unicode tables, and CRLF is not normalised (a CR in a literal or doc
// comment is an error).
#ifndef ZARNICK_TESTS_LEXER_HPP
#define ZARNICK_TESTS_LEXER_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/view.h"

namespace zk::test {

struct LineCol {
  uint32_t line;  // 1-based
  uint32_t col;   // 1-based, in code points
};

struct Lexed {
  std::vector<zk_tok> toks;  // pre-order, `parent` / `end` as in view.h
  std::string text;          // what zk_tok.text / len index
  // Byte offset in `source` of each token (a group: of its opening
  // delimiter). Tokens made from a doc comment share the comment's offset.
  std::vector<uint32_t> offset;
  // A group: byte offset of its closing delimiter; other tokens: `offset`.
  std::vector<uint32_t> close_offset;
  std::string source;
  mutable std::vector<zk_tok> sent;  // what view() hands over

  // Points into this object: take it again after moving the Lexed. The
  // view's literals hold their text only where the macro's host sends it.
  zk_stream view() const;
  // Every token with its text, for checks that compare what was written
  // with what was read.
  zk_stream full_view() const { return zk_stream{toks.data(), size(), text.data()}; }
  uint32_t size() const { return static_cast<uint32_t>(toks.size()); }
  // Each literal of view() in order, its text or `-` where it has none, one
  // space apart.
  std::string sent_literals() const;

  // The text buffer slice of an ident (without r#) or literal.
  std::string_view text_of(uint32_t index) const;
  // How the token reads: ident with r# if raw, punct char, literal text; a
  // group is rendered like render().
  std::string token_text(uint32_t index) const;
  // Tokens separated by single spaces, groups as `( … )`, `⟪ … ⟫`.
  std::string render() const;
  std::string render(uint32_t first, uint32_t last) const;
  LineCol position(uint32_t byte_offset) const;
};

struct LexError {
  uint32_t offset = 0;
  std::string message;
};

// Strict: any input rustc would reject is an error.
std::optional<Lexed> lex(std::string_view source, LexError* error = nullptr);
// For fuzzing: skips what it cannot lex, drops stray closing delimiters and
// closes groups left open. Always yields a well-formed view.
Lexed lex_lenient(std::string_view source);
// For fixtures: throws std::invalid_argument ("line:col: message").
Lexed lex_or_throw(std::string_view source);

// `value` as a Rust string literal, escaped the way the host's
// Literal::string does for the characters tests use (with `line_breaks`,
// line breaks as they are).
std::string string_literal(std::string_view value, bool line_breaks = false);
// The value of a string literal token ("…" or r#"…"#, no suffix), nullopt
// for anything else.
std::optional<std::string> string_value(std::string_view literal);
// Whether `text` is accepted as an identifier (raw: written after r#).
bool is_ident(std::string_view text, bool raw);
bool is_utf8(std::string_view text);
bool is_punct_char(char c);
std::string_view open_delim(uint8_t delim);
std::string_view close_delim(uint8_t delim);

}  // namespace zk::test

#endif
