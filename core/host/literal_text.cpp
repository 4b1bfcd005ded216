// The walk of view.h's zk_text_walk: which literals the host sends with
// their text.
#include "host/doc_value.hpp"
#include "host/view.h"

namespace {

// Decides, one token late, which literals need their source text. zk_text_at_token judges each new
// token against the previous one kept in walk->before, and zk_text_at_group_end settles a literal
// that no token followed. Both answer with an index, or ZK_NO_PARENT for none. Calls must follow
// token order, with ZK_NO_TEXT cleared on a literal once it has its text, because later answers
// read that flag.
bool needs_text(const zk_tok& t) { return t.kind == ZK_LITERAL && (t.flags & ZK_NO_TEXT) != 0; }

template <size_t N>
bool is_word(const zk_tok& t, const char* text, const char (&word)[N]) {
  // N counts the terminating NUL, so "doc" gives N = 4 and matches a length of 3.
  if (t.kind != ZK_IDENT || (t.flags & ZK_RAW) != 0 || t.len != N - 1) return false;
  for (uint32_t k = 0; k < t.len; ++k) {
    if (text[t.text + k] != word[k]) return false;
  }
  return true;
}

bool is_extern(const zk_tok& t, const char* text) { return is_word(t, text, "extern"); }

bool is_punct(const zk_tok& t, char c) { return t.kind == ZK_PUNCT && t.ch == c; }

// The grammar reads a literal after token `before` as a field index or ABI.
bool reads_literal_after(const zk_tok* toks, const char* text, uint32_t before) {
  const zk_tok& t = toks[before];
  switch (t.kind) {
    case ZK_PUNCT:
      return t.ch == '.';
    case ZK_LITERAL:
      // Text given to one literal carries on to a literal right after it.
      return (t.flags & ZK_NO_TEXT) == 0;
    default:
      return is_extern(t, text);
  }
}

// Literal `i`, about to be followed by `,` or its group's end: a field
// written without `:` when its group, invisible ones looked through, is a
// brace.
uint32_t field(const zk_tok* toks, uint32_t i) {
  uint32_t g = toks[i].parent;
  while (g != ZK_NO_PARENT && toks[g].delim == ZK_NONE) g = toks[g].parent;
  return g != ZK_NO_PARENT && toks[g].delim == ZK_BRACE ? i : ZK_NO_PARENT;
}

}  // namespace

bool zk::is_doc_value(const zk_tok* toks, const char* text, uint32_t before) {
  // Index 0 is refused before `before - 1` can wrap around.
  if (before == ZK_NO_PARENT || before == 0 || !is_punct(toks[before], '=')) return false;
  uint32_t doc = before - 1;
  if (!is_word(toks[doc], text, "doc") || toks[doc].parent != toks[before].parent) return false;
  uint32_t x = doc;
  // Climbs only while x is its group's first token: with the bracket at 1, an invisible group at 2
  // and `doc` at 3, x ends at 2, which is bracket + 1.
  while (toks[x].parent != ZK_NO_PARENT && toks[toks[x].parent].delim == ZK_NONE &&
         x == toks[x].parent + 1) {
    x = toks[x].parent;
  }
  uint32_t bracket = toks[x].parent;
  if (bracket == ZK_NO_PARENT || bracket == 0 || toks[bracket].delim != ZK_BRACKET ||
      x != bracket + 1 || !is_punct(toks[bracket - 1], '#')) {
    return false;
  }
  // Docs on a field or variant sit inside a brace or parenthesis and so are refused here.
  for (uint32_t g = toks[bracket].parent; g != ZK_NO_PARENT; g = toks[g].parent) {
    if (toks[g].delim != ZK_NONE) return false;
  }
  return true;
}

extern "C" uint32_t zk_text_at_token(zk_text_walk* walk, const zk_tok* toks, const char* text,
                                     uint32_t index) {
  uint32_t before = walk->before;
  const zk_tok& t = toks[index];
  // An invisible opener leaves `before` alone, so a literal inside it still sees the `.` or `=`
  // outside.
  if (!(t.kind == ZK_GROUP && t.delim == ZK_NONE)) walk->before = index;
  if (before == ZK_NO_PARENT) return ZK_NO_PARENT;
  if (t.kind == ZK_LITERAL) {
    bool reads = reads_literal_after(toks, text, before) || zk::is_doc_value(toks, text, before);
    return reads ? index : ZK_NO_PARENT;
  }
  if (t.kind != ZK_PUNCT || !needs_text(toks[before])) return ZK_NO_PARENT;
  if (t.ch == ':') return before;
  return t.ch == ',' ? field(toks, before) : ZK_NO_PARENT;
}

extern "C" uint32_t zk_text_at_group_end(const zk_text_walk* walk, const zk_tok* toks) {
  uint32_t before = walk->before;
  // A literal that already has its text is not named again.
  return before != ZK_NO_PARENT && needs_text(toks[before]) ? field(toks, before) : ZK_NO_PARENT;
}
