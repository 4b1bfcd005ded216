// The grouping rules of substituted fragments (see grouping.hpp), and the
// test of whether a group read goes out as the very group received, which
// keeps the fragments inside it as the compiler substituted them.
#include "parse/grouping.hpp"

#include "base/vec.hpp"
#include "parse/parser.hpp"

namespace zk {

Mend mend_for(uint16_t place, uint16_t shape) {
  for (const MendRule& r : kMendRules) {
    if ((r.place == kAny || (place & r.place)) && (r.shape == kAny || (shape & r.shape)))
      return r.mend;
  }
  return Mend::Bare;
}

void write_mend(Parser& p, uint32_t from, uint32_t g, Mend mend) {
  switch (mend) {
    case Mend::Bare:
      return;
    case Mend::Parens:
      return p.out.wrap(from, ZK_PAREN, p.span(g));
    case Mend::Braces:
      return p.out.wrap(from, ZK_BRACE, p.span(g));
    case Mend::Semicolon:
      return p.out.punct(';', false, p.span(g));
  }
}

bool at_label(const Parser& p) {
  uint32_t i = p.cur();
  if (!p.is_lifetime(i)) return false;
  // A lifetime fragment arrives in a group of its own; a group that goes on
  // past the lifetime holds an expression (`'a: { .. }`).
  return p.pos == i || p.tok(p.pos).end <= i + 2;
}

void group_cast_type(Parser& p, uint32_t g, uint32_t at, TypeShape shape) {
  if (!p.is_group(g, ZK_NONE) || p.pos != p.tok(g).end) return;
  uint32_t i = p.cur();
  uint16_t place = opens_generic_args(p.op_at(i)) ? kAtCastAngle : 0;
  write_mend(p, at, g, mend_for(place, shape == TypeShape::Wrapped ? kIsWrapped : 0));
}

uint16_t pattern_shape(const Parser& p, uint32_t g) {
  uint32_t stop = p.tok(g).end, first = p.first_unexpected(g + 1, stop);
  uint16_t shape = p.is_keyword(first, Word::Mut) ? kBeginsMut : 0;
  // The fragment's own tokens, through the invisible groups inside it.
  for (uint32_t k = first; k < stop; k = p.first_unexpected(p.tok(k).end, stop)) {
    if (p.is_punct(k, '|')) shape |= kHasAlternatives;
    if (p.is_punct(k, '.') && p.is_joint(k) && p.is_punct(k + 1, '.')) shape |= kHasRange;
  }
  return shape;
}

// ---- a group that goes out as received ------------------------------------------

namespace {

// Grouping added for a fragment is all that carries the span of an
// invisible group.
bool added_for_fragment(const Parser& p, const zk_out& op) {
  zk_ref r = op.span;
  if (r == ZK_CALL_SITE || (r & 3) != ZK_SPAN) return false;
  uint32_t i = ZK_REF_INDEX(r);
  return i < p.count() && p.span(i) == r && p.tok(i).kind == ZK_GROUP && p.tok(i).delim == ZK_NONE;
}

// Whether the operations from `from` on write exactly the contents of
// received group g, read through its invisible groups, apart from grouping
// added for them. A group inside that was kept is one tree; one written as
// a new group has changed, and so has g.
bool writes_contents_of(const Parser& p, uint32_t g, uint32_t from) {
  const Vec<zk_out>& ops = p.out.ops;
  const uint32_t stop = p.tok(g).end;
  uint32_t added = 0;  // groups added for fragments, open at this point
  uint32_t i = g + 1;
  for (uint32_t k = from; k < ops.size(); ++k) {
    const zk_out& op = ops[k];
    if (op.op == ZK_OUT_CLOSE) {
      if (added == 0) return false;
      --added;
      continue;
    }
    if ((op.op == ZK_OUT_OPEN || op.op == ZK_OUT_PUNCT) && added_for_fragment(p, op)) {
      if (op.op == ZK_OUT_OPEN) ++added;
      continue;
    }
    i = p.first_unexpected(i, stop);
    if (i >= stop) return false;
    const zk_tok& t = p.tok(i);
    if (op.op == ZK_OUT_TREE) {
      if (op.ref != p.span(i)) return false;
      i = t.end;
    } else if (op.op == ZK_OUT_PUNCT) {
      if (op.span != p.span(i) || t.kind != ZK_PUNCT || t.ch != op.ch ||
          (op.flags & ZK_JOINT) != (t.flags & ZK_JOINT))
        return false;
      ++i;
    } else {  // a new group, identifier or string
      return false;
    }
  }
  return p.first_unexpected(i, stop) == stop;
}

}  // namespace

bool Parser::keep_if_unchanged(uint32_t g, uint32_t open_at) {
  if (!writes_contents_of(*this, g, open_at + 1)) return false;
  out.truncate(open_at);
  out.tree(span(g));
  return true;
}

}  // namespace zk
