/*
 * Runs a grammar rule as a whole-stream parse and turns the outcome into strings that table rows
 * can be compared with. Source text is lexed, a Parser feeds a Writer, and the recorded operations
 * are rendered, or the parser's error is read out instead. The bound form also hangs an observer
 * on the Writer and marks the traced ranges while rendering. expect_row picks the form, offers the
 * result for refreshing and only then asserts.
 */
#include "rule_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expect.hpp"

namespace zk::test {

RuleRun run_rule(const Lexed& lexed, Rule rule, Groups groups) {
  zk_stream view = lexed.view();
  Writer out;
  Parser p(view, ZK_ITEM, out);
  p.keep_unchanged_groups = groups == Groups::KeptWhenUnchanged;
  RuleRun run;
  run.ok = parse_whole_stream(p, [&] { return rule(p); });
  if (run.ok) {
    run.written = render_written(out, lexed);
    run.detailed = render_detailed(out, lexed);
  } else {
    run.message = as_view(p.error.text);
    run.at = span_origin(p.error.span);
    run.at_text = span_text(p.error.span, lexed);
  }
  return run;
}

RuleRun run_rule(std::string_view source, Rule rule, Groups groups) {
  return run_rule(lex_or_throw(source), rule, groups);
}

namespace {

// The operator expressions the reader tells of, as ranges of operations.
struct BoundTrace final : ExprObserver {
  struct Node {
    uint32_t begin;
    uint32_t end;
  };
  std::vector<Node> nodes;
  std::vector<size_t> open;
  void begins(uint32_t at) override {
    open.push_back(nodes.size());
    // UINT32_MAX stands until the end is known; a range left open so gets no closing mark.
    nodes.push_back({at, UINT32_MAX});
  }
  void end(uint32_t count, uint32_t at) override {
    // Closes the `count` innermost open ranges at the same exclusive end.
    for (; count > 0; --count, open.pop_back()) nodes[open.back()].end = at;
  }
};

}  // namespace

std::string bound(std::string_view source, Rule rule) {
  Lexed lexed = lex_or_throw(source);
  zk_stream view = lexed.view();
  Writer out;
  Parser p(view, ZK_ITEM, out);
  p.keep_unchanged_groups = false;
  BoundTrace trace;
  out.observer = &trace;
  if (!parse_whole_stream(p, [&] { return rule(p); }))
    return "error: " + std::string(as_view(p.error.text));
  std::string s;
  std::vector<uint8_t> open;
  bool glue = true;
  for (uint32_t k = 0; k < out.size(); ++k) {
    const zk_out& op = out.ops[k];
    if (!glue) s += ' ';
    for (const BoundTrace::Node& n : trace.nodes) {
      // Ranges may share a start: for `{}? + 1` they are [0,3) and [0,5), giving `««{ } ?» + 1»`.
      if (n.begin == k) s += "«";
    }
    if (op.op == ZK_OUT_OPEN) {
      open.push_back(op.delim);
      s += open_delim(op.delim);
    } else if (op.op == ZK_OUT_CLOSE) {
      // The closing delimiter comes from the stack of opened ones, not from the operation itself.
      s += close_delim(open.back());
      open.pop_back();
    } else {
      Writer one;
      one.text = out.text;
      one.ops.push_back(op);
      s += render_written(one, lexed);
    }
    for (const BoundTrace::Node& n : trace.nodes) {
      if (n.end == k + 1) s += "»";
    }
    glue = op.op == ZK_OUT_PUNCT && (op.flags & ZK_JOINT);
  }
  return s;
}

void expect_row(const RuleCase& c, Rule rule, Shown shown) {
  SCOPED_TRACE(c.source);
  std::vector<std::string> recorded = {c.source, c.written, c.message, c.at_text, c.at};
  if (shown == Shown::Bound) {
    std::string shows = bound(c.source, rule);
    if (refresh_expectation(recorded, {c.source, shows, "", "", ""}, 2)) return;
    EXPECT_EQ(shows, c.written);
    return;
  }
  RuleRun run = run_rule(c.source, rule);
  // The origin is compared only where the row gives one, so rows without it don't count as
  // different.
  std::vector<std::string> current = {c.source, "", run.message, run.at_text, *c.at ? run.at : ""};
  if (run.ok)
    current = {c.source, shown == Shown::Detailed ? run.detailed : run.written, "", "", ""};
  if (refresh_expectation(recorded, current, 2)) return;
  // An empty message, not a filled `written`, marks success: the row {"", ""} expects acceptance
  // with no output.
  if (*c.message == '\0') {
    EXPECT_TRUE(run.ok) << run.message << " at " << run.at << " " << run.at_text;
    EXPECT_EQ(shown == Shown::Detailed ? run.detailed : run.written, c.written);
  } else {
    EXPECT_FALSE(run.ok) << run.written;
    EXPECT_EQ(run.message, c.message);
    EXPECT_EQ(run.at_text, c.at_text);
    if (*c.at != '\0') {
      EXPECT_EQ(run.at, c.at);
    }
  }
}

}  // namespace zk::test
