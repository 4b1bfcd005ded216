// The error value of every parse, and the failure report that makes the
// compiler print it at its source region.
#pragma once

#include "base/str.hpp"
#include "base/text.hpp"
#include "emit/writer.hpp"
#include "host/view.h"

namespace zk {

// One message at one span: a parse stops at its first fault, so it never
// has more to say.
struct ParseError {
  Text text;
  zk_ref span = ZK_CALL_SITE;
};

// Appends `::core::compile_error! { "text" }`, every token with `span`. A
// report of several messages is their invocations one after the other.
void report_message(Str text, zk_ref span, Writer& out);

}  // namespace zk
