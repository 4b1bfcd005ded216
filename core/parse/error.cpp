#include "parse/error.hpp"

namespace zk {

void report_stream(const ParseError& error, Writer& out) {
  for (const ErrorMessage& m : error.messages) {
    uint32_t first = out.size();
    out.punct(':', true, m.start);
    out.punct(':', false, m.start);
    out.ident("core", false, m.start);
    out.punct(':', true, m.start);
    out.punct(':', false, m.start);
    out.ident("compile_error", false, m.start);
    out.punct('!', false, m.start);
    out.open(ZK_BRACE, m.end);
    out.string(m.text, m.end);
    out.close();
    // In the call site's edition (this crate's) a leading `::` names the
    // extern prelude; in the received spans' edition it may be 2015's crate
    // root, which has no `core`. Every tree moves, so that the spans still
    // join from `start` to `end`.
    for (uint32_t k = first; k < out.size(); ++k) {
      if (out.ops[k].op != ZK_OUT_CLOSE) out.at_call_site(k);
    }
  }
}

}  // namespace zk
