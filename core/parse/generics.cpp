// Generics: generic parameters, where clauses, type bounds and `for<...>`
// binders, each written as received: lifetimes after types, `T:` without
// bounds, an empty `where` or `<>` are the compiler's to judge, and its
// suggestions are computed against the source text.
#include "parse/generics.hpp"

#include "parse/argument.hpp"
#include "parse/grammar.hpp"
#include "parse/parser.hpp"
#include "parse/paths.hpp"
#include "parse/types.hpp"

namespace zk {

namespace {

// `'a + 'b + ...`, possibly none, a trailing `+` allowed; the count read.
uint32_t parse_lifetime_bounds(Parser& p) {
  uint32_t n = 0;
  while (p.is_lifetime(p.cur())) {
    p.write_lifetime();
    ++n;
    if (!p.eat_op("+")) break;
  }
  return n;
}

bool parse_lifetime_param(Parser& p) {
  p.write_lifetime();
  if (p.eat_lone(':')) parse_lifetime_bounds(p);
  return true;
}

// A const parameter's default: a block, a literal, `-` and a literal, or a
// path.
bool parse_const_default(Parser& p) {
  if (read_whole_const(p)) return true;
  uint32_t i = p.cur();
  if (at_const_arg(p, i)) return parse_const_arg(p);
  if (p.is_op(i, "::") || is_path_segment(p, i)) return parse_path(p, PathMode::Expr);
  return p.fail("expected const argument", AtEnd::Effective);
}

bool parse_type_or_const_param(Parser& p) {
  if (p.eat_keyword(Word::Const)) {
    if (!parse_name(p) || !p.expect_op(":") || !parse_type(p)) return false;
    if (!p.eat_lone('=')) return true;
    return parse_const_default(p);
  }
  uint32_t i = p.cur();
  if (!p.is_plain_ident(i)) {
    // As the compiler words it: a reserved word by its kind, `Self` by
    // name, anything else by what may stand there.
    if (p.is_keyword(i, Word::SelfType))
      return p.fail("unexpected keyword `Self` in generic parameters");
    if (p.word(i) != Word::None) return p.fail(reserved_word_message(p.text(i), true));
    return p.fail("expected one of `#`, `>`, `const`, identifier, or lifetime");
  }
  p.copy_token();
  if (p.eat_lone(':') && !parse_type_bounds(p)) return false;
  if (!p.eat_lone('=')) return true;
  return parse_type(p);
}

// At `<`: generic parameters, or a binder's.
bool parse_params(Parser& p) {
  // Binders nest through bounds alone: `T: for<U: for<V: ...>> Tr`.
  if (p.too_deep()) return p.fail_too_deep();
  p.write_op("<");
  auto param = [&](bool*) {
    if (!parse_outer_attributes(p)) return false;
    return p.is_lifetime(p.cur()) ? parse_lifetime_param(p) : parse_type_or_const_param(p);
  };
  if (!p.list_until(
          ',', ListRest::Left, [&] { return p.peek_punct('>'); }, param))
    return false;
  if (!p.peek_punct('>')) return p.fail("expected `,` or `>`", AtEnd::Punct);
  p.write_op(">");
  return true;
}

bool parse_predicate(Parser& p) {
  if (p.is_lifetime(p.cur())) {
    p.write_lifetime();
    if (!p.eat_lone(':')) return p.fail("expected `:`", AtEnd::Punct);
    parse_lifetime_bounds(p);
    return true;
  }
  if (p.peek_keyword(Word::For) && !parse_for_binder(p)) return false;
  if (!parse_type(p)) return false;
  if (p.eat_lone(':')) {
    return parse_type_bounds(p);
  }
  // `T = U`: read so that the compiler refuses it with its own message.
  if (p.eat_lone('=')) {
    return parse_type(p);
  }
  return p.fail("expected `:`", AtEnd::Punct);
}

bool can_begin_predicate(const Parser& p, uint32_t i) {
  return p.is_lifetime(i) || can_begin_type(p, i);
}

// `use<'a, T, Self>`, in source order.
bool parse_use_bound(Parser& p) {
  p.copy_token();
  p.write_op("<");
  auto arg = [&](bool*) {
    uint32_t i = p.cur();
    if (p.is_lifetime(i)) {
      p.write_lifetime();
    } else if (p.is_plain_ident(i) || p.is_keyword(i, Word::SelfType)) {
      p.copy_token();
    } else {
      return p.fail("expected lifetime or type parameter", AtEnd::Effective);
    }
    return true;
  };
  return p.list_until(
             ',', ListRest::Left, [&] { return p.peek_punct('>'); }, arg) &&
         p.expect_op(">");
}

// `[const]`: a bracket group holding `const` alone.
bool at_maybe_const(const Parser& p, uint32_t i) {
  if (!p.is_group(i, ZK_BRACKET)) return false;
  uint32_t k = p.first_unexpected(i + 1, p.tok(i).end);
  return p.is_keyword(k, Word::Const) && p.first_unexpected(k + 1, p.tok(i).end) == p.tok(i).end;
}

bool modifier_target(const Parser& p, uint32_t i) {
  return is_path_segment(p, i) || p.is_op(i, "::") || p.is_punct(i, '?') || p.is_lone(i, '!') ||
         p.is_keyword(i, Word::For) || p.is_keyword(i, Word::Async);
}

// `for<..>`, then modifiers (`~const`, `[const]`, `const`, `async`, then
// `?` or `!`; all but `?` unstable, left for the compiler to judge), then
// the trait's path. `async` with nothing to modify is the path, a trait of
// that name in 2015 code.
bool parse_trait_bound(Parser& p) {
  if (p.peek_keyword(Word::For) && !parse_for_binder(p)) return false;
  if (p.peek_punct('~')) {
    p.write_op("~");
    if (!p.expect_keyword(Word::Const)) return false;
  } else if (at_maybe_const(p, p.cur())) {
    if (!p.group([&] { return p.expect_keyword(Word::Const); })) return false;
  } else {
    p.eat_keyword(Word::Const);
  }
  if (p.peek_keyword(Word::Async) && modifier_target(p, p.ahead(1))) p.copy_token();
  if (!p.eat_lone('?')) p.eat_lone('!');
  return parse_path(p, PathMode::Type);
}

}  // namespace

bool can_begin_bound(const Parser& p, uint32_t i) {
  if (p.is_lifetime(i) || p.is_punct(i, '?') || p.is_op(i, "::") || p.is_group(i, ZK_PAREN))
    return true;
  if (p.is_lone(i, '!') || at_maybe_const(p, i)) return true;
  if (p.is_punct(i, '~')) return p.is_keyword(p.next(i), Word::Const);
  if (!p.is_ident(i)) return false;
  if (p.is_keyword(i, Word::For)) return true;
  if (p.is_keyword(i, Word::Use)) return p.is_punct(p.next(i), '<');
  // Only before what a modified bound goes on with, so that a `const` or
  // `async` after an empty list is never taken.
  if (p.is_keyword(i, Word::Const) || p.is_keyword(i, Word::Async)) {
    if (modifier_target(p, p.next(i))) return true;
  }
  return is_path_segment(p, i);
}

bool parse_bound(Parser& p) {
  uint32_t i = p.cur();
  if (p.is_lifetime(i)) {
    p.write_lifetime();
    return true;
  }
  if (p.is_keyword(i, Word::Use)) return parse_use_bound(p);
  if (p.is_group(i, ZK_PAREN)) return p.group([&] { return parse_trait_bound(p); });
  return parse_trait_bound(p);
}

bool parse_bound_list(Parser& p, bool* plus) {
  bool first = true;
  bool ok = p.list_until(
      '+', ListRest::Left, [&] { return !can_begin_bound(p, p.cur()); },
      [&](bool*) {
        // Every bound but the first follows a `+`.
        *plus = *plus || !first;
        first = false;
        return parse_bound(p);
      });
  // So does the end of `A +`: no bound ends in `+`, so a `+` written last
  // is a trailing one, which the list read too.
  const Vec<zk_out>& ops = p.out.ops;
  if (ok && !first && !ops.empty() && ops.back().op == ZK_OUT_PUNCT && ops.back().ch == '+')
    *plus = true;
  return ok;
}

bool parse_type_bounds(Parser& p) {
  bool plus = false;
  return parse_bound_list(p, &plus);
}

bool parse_for_binder(Parser& p) {
  p.copy_token();
  if (!p.peek_punct('<')) return p.fail("expected `<`", AtEnd::Punct);
  return parse_params(p);
}

bool at_generic_params(const Parser& p, uint32_t i) {
  if (!p.is_punct(i, '<')) return false;
  uint32_t k = p.next(i);
  if (p.is_punct(k, '#') || p.is_punct(k, '>') || p.is_keyword(k, Word::Const)) return true;
  if (p.is_lifetime(k)) {
    k = p.next(p.next(k));
  } else if (p.is_ident(k)) {
    k = p.next(k);
  } else {
    return false;
  }
  return p.is_punct(k, '>') || p.is_punct(k, ',') || p.is_lone(k, ':') || p.is_lone(k, '=');
}

bool parse_generic_params(Parser& p) {
  if (!p.peek_punct('<')) return true;
  return parse_params(p);
}

bool parse_where_clause(Parser& p) {
  if (!p.eat_keyword(Word::Where)) return true;
  return p.list_until(
      ',', ListRest::Left, [&] { return !can_begin_predicate(p, p.cur()); },
      [&](bool*) { return parse_predicate(p); });
}

}  // namespace zk
