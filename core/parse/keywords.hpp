// Words that cannot stand as a plain identifier: strict and reserved
// keywords, and `_`.
#pragma once

#include <string_view>

namespace zk {

bool is_reserved_word(std::string_view word);

// A reserved word other than `async`, `await`, `dyn` and `try`, which are
// keywords only from the 2018 edition on and identifiers in 2015 code.
bool is_reserved_in_every_edition(std::string_view word);

}  // namespace zk
