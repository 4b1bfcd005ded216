// Words that cannot stand as a plain identifier: strict and reserved
// keywords, and `_`.
#pragma once

#include <string_view>

namespace zk {

bool is_reserved_word(std::string_view word);

}  // namespace zk
