// The error value of every parse, and the failure report that makes the
// compiler print it at its source region.
#pragma once

#include <string>
#include <vector>

#include "emit/writer.hpp"
#include "host/view.h"

namespace zk {

struct ErrorMessage {
  std::string text;
  zk_ref start;
  zk_ref end;
};

struct ParseError {
  std::vector<ErrorMessage> messages;  // never empty once made

  static ParseError at(zk_ref span, std::string text) {
    return ParseError{{ErrorMessage{std::move(text), span, span}}};
  }
};

// Appends `::core::compile_error! { "text" }` for each message: the path and
// `!` carry the start span, the braces and the literal the end span.
void report_stream(const ParseError& error, Writer& out);

}  // namespace zk
