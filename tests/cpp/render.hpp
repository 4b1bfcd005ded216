// Reading a zk_result back as text, for assertions.
//
// Span origins name what a span was taken from: `call_site`, `item:5`
// (the span of token 5 of the item stream), `item:5.open` / `item:5.close`
// (a group's delimiter spans), `arg:0`.
#ifndef ZARNICK_TESTS_RENDER_HPP
#define ZARNICK_TESTS_RENDER_HPP

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "host/view.h"
#include "lexer.hpp"

namespace zk::test {

// One output token. A group shows as an Open and a Close record, both with
// the group's span; a received tree is expanded into its tokens, each with
// the span it was received with.
struct OutToken {
  enum class Kind : uint8_t { Ident, Punct, Literal, Open, Close };
  Kind kind;
  std::string text;  // ident (r# if raw), punct char, literal, delimiter
  bool joint = false;
  std::string span;
  uint32_t depth = 0;
  friend bool operator==(const OutToken&, const OutToken&) = default;
};

// One `::core::compile_error!{"message"}` of a failure report.
struct Diagnostic {
  std::string message;
  std::string start;  // span origin of the leading `::core::compile_error!`
  std::string end;    // span origin of the `{ … }` group
  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

std::string to_string(const OutToken& token);
std::ostream& operator<<(std::ostream& os, const OutToken& token);
std::ostream& operator<<(std::ostream& os, const Diagnostic& d);

// What the host would reject in the output: bad refs, unbalanced groups,
// text out of range, invalid punct or ident. Empty when well-formed (or
// when the result is a failure).
std::string check_result(const zk_result& r, const Lexed& arg, const Lexed& item);

// Tokens separated by single spaces, no spacing shown:
// `# [ doc = "" ] fn f ( ) { }`. A failed result renders as
// `<failed: message>`, malformed output as `<invalid: reason>`.
std::string render(const zk_result& r, const Lexed& arg, const Lexed& item);
// Empty for a failed result or malformed output.
std::vector<OutToken> render_tokens(const zk_result& r, const Lexed& arg, const Lexed& item);
// One line per token, indented by depth: `punct : joint @call_site`.
std::string render_detailed(const zk_result& r, const Lexed& arg, const Lexed& item);

// Splits output made only of compile_error invocations into their messages.
// Output of any other shape yields one Diagnostic whose message starts with
// `<not a failure report`, so an equality assertion shows why.
std::vector<Diagnostic> diagnostics(const zk_result& r, const Lexed& arg, const Lexed& item);

std::string ref_origin(zk_ref ref);
// "`tok` at line:col in item" (or "in arg"), "call site" for ZK_CALL_SITE.
std::string describe_span(zk_ref ref, const Lexed& arg, const Lexed& item);

// Runs zk_expand on two lexed streams and frees the result. The Lexed
// objects must outlive it.
class Expansion {
 public:
  Expansion(const Lexed& arg, const Lexed& item);
  ~Expansion();
  Expansion(const Expansion&) = delete;
  Expansion& operator=(const Expansion&) = delete;

  const zk_result& result() const { return result_; }
  bool failed() const { return result_.failed != 0; }
  std::string message() const;
  std::string check() const { return check_result(result_, arg_, item_); }
  std::string render() const { return zk::test::render(result_, arg_, item_); }
  std::vector<OutToken> tokens() const { return render_tokens(result_, arg_, item_); }
  std::string detailed() const { return render_detailed(result_, arg_, item_); }
  std::vector<Diagnostic> diagnostics() const {
    return zk::test::diagnostics(result_, arg_, item_);
  }
  std::string describe(zk_ref ref) const { return describe_span(ref, arg_, item_); }

 private:
  const Lexed& arg_;
  const Lexed& item_;
  zk_result result_{};
};

}  // namespace zk::test

#endif
