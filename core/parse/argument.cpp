/*
 * Reads a single identifier token, reserved words refused, with reading kept apart from writing so
 * that only parse_name produces output.
 */
#include "parse/argument.hpp"

#include "base/text.hpp"
#include "parse/keywords.hpp"

namespace zk {

bool read_identifier(Parser& p, uint32_t* index) {
  uint32_t start = p.pos;
  uint32_t i = p.cur();
  if (!p.is_ident(i)) return p.fail_at(start, "expected identifier");
  // A raw identifier has no word, so it is never a reserved one.
  if (is_reserved(p.word(i))) {
    return p.fail_at(start, reserved_word_message(p.text(i)));
  }
  *index = i;
  // Counted from `i`, not `start`, since `cur()` may have looked past group openings.
  p.pos = i + 1;
  return true;
}

Text reserved_word_message(Str word, bool in_path) {
  // With `in_path` false, `_` gives "found keyword `_`".
  Str what = in_path && word == "_" ? "reserved identifier" : "keyword";
  return concat({"expected identifier, found ", what, " `", word, "`"});
}

bool read_name(Parser& p, uint32_t* index) {
  uint32_t i = p.cur();
  // `p.pos` has not moved yet, so read_identifier starts afresh and words any refusal.
  if (!p.is_plain_ident(i)) return read_identifier(p, index);
  *index = i;
  p.pos = i + 1;
  return true;
}

bool parse_name(Parser& p, uint32_t* index) {
  uint32_t name;
  if (!read_name(p, &name)) return false;
  p.out.tree(p.span(name));
  if (index) *index = name;
  return true;
}

bool parse_argument(Parser& p, uint32_t* index) {
  return parse_whole_stream(p, [&] { return read_identifier(p, index); });
}

}  // namespace zk
