// The target of the link line: the manual page of a C function.
#pragma once

#include "base/str.hpp"
#include "base/text.hpp"

namespace zk {

// Empty when `tmpl` is a usable manual template: an http(s) address with
// `{}` where the C name goes, and nothing that would end a Markdown link;
// otherwise what is wrong with it, a phrase that follows the setting's name.
Text check_manual_template(Str tmpl);

// The page of `name`: every `{}` of a checked template replaced by the
// name, or with no template (empty) the default site's page.
Text manual_page(Str tmpl, Str name);

}  // namespace zk
