// Reading the core's output back as text, for assertions: the written
// tokens, where each one's span comes from, and whether the host would
// accept them.
//
// A span origin names what a span was taken from: `cs` (the call site),
// `N` (the span of token N of the item stream), `N(` / `N)` (the opening /
// closing delimiter of received group N), `argN` for the argument stream.
#ifndef ZARNICK_TESTS_RENDER_HPP
#define ZARNICK_TESTS_RENDER_HPP

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "base/str.hpp"
#include "emit/writer.hpp"
#include "host/view.h"
#include "lexer.hpp"

namespace zk::test {

// The core's text (a Str, or a Text through it) for the standard library's
// strings and comparisons.
inline std::string_view as_view(Str s) { return {s.data(), s.size()}; }

std::string span_origin(zk_ref ref);
// The source text at a span of the item stream ("" for the call site).
std::string span_text(zk_ref ref, const Lexed& item);
// "`tok` at line:col in item" (or "in arg"), "call site" for ZK_CALL_SITE.
std::string describe_span(zk_ref ref, const Lexed& arg, const Lexed& item);

// Writer output against the received streams (trees of the argument stream
// are looked up in `arg`). Written: tokens separated by single spaces,
// groups as their delimiters, a received tree as its source text.
// Detailed: each token, `~` after Joint punctuation, then `@` and its span
// origin; a new group shows its span on the opening delimiter only.
std::string render_written(const Writer& out, const Lexed& item, const Lexed* arg = nullptr);
std::string render_detailed(const Writer& out, const Lexed& item, const Lexed* arg = nullptr);

// One output token, received trees expanded into their tokens, each with
// the span it was received with. A group shows as an Open and a Close
// record, both with the group's span.
struct OutToken {
  enum class Kind : uint8_t { Ident, Punct, Literal, Open, Close };
  Kind kind;
  std::string text;  // ident (r# if raw), punct char, literal, delimiter
  bool joint = false;
  std::string span;  // its span origin
  uint32_t depth = 0;
  friend bool operator==(const OutToken&, const OutToken&) = default;
};
// `punct : joint @4`, indented by depth.
std::string to_string(const OutToken& token);
std::ostream& operator<<(std::ostream& os, const OutToken& token);

// One whole expansion of the attribute.
struct ExpandRun {
  bool failed = false;  // the call itself failed (a message for a panic)
  std::string panic;    // its message
  // What the host would reject in the output (bad refs, unbalanced groups,
  // text out of range, invalid punct or ident); empty when well-formed.
  std::string problem;
  // As render_written and render_detailed; `<invalid: problem>` for
  // malformed output.
  std::string written;
  std::string detailed;
  std::vector<OutToken> tokens;  // empty for malformed output
  // The item's trees as received, which follow a failure report.
  std::vector<OutToken> received;
};
ExpandRun run_expand(const Lexed& argument, const Lexed& item);
ExpandRun run_expand(std::string_view argument, std::string_view item);
// Reads a result that the caller obtained (and still owns).
ExpandRun read_result(const zk_result& r, const Lexed& argument, const Lexed& item);

// One `::core::compile_error!{"message"}` of a failure report.
struct Diagnostic {
  std::string message;
  std::string start;  // span origin of the leading `::core::compile_error!`
  std::string end;    // span origin of the `{ … }` group
  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};
std::ostream& operator<<(std::ostream& os, const Diagnostic& d);

// Splits a failure report, compile_error invocations followed by the item
// exactly as received, into its messages. Output of any other shape yields
// one Diagnostic whose message starts with `<not a failure report`, so an
// equality assertion shows why.
std::vector<Diagnostic> diagnostics(const ExpandRun& run);

}  // namespace zk::test

#endif
