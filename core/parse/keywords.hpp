// Words that cannot stand as a plain identifier: strict and reserved
// keywords, and `_`.
#pragma once

#include <string_view>

namespace zk {

bool is_reserved_word(std::string_view word);

// `async`, `await`, `dyn` and `try`: reserved words that are keywords only
// from the 2018 edition on, and identifiers in 2015-edition code.
bool is_keyword_since_2018(std::string_view word);

}  // namespace zk
