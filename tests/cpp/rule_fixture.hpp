// Runs one grammar rule over lexed source as a whole-stream parse and shows
// what it wrote, for table-driven tests of the syntax categories.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "emit/writer.hpp"
#include "lexer.hpp"
#include "parse/parser.hpp"

namespace zk::test {

struct RuleRun {
  bool ok = false;
  // Written tokens separated by single spaces; groups as their delimiters.
  std::string written;
  // Each written token as text, `~` when Joint, then `@` and where its span
  // comes from: `cs` (call site), `N` (the received token N), `N(` / `N)`
  // (the opening / closing delimiter of received group N); `argN` for the
  // argument stream's tokens. A new group
  // shows its span on the opening delimiter only.
  std::string detailed;
  // On failure: the message, and what its span points at: `cs`, `N`,
  // `N(`, `N)` as above, with `at_text` the source text there.
  std::string message;
  std::string at;
  std::string at_text;
};

// One whole expansion of the attribute: argument and item source.
struct ExpandRun {
  bool failed = false;   // the call itself failed (a message for a panic)
  std::string panic;     // its message
  std::string written;   // as RuleRun::written
  std::string detailed;  // as RuleRun::detailed
};
ExpandRun run_expand(const Lexed& argument, const Lexed& item);
ExpandRun run_expand(std::string_view argument, std::string_view item);

using Rule = bool (*)(Parser&);

// One row of a table: the source and what the rule writes for it, or, with
// `written` empty, the message of its refusal and the text it points at.
struct RuleCase {
  const char* source;
  const char* written;
  const char* message = "";
  const char* at_text = "";
};
// Checks one row inside a GoogleTest test.
void expect_row(const RuleCase& c, Rule rule);
template <size_t N>
void expect_rows(const RuleCase (&cases)[N], Rule rule) {
  for (const RuleCase& c : cases) expect_row(c, rule);
}

RuleRun run_rule(std::string_view source, Rule rule);
// The same over an already lexed item stream (with invisible groups etc.).
RuleRun run_rule(const Lexed& lexed, Rule rule);

// Renders writer output against the received item stream.
std::string render_written(const Writer& out, const Lexed& item);
std::string render_detailed(const Writer& out, const Lexed& item);
// `cs`, `N`, `N(`, `N)` for a span reference into the item stream.
std::string span_origin(zk_ref ref);
std::string span_text(zk_ref ref, const Lexed& item);

// Runs `body` on a thread with a 1 MiB stack (an eighth of what the
// compiler's thread and the editors' macro servers give the core), so that
// the depth at which the reader gives up is reached in every build.
template <class Body>
void on_small_stack(Body body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  pthread_t thread;
  auto run = [](void* b) -> void* {
    (*static_cast<Body*>(b))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &body), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

}  // namespace zk::test
