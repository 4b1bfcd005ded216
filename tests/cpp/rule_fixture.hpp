// Runs one grammar rule over lexed source as a whole-stream parse and shows
// what it wrote, for table-driven tests of the syntax categories.
// `UPDATE_EXPECT=1 build/release/core_tests` rewrites the rows that differ
// from the current output (expect.hpp).
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "emit/writer.hpp"
#include "lexer.hpp"
#include "parse/parser.hpp"
#include "render.hpp"

namespace zk::test {

struct RuleRun {
  bool ok = false;
  // As render_written and render_detailed (render.hpp).
  std::string written;
  std::string detailed;
  // On failure: the message, the span origin it points at and the source
  // text there.
  std::string message;
  std::string at;
  std::string at_text;
};

using Rule = bool (*)(Parser&);

// What goes out for a group read: what the reader writes for its contents
// (the grammar's tables look at that), or, as in the expansion, the group
// received when that is unchanged.
enum class Groups : uint8_t { Written, KeptWhenUnchanged };

RuleRun run_rule(std::string_view source, Rule rule, Groups groups = Groups::Written);
// The same over an already lexed item stream (with invisible groups etc.).
RuleRun run_rule(const Lexed& lexed, Rule rule, Groups groups = Groups::Written);

// The written tokens with each operator expression that the expression
// reader traced in « », Joint punctuation glued to what follows. On
// failure, `error: message`.
std::string bound(std::string_view source, Rule rule);

// One row of a table: the source and what the rule writes for it, or (with
// `written` empty) the message of its refusal, the text it points at and,
// where given, that text's span origin.
struct RuleCase {
  const char* source;
  const char* written;
  const char* message = "";
  const char* at_text = "";
  const char* at = "";
};
// How a table shows what is written: as RuleRun::written, as
// RuleRun::detailed, or as bound() (a refusal then shown there too).
enum class Shown : uint8_t { Written, Detailed, Bound };
// Checks one row inside a GoogleTest test.
void expect_row(const RuleCase& c, Rule rule, Shown shown = Shown::Written);
template <size_t N>
void expect_rows(const RuleCase (&cases)[N], Rule rule, Shown shown = Shown::Written) {
  for (const RuleCase& c : cases) expect_row(c, rule, shown);
}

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
