/*
 * Turns Rust-like source text into the flat token array that zk_stream carries, and turns such
 * tokens back into text. A Lexer makes one pass: it skips trivia, rewrites doc comments into
 * attribute tokens, and appends each token to the Lexed it fills, with a stack of open groups
 * supplying parents and end indexes. In strict mode the first error stops the run and is reported
 * with its byte offset; in lenient mode the lexer steps over one character and goes on. Token text
 * is referred to by offset into a shared buffer, so the token array is meaningful together with
 * that buffer. On top of this sit the rendering helpers, the literal and identifier checks, and
 * the view that withholds literal text as the host does.
 */
#include "lexer.hpp"

#include <stdexcept>

#include "base/text.hpp"
#include "expand/own_docs.hpp"

namespace zk::test {
namespace {

// Stands for "no candidate" in joint_cand_, which otherwise holds a token index.
constexpr uint32_t kNone = UINT32_MAX;
constexpr std::string_view kInvisibleOpen = "\u27EA";
constexpr std::string_view kInvisibleClose = "\u27EB";

// Decodes one UTF-8 code point at `at`; returns its length, 0 if the bytes
// there are not valid UTF-8 (or at is past the end).
size_t decode(std::string_view s, size_t at, uint32_t& cp) {
  if (at >= s.size()) return 0;
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[at + i]); };
  unsigned char c = b(0);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t len;
  // The smallest code point that needs this length. It exposes overlong forms: the bytes C0 80
  // decode to 0, which is below 0x80, so they are refused.
  uint32_t min;
  if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, since b() indexes the view without a bounds check.
  if (at + len > s.size()) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (b(i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// The check is on decoded code points and the set is narrow: a no-break space (U+00A0) is not in
// it, nor can it start an identifier, so it ends up as an unknown start of token.
bool is_whitespace(uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0x200E || cp == 0x200F ||
         cp == 0x2028 || cp == 0x2029;
}

// Rough stand-in for XID_Continue above ASCII: letters of most scripts pass,
// the common symbol, punctuation and emoji blocks do not.
bool unicode_continue(uint32_t cp) {
  // ASCII is refused here because ident_start and ident_continue decide it themselves before they
  // call this.
  if (cp < 0x80) return false;
  if (cp < 0xC0) return cp == 0xAA || cp == 0xB5 || cp == 0xBA;
  if (cp == 0xD7 || cp == 0xF7) return false;
  if (cp >= 0x2000 && cp <= 0x2BFF) return false;
  if (cp >= 0x3000 && cp <= 0x3003) return false;
  if (cp >= 0xE000 && cp <= 0xF8FF) return false;
  if (cp >= 0xFF00 && cp <= 0xFF0F) return false;
  if (cp >= 0xFFF0 && cp <= 0xFFFF) return false;
  if (cp >= 0x1F000 && cp <= 0x1FAFF) return false;
  return true;
}

bool ident_start(uint32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp == '_';
  // Combining marks (U+0300 to U+036F) may continue an identifier but not begin one.
  return unicode_continue(cp) && !(cp >= 0x300 && cp <= 0x36F);
}

bool ident_continue(uint32_t cp) {
  if (cp < 0x80) return ident_start(cp) || (cp >= '0' && cp <= '9');
  return unicode_continue(cp);
}

bool is_dec(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Keywords that cannot follow r# (as an identifier or a lifetime).
bool reserved_raw(std::string_view word) {
  return word == "_" || word == "crate" || word == "self" || word == "Self" || word == "super";
}

// Contents rules of the quoted literal forms.
enum class Mode { Char, Byte, Str, ByteStr, CStr };

bool byte_mode(Mode m) { return m == Mode::Byte || m == Mode::ByteStr; }

// Good for one run: the position, the group stack and the error state are not reset at its start.
// The source is held as a view, so the caller's text has to outlive the run.
class Lexer {
 public:
  Lexer(std::string_view src, bool lenient) : s_(src), lenient_(lenient) {}

  bool run(Lexed& out, LexError& error) {
    out_ = &out;
    out.source.assign(s_);
    // Offsets are stored as uint32_t, and the end of the source is itself used as an offset when
    // unclosed groups are closed, so the size has to fit as well.
    if (s_.size() >= UINT32_MAX) return fail_at(0, "source too large", error);
    // Plain comments are skipped without being decoded, so this pass is what catches bad bytes
    // inside them. Lenient mode leaves it out and meets bad bytes one at a time.
    if (!lenient_) {
      uint32_t cp;
      for (size_t i = 0, n; i < s_.size(); i += n) {
        if (!(n = decode(s_, i, cp))) return fail_at(i, "invalid UTF-8", error);
      }
    }
    while (true) {
      skip_trivia();
      // A failed comment leaves pos_ at its first character. Stepping over that character
      // guarantees progress, and what follows is then lexed afresh.
      if (!ok_) {
        if (!lenient_) return fail_at(err_pos_, err_, error);
        ok_ = true;
        skip_char(pos_);
        continue;
      }
      if (pos_ >= s_.size()) break;
      size_t start = pos_;
      // The token methods make their checks before they emit anything, so a failed token leaves
      // nothing in the output and rewinding to start is enough to recover.
      if (!token()) {
        if (!lenient_) return fail_at(err_pos_, err_, error);
        ok_ = true;
        pos_ = start;
        skip_char(start);
      }
    }
    if (!open_.empty()) {
      // The innermost open group is the one reported: for `([` the error is at offset 1, not 0.
      if (!lenient_) return fail_at(out.offset[open_.back()], "unclosed delimiter", error);
      while (!open_.empty()) close_group(static_cast<uint32_t>(s_.size()));
    }
    return true;
  }

 private:
  bool fail_at(size_t at, std::string message, LexError& error) {
    error.offset = static_cast<uint32_t>(at);
    error.message = std::move(message);
    return false;
  }

  // Records an error at `at`; always returns false so callers can
  // `return fail(...)`.
  bool fail(size_t at, const char* message) {
    // The first error wins; later calls change nothing until run sets ok_ again. Callers may
    // therefore pass a failure upwards without losing its position.
    if (ok_) {
      ok_ = false;
      err_pos_ = at;
      err_ = message;
    }
    return false;
  }

  void skip_char(size_t at) {
    uint32_t cp;
    size_t n = decode(s_, at, cp);
    // Bytes that do not decode count as one, so pos_ moves forward whatever it points at.
    pos_ = at + (n ? n : 1);
    joint_cand_ = kNone;
  }

  // Reading past the end gives a NUL, which lets the scanners look ahead without bounds checks. A
  // NUL in the source looks the same, so loops that must tell the two apart ask has().
  char at(size_t i) const { return i < s_.size() ? s_[i] : '\0'; }
  bool has(size_t i) const { return i < s_.size(); }

  bool starts(size_t i, std::string_view what) const {
    // The index is clamped because substr throws when it starts beyond the end.
    return s_.substr(i < s_.size() ? i : s_.size()).starts_with(what);
  }

  // Identifier (or keyword) starting at p; returns its end, p if none.
  size_t scan_ident(size_t p) const {
    uint32_t cp;
    size_t n = decode(s_, p, cp);
    if (!n || !ident_start(cp)) return p;
    p += n;
    while ((n = decode(s_, p, cp)) && ident_continue(cp)) p += n;
    return p;
  }

  // --- emission ---

  uint32_t add_text(std::string_view t) {
    // An offset is handed out rather than a pointer, since later appends may move the buffer.
    auto off = static_cast<uint32_t>(out_->text.size());
    out_->text.append(t);
    return off;
  }

  // Appends to three parallel vectors, which must stay equally long because one index serves them
  // all. The end set here suits a single token; close_group replaces it for a group. Clearing the
  // joint candidate means that a token of another kind between two puncts separates them.
  uint32_t emit(zk_tok t, size_t off) {
    auto index = static_cast<uint32_t>(out_->toks.size());
    t.parent = open_.empty() ? ZK_NO_PARENT : open_.back();
    t.end = index + 1;
    out_->toks.push_back(t);
    out_->offset.push_back(static_cast<uint32_t>(off));
    out_->close_offset.push_back(static_cast<uint32_t>(off));
    joint_cand_ = kNone;
    return index;
  }

  void emit_ident(std::string_view word, bool raw, size_t off) {
    zk_tok t{};
    t.kind = ZK_IDENT;
    t.flags = raw ? ZK_RAW : 0;
    t.text = add_text(word);
    t.len = static_cast<uint32_t>(word.size());
    emit(t, off);
  }

  void emit_literal(std::string_view lit, size_t off) {
    zk_tok t{};
    t.kind = ZK_LITERAL;
    t.text = add_text(lit);
    t.len = static_cast<uint32_t>(lit.size());
    emit(t, off);
  }

  // A source punct becomes joint to its predecessor when it directly follows
  // it; lifetime quotes and doc comment tokens never join (they are not
  // operator tokens in the host).
  void emit_punct(char c, size_t off, bool joinable, uint8_t flags = 0) {
    // In `+=` at offset 4, the `+` sets joint_end_ to 5 and the `=` starts at 5, so the `+`
    // becomes joint. In `+ =` the second punct starts at 6 and the flag stays off.
    if (joinable && joint_cand_ != kNone && joint_end_ == off)
      out_->toks[joint_cand_].flags |= ZK_JOINT;
    zk_tok t{};
    t.kind = ZK_PUNCT;
    t.ch = static_cast<uint8_t>(c);
    t.flags = flags;
    uint32_t index = emit(t, off);
    // Has to follow emit, which clears the candidate.
    if (joinable) {
      joint_cand_ = index;
      joint_end_ = off + 1;
    }
  }

  void open_group(uint8_t delim, size_t off) {
    zk_tok t{};
    t.kind = ZK_GROUP;
    t.delim = delim;
    // The group is pushed after it is emitted, so its own parent is the enclosing group and not
    // itself.
    open_.push_back(emit(t, off));
  }

  // Needs an open group. The end index is exclusive and closing delimiters are not tokens: for
  // `(a)` the group is token 0, `a` is token 1, and end becomes 2. Contents are thus the tokens
  // from the group's index plus one up to end.
  void close_group(uint32_t off) {
    uint32_t g = open_.back();
    open_.pop_back();
    out_->toks[g].end = static_cast<uint32_t>(out_->toks.size());
    out_->close_offset[g] = off;
    joint_cand_ = kNone;
  }

  // --- trivia and doc comments ---

  void skip_trivia() {
    // The ok_ test is what ends the loop after a bad comment, because such a comment does not
    // advance pos_.
    while (ok_ && has(pos_)) {
      uint32_t cp;
      size_t n = decode(s_, pos_, cp);
      if (n && is_whitespace(cp)) {
        pos_ += n;
      } else if (starts(pos_, "//")) {
        line_comment();
      } else if (starts(pos_, "/*")) {
        block_comment();
      } else {
        break;
      }
    }
  }

  void line_comment() {
    size_t start = pos_;
    size_t eol = s_.find('\n', start);
    if (eol == std::string_view::npos) eol = s_.size();
    bool inner = at(start + 2) == '!';
    // `///` opens a doc comment, while a fourth slash makes it a plain one.
    bool outer = at(start + 2) == '/' && at(start + 3) != '/';
    if (inner || outer) {
      std::string_view body = s_.substr(start + 3, eol - start - 3);
      // On failure pos_ stays at the comment's start, where run picks up in lenient mode.
      if (!doc(start, body, inner)) return;
    }
    pos_ = eol;
  }

  void block_comment() {
    size_t start = pos_;
    size_t p = start + 2;
    int depth = 1;
    while (depth > 0) {
      if (!has(p)) {
        fail(start, "unterminated block comment");
        return;
      }
      if (starts(p, "/*")) {
        ++depth, p += 2;
      } else if (starts(p, "*/")) {
        --depth, p += 2;
      } else {
        ++p;
      }
    }
    bool inner = at(start + 2) == '!';
    // `/**/` and `/***…` are plain comments.
    bool outer = at(start + 2) == '*' && p - start > 4 && at(start + 3) != '*';
    if (inner || outer) {
      if (!doc(start, s_.substr(start + 3, p - start - 5), inner)) return;
    }
    pos_ = p;
  }

  // Emits the tokens of `#[doc = "body"]`, or of `#![doc = "body"]` for an inner comment, all
  // placed at the comment's own offset. The whole body is checked first, so a refused comment adds
  // no tokens.
  bool doc(size_t off, std::string_view body, bool inner) {
    uint32_t cp;
    for (size_t i = 0; i < body.size();) {
      size_t n = decode(body, i, cp);
      if (!n) return fail(off, "invalid UTF-8 in doc comment");
      if (cp == '\r') return fail(off, "bare CR in doc comment");
      i += n;
    }
    joint_cand_ = kNone;
    // The puncts here are emitted as not joinable, so the `#` of `#!` is given its joint flag by
    // hand.
    emit_punct('#', off, false, inner ? ZK_JOINT : 0);
    if (inner) emit_punct('!', off, false);
    open_group(ZK_BRACKET, off);
    emit_ident("doc", false, off);
    emit_punct('=', off, false);
    emit_literal(string_literal(body), off);
    close_group(static_cast<uint32_t>(off));
    return true;
  }

  // --- tokens ---

  bool token() {
    size_t start = pos_;
    char c = s_[start];
    switch (c) {
      case '(':
      case '[':
      case '{':
        open_group(c == '(' ? ZK_PAREN : c == '[' ? ZK_BRACKET : ZK_BRACE, start);
        ++pos_;
        return true;
      case ')':
      case ']':
      case '}':
        return close(c == ')' ? ZK_PAREN : c == ']' ? ZK_BRACKET : ZK_BRACE, 1);
      // Must be tested before is_punct_char, which also accepts the quote and would split a char
      // literal or lifetime into loose tokens.
      case '\'':
        return quote();
      case '"':
        return quoted(start, 1, Mode::Str);
      default:
        break;
    }
    if (starts(start, kInvisibleOpen)) {
      open_group(ZK_NONE, start);
      pos_ += kInvisibleOpen.size();
      return true;
    }
    if (starts(start, kInvisibleClose)) return close(ZK_NONE, kInvisibleClose.size());
    if (is_dec(c)) return number();
    if (is_punct_char(c)) {
      emit_punct(c, start, true);
      ++pos_;
      return true;
    }
    size_t word_end = scan_ident(start);
    if (word_end > start) return word(start, word_end);
    uint32_t cp;
    // Separates bytes that do not decode from a valid character that no token begins with.
    if (!decode(s_, start, cp)) return fail(start, "invalid UTF-8");
    return fail(start, "unknown start of token");
  }

  bool close(uint8_t delim, size_t len) {
    size_t start = pos_;
    pos_ += len;
    if (!open_.empty() && out_->toks[open_.back()].delim == delim) {
      close_group(static_cast<uint32_t>(start));
      return true;
    }
    if (!lenient_) {
      pos_ = start;
      return fail(start,
                  open_.empty() ? "unexpected closing delimiter" : "mismatched closing delimiter");
    }
    // Lenient: close up to a matching group if there is one, else drop it.
    size_t match = open_.size();
    while (match > 0 && out_->toks[open_[match - 1]].delim != delim) --match;
    // With `([)` the search passes the bracket and finds the parenthesis, so both groups close at
    // offset 2. With `(]` nothing matches, the `]` is dropped and the group stays open.
    if (match > 0) {
      while (open_.size() >= match) close_group(static_cast<uint32_t>(start));
    }
    joint_cand_ = kNone;
    return true;
  }

  // An identifier, keyword, raw identifier, or a prefixed literal.
  bool word(size_t start, size_t end) {
    std::string_view w = s_.substr(start, end - start);
    char next = at(end);
    if (w == "r" && next == '#') {
      size_t raw_end = scan_ident(end + 1);
      // False for `r#"` and `r##"`, where no identifier follows the first hash; those go on to the
      // raw string case below.
      if (raw_end > end + 1) {
        std::string_view name = s_.substr(end + 1, raw_end - end - 1);
        if (reserved_raw(name)) return fail(start, "this keyword cannot be a raw identifier");
        emit_ident(name, true, start);
        pos_ = raw_end;
        return true;
      }
    }
    if ((w == "r" || w == "br" || w == "cr") && (next == '#' || next == '"')) {
      Mode m = w == "r" ? Mode::Str : w == "br" ? Mode::ByteStr : Mode::CStr;
      return raw_string(start, w.size(), m);
    }
    if (w == "b" && next == '\'') return quoted(start, 2, Mode::Byte);
    if ((w == "b" || w == "c") && next == '"')
      return quoted(start, 2, w == "b" ? Mode::ByteStr : Mode::CStr);
    // Has to come after the known prefixes. Whatever word is still directly followed by `#` or a
    // quote is refused, as in `foo"x"`, while `foo "x"` gives two tokens.
    if (next == '#' || next == '"' || next == '\'') return fail(start, "reserved prefix");
    emit_ident(w, false, start);
    pos_ = end;
    return true;
  }

  // `'`: a char literal or a lifetime / label.
  bool quote() {
    size_t start = pos_;
    size_t p = start + 1;
    if (at(p) == '\\') return quoted(start, 1, Mode::Char);
    uint32_t cp;
    size_t n = decode(s_, p, cp);
    if (!n) return fail(start, has(p) ? "invalid UTF-8" : "unterminated character literal");
    // The quote after exactly one code point decides it: `'a'` is a char literal and `'a` a
    // lifetime. The second test keeps `'''` from passing as a char literal that holds a bare
    // quote.
    if (at(p + n) == '\'' && cp != '\'') return quoted(start, 1, Mode::Char);
    if (!ident_start(cp)) return fail(start, "unterminated character literal");
    bool raw = cp == 'r' && at(p + 1) == '#';
    size_t name_start = raw ? p + 2 : p;
    size_t end = scan_ident(name_start);
    if (raw && end == name_start) return fail(start, "reserved lifetime prefix");
    // Catches `'ab'`, which would otherwise be read as a lifetime with a stray quote behind it.
    if (at(end) == '\'') return fail(start, "character literal may only contain one codepoint");
    if (at(end) == '#') return fail(start, "reserved lifetime prefix");
    std::string_view name = s_.substr(name_start, end - name_start);
    if (raw && reserved_raw(name)) return fail(start, "this keyword cannot be a raw lifetime");
    // A lifetime becomes two tokens, a quote already flagged as joint and an identifier one byte
    // further on.
    emit_punct('\'', start, false, ZK_JOINT);
    emit_ident(name, raw, p);
    pos_ = end;
    return true;
  }

  // An escape at p (s_[p] == '\\'); advances p past it.
  bool escape(size_t& p, Mode m) {
    // Only checks the escape and moves over it; nothing is decoded, because literals are stored as
    // they are spelled. Errors are placed at the backslash, not at the start of the literal. At
    // the end of the text the character read is a NUL, which falls to the default case.
    size_t start = p;
    char e = at(p + 1);
    switch (e) {
      case 'n':
      case 'r':
      case 't':
      case '\\':
      case '\'':
      case '"':
        p += 2;
        return true;
      case '0':
        if (m == Mode::CStr) return fail(start, "null character in C string");
        p += 2;
        return true;
      case '\n':
        if (m == Mode::Char || m == Mode::Byte) return fail(start, "unknown character escape");
        p += 2;
        return true;
      case 'x': {
        // The second digit is looked at only if the first is valid. For `\x41` the value is 4 * 16
        // + 1 = 65.
        int hi = hex_value(at(p + 2)), lo = hi < 0 ? -1 : hex_value(at(p + 3));
        if (lo < 0) return fail(start, "invalid \\x escape");
        int v = hi * 16 + lo;
        // Char and str literals stop at 0x7F here; byte, byte string and C string literals may go
        // up to 0xFF.
        if ((m == Mode::Char || m == Mode::Str) && v > 0x7F)
          return fail(start, "out of range hex escape");
        if (m == Mode::CStr && v == 0) return fail(start, "null character in C string");
        p += 4;
        return true;
      }
      case 'u': {
        if (byte_mode(m)) return fail(start, "unicode escape in a byte literal");
        size_t q = p + 2;
        if (at(q) != '{') return fail(start, "invalid unicode escape");
        ++q;
        uint32_t v = 0;
        int digits = 0;
        if (hex_value(at(q)) < 0) return fail(start, "invalid unicode escape");
        for (; at(q) != '}'; ++q) {
          if (at(q) == '_') continue;
          int d = hex_value(at(q));
          // Six digits at most keep v below 2^24, so it cannot overflow before the range check. An
          // unclosed brace also ends here, since the NUL read past the end is no hex digit.
          if (d < 0 || ++digits > 6) return fail(start, "invalid unicode escape");
          v = v * 16 + static_cast<uint32_t>(d);
        }
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
          return fail(start, "invalid unicode character escape");
        if (m == Mode::CStr && v == 0) return fail(start, "null character in C string");
        p = q + 1;
        return true;
      }
      default:
        return fail(start, "unknown character escape");
    }
  }

  // A character of literal contents at p that is not a quote or escape.
  bool plain_char(size_t& p, Mode m, size_t start) {
    uint32_t cp;
    size_t n = decode(s_, p, cp);
    if (!n) return fail(start, "invalid UTF-8 in literal");
    if (cp == '\r') return fail(start, "bare CR in literal");
    if (byte_mode(m) && cp >= 0x80) return fail(start, "non-ASCII character in byte literal");
    if (m == Mode::CStr && cp == 0) return fail(start, "null character in C string");
    if ((m == Mode::Char || m == Mode::Byte) && (cp == '\n' || cp == '\t'))
      return fail(start, "character literal needs an escape here");
    p += n;
    return true;
  }

  // A literal suffix at p; returns its end.
  bool suffix(size_t& p, size_t start) {
    // Without a suffix scan_ident returns p itself, so p stays put and the call succeeds.
    size_t end = scan_ident(p);
    if (end == p + 1 && s_[p] == '_') return fail(start, "underscore literal suffix");
    p = end;
    return true;
  }

  // '…', b'…', "…", b"…", c"…": the opening quote is at start + prefix - 1.
  bool quoted(size_t start, size_t prefix, Mode m) {
    bool single = m == Mode::Char || m == Mode::Byte;
    char q = single ? '\'' : '"';
    size_t p = start + prefix;
    size_t chars = 0;
    while (true) {
      if (!has(p)) return fail(start, "unterminated literal");
      char c = s_[p];
      if (c == q) break;
      // An item is one code point or one escape, so `'\n'` counts as one. Reaching a second item
      // before the closing quote is the error.
      if (single && chars == 1)
        return fail(start, "character literal may only contain one codepoint");
      if (c == '\\') {
        if (!escape(p, m)) return false;
      } else if (!plain_char(p, m, start)) {
        return false;
      }
      ++chars;
    }
    if (single && chars == 0) return fail(start, "empty character literal");
    ++p;
    if (!suffix(p, start)) return false;
    // The stored text runs from the prefix through the suffix, quotes included.
    emit_literal(s_.substr(start, p - start), start);
    pos_ = p;
    return true;
  }

  // r#"…"#, br"…", cr##"…"##: the hashes start at start + prefix.
  bool raw_string(size_t start, size_t prefix, Mode m) {
    size_t p = start + prefix;
    size_t hashes = 0;
    while (at(p) == '#') ++hashes, ++p;
    if (hashes > 255) return fail(start, "too many `#` in raw string");
    if (at(p) != '"') return fail(start, "expected `\"` in raw string");
    ++p;
    while (true) {
      if (!has(p)) return fail(start, "unterminated raw string");
      if (s_[p] == '"') {
        // A quote followed by too few hashes is content: in `r##"a"#"##` the first inner quote has
        // one hash behind it and the string goes on. Surplus hashes after a full closer are left
        // for the next token.
        size_t h = 0;
        while (h < hashes && at(p + 1 + h) == '#') ++h;
        if (h == hashes) {
          p += 1 + hashes;
          break;
        }
        ++p;
        continue;
      }
      uint32_t cp;
      size_t n = decode(s_, p, cp);
      if (!n) return fail(start, "invalid UTF-8 in literal");
      if (cp == '\r') return fail(start, "bare CR in raw string");
      if (m == Mode::ByteStr && cp >= 0x80)
        return fail(start, "non-ASCII character in byte string");
      if (m == Mode::CStr && cp == 0) return fail(start, "null character in C string");
      p += n;
    }
    if (!suffix(p, start)) return false;
    emit_literal(s_.substr(start, p - start), start);
    pos_ = p;
    return true;
  }

  // `.` at p starts a fraction (or ends a float like `1.`) unless what
  // follows makes it a field access or range.
  bool dot_continues(size_t p) const {
    if (at(p) != '.') return false;
    // `1..2` and `1.max` keep the integer `1` and leave the dot to be lexed as a punct, while
    // `1.5` and a `1.` before a space take it in.
    char n = at(p + 1);
    if (n == '.' || n == '_') return false;
    uint32_t cp;
    size_t len = decode(s_, p + 1, cp);
    return !(len && ident_start(cp));
  }

  bool number() {
    size_t start = pos_;
    size_t p = start;
    char r = at(p + 1);
    if (s_[p] == '0' && (r == 'b' || r == 'o' || r == 'x')) {
      int base = r == 'b' ? 2 : r == 'o' ? 8 : 16;
      p += 2;
      auto digit = [&](char c) {
        int v = hex_value(c);
        return v >= 0 && v < base;
      };
      while (at(p) == '_') ++p;
      if (!digit(at(p))) return fail(start, "no valid digits found for number");
      while (digit(at(p)) || at(p) == '_') ++p;
      if (base < 16 && is_dec(at(p))) return fail(start, "invalid digit for the base");
      // Without this check the `e` would be taken as the start of a suffix. In hexadecimal it is a
      // digit and has already been consumed.
      if (base < 16 && (at(p) == 'e' || at(p) == 'E'))
        return fail(start, "exponent on a binary or octal literal");
      if (dot_continues(p)) return fail(start, "fractional part on a non-decimal literal");
    } else {
      while (is_dec(at(p)) || at(p) == '_') ++p;
      if (dot_continues(p)) {
        ++p;
        // A float such as `1.` ends at its dot, with neither exponent nor suffix.
        if (!is_dec(at(p))) {
          emit_literal(s_.substr(start, p - start), start);  // `1.`
          pos_ = p;
          return true;
        }
        while (is_dec(at(p)) || at(p) == '_') ++p;
      }
      // An `e` directly after the digits commits to an exponent, so `1e` is an error and not a
      // literal with the suffix `e`.
      if (at(p) == 'e' || at(p) == 'E') {
        size_t q = p + 1;
        if (at(q) == '+' || at(q) == '-') ++q;
        while (at(q) == '_') ++q;
        if (!is_dec(at(q))) return fail(start, "expected at least one digit in exponent");
        while (is_dec(at(q)) || at(q) == '_') ++q;
        p = q;
      }
    }
    if (!suffix(p, start)) return false;
    emit_literal(s_.substr(start, p - start), start);
    pos_ = p;
    return true;
  }

  std::string_view s_;
  bool lenient_;
  size_t pos_ = 0;
  Lexed* out_ = nullptr;
  // Indexes of the groups not yet closed, innermost last.
  std::vector<uint32_t> open_;
  uint32_t joint_cand_ = kNone;
  // The offset just behind the candidate punct; the next punct must start there to make it joint.
  size_t joint_end_ = 0;
  bool ok_ = true;
  size_t err_pos_ = 0;
  std::string err_;
};

// For a group this writes the opening delimiter alone; render adds the contents and the closer.
void append_token(const Lexed& l, uint32_t i, std::string& out) {
  const zk_tok& t = l.toks[i];
  switch (t.kind) {
    case ZK_IDENT:
      if (t.flags & ZK_RAW) out += "r#";
      out += l.text_of(i);
      break;
    case ZK_PUNCT:
      out += static_cast<char>(t.ch);
      break;
    case ZK_LITERAL:
      out += l.text_of(i);
      break;
    default:
      out += open_delim(t.delim);
      break;
  }
}

}  // namespace

bool is_punct_char(char c) {
  constexpr std::string_view kPunct = "=<>!~+-*/%^&|@.,;:#$?'";
  return c != '\0' && kPunct.find(c) != std::string_view::npos;
}

std::string_view open_delim(uint8_t delim) {
  switch (delim) {
    case ZK_PAREN:
      return "(";
    case ZK_BRACE:
      return "{";
    case ZK_BRACKET:
      return "[";
    case ZK_NONE:
      return kInvisibleOpen;
    default:
      return "?";
  }
}

std::string_view close_delim(uint8_t delim) {
  switch (delim) {
    case ZK_PAREN:
      return ")";
    case ZK_BRACE:
      return "}";
    case ZK_BRACKET:
      return "]";
    case ZK_NONE:
      return kInvisibleClose;
    default:
      return "?";
  }
}

// Builds a quoted literal whose escapes stand for the given value. With line_breaks, newlines stay
// as real line breaks; otherwise they become `\n`.
std::string string_literal(std::string_view value, bool line_breaks) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < value.size();) {
    uint32_t cp;
    size_t n = decode(value, i, cp);
    if (!n) {
      out += "\\u{fffd}";  // not reachable from valid UTF-8 input
      ++i;
      continue;
    }
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += line_breaks ? "\n" : "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case 0:
        out += "\\0";
        break;
      default:
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
          out += "\\u{";
          if (cp >= 0x10) out += kHex[cp >> 4];
          out += kHex[cp & 0xF];
          out += '}';
        } else {
          out.append(value.substr(i, n));
        }
    }
    i += n;
  }
  out += '"';
  return out;
}

std::optional<std::string> string_value(std::string_view literal) {
  Lexed probe;
  LexError err;
  // Relex so that only a single well-formed literal is accepted.
  if (!Lexer(literal, false).run(probe, err) || probe.size() != 1 ||
      probe.toks[0].kind != ZK_LITERAL)
    return std::nullopt;
  Text value;
  // The qualified name is needed, as the function being defined hides the one in zk. The relex
  // above lets numbers and chars through as well, so this call has the last word on which literals
  // have a string value.
  if (!zk::string_value(literal, &value)) return std::nullopt;
  return std::string(Str(value).begin(), Str(value).end());
}

bool is_utf8(std::string_view text) {
  uint32_t cp;
  for (size_t i = 0, n; i < text.size(); i += n) {
    if (!(n = decode(text, i, cp))) return false;
  }
  return true;
}

// Empty text is refused, because decoding it yields no character. Keywords count as identifiers,
// apart from the few that cannot be raw when raw is set.
bool is_ident(std::string_view text, bool raw) {
  uint32_t cp;
  size_t n = decode(text, 0, cp);
  if (!n || !ident_start(cp)) return false;
  for (size_t i = n; i < text.size(); i += n) {
    n = decode(text, i, cp);
    if (!n || !ident_continue(cp)) return false;
  }
  return !(raw && reserved_raw(text));
}

// Literals lose their text where the compiler's host sends none, through
// the host's own walk (view.h, zk_text_walk), so that every test reads the
// tokens as the macro does.
zk_stream Lexed::view() const {
  // Works on a copy, so toks keeps its literal text. The returned stream points into sent and
  // text: it is valid as long as this Lexed lives unchanged, and another call to view rewrites
  // what it points at.
  sent = toks;
  zk_text_walk walk{ZK_NO_PARENT};
  // The walk answers with the index of a token that gets its text back, or ZK_NO_PARENT for none.
  auto restore = [&](uint32_t i) {
    if (i != ZK_NO_PARENT) sent[i] = toks[i];
  };
  std::vector<uint32_t> open;  // groups whose tokens are being walked
  // Runs one step past the last token so that groups reaching to the end are closed too.
  for (uint32_t i = 0; i <= size(); ++i) {
    // Groups that end at or before i are finished first, innermost first, so the walk sees each
    // group's end before the token that follows it.
    while (!open.empty() && (i == size() || i >= sent[open.back()].end)) {
      restore(zk_text_at_group_end(&walk, sent.data()));
      open.pop_back();
    }
    if (i == size()) break;
    // The text is withheld before the walk sees the token, so that it stays withheld unless the
    // walk asks for it back.
    if (sent[i].kind == ZK_LITERAL) {
      sent[i].flags |= ZK_NO_TEXT;
      sent[i].len = 0;
    }
    restore(zk_text_at_token(&walk, sent.data(), text.data(), i));
    if (sent[i].kind == ZK_GROUP) open.push_back(i);
  }
  return zk_stream{sent.data(), size(), text.data()};
}

std::string Lexed::sent_literals() const {
  zk_stream v = view();
  std::string out;
  for (uint32_t i = 0; i < v.count; ++i) {
    const zk_tok& t = v.toks[i];
    if (t.kind != ZK_LITERAL) continue;
    if (!out.empty()) out += ' ';
    // A literal whose text was withheld shows as `-`, which keeps its place in the list.
    out += (t.flags & ZK_NO_TEXT) != 0 ? "-" : std::string_view(v.text + t.text, t.len);
  }
  return out;
}

std::string_view Lexed::text_of(uint32_t index) const {
  // An index out of range throws. Puncts and groups carry no text and give an empty view.
  const zk_tok& t = toks.at(index);
  return std::string_view(text).substr(t.text, t.len);
}

std::string Lexed::token_text(uint32_t index) const {
  if (toks.at(index).kind == ZK_GROUP) return render(index, toks[index].end);
  std::string out;
  append_token(*this, index, out);
  return out;
}

std::string Lexed::render() const { return render(0, size()); }

std::string Lexed::render(uint32_t first, uint32_t last) const {
  std::string out;
  std::vector<uint32_t> groups;
  auto sep = [&] {
    if (!out.empty()) out += ' ';
  };
  for (uint32_t i = first; i < last && i < size(); ++i) {
    // Closers are not tokens, so they are written once the index reaches a group's end. For `(a)
    // b` the group ends at 2, and before token 2 the `)` is added, giving `( a ) b`.
    while (!groups.empty() && toks[groups.back()].end <= i) {
      sep();
      out += close_delim(toks[groups.back()].delim);
      groups.pop_back();
    }
    sep();
    append_token(*this, i, out);
    if (toks[i].kind == ZK_GROUP) groups.push_back(i);
  }
  // Also closes groups that last cuts short, so the output stays balanced.
  while (!groups.empty()) {
    sep();
    out += close_delim(toks[groups.back()].delim);
    groups.pop_back();
  }
  return out;
}

// Lines and columns start at 1, and columns count code points: UTF-8 continuation bytes are passed
// over, so a two-byte letter takes one column. An offset past the end gives the position of the
// end.
LineCol Lexed::position(uint32_t byte_offset) const {
  LineCol lc{1, 1};
  for (size_t i = 0; i < byte_offset && i < source.size(); ++i) {
    if (source[i] == '\n') {
      ++lc.line, lc.col = 1;
    } else if ((static_cast<unsigned char>(source[i]) & 0xC0) != 0x80) {
      ++lc.col;
    }
  }
  return lc;
}

std::optional<Lexed> lex(std::string_view source, LexError* error) {
  Lexed out;
  LexError err;
  if (!Lexer(source, false).run(out, err)) {
    // The error is optional for the caller and is left untouched on success.
    if (error) *error = std::move(err);
    return std::nullopt;
  }
  return out;
}

// The result of run is ignored: whatever tokens were collected are returned, with unclosed groups
// ended at the end of the source.
Lexed lex_lenient(std::string_view source) {
  Lexed out;
  LexError err;
  Lexer(source, true).run(out, err);
  return out;
}

Lexed lex_or_throw(std::string_view source) {
  LexError err;
  std::optional<Lexed> l = lex(source, &err);
  if (!l) {
    // The failed lex hands back no Lexed, so one is made with just the source, which is all that
    // position reads.
    Lexed probe;
    probe.source.assign(source);
    LineCol lc = probe.position(err.offset);
    throw std::invalid_argument(std::to_string(lc.line) + ":" + std::to_string(lc.col) + ": " +
                                err.message + " in: " + std::string(source));
  }
  // Moves explicitly, because returning a part of a local optional would otherwise copy it.
  return std::move(*l);
}

}  // namespace zk::test
