/*
 * Flattens the received stream and the ops written for it into two lists of leaves, then walks the
 * lists in step until they part. Trees that the ops pass on by reference go through the same code
 * as the input, so a group returned whole and one rewritten piece by piece end up alike. Added
 * documentation attributes never become leaves: they are counted and their place noted while the
 * ops are read, and the walk tests both. Leaves hold views into the text of the stream and the
 * result, which must outlive the comparison.
 */
#include "faithful.hpp"

#include <algorithm>
#include <vector>

#include "base/str.hpp"
#include "expand/own_docs.hpp"
#include "lexer.hpp"

namespace zk::corpus {

namespace {

// `String` arises only from written ops, and `Foreign` only from an op that could not be resolved.
// Received streams yield the other kinds, so a `Foreign` leaf matches nothing.
enum class Kind : uint8_t { Ident, Literal, String, Punct, Open, Close, Foreign };

// One token as the compiler would see it: groups become their delimiters,
// invisible groups vanish.
struct Leaf {
  Kind kind = Kind::Foreign;
  uint8_t ch = 0;  // punct character or delimiter
  bool raw = false;
  bool joint = false;
  // A token the expansion made: with the call-site span, or grouping added
  // around a substituted fragment, which has the span of its invisible group.
  bool added = false;
  std::string_view text = {};
  uint32_t src = kNowhere;  // the received token it is or was made from
  uint32_t depth = 0;       // received leaves: visible groups around it
};

// A reference holds the token's index plus one from bit 3 up and the stream in bit 2. Token 1 is
// stored as 2, and taking 1 off gives it back. A stored 0 wraps to the largest value and fails the
// range test, like an index past the stream.
uint32_t ref_index(zk_ref ref, uint32_t count) {
  if (ref == ZK_CALL_SITE || ((ref >> 2) & 1) != ZK_ITEM) return kNowhere;
  uint32_t index = (ref >> 3) - 1;
  return index < count ? index : kNowhere;
}

bool made_by_expansion(const zk_stream& item, zk_ref span) {
  if (span == ZK_CALL_SITE) return true;
  uint32_t i = ref_index(span, item.count);
  return i != kNowhere && (span & 3) == ZK_SPAN && item.toks[i].kind == ZK_GROUP &&
         item.toks[i].delim == ZK_NONE;
}

// Appends to the caller's vector, so successive calls to `trees` build one list. Each call closes
// the groups it opened, which brings `depth_` back to where it began.
class Leaves {
 public:
  Leaves(const zk_stream& item, std::vector<Leaf>& out) : item_(item), out_(out) {}

  // The received trees [first, stop) as leaves.
  void trees(uint32_t first, uint32_t stop) {
    std::vector<uint32_t> open;
    // A group's `end` is one past its last token, and closing delimiters have no token of their
    // own, so they are emitted on reaching that index. Several can fall due at once: in `([a]) b`
    // both groups end at 3, and `]` then `)` come out before `b`.
    for (uint32_t i = first; i < stop; ++i) {
      while (!open.empty() && item_.toks[open.back()].end == i) close(open);
      const zk_tok& t = item_.toks[i];
      Leaf leaf;
      leaf.src = i;
      leaf.depth = depth_;
      switch (t.kind) {
        case ZK_GROUP:
          open.push_back(i);
          // An invisible group gives no leaf but stays on `open`, so that `close` can drop it at
          // its end without touching the depth.
          if (t.delim == ZK_NONE) continue;
          ++depth_;
          leaf.kind = Kind::Open;
          leaf.ch = t.delim;
          break;
        case ZK_IDENT:
          leaf.kind = Kind::Ident;
          leaf.raw = (t.flags & ZK_RAW) != 0;
          leaf.text = {item_.text + t.text, t.len};
          break;
        case ZK_LITERAL:
          leaf.kind = Kind::Literal;
          leaf.text = {item_.text + t.text, t.len};
          break;
        default:
          leaf.kind = Kind::Punct;
          leaf.ch = t.ch;
          leaf.joint = (t.flags & ZK_JOINT) != 0;
          break;
      }
      out_.push_back(leaf);
    }
    while (!open.empty()) close(open);
  }

 private:
  void close(std::vector<uint32_t>& open) {
    uint32_t g = open.back();
    open.pop_back();
    if (item_.toks[g].delim == ZK_NONE) return;
    --depth_;
    Leaf leaf;
    leaf.kind = Kind::Close;
    leaf.depth = depth_;
    leaf.ch = item_.toks[g].delim;
    leaf.src = g;
    out_.push_back(leaf);
  }

  const zk_stream& item_;
  std::vector<Leaf>& out_;
  uint32_t depth_ = 0;
};

// The added attributes take the argument's span, which nothing received
// is written with.
bool from_argument(zk_ref span) { return span != ZK_CALL_SITE && ZK_REF_STREAM(span) == ZK_ARG; }

// All three ops must carry the argument's span. A doc attribute written with the item's spans
// stays among the leaves and is compared.
bool is_doc_start(const zk_result& r, uint32_t k) {
  if (k + 2 >= r.op_count) return false;
  const zk_out& a = r.ops[k];
  const zk_out& b = r.ops[k + 1];
  const zk_out& c = r.ops[k + 2];
  return a.op == ZK_OUT_PUNCT && a.ch == '#' && from_argument(a.span) && b.op == ZK_OUT_OPEN &&
         b.delim == ZK_BRACKET && from_argument(b.span) && c.op == ZK_OUT_IDENT &&
         from_argument(c.span) && std::string_view(r.text + c.ref, c.len) == "doc";
}

struct Written {
  std::vector<Leaf> leaves;
  uint32_t docs = 0;
  size_t doc_at = SIZE_MAX;  // leaf index before which they stood
  bool docs_apart = false;   // not all in one place
};

// An op that cannot be resolved, such as a tree outside the item or a close without an open, is
// still pushed as a `Foreign` leaf, so that the walk fails on it instead of passing over it.
Written written_leaves(const zk_stream& item, const zk_result& r) {
  Written w;
  Leaves expand(item, w.leaves);
  struct Open {
    uint8_t delim;
    bool added;
  };
  // A closing leaf takes its delimiter and `added` mark from the matching open op, so the walk
  // treats both ends of a pair alike.
  std::vector<Open> open;
  for (uint32_t k = 0; k < r.op_count; ++k) {
    if (is_doc_start(r, k)) {
      int depth = 0;
      // Skips from the `[` to its partner. For `#[doc(alias = ..)]` the depth goes 1, 2, 1, 0, so
      // the `)` does not end the skip.
      for (k += 1; k < r.op_count; ++k) {
        if (r.ops[k].op == ZK_OUT_OPEN) ++depth;
        if (r.ops[k].op == ZK_OUT_CLOSE && --depth == 0) break;
      }
      // Documentation attributes push no leaf, so those in a row see the same leaf count. A
      // different count means something was written between them.
      if (w.docs == 0) w.doc_at = w.leaves.size();
      if (w.doc_at != w.leaves.size()) w.docs_apart = true;
      ++w.docs;
      continue;
    }
    const zk_out& op = r.ops[k];
    Leaf leaf;
    leaf.added = made_by_expansion(item, op.span);
    leaf.src = ref_index(op.span, item.count);
    switch (op.op) {
      case ZK_OUT_TREE: {
        uint32_t i = ref_index(op.ref, item.count);
        if (i == kNowhere) break;
        expand.trees(i, item.toks[i].end);
        continue;
      }
      case ZK_OUT_PUNCT:
        leaf.kind = Kind::Punct;
        leaf.ch = op.ch;
        leaf.joint = (op.flags & ZK_JOINT) != 0;
        break;
      case ZK_OUT_OPEN:
        open.push_back({op.delim, leaf.added});
        if (op.delim == ZK_NONE) continue;
        leaf.kind = Kind::Open;
        leaf.ch = op.delim;
        break;
      case ZK_OUT_CLOSE:
        if (open.empty()) break;
        leaf.ch = open.back().delim;
        leaf.added = open.back().added;
        open.pop_back();
        if (leaf.ch == ZK_NONE) continue;
        leaf.kind = Kind::Close;
        break;
      case ZK_OUT_IDENT:
        leaf.kind = Kind::Ident;
        leaf.raw = (op.flags & ZK_RAW) != 0;
        leaf.text = {r.text + op.ref, op.len};
        break;
      case ZK_OUT_STRING:
        leaf.kind = Kind::String;
        leaf.text = {r.text + op.ref, op.len};
        break;
      default:
        break;
    }
    w.leaves.push_back(leaf);
  }
  return w;
}

bool same(const Leaf& got, const Leaf& want) {
  switch (want.kind) {
    case Kind::Ident:
      return got.kind == Kind::Ident && got.raw == want.raw && got.text == want.text;
    case Kind::Literal:
      // A string op holds a value, not source text, so the received literal is decoded before
      // comparing. One for which `string_value` gives nothing cannot match.
      if (got.kind == Kind::String) {
        // Also a block doc comment's text, cleaned up as rustdoc reads it.
        auto value = test::string_value(want.text);
        bool cleaned = false;
        return value && (*value == got.text || Str(clean_block_doc(*value, &cleaned)) == got.text);
      }
      return got.kind == Kind::Literal && got.text == want.text;
    case Kind::Punct:
      // Spacing joins punctuation: `& &` is not `&&`.
      return got.kind == want.kind && got.ch == want.ch && got.joint == want.joint;
    case Kind::Open:
    case Kind::Close:
      return got.kind == want.kind && got.ch == want.ch;
    default:
      return false;
  }
}

bool is_punct(const std::vector<Leaf>& v, size_t i, char c) {
  return i < v.size() && v[i].kind == Kind::Punct && v[i].ch == c;
}
std::string show(const Leaf& l) {
  switch (l.kind) {
    case Kind::Ident:
      return (l.raw ? "r#" : "") + std::string(l.text);
    case Kind::Literal:
      return std::string(l.text);
    case Kind::String:
      return test::string_literal(l.text);
    case Kind::Punct:
      return std::string(1, static_cast<char>(l.ch));
    case Kind::Open:
      return std::string(test::open_delim(l.ch));
    case Kind::Close:
      return std::string(test::close_delim(l.ch));
    default:
      return "<?>";
  }
}

std::string show(const std::vector<Leaf>& v, size_t i) {
  if (i >= v.size()) return "the end";
  std::string s = "`";
  for (size_t k = i; k < v.size() && k < i + 5; ++k) {
    if (k > i) s += ' ';
    s += show(v[k]);
  }
  return s + (i + 5 < v.size() ? " ...`" : "`");
}

}  // namespace

bool is_failure_report(const zk_result& r, std::string* message, zk_ref* at) {
  if (r.op_count < 8) return false;
  auto ident_is = [&](uint32_t k, std::string_view w) {
    return r.ops[k].op == ZK_OUT_IDENT &&
           std::string_view(r.text + r.ops[k].ref, r.ops[k].len) == w;
  };
  // Bare, or the value of `#[rustfmt::skip = ..]`.
  uint32_t head = ident_is(2, "rustfmt") && ident_is(5, "skip") ? 7 : 0;
  // The attribute form puts seven ops, `# [ rustfmt : : skip =`, before the report, which moves
  // `core` from 2 to 9 and `compile_error` from 5 to 12. The count is tested again because those
  // places lie further on.
  if (r.op_count < head + 8 || r.ops[head].op != ZK_OUT_PUNCT || r.ops[head].ch != ':' ||
      !ident_is(head + 2, "core") || !ident_is(head + 5, "compile_error"))
    return false;
  // A report without a string still counts: the result is true and `message` keeps what the caller
  // had in it.
  for (uint32_t k = head + 6; k < r.op_count; ++k) {
    if (r.ops[k].op == ZK_OUT_STRING) {
      message->assign(r.text + r.ops[k].ref, r.ops[k].len);
      break;
    }
  }
  *at = r.ops[head].span;
  return true;
}

namespace {

// Walks the received and the written leaves side by side; `docs` attributes
// must stand where the received leaves reach `attributes_end`.
Verdict walk(std::vector<Leaf>& want, const Written& w, size_t attributes_end, uint32_t docs) {
  const std::vector<Leaf>& got = w.leaves;
  Verdict v;
  // Places the fault at received leaf `i`, at the last one when they have run out, or at
  // `kNowhere` when there were none.
  auto fail = [&](size_t i, std::string detail) {
    v.faithful = false;
    v.at = i < want.size() ? want[i].src : (want.empty() ? kNowhere : want.back().src);
    v.detail = std::move(detail);
    return v;
  };
  // Comes before the walk, which needs `doc_at` to be a real leaf index whenever documentation is
  // expected.
  if (w.docs != docs || w.docs_apart)
    return fail(attributes_end, "wrote " + std::to_string(w.docs) + " documentation attributes" +
                                    (w.docs_apart ? " in several places" : "") + ", expected " +
                                    std::to_string(docs));

  size_t i = 0, o = 0;
  bool docs_checked = docs == 0;
  for (;;) {
    // Tested as soon as either side reaches its mark, and both must be there together. For
    // `#[inline] fn f() {}` both marks are 4, after `#`, `[`, `inline` and `]`. It precedes the
    // end test so that attributes written last are judged too.
    if (!docs_checked && (o == w.doc_at || i == attributes_end)) {
      if (o != w.doc_at || i != attributes_end)
        return fail(i, "the documentation is not right after the outer attributes");
      docs_checked = true;
    }
    if (i == want.size() && o == got.size()) break;
    // The grouping added around a substituted fragment in the signature:
    // parentheses, braces, the `;` of a statement. No received token is
    // made anew with such a span, so these go first.
    if (o < got.size() && got[o].added &&
        (is_punct(got, o, ';') || got[o].kind == Kind::Open || got[o].kind == Kind::Close)) {
      ++o;
      continue;
    }
    if (i < want.size() && o < got.size() && same(got[o], want[i])) {
      ++i, ++o;
      continue;
    }
    return fail(i, "wrote " + show(got, o) + " where " + show(want, i) + " was received");
  }
  return v;
}

}  // namespace

Verdict compare(const zk_stream& item, const zk_result& result, std::string_view name) {
  std::vector<Leaf> want;
  Leaves(item, want).trees(0, item.count);
  Written w = written_leaves(item, result);

  // Where the documentation belongs, and how much of it: after the outer
  // attributes; no alias when the argument is the function's own name.
  uint32_t t = 0;
  // Jumps to the end of each attribute's group: in `#[inline] pub fn f() {}` tokens 0 to 2 are the
  // attribute, and `t` stops at 3.
  while (t + 1 < item.count && item.toks[t].kind == ZK_PUNCT && item.toks[t].ch == '#' &&
         item.toks[t + 1].kind == ZK_GROUP && item.toks[t + 1].delim == ZK_BRACKET)
    t = item.toks[t + 1].end;
  // Turns the token index into a leaf index. The two differ because closing delimiters are leaves
  // but not tokens: the three tokens of `#[inline]` make four leaves.
  size_t attributes_end = 0;
  while (attributes_end < want.size() && want[attributes_end].src < t) ++attributes_end;
  uint32_t fn_name = kNowhere;
  // Going from `end` to `end` stays at the top level, so an `fn` inside a group is not taken for
  // the item's own.
  for (uint32_t i = t; i < item.count; i = item.toks[i].end) {
    const zk_tok& k = item.toks[i];
    if (k.kind == ZK_IDENT && !(k.flags & ZK_RAW) &&
        std::string_view(item.text + k.text, k.len) == "fn" && i + 1 < item.count) {
      fn_name = i + 1;
      break;
    }
  }
  bool own_name = fn_name != kNowhere && std::string_view(item.text + item.toks[fn_name].text,
                                                          item.toks[fn_name].len) == name;
  uint32_t docs = own_name ? 2 : 3;

  return walk(want, w, attributes_end, docs);
}

Verdict compare_stream(const zk_stream& item, const zk_result& result) {
  std::vector<Leaf> want;
  Leaves(item, want).trees(0, item.count);
  // Expects no documentation, so a single attribute with the argument's span already fails. Added
  // grouping is still passed over.
  return walk(want, written_leaves(item, result), 0, 0);
}

}  // namespace zk::corpus
