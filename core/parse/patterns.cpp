// Patterns. Alternatives, chains of `&` and comma lists are loops; only real
// nesting (a group, the pattern after `&` or `@`) recurses.
#include "parse/argument.hpp"
#include "parse/expressions.hpp"
#include "parse/grammar.hpp"
#include "parse/grouping.hpp"
#include "parse/parser.hpp"

namespace zk {

namespace {

bool is_bool(const Parser& p, uint32_t i) {
  return p.is_keyword(i, Word::True) || p.is_keyword(i, Word::False);
}

// `const { .. }`, which the compiler reads as a pattern or a range's end
// and then refuses, at its block.
bool at_const_block(const Parser& p, uint32_t i) {
  return p.is_keyword(i, Word::Const) && p.is_group(p.next(i), ZK_BRACE);
}

bool fail_const_block(Parser& p) {
  return p.fail_span(p.span(p.ahead(1)), "const blocks cannot be used as patterns");
}

// What may follow `..` as the end of a range rather than end a rest pattern.
bool can_begin_range_bound(const Parser& p, uint32_t i) {
  return p.is_literal(i) || is_bool(p, i) || p.is_punct(i, '-') || at_path_start(p, i) ||
         at_const_block(p, i);
}

// The range operator at the position, None for none.
Op range_op(const Parser& p) {
  Op op = p.op_at(p.cur());
  return is_range_op(op) ? op : Op::None;
}

// What the top of a substituted pattern holds, as its grouping asks
// (grouping.hpp): alternatives, a range or a rest, a leading `mut`. Each
// rule that reads one of those at the top of the pattern notes it; none
// is asked for where `shape` is null.
struct PatShape {
  uint16_t bits = 0;
  uint32_t start = 0;  // the output index where the pattern's writing began

  static void note(PatShape* shape, uint16_t bit) {
    if (shape) shape->bits |= bit;
  }
};

void write_range_op(Parser& p, Op op, PatShape* shape) {
  PatShape::note(shape, kHasRange);
  p.write_op(op_text(op));
}

// A literal, `-` and a literal, or a path.
bool parse_range_bound(Parser& p) {
  if (p.peek_punct('-')) {
    uint32_t lit = p.ahead(1);
    if (!p.is_literal(lit) && !is_bool(p, lit)) return p.fail_at(lit, "expected literal");
    p.write_op("-");
    p.copy_token();
    return true;
  }
  uint32_t i = p.cur();
  if (p.is_literal(i) || is_bool(p, i)) {
    p.copy_token();
    return true;
  }
  if (at_const_block(p, i)) return fail_const_block(p);
  if (!at_path_start(p, i)) return p.fail("expected literal");
  return parse_path(p, PathMode::Expr);
}

// Where a pattern began, whether a range may stand there (not right after
// `&`, where `&a..=b` is ambiguous), and what notes its shape.
struct RangeContext {
  bool allow_range;
  uint32_t start;
  PatShape* shape;
};

// A range operator and end after a bound, if one follows.
bool parse_range_rest(Parser& p, const RangeContext& cx) {
  Op op = range_op(p);
  if (op == Op::None) return true;
  if (!cx.allow_range && op != Op::DotDotDot)
    return p.fail_at(cx.start, "the range pattern here has ambiguous interpretation");
  write_range_op(p, op, cx.shape);
  if (op == Op::DotDot) return !can_begin_range_bound(p, p.cur()) || parse_range_bound(p);
  if (!can_begin_range_bound(p, p.cur())) return p.fail("inclusive range with no end");
  return parse_range_bound(p);
}

// `..`, `..=b`, `..b`: the pattern began with dots.
bool parse_dots(Parser& p, bool allow_range, PatShape* shape) {
  Op op = range_op(p);
  uint32_t start = p.pos;
  uint32_t after = p.skip_invisible(p.cur() + static_cast<uint32_t>(op_text(op).size()));
  bool has_end = can_begin_range_bound(p, after);
  if (op == Op::DotDotDot)
    return p.fail(has_end ? "range-to patterns with `...` are not allowed" : "unexpected `...`");
  if (op == Op::DotDot && !has_end) {
    write_range_op(p, op, shape);  // the rest pattern
    return true;
  }
  if (!allow_range) return p.fail_at(start, "the range pattern here has ambiguous interpretation");
  write_range_op(p, op, shape);
  if (!can_begin_range_bound(p, p.cur())) return p.fail("inclusive range with no end");
  return parse_range_bound(p);
}

// Where a pattern stands, which decides what may stand at its top.
enum class PatPlace : uint8_t {
  Alternative,  // one of `|` alternatives, or where they may stand
  Single,       // no top-level alternatives: `let`, parameters, after `@`
  AfterRef,     // after `&`, `&mut` or `box`: no range either
};

bool parse_pat(Parser& p, PatPlace at, PatShape* shape = nullptr);

// `ref? mut? name` or `mut ref mut? name`, then `@ pattern` when
// `allow_at`.
bool parse_binding(Parser& p, bool allow_at, PatShape* shape = nullptr) {
  bool leading = shape && p.out.size() == shape->start;
  bool by_ref = p.eat_keyword(Word::Ref);
  bool by_mut = p.eat_keyword(Word::Mut);
  if (by_mut && leading && !by_ref) PatShape::note(shape, kBeginsMut);
  if (by_mut && !by_ref && p.eat_keyword(Word::Ref)) p.eat_keyword(Word::Mut);
  if (!parse_name(p)) return false;
  if (!allow_at || !p.peek_punct('@')) return true;
  p.write_op("@");
  return parse_pat(p, PatPlace::Single, shape);
}

// A pattern where a guard may follow its alternatives: an element of a
// list, a field after `:` (`Some(x | y if x > 0)`).
bool parse_guarded_pattern(Parser& p) {
  if (!parse_pattern(p)) return false;
  return !p.eat_keyword(Word::If) || parse_expr(p);
}

// The comma-separated patterns of a tuple, a slice or a tuple struct.
bool parse_pattern_list(Parser& p) {
  return p.group([&] {
    return p.list(',', ListRest::Refused, [&](bool*) { return parse_guarded_pattern(p); });
  });
}

bool parse_field_pattern(Parser& p) {
  uint32_t i = p.cur();
  // A literal's text is sent only before `:` (or `,` and `}`).
  bool index = p.is_literal(i) && p.is_lone(p.next(i), ':') && is_tuple_index(p, i);
  if (index || (p.is_plain_ident(i) && p.is_lone(p.next(i), ':'))) {
    if (!index) {
      p.copy_token();
    } else if (!copy_tuple_index(p)) {
      return false;
    }
    p.write_op(":");
    return parse_guarded_pattern(p);
  }
  p.eat_keyword(Word::Box);  // `S { box ref x }`
  return parse_binding(p, false);
}

bool parse_struct_pattern_fields(Parser& p) {
  return p.group([&] {
    return p.list(',', ListRest::Refused, [&](bool* last) {
      uint32_t attrs_at = p.out.size();
      if (!parse_outer_attributes(p)) return false;
      if (range_op(p) != Op::DotDot) return parse_field_pattern(p);
      // rustc takes no attributes on `..` here, and nothing after it.
      if (p.out.size() != attrs_at) return p.fail("expected identifier, found `..`");
      p.write_op("..");
      *last = true;
      return p.at_end() || p.fail("expected `}`");
    });
  });
}

// After a path: a tuple struct, a struct, a macro invocation, a range, or
// the path alone.
bool parse_path_pattern(Parser& p, const RangeContext& cx) {
  if (!parse_path(p, PathMode::Expr)) return false;
  uint32_t i = p.cur();
  if (p.is_group(i, ZK_PAREN) || p.is_group(i, ZK_BRACE))
    return p.tok(i).delim == ZK_PAREN ? parse_pattern_list(p) : parse_struct_pattern_fields(p);
  if (p.is_lone(i, '!')) {
    p.write_op("!");
    return parse_macro_args(p);
  }
  return parse_range_rest(p, cx);
}

bool parse_alternatives(Parser& p, PatShape* shape);

// A substituted pattern that its place would split (`&$p` with `$p = A | B`
// read as `&A | B`) is written in parentheses (grouping.hpp); any other
// is written bare, its shape then counting for the pattern `outer` around
// it.
bool read_whole_pattern(Parser& p, PatPlace at, PatShape* outer) {
  uint32_t g = p.pos;
  // Where alternatives may stand nothing splits it: read through.
  if (!p.is_group(g, ZK_NONE) || p.tok(g).end == g + 1 || at == PatPlace::Alternative) return false;
  uint16_t place = at == PatPlace::Single ? kAtSinglePattern : kAtSinglePattern | kAtAfterRef;
  PatShape shape{0, p.out.size()};
  return p.read_whole_invisible(Parser::WHOLE_PATTERN, [&] {
    if (!parse_alternatives(p, &shape)) return false;
    Mend mend = mend_for(place, shape.bits);
    write_mend(p, shape.start, g, mend);
    if (mend == Mend::Bare && outer)
      outer->bits |= outer->start == shape.start ? shape.bits : shape.bits & ~kBeginsMut;
    return true;
  });
}

// One pattern without top-level alternatives; without a range at its top
// after `&` or `box`.
bool parse_pat(Parser& p, PatPlace at, PatShape* shape) {
  if (p.too_deep()) return p.fail_too_deep();
  if (read_whole_pattern(p, at, shape)) return true;
  bool allow_range = at != PatPlace::AfterRef;
  uint32_t i = p.cur();
  if (p.is_punct(i, '&')) {
    // `&&p` is two references, each `&` written alone. A substituted
    // pattern after `&` is the referenced pattern, its `mut` or `&` its own.
    while (p.peek_punct('&')) {
      p.write_op("&");
      if (!p.is_group(p.pos, ZK_NONE)) p.eat_keyword(Word::Mut);
      if (p.is_group(p.pos, ZK_NONE)) break;
    }
    return parse_pat(p, PatPlace::AfterRef, shape);
  }
  if (p.is_keyword(i, Word::Box)) {
    // Like `&`, `box` takes no range: `box 0..=5` is ambiguous.
    p.copy_token();
    return parse_pat(p, PatPlace::AfterRef, shape);
  }
  if (p.eat_lone('!')) return true;  // the never pattern
  RangeContext cx{allow_range, p.pos, shape};
  if (p.is_group(i, ZK_PAREN) || p.is_group(i, ZK_BRACKET)) return parse_pattern_list(p);
  if (p.is_punct(i, '.')) {
    if (range_op(p) != Op::None) return parse_dots(p, allow_range, shape);
    return p.fail("expected pattern");
  }
  if (p.is_punct(i, '-')) {
    uint32_t lit = p.next(i);
    if (!p.is_literal(lit) && !is_bool(p, lit)) return p.fail_at(lit, "expected pattern");
    p.write_op("-");
    p.copy_token();
    return parse_range_rest(p, cx);
  }
  if (p.is_literal(i) || is_bool(p, i)) {
    p.copy_token();
    return parse_range_rest(p, cx);
  }
  if (p.is_keyword(i, Word::Underscore)) {
    p.copy_token();
    if (p.peek_punct('@')) return p.fail("left-hand side of `@` must be a binding");
    return true;
  }
  if (p.is_keyword(i, Word::Ref) || p.is_keyword(i, Word::Mut) ||
      (p.is_plain_ident(i) && p.is_punct(p.next(i), '@')))
    return parse_binding(p, true, shape);
  if (at_path_start(p, i)) return parse_path_pattern(p, cx);
  if (at_const_block(p, i)) return fail_const_block(p);
  return p.fail("expected pattern");
}

// Where an or-pattern has ended, so that a `|` before it is trailing.
bool ends_alternatives(const Parser& p, uint32_t i) {
  return i >= p.end || p.is_punct(i, '=') || p.is_punct(i, ',') || p.is_keyword(i, Word::If);
}

bool parse_alternatives(Parser& p, PatShape* shape) {
  if (p.too_deep()) return p.fail_too_deep();
  if (p.peek_op("||")) return p.fail("unexpected token `||` in pattern");
  if (p.peek_punct('|')) {
    PatShape::note(shape, kHasAlternatives);
    p.write_op("|");
  }
  for (;;) {
    if (!parse_pat(p, PatPlace::Alternative, shape)) return false;
    if (p.peek_op("||")) return p.fail("unexpected token `||` in pattern");
    if (!p.peek_punct('|')) return true;
    uint32_t vert = p.cur();
    PatShape::note(shape, kHasAlternatives);
    p.write_op("|");
    if (ends_alternatives(p, p.cur()))
      return p.fail_at(vert, "a trailing `|` is not allowed in an or-pattern");
  }
}

}  // namespace

bool parse_pattern(Parser& p) { return parse_alternatives(p, nullptr); }

bool parse_pattern_no_alt(Parser& p) { return parse_pat(p, PatPlace::Single); }

}  // namespace zk
