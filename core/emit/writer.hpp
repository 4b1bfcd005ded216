// The output side of the reader: a flat list of operations that the host
// layer replays into one token stream. Reading appends as it goes; a failed
// speculative read truncates back to a mark.
#pragma once

#include <cstdint>

#include "base/str.hpp"
#include "base/text.hpp"
#include "base/vec.hpp"
#include "host/view.h"

namespace zk {

// Told how the expression reader binds operands, for the tests that look at
// it: each operator expression begins at an operation index, and the last
// `count` begun end together at `at`. The expansion attaches none.
class ExprObserver {
 public:
  virtual void begins(uint32_t at) = 0;
  virtual void end(uint32_t count, uint32_t at) = 0;

 protected:
  ~ExprObserver() = default;
};

class Writer {
 public:
  Vec<zk_out> ops;
  Text text;  // backing text of new identifiers and string literals
  ExprObserver* observer = nullptr;

  uint32_t size() const { return static_cast<uint32_t>(ops.size()); }
  void truncate(uint32_t n) { ops.truncate(n); }

  // A received tree, exactly as received (a group with everything in it).
  void tree(zk_ref ref) { ops.push_back(zk_out{ZK_OUT_TREE, 0, 0, 0, ZK_CALL_SITE, ref, 0}); }
  void punct(char ch, bool joint, zk_ref span) {
    ops.push_back(zk_out{ZK_OUT_PUNCT, 0, static_cast<uint8_t>(joint ? ZK_JOINT : 0),
                         static_cast<uint8_t>(ch), span, 0, 0});
  }
  // A new group; `span` becomes its whole span (and so both delimiters').
  void open(uint8_t delim, zk_ref span) {
    ops.push_back(zk_out{ZK_OUT_OPEN, delim, 0, 0, span, 0, 0});
  }
  void close() { ops.push_back(zk_out{ZK_OUT_CLOSE, 0, 0, 0, ZK_CALL_SITE, 0, 0}); }
  void ident(Str name, bool raw, zk_ref span) {
    ops.push_back(zk_out{ZK_OUT_IDENT, 0, static_cast<uint8_t>(raw ? ZK_RAW : 0), 0, span,
                         add_text(name), static_cast<uint32_t>(name.size())});
  }
  void string(Str value, zk_ref span, uint8_t flags = 0) {
    ops.push_back(zk_out{ZK_OUT_STRING, 0, flags, 0, span, add_text(value),
                         static_cast<uint32_t>(value.size())});
  }

  // Sets ZK_LAST_USE on the ZK_OUT_TREE op of each received tree after
  // which no op names the tree or its spans, the streams holding
  // `item_count` and `arg_count` tokens.
  void mark_last_uses(uint32_t item_count, uint32_t arg_count);

  // The token made by op `at` keeps the location of its span but takes the
  // call site's hygiene and edition (ZK_AT_CALL_SITE). (An op that found no
  // storage is not there.)
  void at_call_site(uint32_t at) {
    if (at < size()) ops[at].flags |= ZK_AT_CALL_SITE;
  }

  // Puts the operations written since `from` in a new group with `delim`
  // and `span`: grouping that the reader decides on only after the tokens
  // it encloses were written.
  void wrap(uint32_t from, uint8_t delim, zk_ref span) {
    uint32_t n = size();
    open(delim, span);
    rotate(from, n, n + 1);
    close();
  }

  // An operator expression that begins at operation `at`, for the
  // observer: exprs_end ends it with the others begun since; expr ends it
  // at once.
  void expr_begins(uint32_t at) {
    if (observer) observer->begins(at);
  }
  void exprs_end(uint32_t count) {
    if (observer) observer->end(count, size());
  }
  void expr(uint32_t at) {
    expr_begins(at);
    exprs_end(1);
  }

  // Swaps the adjacent ranges [a, b) and [b, c) of operations; nothing
  // where an op that found no storage left fewer than c.
  void rotate(uint32_t a, uint32_t b, uint32_t c);

 private:
  uint32_t add_text(Str s) {
    auto at = static_cast<uint32_t>(text.size());
    text.append(s);
    return at;
  }
};

}  // namespace zk
