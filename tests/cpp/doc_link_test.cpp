// The manual's setting as read from a crate's Cargo.toml, in each form TOML
// allows it, past what other tools put around it; the checks of its
// template; and the pages made of it. tests/manual.rs covers the same through
// rustdoc.
#include "expand/doc_link.hpp"

#include <gtest/gtest.h>

#include <string>

#include "expand/manifest.hpp"

namespace zk {
namespace {

// A `Str` may have null data; an empty literal stands in so that `std::string` is not built from a
// null pointer.
std::string str(Str s) { return std::string(s.data() ? s.data() : "", s.size()); }

// The setting's value, "-" when there is none, or "error: ..." as read.
std::string read(const std::string& toml) {
  ManifestSetting setting;
  Text error;
  // The error is looked at first, as `setting` is only consulted after a successful read.
  if (!read_manifest_setting(toml, &setting, &error)) return "error: " + str(error);
  if (!setting.found) return "-";
  // The line number is joined to the value so that one string comparison checks both.
  return str(setting.manual) + " @" + std::to_string(setting.line);
}

TEST(Manifest, FindsTheSettingInEveryFormAndNothingElse) {
  const std::string url = "https://zlib.net/manual.html#{}";
  // `what` only labels a failing row; the field `read` holds what the function `read` must return,
  // in its three forms.
  const struct {
    const char* what;
    std::string toml;
    std::string read;
  } cases[] = {
      {"no setting, the crate a dependency",
       "[package]\nname = \"z\"\n\n[dependencies]\nzarnick_macros = \"0.1\"\n", "-"},
      {"a table header",
       "[package]\nname = \"z\"\n[package.metadata.zarnick_macros]\nmanual = \"" + url + "\"\n",
       url + " @4"},
      {"a header spaced and quoted, a literal string, a comment",
       "[ package . 'metadata' . \"zarnick_macros\" ]  # the manual\r\nmanual='" + url + "'\r\n",
       url + " @2"},
      {"dotted keys under [package]",
       "[package]\nmetadata.zarnick_macros.manual = \"" + url + "\"\n", url + " @2"},
      {"an inline table", "[package.metadata]\nzarnick_macros = { manual = \"" + url + "\" }\n",
       url + " @2"},
      {"escapes", "[package.metadata.zarnick_macros]\nmanual = \"https://a.example/\\u00e9/{}\"\n",
       "https://a.example/\xc3\xa9/{} @2"},
      {"the same key under another table",
       "[dependencies.zarnick_macros]\nversion = \"0.1\"\nmanual = \"x\"\n", "-"},
      {"lines counted past multi-line strings, arrays and dates",
       "[package]\ndescription = \"\"\"\n[package.metadata.zarnick_macros]\nmanual = 1\n\"\"\"\n"
       "keywords = [\n  \"a\", # ]\n  'b',\n]\nx = '''\n'''\nwhen = 1979-05-27 07:32:00Z\n"
       "[package.metadata.zarnick_macros]\nmanual = \"" +
           url + "\"\n",
       url + " @14"},
      {"another tool's table beside it",
       "[package.metadata.docs.rs]\nall-features = true\n[package.metadata.zarnick_macros]\n"
       "manual = \"" +
           url + "\"\n[package.metadata.other]\nmanual = 3\n",
       url + " @4"},
      {"a misspelt key", "[package.metadata.zarnick_macros]\nmanul = \"" + url + "\"\n",
       "error: `package.metadata.zarnick_macros` in Cargo.toml (line 2) has the unknown key "
       "`manul`: the one key it takes is `manual`"},
      {"a subtable", "[package.metadata.zarnick_macros.links]\n",
       "error: `package.metadata.zarnick_macros` in Cargo.toml (line 1) has the unknown key "
       "`links`: the one key it takes is `manual`"},
      {"not a string", "[package.metadata.zarnick_macros]\n\nmanual = [\"" + url + "\"]\n",
       "error: `package.metadata.zarnick_macros.manual` in Cargo.toml (line 3) must be a string"},
      {"not a table", "[package.metadata]\nzarnick_macros = \"" + url + "\"\n",
       "error: `package.metadata.zarnick_macros` in Cargo.toml (line 2) must be a table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(c.toml), c.read);
  }
}

// Covers both the wording of each refusal and the page made from an accepted template. Every `{}`
// is filled in, as the row with two of them shows. Parentheses must balance in order and not just
// in number: `_(C)` passes, while `)(` is refused though it has one of each.
TEST(Manual, TemplatesAreCheckedAndFilledIn) {
  const struct {
    const char* tmpl;
    const char* problem;  // empty: accepted
    const char* page;     // of `deflate`
  } cases[] = {
      {"https://zlib.net/manual.html#{}", "", "https://zlib.net/manual.html#deflate"},
      {"http://a.example/v1.2.13/{}/{}.3.html", "",
       "http://a.example/v1.2.13/deflate/deflate.3.html"},
      {"https://a.example/wiki/{}_(C)", "", "https://a.example/wiki/deflate_(C)"},
      {"https://zlib.net/manual.html", "has no `{}` where the C name goes", nullptr},
      {"zlib.net/{}", "is not an address beginning with `https://` or `http://` and a host",
       nullptr},
      {"https:///{}", "is not an address beginning with `https://` or `http://` and a host",
       nullptr},
      {"https://a.example/{name}", "has a `{` or `}` that is not part of `{}`", nullptr},
      {"https://a.example/{}}", "has a `{` or `}` that is not part of `{}`", nullptr},
      {"https://a.example/my manual/{}",
       "has a space, a control character, `\\`, `<` or `>`, which a Markdown link cannot hold: "
       "write it percent-encoded",
       nullptr},
      {"https://a.example/{})(", "has unbalanced parentheses, which end a Markdown link early",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tmpl);
    // An accepted template yields an empty message, so the same comparison serves both sorts of
    // row.
    EXPECT_EQ(str(check_manual_template(c.tmpl)), c.problem);
    // Refused templates have a null `page`, and nothing is filled in for them.
    if (c.page) {
      EXPECT_EQ(str(manual_page(c.tmpl, "deflate")), c.page);
    }
  }
  // An empty template selects the default manual, whose page address is built from the C name in
  // the same way.
  EXPECT_EQ(str(manual_page("", "deflate")),
            "https://www.zarnick.org/docs/manmaster/man3/deflate.html");
}

}  // namespace
}  // namespace zk
