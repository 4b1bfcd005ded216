/*
 * Turns what the core writes, a flat list of ops plus a text buffer, back into strings and token
 * records that a test can compare. An expansion is first walked op by op, checking refs, spans,
 * text ranges and group balance against the two received streams; only then is it rendered,
 * because the renderers index without checks. The same walk lays out the item as received, so that
 * a failure report can be recognised by the item at its end and split into messages. The run that
 * comes back owns its strings, so the core's result can be freed once it has been read.
 */
#include "render.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <ostream>

namespace zk::test {
namespace {

struct Decoded {
  uint32_t stream;
  uint32_t index;
  // ZK_SPAN for the token as a whole, ZK_OPEN or ZK_CLOSE for one delimiter of a group.
  uint32_t part;
};

// Bits 0 and 1 hold the part, bit 2 the stream, the rest the index plus one. So 41 (binary 101001)
// is part 1 of token 4 in stream 0. A ref below 8 wraps to index 4294967295, which the range
// checks then turn down.
Decoded decode_ref(zk_ref ref) { return Decoded{(ref >> 2) & 1u, (ref >> 3) - 1u, ref & 3u}; }

const Lexed& stream_of(uint32_t stream, const Lexed& arg, const Lexed& item) {
  return stream == ZK_ARG ? arg : item;
}

// Gives the text of one op without its span. A closing op is not handled here, since its delimiter
// is known only from the group it closes, which render keeps on a stack. Refs and text ranges must
// already be valid.
std::string op_text(const zk_out& op, const Writer& out, const Lexed& item, const Lexed* arg) {
  switch (op.op) {
    case ZK_OUT_TREE: {
      Decoded d = decode_ref(op.ref);
      if (d.stream != ZK_ARG) return item.token_text(d.index);
      // Callers that render without an argument stream get a placeholder instead of a lookup.
      return arg ? arg->token_text(d.index) : "?";
    }
    case ZK_OUT_PUNCT:
      return std::string(1, static_cast<char>(op.ch));
    case ZK_OUT_OPEN:
      return std::string(open_delim(op.delim));
    case ZK_OUT_IDENT:
      return (op.flags & ZK_RAW ? "r#" : "") +
             std::string(as_view(out.text).substr(op.ref, op.len));
    case ZK_OUT_STRING:
      return string_literal(as_view(out.text).substr(op.ref, op.len), op.flags & ZK_LINE_BREAKS);
    default:
      return "?";
  }
}

std::string render(const Writer& out, const Lexed& item, const Lexed* arg, bool detailed) {
  std::string s;
  // Delimiters of the groups still open, innermost last. The ops must be balanced, as a close
  // reads the last entry.
  std::vector<uint8_t> open;
  for (const zk_out& op : out.ops) {
    if (!s.empty()) s += ' ';
    if (op.op == ZK_OUT_OPEN) open.push_back(op.delim);
    if (op.op == ZK_OUT_CLOSE) {
      s += close_delim(open.back());
      open.pop_back();
      // Skips the span as well: a new group shows it at its opening delimiter only.
      continue;
    }
    s += op_text(op, out, item, arg);
    if (!detailed) continue;
    if (op.op == ZK_OUT_PUNCT && (op.flags & ZK_JOINT)) s += '~';
    s += '@';
    // A received tree keeps the span it came with, so its ref is the origin; for the other ops it
    // is the span field.
    s += span_origin(op.op == ZK_OUT_TREE ? op.ref : op.span);
  }
  return s;
}

// Walks the ops into records, stopping at the first thing the host would
// not accept.
class Walk {
 public:
  Walk(const zk_result& r, const Lexed& arg, const Lexed& item) : r_(r), arg_(arg), item_(item) {}

  bool run() {
    // A null pointer is accepted when the count is 0, which is what an empty output may hold.
    if (r_.op_count > 0 && !r_.ops) return bad("ops is null");
    if (r_.text_len > 0 && !r_.text) return bad("text is null");
    std::vector<std::string> open;  // spans of the groups being built
    for (uint32_t i = 0; i < r_.op_count; ++i) {
      const zk_out& op = r_.ops[i];
      auto here = [&](const std::string& why) {
        return bad("op " + std::to_string(i) + ": " + why);
      };
      // Taken before the op changes the nesting: an opening delimiter gets the depth outside its
      // group.
      auto depth = static_cast<uint32_t>(open.size());
      switch (op.op) {
        case ZK_OUT_TREE: {
          // A tree can only be named whole, so a ref to one delimiter of a group is refused even
          // though the same ref would do as a span.
          Decoded d = decode_ref(op.ref);
          if (op.ref == ZK_CALL_SITE || d.part != ZK_SPAN || !in_range(d))
            return here("tree ref " + std::to_string(op.ref) + " names no received tree");
          tree(stream_of(d.stream, arg_, item_), d, depth);
          break;
        }
        case ZK_OUT_PUNCT:
          if (!is_punct_char(static_cast<char>(op.ch)) || op.ch == 0)
            return here("invalid punct character " + std::to_string(op.ch));
          if (!span_ok(op.span)) return here("bad span " + std::to_string(op.span));
          out_.push_back({OutToken::Kind::Punct, std::string(1, static_cast<char>(op.ch)),
                          (op.flags & ZK_JOINT) != 0, span_origin(op.span), depth});
          break;
        case ZK_OUT_OPEN:
          if (op.delim > ZK_NONE) return here("invalid delimiter");
          if (!span_ok(op.span)) return here("bad span " + std::to_string(op.span));
          out_.push_back({OutToken::Kind::Open, std::string(open_delim(op.delim)), false,
                          span_origin(op.span), depth});
          // Kept for the closing record, which repeats the opening's span; the span of the closing
          // op itself is not read.
          open.push_back(span_origin(op.span));
          delims_.push_back(op.delim);
          break;
        case ZK_OUT_CLOSE:
          if (open.empty()) return here("close without open");
          // The group is still on the stack here, so one less than the current depth puts the
          // close level with its open: ( a ) gives depths 0, 1, 0.
          out_.push_back({OutToken::Kind::Close, std::string(close_delim(delims_.back())), false,
                          open.back(), depth - 1});
          open.pop_back();
          delims_.pop_back();
          break;
        case ZK_OUT_IDENT:
        case ZK_OUT_STRING: {
          // Subtracting after the first test avoids a sum that could wrap. With 10 bytes of text,
          // ref 8 and len 3 fail because 3 is more than the 2 bytes left.
          if (op.ref > r_.text_len || op.len > r_.text_len - op.ref)
            return here("text range out of bounds");
          if (!span_ok(op.span)) return here("bad span " + std::to_string(op.span));
          std::string_view t(r_.text + op.ref, op.len);
          if (op.op == ZK_OUT_IDENT) {
            bool raw = op.flags & ZK_RAW;
            if (!is_ident(t, raw)) return here("invalid identifier `" + std::string(t) + "`");
            out_.push_back({OutToken::Kind::Ident, (raw ? "r#" : "") + std::string(t), false,
                            span_origin(op.span), depth});
          } else {
            if (!is_utf8(t)) return here("string is not UTF-8");
            out_.push_back({OutToken::Kind::Literal, string_literal(t, op.flags & ZK_LINE_BREAKS),
                            false, span_origin(op.span), depth});
          }
          break;
        }
        default:
          return here("unknown op " + std::to_string(op.op));
      }
    }
    if (!open.empty()) return bad("group left open");
    return true;
  }

  std::vector<OutToken>& tokens() { return out_; }
  const std::string& error() const { return error_; }

 private:
  bool bad(std::string why) {
    error_ = std::move(why);
    return false;
  }

  bool in_range(Decoded d) const { return d.index < stream_of(d.stream, arg_, item_).size(); }

  // The call site comes first because it names no token. A delimiter part is valid only where the
  // token is a group.
  bool span_ok(zk_ref ref) const {
    if (ref == ZK_CALL_SITE) return true;
    Decoded d = decode_ref(ref);
    if (d.part > ZK_CLOSE || !in_range(d)) return false;
    return d.part == ZK_SPAN || stream_of(d.stream, arg_, item_).toks[d.index].kind == ZK_GROUP;
  }

  // Expands one received tree into records. Tokens lie flat in source order, and a group's end is
  // the index just past its last descendant, so nesting is rebuilt with a stack of group indexes
  // instead of recursion.
  void tree(const Lexed& l, Decoded d, uint32_t depth) {
    std::vector<uint32_t> groups;
    auto origin = [&](uint32_t i) { return span_origin(ZK_REF(d.stream, i, ZK_SPAN)); };
    auto close = [&] {
      uint32_t g = groups.back();
      // Popped before the depth is computed, so the close gets the same depth as its open.
      groups.pop_back();
      out_.push_back({OutToken::Kind::Close, std::string(close_delim(l.toks[g].delim)), false,
                      origin(g), depth + static_cast<uint32_t>(groups.size())});
    };
    for (uint32_t i = d.index; i < l.toks[d.index].end; ++i) {
      while (!groups.empty() && l.toks[groups.back()].end <= i) close();
      const zk_tok& t = l.toks[i];
      OutToken o{OutToken::Kind::Ident,
                 {},
                 false,
                 origin(i),
                 depth + static_cast<uint32_t>(groups.size())};
      switch (t.kind) {
        case ZK_IDENT:
          o.text = l.token_text(i);
          break;
        case ZK_PUNCT:
          o.kind = OutToken::Kind::Punct;
          o.text = l.token_text(i);
          o.joint = (t.flags & ZK_JOINT) != 0;
          break;
        case ZK_LITERAL:
          o.kind = OutToken::Kind::Literal;
          o.text = l.token_text(i);
          break;
        default:
          o.kind = OutToken::Kind::Open;
          o.text = open_delim(t.delim);
          groups.push_back(i);
          break;
      }
      out_.push_back(std::move(o));
    }
    while (!groups.empty()) close();
  }

  // The walk only refers to the result and the streams, so they must outlive it; the records copy
  // their text and may be kept longer.
  const zk_result& r_;
  const Lexed& arg_;
  const Lexed& item_;
  std::vector<OutToken> out_;
  // Moves in step with the local stack of spans in run, one delimiter for each open group.
  std::vector<uint8_t> delims_;
  std::string error_;
};

const char* kind_name(OutToken::Kind k) {
  switch (k) {
    case OutToken::Kind::Ident:
      return "ident";
    case OutToken::Kind::Punct:
      return "punct";
    case OutToken::Kind::Literal:
      return "literal";
    case OutToken::Kind::Open:
      return "open";
    case OutToken::Kind::Close:
      return "close";
  }
  return "?";
}

Diagnostic not_a_report(const std::string& why) {
  return Diagnostic{"<not a failure report: " + why + ">", "", ""};
}

}  // namespace

// Does no range check, so it can also name a bad ref in an error message.
std::string span_origin(zk_ref ref) {
  if (ref == ZK_CALL_SITE) return "cs";
  Decoded d = decode_ref(ref);
  std::string s = (d.stream == ZK_ARG ? "arg" : "") + std::to_string(d.index);
  if (d.part == ZK_OPEN) s += '(';
  if (d.part == ZK_CLOSE) s += ')';
  if (d.part > ZK_CLOSE) s += '?';
  return s;
}

// The ref must name a token of the item that exists: neither the stream bit nor the range is
// checked.
std::string span_text(zk_ref ref, const Lexed& item) {
  if (ref == ZK_CALL_SITE) return "";
  Decoded d = decode_ref(ref);
  if (item.toks[d.index].kind == ZK_GROUP) {
    if (d.part == ZK_OPEN) return std::string(open_delim(item.toks[d.index].delim));
    if (d.part == ZK_CLOSE) return std::string(close_delim(item.toks[d.index].delim));
  }
  return item.token_text(d.index);
}

std::string render_written(const Writer& out, const Lexed& item, const Lexed* arg) {
  return render(out, item, arg, false);
}

std::string render_detailed(const Writer& out, const Lexed& item, const Lexed* arg) {
  return render(out, item, arg, true);
}

std::string to_string(const OutToken& t) {
  std::string s(2 * t.depth, ' ');
  s += kind_name(t.kind);
  s += ' ';
  s += t.text;
  if (t.kind == OutToken::Kind::Punct) s += t.joint ? " joint" : " alone";
  s += " @";
  s += t.span;
  return s;
}

std::ostream& operator<<(std::ostream& os, const OutToken& t) { return os << to_string(t); }

std::ostream& operator<<(std::ostream& os, const Diagnostic& d) {
  return os << "{" << string_literal(d.message) << ", " << d.start << ", " << d.end << "}";
}

namespace {

// The item's top-level trees as the expansion hands them back when it
// refuses the item.
std::vector<OutToken> received_trees(const Lexed& argument, const Lexed& item) {
  std::vector<zk_out> ops;
  // Jumping to each tree's end skips its contents, which the walk adds again from the one op.
  for (uint32_t i = 0; i < item.size(); i = item.toks[i].end)
    ops.push_back(zk_out{ZK_OUT_TREE, 0, 0, 0, ZK_CALL_SITE, ZK_REF(ZK_ITEM, i, ZK_SPAN), 0});
  zk_result r{};
  r.ops = ops.data();
  r.op_count = static_cast<uint32_t>(ops.size());
  Walk w(r, argument, item);
  if (!w.run()) return {};
  return std::move(w.tokens());
}

}  // namespace

ExpandRun read_result(const zk_result& r, const Lexed& argument, const Lexed& item) {
  ExpandRun run;
  // Filled in before the failure check, so every run has it.
  run.received = received_trees(argument, item);
  run.failed = r.failed != 0;
  if (run.failed) {
    run.panic.assign(r.message ? r.message : "", r.message ? r.message_len : 0);
    return run;
  }
  // Has to pass before the rendering below, which would index out of range or pop an empty stack
  // on malformed ops.
  Walk w(r, argument, item);
  if (!w.run()) {
    run.problem = w.error();
    run.written = run.detailed = "<invalid: " + run.problem + ">";
    return run;
  }
  run.tokens = std::move(w.tokens());
  // The renderers take a Writer, so the ops and text are put into one; the result stays with the
  // caller.
  Writer copy;
  copy.ops.append(r.ops, r.ops + r.op_count);
  copy.text.append({r.text, r.text_len});
  run.written = render_written(copy, item, &argument);
  run.detailed = render_detailed(copy, item, &argument);
  return run;
}

ExpandRun run_expand(const Lexed& argument, const Lexed& item) {
  zk_stream arg_view = argument.view(), item_view = item.view();
  zk_result result;
  zk_expand(&arg_view, &item_view, &result);
  // Must come before the free, as it reads the result's ops, text and message.
  ExpandRun run = read_result(result, argument, item);
  zk_result_free(&result);
  return run;
}

ExpandRun run_expand(std::string_view argument, std::string_view item) {
  return run_expand(lex_or_throw(argument), lex_or_throw(item));
}

// Matches the output from both ends: the item's tokens at the tail, an optional attribute around
// the report, then invocations of ten tokens each. Output that is just the item gives an empty
// list.
std::vector<Diagnostic> diagnostics(const ExpandRun& run) {
  if (run.failed) return {not_a_report("the call failed: <failed: " + run.panic + ">")};
  if (!run.problem.empty()) return {not_a_report(run.problem)};
  const std::vector<OutToken>& t = run.tokens;
  using K = OutToken::Kind;
  // The expected shape: `:` joint, `:`, core, `:` joint, `:`, compile_error,
  // `!`, then `{` with a single string literal and `}`.
  struct Step {
    K kind;
    const char* text;
  };
  static constexpr Step kHead[] = {{K::Punct, ":"}, {K::Punct, ":"}, {K::Ident, "core"},
                                   {K::Punct, ":"}, {K::Punct, ":"}, {K::Ident, "compile_error"},
                                   {K::Punct, "!"}, {K::Open, "{"},  {K::Literal, nullptr},
                                   {K::Close, "}"}};
  constexpr size_t kLen = std::size(kHead);
  std::vector<Diagnostic> out;
  const std::vector<OutToken>& item = run.received;
  // Token equality covers span, joint and depth too, so an item with the same text but other spans
  // does not count as received.
  if (t.size() < item.size() || !std::equal(item.begin(), item.end(), t.end() - item.size()))
    return {not_a_report("the item does not follow as received")};
  size_t begin = 0, report_end = t.size() - item.size();
  // The report is the value of a tool attribute of the item, or stands bare
  // before a macro call.
  static constexpr Step kAttribute[] = {{K::Punct, "#"}, {K::Open, "["},  {K::Ident, "rustfmt"},
                                        {K::Punct, ":"}, {K::Punct, ":"}, {K::Ident, "skip"},
                                        {K::Punct, "="}};
  if (report_end > 0 && t[0].kind == K::Punct && t[0].text == "#") {
    constexpr size_t kWrap = std::size(kAttribute);
    // Room for the seven leading tokens and the closing bracket; this also keeps the indexes below
    // in range.
    if (report_end < kWrap + 1) return {not_a_report("the attribute ends early")};
    for (size_t k = 0; k < kWrap; ++k) {
      const OutToken& o = t[k];
      if (o.kind != kAttribute[k].kind || o.text != kAttribute[k].text || o.span != t[0].span)
        return {not_a_report("attribute: unexpected `" + o.text + "`@" + o.span)};
    }
    if (!t[3].joint || t[report_end - 1].kind != K::Close || t[report_end - 1].text != "]")
      return {not_a_report("not one attribute")};
    // With 18 tokens before the item, 7 open the attribute and 1 closes it, leaving 7 to 17 for
    // one invocation.
    begin = kWrap;
    report_end -= 1;
  }
  for (size_t at = begin; at < report_end; at += kLen) {
    // One entry is added per invocation read, so the size is the number of the current one, from
    // 0.
    std::string where = "invocation " + std::to_string(out.size()) + ": ";
    if (report_end - at < kLen) return {not_a_report(where + "output ends early")};
    for (size_t k = 0; k < kLen; ++k) {
      const OutToken& o = t[at + k];
      // A null text in the table accepts any literal; whether it is a string is decided below.
      if (o.kind != kHead[k].kind || (kHead[k].text && o.text != kHead[k].text))
        return {not_a_report(where + "unexpected `" + o.text + "`")};
      // The first seven tokens, up to the exclamation mark, must share one span, since only the
      // first one's is reported as the start. The group after them has its own, reported as the
      // end.
      if (k < 7 && o.span != t[at].span)
        return {
            not_a_report(where + "`" + o.text + "` has span " + o.span + ", not " + t[at].span)};
    }
    if (!t[at].joint || !t[at + 3].joint) return {not_a_report(where + "`::` is not joint")};
    std::optional<std::string> message = string_value(t[at + 8].text);
    if (!message) return {not_a_report(where + t[at + 8].text + " is not a string")};
    out.push_back(Diagnostic{std::move(*message), t[at].span, t[at + 7].span});
  }
  return out;
}

std::string describe_span(zk_ref ref, const Lexed& arg, const Lexed& item) {
  if (ref == ZK_CALL_SITE) return "call site";
  Decoded d = decode_ref(ref);
  const Lexed& l = stream_of(d.stream, arg, item);
  // Checked before the token is looked up, so a bad ref yields a description instead of a read out
  // of range.
  if (d.part > ZK_CLOSE || d.index >= l.size()) return "invalid span " + span_origin(ref);
  const zk_tok& t = l.toks[d.index];
  std::string text;
  uint32_t at = l.offset[d.index];
  if (d.part == ZK_SPAN) {
    text = l.token_text(d.index);
    constexpr size_t kMax = 40;
    if (text.size() > kMax) {
      // Moves back while the first byte dropped is a UTF-8 continuation byte, so no character is
      // split: one occupying bytes 39 to 41 is left out whole, with the cut at 39.
      size_t cut = kMax;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
      text = text.substr(0, cut) + "…";
    }
  } else if (t.kind != ZK_GROUP) {
    return "invalid span " + span_origin(ref);
  } else if (d.part == ZK_OPEN) {
    text = open_delim(t.delim);
  } else {
    text = close_delim(t.delim);
    // The token's own offset is where the group opens, so the closing delimiter needs its separate
    // one.
    at = l.close_offset[d.index];
  }
  LineCol lc = l.position(at);
  return "`" + text + "` at " + std::to_string(lc.line) + ":" + std::to_string(lc.col) + " in " +
         (d.stream == ZK_ARG ? "arg" : "item");
}

}  // namespace zk::test
