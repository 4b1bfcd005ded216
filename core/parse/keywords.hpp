// Words that cannot stand as a plain identifier: strict and reserved
// keywords, and `_`.
#pragma once

#include "base/str.hpp"

namespace zk {

bool is_reserved_word(Str word);

// A reserved word other than `async`, `await`, `dyn` and `try`, which are
// keywords only from the 2018 edition on and identifiers in 2015 code.
bool is_reserved_in_every_edition(Str word);

}  // namespace zk
