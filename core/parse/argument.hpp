// The attribute's argument: exactly one identifier that is not a reserved
// word.
#pragma once

#include <cstdint>

#include "parse/parser.hpp"

namespace zk {

// Looks through invisible groups for an identifier that is not a reserved
// word and moves past it; writes nothing. A fault is placed where the step
// began, before any invisible group was entered.
bool read_identifier(Parser& p, uint32_t* index);

// The whole argument stream as one identifier; `*index` is its token.
bool parse_argument(Parser& p, uint32_t* index);

}  // namespace zk
