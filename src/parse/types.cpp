// Types. (Placeholder: copies tokens up to the end of the type.)
#include "parse/grammar.hpp"
#include "parse/parser.hpp"

namespace zk {

bool parse_type(Parser& p) {
  // Depth of open `<`. Separators end the type only at depth 0, so the comma inside `Map<K, V>` is
  // copied and the one after it stops the loop.
  int angle = 0;
  bool any = false;
  while (!p.at_end()) {
    uint32_t i = p.cur();
    if (angle == 0 && (p.is_punct(i, ',') || p.is_punct(i, '=') || p.is_punct(i, ';') ||
                       p.is_punct(i, '>') || p.is_group(i, ZK_BRACE) || p.is_keyword(i, "where")))
      break;
    if (p.is_punct(i, '<')) ++angle;
    // Inside `<...>` the `>` of a `->` closes nothing, so the token before it is checked.
    if (p.is_punct(i, '>') && !(i > 0 && p.is_punct(i - 1, '-'))) --angle;
    if (p.is_group(i)) {
      p.copy_tree();
    } else if (p.is_punct(i)) {
      p.out.punct(p.tok(i).ch, false, p.span(i));
      p.pos = i + 1;
    } else {
      p.copy_token();
    }
    any = true;
  }
  return any ? true : p.fail_expected("type");
}

bool parse_type_no_bounds(Parser& p) { return parse_type(p); }

}  // namespace zk
