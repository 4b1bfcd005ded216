// Statements: `let`, items, stray `;`, and expression statements, read in a
// loop until the block's contents end.
#include "parse/expressions.hpp"
#include "parse/grammar.hpp"
#include "parse/grouping.hpp"
#include "parse/parser.hpp"

namespace zk {

namespace {

// Where a statement began: its raw position and output index.
struct StatementStart {
  uint32_t pos;
  uint32_t out;
};

// `;`; at the end of the block an expression may go without (it is the
// block's value), a `let` may not. Any other token is refused, but after a
// statement that was one whole substituted fragment, which the compiler
// takes as complete.
bool end_statement(Parser& p, bool is_let, const StatementStart& start) {
  if (p.eat_op(";")) return true;
  uint32_t g = start.pos;
  bool fragment = p.is_group(g, ZK_NONE) && p.pos == p.tok(g).end;
  if (p.at_end() && !is_let) return true;
  if (fragment) {
    write_mend(p, start.out, g, mend_for(kAtStatementEnd, is_let ? kIsLet : 0));
    return true;
  }
  if (p.at_end()) return p.expect_op(";");
  return p.fail("unexpected token, expected `;`", AtEnd::Effective);
}

const char kOrPatternInLet[] = "`let` bindings require top-level or-patterns in parentheses";

// The parts of `let` after the keyword, up to its `;`.
bool parse_let_parts(Parser& p) {
  if (p.peek_punct('|')) return p.fail(kOrPatternInLet, AtEnd::Effective);
  if (!parse_pattern_no_alt(p)) return false;
  if (p.peek_punct('|')) return p.fail(kOrPatternInLet, AtEnd::Effective);
  if (p.eat_lone(':')) {
    if (!parse_type(p)) return false;
  }
  if (p.eat_lone('=')) {
    if (!parse_expr(p)) return false;
    if (p.eat_keyword(Word::Else) && !parse_block(p)) return false;
  }
  return true;
}

// `let pattern: Type = init else { ... };`, each part after the pattern
// optional (`else` only after an initializer). A substituted one ends with
// its fragment, where the compiler ends it.
bool parse_let(Parser& p, const StatementStart& start) {
  p.copy_token();  // let
  uint32_t saved_end = p.end;
  uint32_t g = start.pos;
  if (p.is_group(g, ZK_NONE) && p.pos <= p.tok(g).end) p.end = p.tok(g).end;
  bool ok = parse_let_parts(p);
  p.end = saved_end;
  return ok && end_statement(p, true, start);
}

// One statement after any stray `;`. An invisible group holding a whole
// statement or item needs nothing of its own: the position looks through it.
bool parse_statement(Parser& p) {
  uint32_t first = p.cur();
  bool attributed = p.peek_punct('#') && !p.is_punct(p.ahead(1), '!');
  if (!parse_outer_attributes(p)) return false;
  if (p.peek_punct('#'))
    return p.fail("an inner attribute is not permitted in this context", AtEnd::Effective);
  if (attributed && (p.at_end() || p.peek_punct(';'))) {
    return p.fail_span(p.span(first), "expected statement after outer attribute");
  }
  StatementStart start{p.pos, p.out.size()};
  if (p.peek_keyword(Word::Let)) return parse_let(p, start);
  if (p.peek_keyword(Word::Super) && p.is_keyword(p.ahead(1), Word::Let)) {
    p.copy_token();  // `super let`: the binding lives as long as the enclosing one
    return parse_let(p, start);
  }
  bool not_item;
  if (!parse_statement_item(p, &not_item)) return false;
  if (!not_item) return true;
  bool block_like;
  if (!parse_statement_expr(p, &block_like)) return false;
  if (block_like) return true;  // a `;` after it reads as a stray one
  return end_statement(p, false, start);
}

}  // namespace

bool parse_statements(Parser& p) {
  while (!p.at_end()) {
    if (p.eat_op(";")) continue;
    if (!parse_statement(p)) return false;
  }
  return true;
}

}  // namespace zk
