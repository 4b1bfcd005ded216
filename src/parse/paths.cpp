// Paths. (Placeholder: simple paths only; generic arguments copied through.)
#include "parse/grammar.hpp"
#include "parse/parser.hpp"

namespace zk {

bool at_path_start(const Parser& p) {
  uint32_t i = p.cur();
  return p.is_ident(i) || p.is_op(i, "::") || p.is_punct(i, '<');
}

// The loop alternates a segment and `::` and can end well only after a segment, so `a::b` is read
// whole while `a::` fails with an expected identifier.
bool parse_path(Parser& p, PathMode) {
  if (p.peek_op("::")) p.write_op("::");
  for (;;) {
    if (!p.is_ident(p.cur())) return p.fail_expected("identifier");
    p.copy_token();
    if (!p.peek_op("::")) return true;
    p.write_op("::");
  }
}

bool parse_generic_args(Parser& p) { return p.fail("generic arguments are not read yet"); }

}  // namespace zk
