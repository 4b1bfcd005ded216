// Statements. (Placeholder: the received trees pass through.)
#include "parse/grammar.hpp"
#include "parse/parser.hpp"

namespace zk {

bool parse_statements(Parser& p) {
  while (!p.at_end()) p.copy_tree();
  return true;
}

}  // namespace zk
