// Functions: visibility, qualifiers, `fn`, name, generic parameters, the
// parameter list, the return type, the where clause and the body.
#include "parse/function.hpp"

#include "parse/argument.hpp"
#include "parse/grammar.hpp"
#include "parse/types.hpp"

namespace zk {

namespace {

// Past the qualifiers from effective index i, each optional, in this order:
// `const`, `async`, `gen`, `unsafe` (or, with `safe`, `safe`), `extern` and
// an ABI.
uint32_t skip_qualifiers(const Parser& p, uint32_t i, bool safe) {
  if (p.is_keyword(i, Word::Const)) i = p.next(i);
  if (p.is_keyword(i, Word::Async)) i = p.next(i);
  if (p.is_keyword(i, Word::Gen)) i = p.next(i);
  if (p.is_keyword(i, Word::Unsafe) || (safe && p.is_keyword(i, Word::Safe))) i = p.next(i);
  if (p.is_keyword(i, Word::Extern)) {
    i = p.next(i);
    if (is_string_literal(p, i)) i = p.next(i);
  }
  return i;
}

// Writes the qualifiers at the position; each is one token.
void copy_qualifiers(Parser& p, bool safe) {
  for (uint32_t stop = skip_qualifiers(p, p.cur(), safe); p.cur() != stop;) p.copy_token();
}

// `self`, `mut self`, `&self`, `&'a mut self`, `&pin mut self`, each
// optionally `: Type`.
bool at_receiver(const Parser& p) {
  uint32_t i = p.cur();
  if (p.is_punct(i, '&')) {
    i = p.next(i);
    if (p.is_lifetime(i)) i = p.next(p.next(i));
    if (p.is_keyword(i, Word::Pin)) {
      uint32_t k = p.next(i);
      if (p.is_keyword(k, Word::Mut) || p.is_keyword(k, Word::Const)) i = p.next(k);
    }
  }
  if (p.is_keyword(i, Word::Mut)) i = p.next(i);
  return p.is_keyword(i, Word::SelfValue) && !p.is_op(p.next(i), "::");
}

bool parse_receiver(Parser& p) {
  if (p.peek_punct('&')) {
    p.write_op("&");
    if (p.is_lifetime(p.cur())) p.write_lifetime();
    eat_pinned(p);
  }
  p.eat_keyword(Word::Mut);
  p.copy_token();  // self
  if (p.eat_lone(':')) {
    return parse_type(p);
  }
  return true;
}

uint32_t receiver_self(const Parser& p) {
  uint32_t i = p.cur();
  while (!p.is_keyword(i, Word::SelfValue)) i = p.next(i);
  return i;
}

// The variadic `...`, which ends the list, and its optional comma.
void parse_variadic_rest(Parser& p) {
  p.write_op("...");
  if (p.peek_op(",")) p.write_op(",");
}

// A parameter written as its type alone, as in a 2015-edition trait method
// (`fn f(&self, u8, &'a str)`): a type up to the next `,` or the end of the
// list. Otherwise nothing is read.
bool read_anonymous_parameter(Parser& p) {
  if (at_named_param(p)) return false;
  Parser::Mark m = p.mark();
  bool leftover_before = p.has_leftover;
  if (parse_type(p) && (p.at_end() || p.peek_op(",")) && p.has_leftover == leftover_before)
    return true;
  p.reset(m);
  return false;
}

bool parse_parameters(Parser& p) {
  bool seen_receiver = false;
  uint32_t index = 0;
  return p.list(',', ListRest::Refused, [&](bool* last) {
    if (!parse_outer_attributes(p)) return false;
    if (p.peek_op("...")) {
      parse_variadic_rest(p);
      *last = true;
      return true;
    }
    if (at_receiver(p)) {
      if (seen_receiver)
        return p.fail_span(p.span(receiver_self(p)), "unexpected second method receiver");
      if (index > 0) return p.fail_span(p.span(receiver_self(p)), "unexpected method receiver");
      seen_receiver = true;
      ++index;
      return parse_receiver(p);
    }
    ++index;
    if (read_anonymous_parameter(p)) return true;
    if (!parse_pattern_no_alt(p) || !p.expect_op(":")) return false;
    if (!p.peek_op("...")) return parse_type(p);
    parse_variadic_rest(p);
    *last = true;
    return true;
  });
}

// Generic parameters through the body.
bool parse_function_after_name(Parser& p, FnBody body) {
  if (!parse_generic_params(p)) return false;
  if (!p.peek_group(ZK_PAREN)) return p.fail("expected parentheses");
  if (!p.group([&] { return parse_parameters(p); })) return false;
  if (p.eat_op("->") && !parse_type(p)) return false;
  if (!parse_where_clause(p)) return false;
  if (body == FnBody::Optional && p.peek_op(";")) {
    p.write_op(";");
    return true;
  }
  if (!p.peek_group(ZK_BRACE)) return p.fail("expected curly braces");
  return parse_block(p);
}

}  // namespace

bool parse_visibility(Parser& p) {
  if (p.is_group(p.pos, ZK_NONE) && p.tok(p.pos).end == p.pos + 1) {
    ++p.pos;  // a visibility substituted as nothing
    return true;
  }
  if (!p.eat_keyword(Word::Pub)) return true;
  uint32_t g = p.cur();
  if (!p.is_group(g, ZK_PAREN)) return true;
  uint32_t stop = p.tok(g).end;
  uint32_t first = p.first_unexpected(g + 1, stop);
  if (first == stop) return true;
  if (p.is_keyword(first, Word::Crate) || p.is_keyword(first, Word::SelfValue) ||
      p.is_keyword(first, Word::Super)) {
    if (p.first_unexpected(first + 1, stop) != stop) return true;
    return p.group([&] {
      p.copy_token();
      return true;
    });
  }
  if (!p.is_keyword(first, Word::In)) return true;
  return p.group([&] {
    p.copy_token();
    return parse_path(p, PathMode::Simple);
  });
}

bool at_function(const Parser& p, uint32_t i) {
  return p.is_keyword(skip_qualifiers(p, i, true), Word::Fn);
}

bool parse_function(Parser& p, FnBody body) {
  copy_qualifiers(p, true);
  return p.expect_keyword(Word::Fn) && parse_name(p) && parse_function_after_name(p, body);
}

bool parse_function_item(Parser& p, ParsedFunction* parsed) {
  return parse_whole_stream(p, [&] {
    if (!parse_outer_attributes(p)) return false;
    parsed->visibility = p.out.size();
    if (!parse_visibility(p)) return false;
    eat_function_modifier(p);
    // `safe` stands only in extern blocks, which declare no body: `fn`
    // refuses it here.
    copy_qualifiers(p, false);
    return p.expect_keyword(Word::Fn) && parse_name(p, &parsed->name) &&
           parse_function_after_name(p, FnBody::Required);
  });
}

}  // namespace zk
