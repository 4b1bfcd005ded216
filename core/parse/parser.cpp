#include "parse/parser.hpp"

#include "base/text.hpp"
#include "parse/keywords.hpp"
#include "platform/stack.hpp"

#ifdef ZARNICK_CHECKS
#include <cstdio>
#include <cstdlib>
#endif

namespace zk {

Parser::Parser(const zk_stream& stream, uint8_t stream_id, Writer& writer)
    : end(stream.count),
      out(writer),
      toks_(stream.toks),
      count_(stream.count),
      text_(stream.text),
      stream_id_(stream_id) {
  char here;
  stack_start_ = reinterpret_cast<uintptr_t>(&here);
  if (!visible_storage_.resize(count_ + 1) || !keys_storage_.resize(count_ + 1)) {
    // Read as an empty stream, which every rule takes; the expansion then
    // reports running out of memory.
    static const uint32_t kEndOnly[1] = {0};
    static const uint8_t kNoKey[1] = {0};
    count_ = end = 0;
    visible_ = kEndOnly;
    keys_ = kNoKey;
    return;
  }
  // An invisible group's tokens follow its opener in the flat view, so
  // stepping past the opener enters it, and running past its last token
  // leaves it.
  uint32_t* visible = visible_storage_.data();
  visible[count_] = count_;
  for (uint32_t i = count_; i-- > 0;) {
    bool invisible = toks_[i].kind == ZK_GROUP && toks_[i].delim == ZK_NONE;
    visible[i] = invisible ? visible[i + 1] : i;
  }
  visible_ = visible;
  uint8_t* keys = keys_storage_.data();
  for (uint32_t i = 0; i < count_; ++i) {
    if (toks_[i].kind == ZK_PUNCT) {
      keys[i] = toks_[i].ch & 127;
    } else if (toks_[i].kind == ZK_IDENT && !is_raw(i)) {
      keys[i] = kIdentKey | static_cast<uint8_t>(word_of(text(i)));
    }
  }
  keys_ = keys;
}

#ifdef ZARNICK_CHECKS
void Parser::missing_text(uint32_t i) const {
  std::fprintf(stderr,
               "the reader asked for the text of literal %u, which the host sends without "
               "it (core/host/literal_text.cpp)\n",
               static_cast<unsigned>(i));
  std::abort();
}
#endif

bool Parser::is_plain_ident(uint32_t i) const {
  return is_ident(i) && !is_reserved_in_every_edition(word(i));
}

bool Parser::is_lifetime(uint32_t i) const {
  return is_punct(i, '\'') && is_joint(i) && is_ident(i + 1);
}

bool Parser::is_op_rest(uint32_t i, Str op) const {
  for (size_t k = 0; k + 1 < op.size(); ++k) {
    uint32_t t = i + static_cast<uint32_t>(k);
    if (!is_joint(t) || !is_punct(t + 1, op[k + 1])) return false;
  }
  return true;
}

Op Parser::longest_op(uint32_t i, Op op) const {
  for (; is_joint(i) && is_punct(i + 1); ++i) {
    Op longer = ops::longer(op, keys_[i + 1]);
    if (longer == Op::None) break;
    op = longer;
  }
  return op;
}

bool Parser::begins_longer(uint32_t i, char c) const {
  return is_punct(i + 1) &&
         ops::longer(op_of_char(static_cast<uint8_t>(c)), keys_[i + 1]) != Op::None;
}

uint32_t Parser::ahead(uint32_t k) const {
  uint32_t i = cur();
  while (k-- > 0 && i < end) i = next(i);
  return i;
}

void Parser::copy_token() {
  uint32_t i = cur();
  out.tree(span(i));
  pos = i + 1;
}

void Parser::copy_tree() {
  uint32_t i = cur();
  out.tree(span(i));
  pos = toks_[i].end;
}

void Parser::write_op(Str op) {
  uint32_t i = cur();
  auto n = static_cast<uint32_t>(op.size());
  for (uint32_t k = 0; k < n; ++k) out.punct(op[k], is_joint(i + k), span(i + k));
  pos = i + n;
}

namespace {

Text expected_message(Str what) { return concat({"expected `", what, "`"}); }

}  // namespace

bool Parser::expect_op(Str op) { return eat_op(op) || fail(expected_message(op), AtEnd::Punct); }

bool Parser::expect_keyword(Word kw) {
  return eat_keyword(kw) || fail(expected_message(word_text(kw)));
}

bool Parser::fail_separator(char sep) { return fail(expected_message(Str(&sep, 1)), AtEnd::Punct); }

void Parser::write_lifetime() {
  uint32_t i = cur();
  out.punct('\'', true, span(i));
  out.tree(span(i + 1));
  pos = i + 2;
}

bool Parser::fail_at(uint32_t at, Str text, AtEnd rule) {
  if ((rule == AtEnd::Raw ? at : skip_invisible(at)) >= end) {
    zk_ref where = scope == ZK_NO_PARENT ? ZK_CALL_SITE : close_span(scope);
    if (rule == AtEnd::Punct) return fail_span(where, text);
    return fail_span(where, concat({"unexpected end of input, ", text}));
  }
  return fail_span(toks_[at].kind == ZK_GROUP ? open_span(at) : span(at), text);
}

bool Parser::fail_span(zk_ref where, Str text) {
  if (!failed) {
    failed = true;
    error = ParseError{Text(text), where};
  }
  return false;
}

void Parser::note_leftover() {
  if (has_leftover) return;
  uint32_t k = first_unexpected(pos, end);
  if (k >= end) return;
  has_leftover = true;
  leftover_span = span(k);
  leftover_delim = enclosing_delim(k);
}

uint32_t Parser::first_unexpected(uint32_t i, uint32_t stop) const {
  // Stepping into invisible groups one opener at a time visits their tokens
  // in place; an empty one ends where its next sibling begins.
  while (i < stop && toks_[i].kind == ZK_GROUP && toks_[i].delim == ZK_NONE) ++i;
  return i < stop ? i : stop;
}

uint8_t Parser::enclosing_delim(uint32_t i) const {
  uint32_t parent = toks_[i].parent;
  return parent == ZK_NO_PARENT ? static_cast<uint8_t>(ZK_NONE) : toks_[parent].delim;
}

const char* Parser::unexpected_message(uint8_t delim) {
  switch (delim) {
    case ZK_PAREN:
      return "unexpected token, expected `)`";
    case ZK_BRACE:
      return "unexpected token, expected `}`";
    case ZK_BRACKET:
      return "unexpected token, expected `]`";
    default:
      return "unexpected token";
  }
}

void Parser::reset(const Mark& m) {
  pos = m.pos;
  end = m.end;
  scope = m.scope;
  out.truncate(m.out);
  out.text.truncate(m.text);
  has_leftover = m.leftover;
  failed = false;
  error = ParseError{};
}

bool Parser::has_memo(uint32_t g) {
  if (g < whole_memo_.size() || whole_memo_.resize(count_)) return true;
  memo_lost_ = true;
  return false;
}

void Parser::remember_whole(uint32_t g, WholeKind kind) {
  if (has_memo(g)) whole_memo_[g] |= static_cast<uint8_t>(kind << 4);
}

void Parser::remember_whole_failure(uint32_t g, WholeKind kind) {
  if (has_memo(g)) whole_memo_[g] |= kind;
}

bool Parser::too_deep() const {
  // The thread's stack bounds are looked up only once this reader is deep
  // enough to need them: that keeps the common call free of the lookup
  // (which on a process's main thread reads /proc/self/maps) without
  // keeping anything from one call to the next.
  constexpr uintptr_t kShallow = 64 * 1024;
  char here;
  auto sp = reinterpret_cast<uintptr_t>(&here);
  if (sp + kShallow > stack_start_) return false;
  if (stack_limit_ == 0) {
    // Leave room below the limit for the frames of the deepest single rule
    // and for the host layer after the reader returns. Where the system
    // does not tell the bounds: a fixed budget below where reading began,
    // which a 512 KiB thread stack holds with the reserve.
    constexpr uintptr_t kReserve = 256 * 1024;
    constexpr uintptr_t kUnknownBudget = 256 * 1024;
    uintptr_t low = platform::stack_low_end();
    stack_limit_ = low ? low + kReserve : stack_start_ - kUnknownBudget;
  }
  return sp < stack_limit_;
}

bool Parser::group_of(FnRef<bool()> body) {
  uint32_t g = cur();
  uint32_t saved_end = end, saved_scope = scope;
  bool saved_struct = struct_literal;
  uint32_t open_at = out.size();
  out.open(toks_[g].delim, span(g));
  pos = g + 1;
  end = toks_[g].end;
  scope = g;
  bool ok = body();
  if (ok) note_leftover();
  end = saved_end;
  scope = saved_scope;
  struct_literal = saved_struct;
  if (!ok) return false;
  bool kept = keep_unchanged_groups && keep_if_unchanged(g, open_at);
  if (!kept) out.close();
  pos = toks_[g].end;
  return true;
}

bool Parser::list_of(char sep, ListRest rest, FnRef<bool()> ended, FnRef<bool(bool*)> item) {
  while (!ended()) {
    bool last = false;
    if (!item(&last)) return false;
    if (last) return true;
    if (eat_lone(sep)) continue;
    if (rest == ListRest::Left || ended()) return true;
    return fail_separator(sep);
  }
  return true;
}

bool Parser::read_whole_of(uint32_t g, WholeKind kind, FnRef<bool()> rule) {
  Mark m = mark();
  end = toks_[g].end;
  pos = g + 1;
  bool ok = rule() && first_unexpected(pos, end) == end && !has_leftover_since(m);
  end = m.end;
  if (!ok) {
    reset(m);
    remember_whole_failure(g, kind);
    return false;
  }
  pos = toks_[g].end;
  return true;
}

}  // namespace zk
