// The property the fuzzer checks for one input, also run by the regression
// tests over the inputs it found: the call returns a well-formed result,
// which is either a failure report of one diagnostic or a function that,
// expanded again with the same argument, comes back with nothing changed but
// the added documentation written once more.
#ifndef ZARNICK_TESTS_FUZZ_ROUNDTRIP_HPP
#define ZARNICK_TESTS_FUZZ_ROUNDTRIP_HPP

#include <string>
#include <string_view>
#include <vector>

#include "lexer.hpp"
#include "render.hpp"

namespace zk::fuzz {

using test::Lexed;
using test::OutToken;

// The input's first line is the argument, the rest the item.
struct Split {
  std::string_view argument;
  std::string_view item;
};

inline Split split_input(std::string_view input) {
  size_t line = input.find('\n');
  if (line == std::string_view::npos) return {input, {}};
  return {input.substr(0, line), input.substr(line + 1)};
}

// Source text that lexes back into `tokens`: Joint punctuation glued to the
// punctuation after it (and `'` to the name of a lifetime), everything else
// one space apart.
inline std::string source_of(const std::vector<OutToken>& tokens) {
  std::string s;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const OutToken& t = tokens[i];
    s += t.text;
    if (i + 1 == tokens.size()) break;
    const OutToken& n = tokens[i + 1];
    bool glue =
        t.kind == OutToken::Kind::Punct && t.joint &&
        (n.kind == OutToken::Kind::Punct || (t.text == "'" && n.kind == OutToken::Kind::Ident));
    if (!glue) s += ' ';
  }
  return s;
}

// Spacing only means something between two punctuation characters and
// between a lifetime's `'` and its name; elsewhere the host may report
// either.
inline bool joint_matters(const std::vector<OutToken>& t, size_t i) {
  if (i + 1 >= t.size() || t[i].kind != OutToken::Kind::Punct) return false;
  return t[i + 1].kind == OutToken::Kind::Punct ||
         (t[i].text == "'" && t[i + 1].kind == OutToken::Kind::Ident);
}

inline std::string describe(const std::vector<OutToken>& t, size_t i) {
  if (i >= t.size()) return "the end";
  std::string s = "`" + t[i].text + "`";
  if (t[i].kind == OutToken::Kind::Punct) s += t[i].joint ? " joint" : " alone";
  return s + " at token " + std::to_string(i);
}

// The first difference of `a` and `b` in what the host would see (spans
// aside), empty when there is none.
inline std::string difference(const std::vector<OutToken>& a, const std::vector<OutToken>& b) {
  for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
    bool same = i < a.size() && i < b.size() && a[i].kind == b[i].kind && a[i].text == b[i].text &&
                a[i].depth == b[i].depth && (!joint_matters(a, i) || a[i].joint == b[i].joint);
    if (!same) return describe(a, i) + " vs " + describe(b, i);
  }
  return {};
}

// One past the `#[...]` attributes the output starts with.
inline size_t after_outer_attributes(const std::vector<OutToken>& t) {
  size_t i = 0;
  while (i + 1 < t.size() && t[i].kind == OutToken::Kind::Punct && t[i].text == "#" &&
         t[i + 1].kind == OutToken::Kind::Open && t[i + 1].text == "[") {
    uint32_t depth = t[i + 1].depth;
    i += 2;
    while (i < t.size() && !(t[i].kind == OutToken::Kind::Close && t[i].depth == depth)) ++i;
    ++i;
  }
  return i < t.size() ? i : t.size();
}

// Where the added documentation starts: two attributes before the end of
// the outer ones, three when the last is the alias.
inline bool added_documentation(const std::vector<OutToken>& t, size_t end, size_t* start) {
  // `# [ doc = "" ]`, `# [ doc = "…" ]`, `# [ doc ( alias = "…" ) ]`
  constexpr size_t kLine = 6, kAlias = 9;
  auto is = [&](size_t i, std::string_view text) { return i < end && t[i].text == text; };
  size_t lines = end;
  if (end >= kLine * 2 + kAlias && is(end - kAlias + 2, "doc") && is(end - kAlias + 3, "(") &&
      is(end - kAlias + 4, "alias"))
    lines = end - kAlias;
  if (lines < kLine * 2) return false;
  size_t first = lines - kLine * 2;
  if (!is(first + 2, "doc") || !is(first + 4, "\"\"") || !is(first + kLine + 2, "doc"))
    return false;
  // The link line, indented as the function's own docs.
  std::string_view link = t[first + kLine + 4].text;
  size_t margin = link.find_first_not_of(' ', 1);
  if (link.rfind("\"", 0) != 0 || margin == std::string_view::npos ||
      link.substr(margin).rfind("This corresponds to [`", 0) != 0)
    return false;
  *start = first;
  return true;
}

// A report is `::core::compile_error! {..}` before the item, or that as the
// value of an attribute `#[rustfmt::skip = ..]` of the item.
inline bool is_report(const std::vector<OutToken>& t) {
  if (t.empty() || t[0].kind != OutToken::Kind::Punct) return false;
  return t[0].text == ":" || (t[0].text == "#" && t.size() > 2 && t[2].text == "rustfmt");
}

// Empty when the expansion of `item` with `argument` has the property;
// otherwise what is wrong.
inline std::string check_expansion(const Lexed& argument, const Lexed& item) {
  test::ExpandRun first = test::run_expand(argument, item);
  if (first.failed) return "the call failed: " + first.panic;
  if (!first.problem.empty()) return "malformed output: " + first.problem;
  const std::vector<OutToken>& written = first.tokens;
  if (written.empty()) return "empty output";
  if (is_report(written)) {
    std::vector<test::Diagnostic> d = test::diagnostics(first);
    if (d.size() != 1) return "a report of " + std::to_string(d.size()) + " diagnostics";
    if (d[0].message.rfind("<not a failure report", 0) == 0) return d[0].message;
    if (d[0].message.empty()) return "an empty diagnostic";
    return {};
  }
  size_t attributes = after_outer_attributes(written);
  size_t docs = 0;
  if (!added_documentation(written, attributes, &docs))
    return "no added documentation after the outer attributes: " + first.written;

  std::string text = source_of(written);
  test::LexError error;
  std::optional<Lexed> again = test::lex(text, &error);
  if (!again) return "the output does not lex (" + error.message + "): " + text;
  test::ExpandRun second = test::run_expand(argument, *again);
  if (second.failed) return "the second call failed: " + second.panic;
  if (!second.problem.empty()) return "malformed second output: " + second.problem;
  const std::vector<OutToken>& rewritten = second.tokens;
  if (is_report(rewritten)) {
    std::vector<test::Diagnostic> d = test::diagnostics(second);
    // Near the depth limit the output may be out of reach: the parentheses
    // written for substituted operands take more stack to read than the
    // invisible groups they stand for.
    if (d.size() == 1 && d[0].message == "nesting too deep") return {};
    return "the output is refused: " + (d.empty() ? std::string("?") : d[0].message) + " in " +
           text;
  }
  std::vector<OutToken> expected(written.begin(), written.begin() + attributes);
  expected.insert(expected.end(), written.begin() + docs, written.begin() + attributes);
  expected.insert(expected.end(), written.begin() + attributes, written.end());
  if (std::string diff = difference(expected, rewritten); !diff.empty())
    return "written again differently: " + diff + "\n  first:  " + text +
           "\n  second: " + second.written;
  return {};
}

inline std::string check_input(std::string_view input) {
  Split s = split_input(input);
  return check_expansion(test::lex_lenient(s.argument), test::lex_lenient(s.item));
}

}  // namespace zk::fuzz

#endif
