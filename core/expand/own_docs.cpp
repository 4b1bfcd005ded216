#include "expand/own_docs.hpp"

#include "host/doc_value.hpp"

namespace zk {

namespace {

void append_char(Text& text, char c) { text.append(Str(&c, 1)); }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The lines of `text` as Rust's `str::lines` splits it: at each `\n`, a
// `\r` before it dropped, no last empty line after a final `\n`.
template <class Each>
void each_line(Str text, Each&& each) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\n') ++end;
    size_t len = end - start;
    if (len > 0 && text[end - 1] == '\r') --len;
    each(text.substr(start, len));
    start = end + 1;
  }
}

bool all_stars(Str line) {
  for (char c : line) {
    if (c != '*') return false;
  }
  return true;
}

bool is_blank(Str line) {
  for (char c : line) {
    if (!is_space(c)) return false;
  }
  return true;
}

// The whitespace before a line's first other character, as rustdoc counts
// a margin: spaces and tabs.
size_t indent(Str line) {
  size_t n = 0;
  while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
  return n;
}

// The output operation that writes received tree `tree` of the item among
// ops [0, end); `end` if none does.
uint32_t op_of_tree(const Writer& out, uint32_t end, uint32_t tree) {
  zk_ref ref = ZK_REF(ZK_ITEM, tree, ZK_SPAN);
  for (uint32_t k = 0; k < end; ++k) {
    if (out.ops[k].op == ZK_OUT_TREE && out.ops[k].ref == ref) return k;
  }
  return end;
}

// Group `g` of the item written anew with literal `lit` in it given
// `value`, every other tree as received; the invisible groups on the way
// to the literal are left out (they hold a substituted attribute, which the
// compiler reads the same without them).
void write_with_value(const zk_stream& item, uint32_t g, uint32_t lit, Str value, Writer& out) {
  const zk_tok& group = item.toks[g];
  if (group.delim != ZK_NONE) out.open(group.delim, ZK_REF(ZK_ITEM, g, ZK_SPAN));
  for (uint32_t k = g + 1; k < group.end; k = item.toks[k].end) {
    if (k == lit) {
      out.string(value, ZK_REF(ZK_ITEM, lit, ZK_SPAN), ZK_LINE_BREAKS);
    } else if (k < lit && lit < item.toks[k].end) {
      write_with_value(item, k, lit, value, out);
    } else {
      out.tree(ZK_REF(ZK_ITEM, k, ZK_SPAN));
    }
  }
  if (group.delim != ZK_NONE) out.close();
}

// Whether a literal is written as the compiler writes a doc comment of the
// item for a macro: a string without a line break in its text, every one
// of its value's escaped. A `#[doc = "..."]` written by hand breaks its
// lines as written; a doc comment that came in a substituted attribute
// comes as a raw string, and rustdoc reads that one as written by hand
// even without the attribute.
bool written_as_doc_comment(Str literal) {
  if (literal.size() == 0 || literal[0] != '"') return false;
  for (char c : literal) {
    if (c == '\n') return false;
  }
  return true;
}

}  // namespace

bool string_value(Str literal, Text* value) {
  size_t n = literal.size();
  if (n >= 2 && literal[0] == 'r') {
    size_t hashes = 1;
    while (hashes < n && literal[hashes] == '#') ++hashes;
    hashes -= 1;
    if (n < 3 + 2 * hashes || literal[1 + hashes] != '"') return false;
    value->append(literal.substr(2 + hashes, n - 3 - 2 * hashes));
    return true;
  }
  if (n < 2 || literal[0] != '"' || literal[n - 1] != '"') return false;
  for (size_t i = 1; i + 1 < n; ++i) {
    char c = literal[i];
    if (c != '\\') {
      append_char(*value, c);
      continue;
    }
    char e = literal[++i];
    switch (e) {
      case 'n':
        append_char(*value, '\n');
        break;
      case 'r':
        append_char(*value, '\r');
        break;
      case 't':
        append_char(*value, '\t');
        break;
      case '0':
        append_char(*value, '\0');
        break;
      case 'x':
        append_char(*value,
                    static_cast<char>(hex_digit(literal[i + 1]) * 16 + hex_digit(literal[i + 2])));
        i += 2;
        break;
      case 'u': {
        uint32_t cp = 0;
        for (i += 2; literal[i] != '}'; ++i) {
          if (literal[i] != '_') cp = cp * 16 + static_cast<uint32_t>(hex_digit(literal[i]));
        }
        append_utf8(*value, cp);
        break;
      }
      case '\n':
      case '\r':
        while (i + 2 < n && is_space(literal[i + 1])) ++i;
        break;
      default:
        append_char(*value, e);
        break;
    }
  }
  return true;
}

Text clean_block_doc(Str text, bool* changed) {
  *changed = false;
  Vec<Str> lines;
  bool broken = false;
  for (char c : text) broken = broken || c == '\n';
  if (!broken) return Text(text);
  each_line(text, [&](Str line) { lines.push_back(line); });
  size_t first = 0, last = lines.size();
  if (last > 0 && all_stars(lines[0])) first = 1;
  if (last > first && lines[last - 1].size() > 0 && all_stars(lines[last - 1])) last -= 1;
  // A first line all `*` is empty: `/***` begins no doc comment.
  bool trimmed = last != lines.size();
  // The `*` column: found on the lines past the first (unless it begins
  // with `*`) and past blank ones at either end; every one of them must
  // have only spaces and tabs before a `*` at the same place.
  size_t from = first, to = last;
  if (from < to &&
      !(lines[from].size() > indent(lines[from]) && lines[from][indent(lines[from])] == '*')) {
    from += 1;
  }
  while (from < to && is_blank(lines[from])) ++from;
  while (to > from && is_blank(lines[to - 1])) --to;
  size_t column = SIZE_MAX;
  bool stars = from < to;
  for (size_t l = from; l < to && stars; ++l) {
    Str line = lines[l];
    size_t j = 0;
    for (; j < line.size(); ++j) {
      char c = line[j];
      if (j > column || (c != '*' && c != ' ' && c != '\t')) {
        stars = false;
        break;
      }
      if (c == '*') {
        if (column == SIZE_MAX) column = j;
        stars = stars && column == j;
        break;
      }
    }
    stars = stars && column < line.size();
  }
  if (!trimmed && !stars) return Text(text);
  // The lines that the compiler drops stay, empty, so that every line keeps
  // its number in the doc block and a second reading changes nothing.
  Text out;
  Str prefix = stars ? lines[from].substr(0, column) : Str();
  for (size_t l = 0; l < lines.size(); ++l) {
    Str line = l < first || l >= last ? Str() : lines[l];
    if (stars && line.size() >= prefix.size() && line.substr(0, prefix.size()) == prefix) {
      line = line.substr(prefix.size(), line.size() - prefix.size());
      if (line == "*" || (line.size() >= 2 && line[0] == '*' && (line[1] == ' ' || line[1] == '*')))
        line = line.substr(1, line.size() - 1);
    }
    if (l > 0) append_char(out, '\n');
    out.append(line);
  }
  *changed = true;
  return out;
}

Text mend_own_docs(const zk_stream& item, uint32_t end, uint32_t* written, Writer& out) {
  size_t margin = SIZE_MAX;
  for (uint32_t i = 0; i < end && i < item.count; ++i) {
    const zk_tok& t = item.toks[i];
    if (t.kind != ZK_LITERAL || (t.flags & ZK_NO_TEXT) != 0) continue;
    uint32_t before = i - 1;
    while (before != ZK_NO_PARENT && item.toks[before].kind == ZK_GROUP &&
           item.toks[before].delim == ZK_NONE && item.toks[before].end > i) {
      before = before == 0 ? ZK_NO_PARENT : before - 1;
    }
    if (!is_doc_value(item.toks, item.text, before)) continue;
    Str literal(item.text + t.text, t.len);
    Text value;
    if (!string_value(literal, &value)) continue;
    bool changed = false;
    Text shown = written_as_doc_comment(literal) ? clean_block_doc(value, &changed) : value;
    each_line(shown, [&](Str line) {
      if (!is_blank(line) && indent(line) < margin) margin = indent(line);
    });
    if (!changed) continue;
    uint32_t bracket = i;
    while (item.toks[bracket].parent != ZK_NO_PARENT &&
           !(item.toks[bracket].kind == ZK_GROUP && item.toks[bracket].delim == ZK_BRACKET)) {
      bracket = item.toks[bracket].parent;
    }
    uint32_t at = op_of_tree(out, *written, bracket);
    if (at == *written) continue;
    // Out with the received tree, in with the new one, at its place.
    uint32_t n = out.size();
    out.rotate(at, at + 1, n);
    out.truncate(n - 1);
    write_with_value(item, bracket, i, shown, out);
    out.rotate(at, n - 1, out.size());
    *written += out.size() - n;
  }
  Text text;
  if (margin == SIZE_MAX) margin = 1;
  for (size_t k = 0; k < margin; ++k) append_char(text, ' ');
  return text;
}

}  // namespace zk
