#include "parse/error.hpp"

namespace zk {

void report_stream(const ParseError& error, Writer& out) {
  for (const ErrorMessage& m : error.messages) {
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
  }
}

}  // namespace zk
