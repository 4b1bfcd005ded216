#include "rule_fixture.hpp"

#include <gtest/gtest.h>

namespace zk::test {

namespace {

uint32_t ref_index(zk_ref ref) { return (ref >> 3) - 1; }

std::string op_text(const zk_out& op, const Writer& out, const Lexed& item) {
  switch (op.op) {
    case ZK_OUT_TREE:
      return item.token_text(ref_index(op.ref));
    case ZK_OUT_PUNCT:
      return std::string(1, static_cast<char>(op.ch));
    case ZK_OUT_OPEN:
      return std::string(open_delim(op.delim));
    case ZK_OUT_IDENT:
      return (op.flags & ZK_RAW ? "r#" : "") + out.text.substr(op.ref, op.len);
    case ZK_OUT_STRING:
      return string_literal(std::string_view(out.text).substr(op.ref, op.len));
    default:
      return "?";
  }
}

}  // namespace

std::string span_origin(zk_ref ref) {
  if (ref == ZK_CALL_SITE) return "cs";
  std::string s = (ref & 4) ? "arg" : "";
  s += std::to_string(ref_index(ref));
  if ((ref & 3) == ZK_OPEN) s += '(';
  if ((ref & 3) == ZK_CLOSE) s += ')';
  return s;
}

std::string span_text(zk_ref ref, const Lexed& item) {
  if (ref == ZK_CALL_SITE) return "";
  uint32_t i = ref_index(ref);
  if (item.toks[i].kind == ZK_GROUP) {
    if ((ref & 3) == ZK_OPEN) return std::string(open_delim(item.toks[i].delim));
    if ((ref & 3) == ZK_CLOSE) return std::string(close_delim(item.toks[i].delim));
  }
  return item.token_text(i);
}

std::string render_written(const Writer& out, const Lexed& item) {
  std::string s;
  std::vector<uint8_t> open;
  for (const zk_out& op : out.ops) {
    if (!s.empty()) s += ' ';
    if (op.op == ZK_OUT_OPEN) open.push_back(op.delim);
    if (op.op == ZK_OUT_CLOSE) {
      s += close_delim(open.back());
      open.pop_back();
    } else {
      s += op_text(op, out, item);
    }
  }
  return s;
}

std::string render_detailed(const Writer& out, const Lexed& item) {
  std::string s;
  std::vector<uint8_t> open;
  for (const zk_out& op : out.ops) {
    if (!s.empty()) s += ' ';
    if (op.op == ZK_OUT_OPEN) open.push_back(op.delim);
    if (op.op == ZK_OUT_CLOSE) {
      s += close_delim(open.back());
      open.pop_back();
      continue;
    }
    s += op_text(op, out, item);
    if (op.op == ZK_OUT_PUNCT && (op.flags & ZK_JOINT)) s += '~';
    s += '@';
    s += span_origin(op.op == ZK_OUT_TREE ? op.ref : op.span);
  }
  return s;
}

RuleRun run_rule(const Lexed& lexed, Rule rule) {
  zk_stream view = lexed.view();
  Writer out;
  Parser p(view, ZK_ITEM, out);
  RuleRun run;
  run.ok = parse_whole_stream(p, [&] { return rule(p); });
  if (run.ok) {
    run.written = render_written(out, lexed);
    run.detailed = render_detailed(out, lexed);
  } else {
    const ErrorMessage& m = p.error.messages.front();
    run.message = m.text;
    run.at = span_origin(m.start);
    run.at_text = span_text(m.start, lexed);
  }
  return run;
}

ExpandRun run_expand(const Lexed& argument, const Lexed& item) {
  zk_stream arg_view = argument.view(), item_view = item.view();
  zk_result result;
  zk_expand(&arg_view, &item_view, &result);
  ExpandRun run;
  run.failed = result.failed != 0;
  if (run.failed) {
    run.panic.assign(result.message, result.message_len);
  } else {
    Writer copy;
    copy.ops.assign(result.ops, result.ops + result.op_count);
    copy.text.assign(result.text, result.text_len);
    run.written = render_written(copy, item);
    run.detailed = render_detailed(copy, item);
  }
  zk_result_free(&result);
  return run;
}

ExpandRun run_expand(std::string_view argument, std::string_view item) {
  return run_expand(lex_or_throw(argument), lex_or_throw(item));
}

void expect_row(const RuleCase& c, Rule rule) {
  SCOPED_TRACE(c.source);
  RuleRun run = run_rule(c.source, rule);
  if (*c.written != '\0') {
    EXPECT_TRUE(run.ok) << run.message << " at " << run.at_text;
    EXPECT_EQ(run.written, c.written);
  } else {
    EXPECT_FALSE(run.ok) << run.written;
    EXPECT_EQ(run.message, c.message);
    EXPECT_EQ(run.at_text, c.at_text);
  }
}

RuleRun run_rule(std::string_view source, Rule rule) {
  return run_rule(lex_or_throw(source), rule);
}

}  // namespace zk::test
