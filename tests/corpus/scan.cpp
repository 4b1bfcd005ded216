/*
 * Walks a flat token stream as a tree: a group's `end` is one past its contents, so jumping to
 * `end` steps from sibling to sibling, and t + 1 enters the group. Scanner::sequence passes over
 * attributes and macros, hands a named `fn` to function() and descends into the groups that
 * remain, so a function nested in a body is recorded after the one around it. function() searches
 * forward for the body and backward for the first token, and appends to the Scan that
 * find_functions returns. cut turns such a range into a stream with its own indices.
 */
#include "scan.hpp"

#include <string_view>

#include "parse/keywords.hpp"

namespace zk::corpus {

namespace {

class Scanner {
 public:
  Scanner(const zk_stream& file, Scan& scan) : f_(file), scan_(scan) {}

  // The siblings in [first, stop), then every group among them.
  void sequence(uint32_t first, uint32_t stop) {
    std::vector<uint32_t> sibs;
    for (uint32_t i = first; i < stop; i = f_.toks[i].end) sibs.push_back(i);
    for (size_t k = 0; k < sibs.size(); ++k) {
      uint32_t t = sibs[k];
      auto at = [&](size_t j) { return j < sibs.size() ? sibs[j] : stop; };
      if (punct(t, '#')) {
        // An attribute's contents are its own token language.
        size_t j = punct(at(k + 1), '!') ? k + 2 : k + 1;
        // k lands on the bracket group and the loop's ++k passes it: in `#[x] fn` it goes from 0
        // to 1, and `fn` is read at 2.
        if (group(at(j), ZK_BRACKET)) k = j;
        continue;
      }
      if (keyword(t, "macro_rules") && punct(at(k + 1), '!')) {
        k += ident(at(k + 2)) && group(at(k + 3)) ? 3 : 1;
        continue;
      }
      if (keyword(t, "macro") && ident(at(k + 1))) {
        // `macro name(...) { ... }` or `macro name { ... }`.
        k += 1;
        // Takes the parameters and the body, but stops after the first brace group, since a group
        // after that belongs to whatever follows the macro.
        while (k + 1 < sibs.size() && group(sibs[k + 1]) && f_.toks[sibs[k + 1]].delim != ZK_NONE) {
          ++k;
          if (f_.toks[sibs[k]].delim == ZK_BRACE) break;
        }
        continue;
      }
      // A reserved word before `!` is no macro name: in `return !(a)` the group is an operand and
      // is still searched. A raw identifier counts whatever it spells.
      if (ident(t) && (raw(t) || !is_reserved(word_of(text(t)))) && punct(at(k + 1), '!') &&
          !op_ne(at(k + 1)) && group(at(k + 2))) {
        k += 2;  // a macro invocation: its arguments are not read
        continue;
      }
      if (keyword(t, "fn") && ident(at(k + 1))) {
        // k stays on `fn`, so the loop goes on through the signature and body and finds functions
        // nested there.
        function(sibs, k, stop);
        continue;
      }
      if (group(t)) sequence(t + 1, f_.toks[t].end);
    }
  }

 private:
  // `fn` at sibs[k], its name after it: finds the body and the first token.
  void function(const std::vector<uint32_t>& sibs, size_t k, uint32_t stop) {
    uint32_t name = sibs[k + 1];
    // A body's index is below stop, so stop can mean that none was found.
    uint32_t body = stop;
    // Depth inside `<...>`, where braces are const arguments: in `fn f() -> A<{ 1 }> {}` the first
    // brace group is met at depth 1 and the second, the body, at depth 0.
    int angle = 0;
    for (size_t j = k + 2; j < sibs.size(); ++j) {
      uint32_t t = sibs[j];
      if (punct(t, '<')) {
        ++angle;
      } else if (punct(t, '>')) {
        // The `>` of `->` closes nothing; counting it would end an open `<` too early, as in `<F:
        // Fn() -> u8>`.
        bool arrow = punct(sibs[j - 1], '-') && (f_.toks[sibs[j - 1]].flags & ZK_JOINT);
        if (!arrow && angle > 0) --angle;
      } else if (angle == 0 && punct(t, ';')) {
        return;
      } else if (angle == 0 && group(t, ZK_BRACE)) {
        body = t;
        break;
      }
    }
    if (body == stop) return;
    size_t s = k;
    for (;;) {
      // For `pub unsafe extern "C" fn`, s goes from 4 at `fn` to 2, then 1; the visibility step
      // below takes it to 0.
      if (s >= 2 && literal(sibs[s - 1]) && keyword(sibs[s - 2], "extern")) {
        s -= 2;
      } else if (s >= 1 && is_qualifier(sibs[s - 1])) {
        s -= 1;
      } else {
        break;
      }
    }
    if (s >= 1 && keyword(sibs[s - 1], "pub")) {
      s -= 1;
    } else if (s >= 2 && group(sibs[s - 1], ZK_PAREN) && keyword(sibs[s - 2], "pub")) {
      s -= 2;
    }
    while (s >= 2 && group(sibs[s - 1], ZK_BRACKET) && punct(sibs[s - 2], '#')) s -= 2;
    scan_.functions.push_back({sibs[s], f_.toks[body].end, name});
  }

  // What may stand between a function's visibility and `fn`, `extern`'s
  // ABI aside; `default` and `final` only on associated functions.
  bool is_qualifier(uint32_t i) const {
    for (std::string_view q :
         {"extern", "unsafe", "safe", "gen", "async", "const", "default", "final"})
      if (keyword(i, q)) return true;
    return false;
  }

  std::string_view text(uint32_t i) const { return {f_.text + f_.toks[i].text, f_.toks[i].len}; }
  bool valid(uint32_t i) const { return i < f_.count; }
  bool ident(uint32_t i) const { return valid(i) && f_.toks[i].kind == ZK_IDENT; }
  // Reads the token without a bounds check, so callers test the index first, as keyword() does
  // through ident().
  bool raw(uint32_t i) const { return (f_.toks[i].flags & ZK_RAW) != 0; }
  bool keyword(uint32_t i, std::string_view kw) const {
    return ident(i) && !raw(i) && text(i) == kw;
  }
  bool literal(uint32_t i) const { return valid(i) && f_.toks[i].kind == ZK_LITERAL; }
  bool punct(uint32_t i, char c) const {
    return valid(i) && f_.toks[i].kind == ZK_PUNCT && f_.toks[i].ch == c;
  }
  // `!=` rather than a macro's `!`.
  bool op_ne(uint32_t i) const { return (f_.toks[i].flags & ZK_JOINT) && punct(i + 1, '='); }
  bool group(uint32_t i) const { return valid(i) && f_.toks[i].kind == ZK_GROUP; }
  bool group(uint32_t i, uint8_t delim) const { return group(i) && f_.toks[i].delim == delim; }

  const zk_stream& f_;
  Scan& scan_;
};

}  // namespace

Scan find_functions(const zk_stream& file) {
  Scan scan;
  Scanner(file, scan).sequence(0, file.count);
  return scan;
}

std::vector<zk_tok> cut(const zk_stream& file, uint32_t first, uint32_t last) {
  std::vector<zk_tok> toks(file.toks + first, file.toks + last);
  for (zk_tok& t : toks) {
    // With first = 10, an end of 14 becomes 4 and a parent of 12 becomes 2; a parent of 7 lies
    // outside the cut, so its tree becomes a top-level one.
    t.end -= first;
    t.parent = t.parent == ZK_NO_PARENT || t.parent < first ? ZK_NO_PARENT : t.parent - first;
  }
  return toks;
}

}  // namespace zk::corpus
