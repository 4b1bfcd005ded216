#include "parse/error.hpp"

namespace zk {

void report_message(Str text, zk_ref span, Writer& out) {
  uint32_t first = out.size();
  out.punct(':', true, span);
  out.punct(':', false, span);
  out.ident("core", false, span);
  out.punct(':', true, span);
  out.punct(':', false, span);
  out.ident("compile_error", false, span);
  out.punct('!', false, span);
  out.open(ZK_BRACE, span);
  out.string(text, span);
  out.close();
  // In the call site's edition (this crate's) a leading `::` names the
  // extern prelude; in the received span's edition it may be 2015's crate
  // root, which has no `core`. Only the hygiene and edition move: the
  // compiler still points at the span's location.
  for (uint32_t k = first; k < out.size(); ++k) {
    if (out.ops[k].op != ZK_OUT_CLOSE) out.at_call_site(k);
  }
}

}  // namespace zk
