// Paths: simple paths, paths in types and in expressions, qualified paths
// `<T as Tr>::x`, and generic arguments, written in the order received.
#include "parse/paths.hpp"

#include "base/text.hpp"
#include "parse/argument.hpp"
#include "parse/expressions.hpp"
#include "parse/grammar.hpp"
#include "parse/grouping.hpp"
#include "parse/keywords.hpp"
#include "parse/parser.hpp"
#include "parse/types.hpp"

namespace zk {

namespace {

// `(A, B) -> C`, or `(..)` standing for every argument: return type
// notation (`T::f(..)`, `Tr<f(..): Send>`).
bool parse_fn_sugar(Parser& p) {
  if (!p.group([&] {
        if (!p.is_lone(p.cur(), "..")) return parse_type_list(p);
        p.write_op("..");
        return true;
      }))
    return false;
  if (!p.peek_op("->")) return true;
  p.write_op("->");
  TypeShape shape;
  return parse_type_shaped(p, false, &shape);
}

// The arguments of one segment, if it has any.
bool parse_segment_args(Parser& p, PathMode mode) {
  if (mode == PathMode::Simple) return true;
  uint32_t i = p.cur();
  if (mode == PathMode::Type) {
    if (at_args_start(p, i)) return parse_generic_args(p);
    if (p.is_group(i, ZK_PAREN)) return parse_fn_sugar(p);
  }
  if (!p.is_op(i, "::")) return true;
  uint32_t j = p.ahead(2);
  if (at_args_start(p, j)) {
    p.write_op("::");
    return parse_generic_args(p);
  }
  // In an expression or a pattern too (`Vec::(u8)`): the compiler judges
  // the arguments only once it looks the path up.
  if (p.is_group(j, ZK_PAREN)) {
    p.write_op("::");
    return parse_fn_sugar(p);
  }
  return true;
}

// `::{` or `::*`, which go on a use tree or a delegation's prefix.
bool at_tree_suffix(const Parser& p) {
  if (!p.peek_op("::")) return false;
  uint32_t j = p.ahead(2);
  return p.is_group(j, ZK_BRACE) || p.is_punct(j, '*');
}

// Writes `::` when the path goes on. A simple path and a delegation's stop
// before `::{` and `::*`.
bool continue_path(Parser& p, PathMode mode) {
  if (!p.peek_op("::")) return false;
  if ((mode == PathMode::Simple || mode == PathMode::Delegation) && at_tree_suffix(p)) return false;
  p.write_op("::");
  return true;
}

// A substituted generic argument: a type, or a constant. A path may have
// been substituted as an expression, which the compiler takes for a
// constant; inside a group, which goes out as received, it still decides.
bool read_whole_arg(Parser& p) {
  if (!p.is_group(p.pos, ZK_NONE)) return false;
  TypeShape shape;
  return read_whole_type(p, &shape, true) || read_whole_const(p);
}

// A value argument: a type or a const argument (also the right side of an
// equality constraint).
bool parse_arg_value(Parser& p) {
  if (read_whole_arg(p)) return true;
  if (at_const_arg(p, p.cur())) return parse_const_arg(p);
  return parse_type(p);
}

// One argument that is not a lifetime. A segment name may begin a
// constraint (`Item = u8`, `Item: Bound`, `Assoc<'a> = T`, also `Self:
// Clone`, which the compiler refuses only later) or a type; its arguments
// are read once, and what follows them decides.
bool parse_generic_arg(Parser& p) {
  if (read_whole_arg(p)) return true;
  uint32_t i = p.cur();
  if (at_const_arg(p, i)) return parse_const_arg(p);
  if (!is_path_segment(p, i) || at_dyn_trait_object(p, i) || at_modified_trait_object(p, i))
    return parse_type(p);
  p.copy_token();
  if (!parse_segment_args(p, PathMode::Type)) return false;
  if (p.eat_lone('=')) {
    return parse_arg_value(p);
  }
  if (p.eat_lone(':')) {
    return parse_type_bounds(p);
  }
  if (continue_path(p, PathMode::Type) &&
      !(expect_path_segment(p) && parse_path_after_name(p, PathMode::Type)))
    return false;
  TypeShape shape;
  return finish_path_type(p, true, &shape);
}

bool parse_path_rest(Parser& p, PathMode mode) {
  return expect_path_segment(p) && parse_path_after_name(p, mode);
}

}  // namespace

bool is_path_segment(const Parser& p, uint32_t i) {
  // Parser::is_plain_ident, and the keywords that stand as a path: one
  // lookup for a word that is no keyword.
  if (!p.is_ident(i)) return false;
  if (!is_reserved_in_every_edition(p.word(i))) return true;
  return is_path_keyword(p, i);
}

namespace {

// Out of expect_path_segment, which runs at every segment: building the
// message there costs each of its calls a larger frame.
bool fail_reserved_segment(Parser& p, uint32_t i) {
  return p.fail(reserved_word_message(p.text(i), true));
}

}  // namespace

bool expect_path_segment(Parser& p) {
  uint32_t i = p.cur();
  if (is_path_segment(p, i)) {
    p.copy_token();
    return true;
  }
  if (p.is_ident(i) && !p.is_raw(i)) return fail_reserved_segment(p, i);
  return p.fail("expected identifier", AtEnd::Effective);
}

bool parse_path_after_name(Parser& p, PathMode mode) {
  for (;;) {
    if (!parse_segment_args(p, mode)) return false;
    if (!continue_path(p, mode)) return true;
    if (!expect_path_segment(p)) return false;
  }
}

bool at_args_start(const Parser& p, uint32_t i) { return opens_generic_args(p.op_at(i)); }

bool at_const_arg(const Parser& p, uint32_t i) {
  if (p.is_literal(i) || p.is_keyword(i, Word::True) || p.is_keyword(i, Word::False)) return true;
  if (p.is_group(i, ZK_BRACE)) return true;
  return p.is_lone(i, '-') && p.is_literal(p.next(i));
}

bool parse_const_arg(Parser& p) {
  uint32_t i = p.cur();
  if (p.is_group(i, ZK_BRACE)) return parse_block(p);
  if (p.is_punct(i, '-')) p.write_op("-");
  p.copy_token();
  return true;
}

bool read_whole_const(Parser& p) {
  uint32_t g = p.pos;
  if (!p.is_group(g, ZK_NONE) || p.tok(g).end == g + 1) return false;
  uint32_t at = p.out.size();
  return p.read_whole_invisible(Parser::WHOLE_EXPR, [&] {
    bool atom;
    if (!parse_const_arg_expr(p, &atom)) return false;
    write_mend(p, at, g, mend_for(kAtConstArg, atom ? kIsConstAtom : 0));
    return true;
  });
}

bool parse_macro_args(Parser& p, bool* braced) {
  // The position looks through invisible groups: a group there is delimited.
  uint32_t g = p.cur();
  if (!p.is_group(g)) return p.fail("expected one of `(`, `[`, or `{`", AtEnd::Effective);
  if (braced) *braced = p.tok(g).delim == ZK_BRACE;
  p.copy_tree();
  return true;
}

bool finish_path_type(Parser& p, bool allow_plus, TypeShape* shape) {
  uint32_t i = p.cur();
  if (p.is_lone(i, '!')) {
    p.write_op("!");
    *shape = TypeShape::Other;
    return parse_macro_args(p);
  }
  if (allow_plus && p.is_lone(i, '+')) {
    p.write_op("+");
    *shape = TypeShape::Bounds;
    return parse_type_bounds(p);
  }
  *shape = TypeShape::Path;
  return true;
}

bool at_path_start(const Parser& p, uint32_t i) {
  return is_path_segment(p, i) || p.is_op(i, "::") || p.is_punct(i, '<');
}

bool parse_path(Parser& p, PathMode mode) {
  if (mode != PathMode::Simple && p.peek_punct('<')) {
    // `<T>::x` or `<T as Tr>::x`; the first `<` of `<<` opens it alone.
    // `<T as <U as Tr>::A>::B` nests through paths alone.
    if (p.too_deep()) return p.fail_too_deep();
    p.write_op("<");
    if (!parse_type(p)) return false;
    if (p.eat_keyword(Word::As) && !parse_path(p, PathMode::Type)) return false;
    if (!p.expect_op(">")) return false;
    if (mode == PathMode::Delegation && at_tree_suffix(p)) return true;  // `<S as Tr>::{f, g}`
    if (!p.expect_op("::")) return false;
    return parse_path_rest(p, mode);
  }
  if (p.peek_op("::")) p.write_op("::");
  return parse_path_rest(p, mode);
}

bool parse_generic_args(Parser& p) {
  // `A<A<A<...>>>` nests through paths alone, never through parse_type.
  if (p.too_deep()) return p.fail_too_deep();
  p.write_op("<");
  auto arg = [&](bool*) {
    // A lifetime followed by `+` begins a trait object instead.
    if (!p.is_lifetime(p.cur()) || p.is_punct(p.ahead(2), '+')) return parse_generic_arg(p);
    p.write_lifetime();
    return true;
  };
  if (!p.list_until(
          ',', ListRest::Left, [&] { return p.peek_punct('>'); }, arg))
    return false;
  // The first `>` of `>>`, `>=` or `>>=` closes this list and is written
  // alone; the rest stays for the reader outside.
  if (!p.peek_punct('>')) return p.fail("expected `,` or `>`", AtEnd::Punct);
  p.write_op(">");
  return true;
}

}  // namespace zk
