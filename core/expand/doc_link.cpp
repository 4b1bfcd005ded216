/*
 * Checks a manual-page template and fills in the C name for each `{}`. Where one was set, the
 * expansion calls the check first and refuses the item unless the answer is empty, so the
 * substitution itself validates nothing.
 */
#include "expand/doc_link.hpp"

#include "expand/doc_site.hpp"

namespace zk {

namespace {

bool starts_with(Str s, Str prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

}  // namespace

Text check_manual_template(Str tmpl) {
  Str scheme = starts_with(tmpl, "https://") ? Str("https://") : Str("http://");
  if (!starts_with(tmpl, scheme) || tmpl.size() == scheme.size() || tmpl[scheme.size()] == '/' ||
      tmpl[scheme.size()] == '{')
    return Text("is not an address beginning with `https://` or `http://` and a host");
  bool has_name = false;
  int depth = 0;
  for (size_t i = 0; i < tmpl.size(); ++i) {
    char c = tmpl[i];
    // Where char is signed, UTF-8 bytes from 0x80 up would otherwise compare below a space.
    auto u = static_cast<unsigned char>(c);
    if (c == '{' && i + 1 < tmpl.size() && tmpl[i + 1] == '}') {
      has_name = true;
      ++i;
    } else if (c == '{' || c == '}') {
      return Text("has a `{` or `}` that is not part of `{}`");
    } else if (u <= ' ' || u == 0x7f || c == '\\' || c == '<' || c == '>') {
      // A Markdown link's target ends at a space, and these are read as
      // escapes or as the target's own brackets.
      return Text(
          "has a space, a control character, `\\`, `<` or `>`, which a Markdown link cannot "
          "hold: write it percent-encoded");
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth < 0) {
      // Leaves depth at -1 for the test below, so `)(` is refused although its counts match.
      break;
    }
  }
  if (depth != 0) return Text("has unbalanced parentheses, which end a Markdown link early");
  if (!has_name) return Text("has no `{}` where the C name goes");
  return Text();
}

Text manual_page(Str tmpl, Str name) {
  if (tmpl.empty()) return concat({DOC_SITE_BASE, "/docs/manmaster/man3/", name, ".html"});
  Text page;
  size_t from = 0;
  for (size_t i = 0; i + 1 < tmpl.size(); ++i) {
    if (tmpl[i] != '{' || tmpl[i + 1] != '}') continue;
    page.append(tmpl.substr(from, i - from));
    page.append(name);
    // Skips both braces: for `{}` at 9 and 10, the next literal run starts at 11.
    from = ++i + 1;
  }
  page.append(tmpl.substr(from, tmpl.size() - from));
  return page;
}

}  // namespace zk
