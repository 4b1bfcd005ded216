// The reader's state: a position in one flattened token stream, the writer
// that the grammar rules append to, the first fault and the first leftover.
//
// Grammar rules are functions `bool rule(Parser&, ...)` that consume input at
// the position and append output; false means the rule failed and the fault
// is recorded (the first one wins, as every caller gives up on false).
// Speculative reads take a Mark and reset to it when they fail.
//
// Names. `parse_x` reads an x and writes it as it goes; on false it has
// recorded a fault and leaves what it wrote. `read_x` writes nothing when it
// returns false: a speculative read (read_whole_*) then has consumed nothing
// and recorded no fault. `at_x`, `is_x` and `can_begin_x` look without
// moving; `eat_x` takes an x if one is there, `expect_x` takes it or fails;
// `copy_x` writes received tokens unchanged; `skip_x` finds where an x ends.
//
// Terms.
//   raw, effective  a raw index may rest on an invisible group's opener; the
//                   effective one looks through it (skip_invisible).
//   whole           an invisible group, a fragment a macro substituted, read
//                   as exactly one expression, type or pattern
//                   (read_whole_invisible).
//   grouping mend   the parentheses (braces for a constant, a `;` or braces
//                   for a statement) with the group's span that keep a whole
//                   group one unit where that matters: the compiler reads
//                   through the invisible groups of a macro's output
//                   (grouping.hpp).
//   bare            a whole group written without the mend, where nothing
//                   around it could take its tokens apart.
//   leftover        tokens left in a group after its contents were read; the
//                   first one is reported once the whole reading succeeded.
#pragma once

#include <cstdint>

#include "base/fn_ref.hpp"
#include "base/str.hpp"
#include "base/vec.hpp"
#include "emit/writer.hpp"
#include "host/view.h"
#include "parse/error.hpp"
#include "parse/keywords.hpp"
#include "parse/operators.hpp"
#include "platform/inline.hpp"

namespace zk {

// Where a fault at a position finds the end of input. At the end, the text
// gets the prefix "unexpected end of input, " and the span of the scope's
// end (its closing delimiter, or the call site at the top level); anywhere
// else it stays as it is, at the token (a group: at its opening delimiter).
enum class AtEnd : uint8_t {
  // Only past the last raw token: an empty invisible group left before the
  // end is the token faulted at.
  Raw,
  // Past the last effective token: empty invisible groups are passed over.
  Effective,
  // As Effective, but without the prefix: a missing punctuation character is
  // never reported as the end of input.
  Punct,
};

// What a separated list does with a token after an element that is not
// the separator (nor the list's end).
enum class ListRest : uint8_t {
  Refused,  // fails there with "expected `,`" (the separator)
  Left,     // the list ends there: the token is for the caller, or the
            // leftover of the group whose contents the list was
};

class Parser {
 public:
  Parser(const zk_stream& stream, uint8_t stream_id, Writer& out);

  // ---- the view ----------------------------------------------------------
  ZK_HOT const zk_tok& tok(uint32_t i) const { return toks_[i]; }
  uint32_t count() const { return count_; }
  // Identifier text without `r#`, or a literal's source text.
  ZK_HOT Str text(uint32_t i) const {
#ifdef ZARNICK_CHECKS
    if (toks_[i].kind == ZK_LITERAL && (toks_[i].flags & ZK_NO_TEXT)) missing_text(i);
#endif
    return {text_ + toks_[i].text, toks_[i].len};
  }
  ZK_HOT zk_ref span(uint32_t i) const { return ZK_REF(stream_id_, i, ZK_SPAN); }
  ZK_HOT zk_ref open_span(uint32_t i) const { return ZK_REF(stream_id_, i, ZK_OPEN); }
  ZK_HOT zk_ref close_span(uint32_t i) const { return ZK_REF(stream_id_, i, ZK_CLOSE); }

  ZK_HOT bool is_group(uint32_t i) const { return i < end && toks_[i].kind == ZK_GROUP; }
  ZK_HOT bool is_group(uint32_t i, uint8_t delim) const {
    return is_group(i) && toks_[i].delim == delim;
  }
  ZK_HOT bool is_ident(uint32_t i) const { return i < end && toks_[i].kind == ZK_IDENT; }
  ZK_HOT bool is_raw(uint32_t i) const { return (toks_[i].flags & ZK_RAW) != 0; }
  ZK_HOT bool is_literal(uint32_t i) const { return i < end && toks_[i].kind == ZK_LITERAL; }
  ZK_HOT bool is_punct(uint32_t i) const { return i < end && toks_[i].kind == ZK_PUNCT; }
  ZK_HOT bool is_punct(uint32_t i, char c) const {
    return i < end && keys_[i] == static_cast<uint8_t>(c);
  }
  ZK_HOT bool is_joint(uint32_t i) const { return (toks_[i].flags & ZK_JOINT) != 0; }
  // The operator at effective index i, the longest that its Joint
  // characters make (operators.hpp); None for a token that is no
  // punctuation.
  ZK_HOT Op op_at(uint32_t i) const {
    if (!is_punct(i)) return Op::None;
    Op op = op_of_char(keys_[i]);
    return is_joint(i) ? longest_op(i, op) : op;
  }
  // `c` as an operator of its own: not the first character of a longer one
  // (`:` of `::`, `=` of `==` or `=>`, `!` of `!=`, `+` of `+=`, ...). Rules
  // that split a longer operator (the `<` of `<<` opening generic
  // arguments, `&&` as two references) ask is_punct instead.
  ZK_HOT bool is_lone(uint32_t i, char c) const {
    return is_punct(i, c) && (!is_joint(i) || !begins_longer(i, c));
  }
  // The same for a longer operator: `..` that is not `...` or `..=`.
  bool is_lone(uint32_t i, Str op) const { return op_text(op_at(i)) == op; }
  // The word a non-raw identifier is, Word::None for any other token and
  // past the end of the sequence.
  ZK_HOT Word word(uint32_t i) const {
    return i < end && keys_[i] & kIdentKey ? static_cast<Word>(keys_[i] & ~kIdentKey) : Word::None;
  }
  // A non-raw identifier that is this word (keywords, contextual ones too).
  ZK_HOT bool is_keyword(uint32_t i, Word kw) const {
    return i < end && keys_[i] == (kIdentKey | static_cast<uint8_t>(kw));
  }
  // An identifier that may name something: not a reserved word (raw
  // identifiers always are fine). The words that are keywords only from the
  // 2018 edition on count: tokens do not tell their edition, and in 2015
  // code they are identifiers. Where their keyword form may stand (`async {`,
  // `dyn Trait`, `try {`), the rule there looks for that form first.
  bool is_plain_ident(uint32_t i) const;
  // `'` followed by an identifier: a lifetime or a label.
  bool is_lifetime(uint32_t i) const;
  // The characters of `op` start at effective index i, each but the last Joint.
  // Only the first character's test is inline.
  ZK_HOT bool is_op(uint32_t i, Str op) const {
    return is_punct(i, op[0]) && (op.size() == 1 || is_op_rest(i, op));
  }

  // ---- position ----------------------------------------------------------
  uint32_t pos = 0;               // raw position (may rest on an invisible group)
  uint32_t end = 0;               // end of the sequence being read
  uint32_t scope = ZK_NO_PARENT;  // visible group whose contents are read

  // Effective index from raw index i: invisible group openers are looked
  // through; `end` when the sequence has ended.
  ZK_HOT uint32_t skip_invisible(uint32_t i) const {
    uint32_t v = visible_[i];
    return v < end ? v : end;
  }
  ZK_HOT uint32_t cur() const { return skip_invisible(pos); }
  // The effective token k steps after the current one (k = 0: current).
  uint32_t ahead(uint32_t k) const;
  // The effective token after the tree at effective index i.
  ZK_HOT uint32_t next(uint32_t i) const { return skip_invisible(toks_[i].end); }
  ZK_HOT bool at_end() const { return cur() >= end; }

  ZK_HOT bool peek_punct(char c) const { return is_punct(cur(), c); }
  ZK_HOT bool peek_lone(char c) const { return is_lone(cur(), c); }
  ZK_HOT bool peek_op(Str op) const { return is_op(cur(), op); }
  ZK_HOT bool peek_keyword(Word kw) const { return is_keyword(cur(), kw); }
  // Not forced inline: at its many places the call costs the reading
  // next to nothing, and the inlined test costs the compile
  // (PERFORMANCE.md).
  bool peek_group(uint8_t delim) const { return is_group(cur(), delim); }

  // ---- consuming and writing ---------------------------------------------
  // Writes the current identifier or literal as received and moves past it.
  void copy_token();
  // Writes the current tree exactly as received (a group with all inside).
  void copy_tree();
  // Consumes `op` (which must be there) and writes one punctuation per
  // character with its received span and spacing: `&&` read as two `&`
  // stays `&&` for the compiler, which reads it otherwise than `& &`.
  void write_op(Str op);
  // Not forced inline: it stands at many places, and inlined there it
  // costs the core's compile more than it saves (PERFORMANCE.md).
  bool eat_lone(char c) {
    if (!peek_lone(c)) return false;
    write_op(Str(&c, 1));
    return true;
  }
  ZK_HOT bool eat_op(Str op) {
    if (!peek_op(op)) return false;
    write_op(op);
    return true;
  }
  bool eat_keyword(Word kw) {
    if (!peek_keyword(kw)) return false;
    copy_token();
    return true;
  }
  // "expected `op`" / "expected `kw`" at the position when absent.
  bool expect_op(Str op);
  bool expect_keyword(Word kw);
  // Writes a lifetime or label (`'` Joint, then the name).
  void write_lifetime();

  // Reads the visible group at the current position: runs `body` over its
  // contents, records a leftover if tokens remain, and moves past the group.
  // The group goes out as the very group received when its contents come
  // back unchanged, so that it keeps its doc comments, its delimiters' own
  // spans and the substituted fragments inside it, which the compiler reads
  // as the units they were; otherwise as a new group with the received
  // delimiter and whole span.
  template <class Body>
  bool group(Body&& body) {
    return group_of(FnRef<bool()>(body));
  }
  // Elements separated by the lone punctuation `sep`, a trailing separator
  // allowed, until the sequence ends (list) or `ended()` holds before an
  // element (list_until). `item(&last)` reads one element, false on a fault;
  // it sets `last` when nothing may follow it (`..base`, `...`).
  template <class Item>
  bool list(char sep, ListRest rest, Item&& item) {
    return list_until(
        sep, rest, [&] { return at_end(); }, item);
  }
  template <class Ended, class Item>
  bool list_until(char sep, ListRest rest, Ended&& ended, Item&& item) {
    return list_of(sep, rest, FnRef<bool()>(ended), FnRef<bool(bool*)>(item));
  }

  // ---- substituted fragments (grouping.cpp) ------------------------------
  // The raw position is a substituted fragment: an invisible group with
  // something in it, which never continues what stands before it.
  bool at_fragment() const { return is_group(pos, ZK_NONE) && toks_[pos].end > pos + 1; }
  // Whether a group whose contents come back unchanged goes out as the
  // group received (see group). Off only where the grammar's tests look at
  // what the reader writes for a group's contents.
  bool keep_unchanged_groups = true;
  // Set when an expression reads a struct literal; each group keeps its own.
  bool struct_literal = false;

  // ---- faults ------------------------------------------------------------
  bool failed = false;
  ParseError error;
  // Fails with `text` at the current raw position, or at raw position `at`,
  // the end of input found as `rule` says.
  bool fail(Str text, AtEnd rule = AtEnd::Raw) { return fail_at(pos, text, rule); }
  bool fail_at(uint32_t at, Str text, AtEnd rule = AtEnd::Raw);
  // Fails with `text` at `span`: the first fault is kept.
  bool fail_span(zk_ref span, Str text);
  bool fail_separator(char sep);

  // The first leftover: tokens left in a group whose contents were read.
  bool has_leftover = false;
  zk_ref leftover_span = ZK_CALL_SITE;
  uint8_t leftover_delim = ZK_NONE;
  void note_leftover();
  // The first unexpected token in [i, stop), looking into invisible groups;
  // `stop` if there is none.
  uint32_t first_unexpected(uint32_t i, uint32_t stop) const;
  // The delimiter of the group that holds token i (ZK_NONE at top level).
  uint8_t enclosing_delim(uint32_t i) const;
  static const char* unexpected_message(uint8_t delim);

  // ---- speculation -------------------------------------------------------
  struct Mark {
    uint32_t pos, end, scope, out, text;
    bool leftover;
  };
  Mark mark() const {
    return {pos, end, scope, out.size(), static_cast<uint32_t>(out.text.size()), has_leftover};
  }
  void reset(const Mark& m);

  // Reads the invisible group at the raw position as one whole `rule` when
  // its tokens are exactly that (a macro-substituted expression or type), so
  // that it stays one operand; `rule` writes the grouping back itself.
  // Returns false without consuming or writing anything when the group is
  // not a whole `rule`; each group is tried at most once per `kind`, which
  // keeps the reader linear.
  enum WholeKind : uint8_t { WHOLE_EXPR = 1, WHOLE_TYPE = 2, WHOLE_PATTERN = 4 };
  template <class Rule>
  bool read_whole_invisible(WholeKind kind, Rule&& rule) {
    uint32_t g = pos;
    if (!is_group(g, ZK_NONE) || toks_[g].end == g + 1 || tried_whole(g, kind)) return false;
    return read_whole_of(g, kind, FnRef<bool()>(rule));
  }

  // A look-ahead that reads an invisible group whole and then goes back
  // (one that keeps nothing it wrote) remembers a success here, so that
  // nested look-aheads read each group a bounded number of times.
  bool known_whole(uint32_t g, WholeKind kind) const {
    return g < whole_memo_.size() && (whole_memo_[g] & kind << 4);
  }
  void remember_whole(uint32_t g, WholeKind kind);

  // ---- depth -------------------------------------------------------------
  // True when the stack that remains is too small for another nested rule;
  // the caller fails with "nesting too deep".
  bool too_deep() const;
  bool fail_too_deep() { return fail("nesting too deep"); }

  Writer& out;

 private:
  // What group, list_until and (past its quick refusals)
  // read_whole_invisible do, compiled once for all their callers.
  bool group_of(FnRef<bool()> body);
  bool list_of(char sep, ListRest rest, FnRef<bool()> ended, FnRef<bool(bool*)> item);
  bool read_whole_of(uint32_t g, WholeKind kind, FnRef<bool()> rule);
#ifdef ZARNICK_CHECKS
  // A literal sent without its text would read as empty, a silent
  // misreading: the tests, the sanitized build and the fuzzer stop there.
  [[noreturn]] void missing_text(uint32_t i) const;
#endif
  // The out-of-line rests of is_op, op_at and is_lone.
  bool is_op_rest(uint32_t i, Str op) const;
  Op longest_op(uint32_t i, Op op) const;
  bool begins_longer(uint32_t i, char c) const;

  // Without storage for the memo every group counts as tried: the reading
  // stays linear, and the expansion fails anyway.
  bool tried_whole(uint32_t g, WholeKind kind) const {
    return g < whole_memo_.size() ? (whole_memo_[g] & kind) != 0 : memo_lost_;
  }
  void remember_whole_failure(uint32_t g, WholeKind kind);
  bool has_memo(uint32_t g);
  bool has_leftover_since(const Mark& m) const { return has_leftover && !m.leftover; }

  // True, with the group written as the received tree, when the operations
  // since `open_at` write its contents unchanged. Only the group's own
  // operations are looked at: one that holds a new group has changed.
  bool keep_if_unchanged(uint32_t g, uint32_t open_at);

  // For each raw index, and the stream's end, the first index from it on
  // that is not an invisible group's opener: looking through them is then
  // one load wherever the reader asks for the current token. Read through
  // a pointer of its own type, which the writer's stores (to Vec's untyped
  // pointers among them) cannot alias.
  Vec<uint32_t> visible_storage_;
  const uint32_t* visible_ = nullptr;
  // For each raw index, and the stream's end, what the reader compares most
  // often, in one byte: a punctuation's character; kIdentKey with the Word
  // of a non-raw identifier; 0 for any other token. Found once per stream.
  static constexpr uint8_t kIdentKey = kWordLimit;
  Vec<uint8_t> keys_storage_;
  const uint8_t* keys_ = nullptr;
  const zk_tok* toks_;
  uint32_t count_;
  const char* text_;
  uint8_t stream_id_;
  Vec<uint8_t> whole_memo_;
  bool memo_lost_ = false;
  uintptr_t stack_start_ = 0;  // the stack pointer when reading began
  mutable uintptr_t stack_limit_ = 0;
};

}  // namespace zk

namespace zk {

// A whole-stream parse: the rule, then the first leftover, then the first
// unexpected token after where the rule stopped.
template <class Rule>
bool parse_whole_stream(Parser& p, Rule&& rule) {
  if (!rule()) return false;
  if (p.has_leftover)
    return p.fail_span(p.leftover_span, Parser::unexpected_message(p.leftover_delim));
  uint32_t k = p.first_unexpected(p.pos, p.end);
  if (k < p.end) return p.fail_span(p.span(k), Parser::unexpected_message(p.enclosing_delim(k)));
  return true;
}

}  // namespace zk
