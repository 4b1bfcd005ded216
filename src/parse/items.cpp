// Items inside blocks. (Placeholder.)
#include "parse/grammar.hpp"
#include "parse/parser.hpp"

namespace zk {

bool at_item(const Parser&) { return false; }

bool parse_item(Parser& p) { return p.fail("items are not read yet"); }

}  // namespace zk
