// Which literal is the value of one of the item's own doc attributes.
#pragma once

#include <cstdint>

#include "host/view.h"

namespace zk {

// A literal after token `before` (invisible openers passed over): `doc =`
// directly before it at the start of a bracket group after `#`, the group
// in no other group but invisible ones, and the `doc` inside none but
// those that begin the bracket group (`#[⟪doc = "..."⟫]`, a substituted
// attribute).
bool is_doc_value(const zk_tok* toks, const char* text, uint32_t before);

}  // namespace zk
