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

// The same for a name in the item (of a function, a binding, a field...),
// where the words that are identifiers in 2015-edition code are accepted:
// the compiler has read the item in its edition already.
bool read_name(Parser& p, uint32_t* index);
// read_name, then writes the name; `*index`, when asked for, is its token.
bool parse_name(Parser& p, uint32_t* index = nullptr);

// The refusal of reserved word `word` where an identifier belongs. In a
// path and in generic parameters the compiler calls `_` a reserved
// identifier, elsewhere a keyword.
Text reserved_word_message(Str word, bool in_path = false);

// The whole argument stream as one identifier; `*index` is its token.
bool parse_argument(Parser& p, uint32_t* index);

}  // namespace zk
