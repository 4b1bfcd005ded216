// Types: every form of the Rust Reference, written as read. A type that a
// macro substituted whole (an invisible group) keeps its grouping where the
// compiler no longer sees the group (grouping.hpp).
#include "parse/types.hpp"

#include "parse/generics.hpp"
#include "parse/grammar.hpp"
#include "parse/grouping.hpp"
#include "parse/parser.hpp"
#include "parse/paths.hpp"

namespace zk {

namespace {

bool parse_reference(Parser& p) {
  // `&&` is two references: each `&` is written alone.
  p.write_op("&");
  if (p.is_lifetime(p.cur())) p.write_lifetime();
  if (!eat_pinned(p)) p.eat_keyword(Word::Mut);
  return parse_type_no_bounds(p);
}

// `unsafe<'a> T`: an unsafe binder type, whose inner type may take `+`.
bool parse_unsafe_binder(Parser& p) { return parse_for_binder(p) && parse_type(p); }

bool parse_raw_pointer(Parser& p) {
  p.write_op("*");
  if (!p.eat_keyword(Word::Const) && !p.eat_keyword(Word::Mut))
    return p.fail("expected `mut` or `const` keyword in raw pointer type");
  return parse_type_no_bounds(p);
}

// `()`, `(T)`, `(T,)`, `(A, B, ...)`; `(Tr) + Send` is a trait object.
bool parse_paren_type(Parser& p, bool allow_plus, TypeShape* shape) {
  bool single = false;
  TypeShape inner = TypeShape::Other;
  bool ok = p.group([&] {
    if (p.at_end()) return true;
    if (!parse_type_shaped(p, true, &inner)) return false;
    if (p.at_end()) {
      single = true;
      return true;
    }
    if (!p.peek_punct(',')) return p.fail("expected `,`");
    p.write_op(",");
    return parse_type_list(p);
  });
  if (!ok) return false;
  *shape = TypeShape::Other;
  if (single && inner == TypeShape::Path && allow_plus && p.peek_lone('+')) {
    p.write_op("+");
    *shape = TypeShape::Bounds;
    return parse_type_bounds(p);
  }
  return true;
}

bool parse_slice_or_array(Parser& p) {
  return p.group([&] {
    if (!parse_type(p)) return false;
    if (!p.peek_punct(';')) return true;
    p.write_op(";");
    return parse_expr(p);
  });
}

bool parse_fn_pointer_param(Parser& p) {
  if (!parse_outer_attributes(p)) return false;
  if (at_named_param(p)) {
    if (p.peek_op("&&")) {
      p.write_op("&&");
    } else if (p.peek_punct('&')) {
      p.write_op("&");
    } else {
      p.eat_keyword(Word::Mut);
    }
    p.copy_token();
    p.write_op(":");
  }
  if (!p.peek_op("...")) return parse_type(p);
  p.write_op("...");
  return true;
}

bool at_fn_pointer(const Parser& p, uint32_t i) {
  return p.is_keyword(i, Word::Fn) || p.is_keyword(i, Word::Unsafe) ||
         p.is_keyword(i, Word::Extern);
}

// After any `for<...>`: `unsafe`, `extern "abi"`, `fn`, the parameters and
// the return type.
bool parse_fn_pointer(Parser& p) {
  p.eat_keyword(Word::Unsafe);
  if (p.eat_keyword(Word::Extern) && is_string_literal(p, p.cur())) p.copy_token();
  if (!p.expect_keyword(Word::Fn)) return false;
  if (!p.peek_group(ZK_PAREN)) return p.fail("expected parentheses", AtEnd::Effective);
  if (!p.group([&] {
        return p.list(',', ListRest::Refused, [&](bool*) { return parse_fn_pointer_param(p); });
      }))
    return false;
  if (!p.peek_op("->")) return true;
  p.write_op("->");
  return parse_type_no_bounds(p);
}

// Bounds where one bound is all that may stand (after `&`, `as`, ...).
bool parse_bounds_as_type(Parser& p, bool allow_plus, TypeShape* shape) {
  if (!allow_plus) return !can_begin_bound(p, p.cur()) || parse_bound(p);
  bool plus = false;
  if (!parse_bound_list(p, &plus)) return false;
  if (plus) *shape = TypeShape::Bounds;
  return true;
}

// `for<'a>` then a function pointer or a trait bound.
bool parse_for_type(Parser& p, bool allow_plus, TypeShape* shape) {
  if (!parse_for_binder(p)) return false;
  if (at_fn_pointer(p, p.cur())) return parse_fn_pointer(p);
  if (!parse_path(p, PathMode::Type)) return false;
  if (!allow_plus || !p.eat_lone('+')) return true;
  *shape = TypeShape::Bounds;
  return parse_type_bounds(p);
}

}  // namespace

bool eat_pinned(Parser& p) {
  uint32_t i = p.cur();
  if (!p.is_keyword(i, Word::Pin)) return false;
  uint32_t k = p.next(i);
  if (!p.is_keyword(k, Word::Mut) && !p.is_keyword(k, Word::Const)) return false;
  p.copy_token();
  p.copy_token();
  return true;
}

// The compiler tells these apart the same way in a function pointer's
// parameters (where it refuses the patterns itself) and in a 2015-edition
// trait method's.
bool at_named_param(const Parser& p) {
  uint32_t i = p.cur();
  if (p.is_op(i, "&&")) {
    i = p.ahead(2);
  } else if (p.is_punct(i, '&') || p.is_keyword(i, Word::Mut)) {
    i = p.next(i);
  }
  if (!p.is_ident(i)) return false;
  return p.is_lone(p.next(i), ':');
}

bool at_dyn_trait_object(const Parser& p, uint32_t i) {
  // `dyn!(..)` and `dyn::m!(..)` call macros of 2015 code; no trait object
  // reads so (`dyn !Tr` is one: no group follows its `!`).
  return p.is_keyword(i, Word::Dyn) && can_begin_bound(p, p.next(i)) &&
         macro_call_at(p, i) == ZK_NONE;
}

bool at_modified_trait_object(const Parser& p, uint32_t i) {
  if (p.is_keyword(i, Word::Async))
    return can_begin_bound(p, i) && !p.is_op(p.next(i), "::") && macro_call_at(p, i) == ZK_NONE;
  return p.is_keyword(i, Word::Const) && can_begin_bound(p, i);
}

bool is_string_literal(const Parser& p, uint32_t i) {
  if (!p.is_literal(i)) return false;
  Str t = p.text(i);
  if (t.empty()) return false;
  return t[0] == '"' || (t[0] == 'r' && t.size() > 1 && (t[1] == '"' || t[1] == '#'));
}

bool can_begin_type(const Parser& p, uint32_t i) {
  if (p.is_group(i)) return p.tok(i).delim == ZK_PAREN || p.tok(i).delim == ZK_BRACKET;
  if (p.is_punct(i)) {
    switch (p.tok(i).ch) {
      case '!':
        return p.is_lone(i, '!');
      case '&':
      case '*':
      case '<':
      case '?':
        return true;
      case ':':
        return p.is_op(i, "::");
      case '\'':
        return p.is_lifetime(i);
      default:
        return false;
    }
  }
  if (!p.is_ident(i)) return false;
  if (is_path_segment(p, i)) return true;
  Word t = p.word(i);
  return t == Word::Underscore || t == Word::Fn || t == Word::Unsafe || t == Word::Extern ||
         t == Word::For || t == Word::Impl || t == Word::Dyn;
}

bool read_whole_type(Parser& p, TypeShape* shape, bool allow_plus) {
  uint32_t g = p.pos;
  if (!p.is_group(g, ZK_NONE) || p.tok(g).end == g + 1) return false;
  uint32_t at = p.out.size();
  return p.read_whole_invisible(Parser::WHOLE_TYPE, [&] {
    TypeShape inner;
    if (!parse_type_shaped(p, true, &inner)) return false;
    *shape = inner;
    Mend mend = mend_for(allow_plus ? 0 : kAtNoPlus, inner == TypeShape::Bounds ? kHasBounds : 0);
    if (mend != Mend::Bare) {
      write_mend(p, at, g, mend);
      *shape = TypeShape::Wrapped;
    }
    return true;
  });
}

bool parse_cast_type(Parser& p) {
  uint32_t g = p.pos, at = p.out.size();
  TypeShape shape;
  if (!parse_type_shaped(p, false, &shape)) return false;
  // The mend of one whole fragment that `<` or `<<` follows, which would
  // open generic arguments.
  if (!p.is_group(g, ZK_NONE) || p.pos != p.tok(g).end) return true;
  uint16_t place = at_args_start(p, p.cur()) ? kAtCastAngle : 0;
  write_mend(p, at, g, mend_for(place, shape == TypeShape::Wrapped ? kIsWrapped : 0));
  return true;
}

bool parse_type_list(Parser& p) {
  return p.list(',', ListRest::Refused, [&](bool*) { return parse_type(p); });
}

bool parse_type_shaped(Parser& p, bool allow_plus, TypeShape* shape) {
  if (p.too_deep()) return p.fail_too_deep();
  if (read_whole_type(p, shape, allow_plus)) {
    // A substituted path may still take `+` bounds or be a macro's name.
    return *shape != TypeShape::Path || finish_path_type(p, allow_plus, shape);
  }
  *shape = TypeShape::Other;
  uint32_t i = p.cur();
  if (p.is_group(i, ZK_PAREN)) return parse_paren_type(p, allow_plus, shape);
  if (p.is_group(i, ZK_BRACKET)) return parse_slice_or_array(p);
  if (p.is_punct(i, '&')) return parse_reference(p);
  if (p.is_punct(i, '*')) return parse_raw_pointer(p);
  if (p.is_lone(i, '!')) {
    p.write_op("!");
    return true;
  }
  // Trait objects written without `dyn`: `?Sized`, `'a + Tr`. A lifetime
  // begins one only before `+`; where `+` does not belong to the type, the
  // lifetime alone is the type.
  if (p.is_lifetime(i) && !p.is_punct(p.next(p.next(i)), '+')) {
    return p.fail(allow_plus ? "lifetimes must be followed by `+` to form a trait object type"
                             : "expected type, found lifetime");
  }
  if (p.is_punct(i, '?') || p.is_lifetime(i)) return parse_bounds_as_type(p, allow_plus, shape);
  if (Word t = p.word(i); t != Word::None) {
    if (t == Word::Underscore) {
      p.copy_token();
      return true;
    }
    if (t == Word::Unsafe && p.is_punct(p.next(i), '<')) return parse_unsafe_binder(p);
    if (t == Word::Fn || t == Word::Unsafe || t == Word::Extern) return parse_fn_pointer(p);
    if (t == Word::For) return parse_for_type(p, allow_plus, shape);
    if (t == Word::Impl || at_dyn_trait_object(p, i)) {
      p.copy_token();
      return parse_bounds_as_type(p, allow_plus, shape);
    }
    if (at_modified_trait_object(p, i)) return parse_bounds_as_type(p, allow_plus, shape);
  }
  if (at_path_start(p, i))
    return parse_path(p, PathMode::Type) && finish_path_type(p, allow_plus, shape);
  return p.fail("expected type", AtEnd::Effective);
}

bool parse_type(Parser& p) {
  TypeShape shape;
  return parse_type_shaped(p, true, &shape);
}

bool parse_type_no_bounds(Parser& p) {
  TypeShape shape;
  return parse_type_shaped(p, false, &shape);
}

}  // namespace zk
