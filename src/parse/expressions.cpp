// Expressions. (Placeholder: literals and paths.)
#include "parse/grammar.hpp"
#include "parse/parser.hpp"

namespace zk {

bool parse_expr(Parser& p) {
  if (p.is_literal(p.cur())) {
    p.copy_token();
    return true;
  }
  if (p.is_ident(p.cur())) return parse_path(p, PathMode::Expr);
  return p.fail("expected expression");
}

bool parse_expr_no_struct(Parser& p) { return parse_expr(p); }

// Inner attributes are read first because the language allows them only at the head of a block;
// the statements then take what is left of the group.
bool parse_block(Parser& p) {
  if (!p.peek_group(ZK_BRACE)) return p.fail_expected("curly braces");
  return p.group([&] { return parse_inner_attributes(p) && parse_statements(p); });
}

}  // namespace zk
