// Patterns. (Placeholder: identifier patterns only.)
#include "parse/grammar.hpp"
#include "parse/parser.hpp"

namespace zk {

bool parse_pattern_no_alt(Parser& p) {
  // Both keywords are optional but tried in this order, so `ref mut x` is taken whole.
  p.eat_keyword("ref");
  p.eat_keyword("mut");
  if (!p.is_ident(p.cur())) return p.fail_expected("pattern");
  p.copy_token();
  return true;
}

bool parse_pattern(Parser& p) { return parse_pattern_no_alt(p); }

}  // namespace zk
