// Generics. (Placeholder.)
#include "parse/grammar.hpp"
#include "parse/parser.hpp"

namespace zk {

// With no `<` ahead this succeeds and consumes nothing, so a caller need not test for parameters
// before calling.
bool parse_generic_params(Parser& p) {
  if (!p.peek_punct('<')) return true;
  return p.fail("generic parameters are not read yet");
}

bool parse_where_clause(Parser& p) {
  if (!p.peek_keyword("where")) return true;
  return p.fail("where clauses are not read yet");
}

bool parse_type_bounds(Parser& p) { return p.fail("bounds are not read yet"); }

}  // namespace zk
