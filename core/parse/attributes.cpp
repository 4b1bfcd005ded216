// Attributes: `#` (and `!` for inner ones), then a bracket group holding a
// path and its input: a delimited group passed through as received, or `=`
// and an expression, or nothing.
#include "parse/grammar.hpp"
#include "parse/parser.hpp"

namespace zk {

namespace {

bool parse_attribute_content(Parser& p) {
  // `unsafe(...)` stands where the path would.
  if (p.peek_keyword(Word::Unsafe)) {
    p.copy_token();
  } else if (!parse_path(p, PathMode::Simple)) {
    return false;
  }
  uint32_t i = p.cur();
  if (p.is_group(i) && p.tok(i).delim != ZK_NONE) {
    p.copy_tree();
    return true;
  }
  if (p.eat_lone('=')) {
    return parse_expr(p);
  }
  return true;
}

bool parse_attribute(Parser& p, bool inner) {
  p.write_op("#");
  if (inner) p.write_op("!");
  if (!p.peek_group(ZK_BRACKET)) return p.fail("expected square brackets");
  return p.group([&] { return parse_attribute_content(p); });
}

}  // namespace

bool parse_outer_attributes(Parser& p) {
  while (p.peek_punct('#') && !p.is_punct(p.ahead(1), '!')) {
    if (!parse_attribute(p, false)) return false;
  }
  return true;
}

bool parse_inner_attributes(Parser& p) {
  while (p.peek_punct('#') && p.is_punct(p.ahead(1), '!')) {
    if (!parse_attribute(p, true)) return false;
  }
  return true;
}

}  // namespace zk
