// The pieces of the path grammar that other readers use: segments, and
// the const arguments among generic arguments.
#pragma once

#include <cstdint>

#include "parse/grammar.hpp"

namespace zk {

class Parser;

// A path segment name: an identifier, `self`, `super`, `crate`, `Self`
// or `$crate`.
bool is_path_segment(const Parser& p, uint32_t i);
// Writes a segment name, or fails with "expected identifier".
bool expect_path_segment(Parser& p);
// After a segment name: its generic arguments (and `(...) -> T` in Type
// mode), then more `::` segments.
bool parse_path_after_name(Parser& p, PathMode mode);
// A const generic argument that is not a path: a block, a literal (`true`
// and `false` included) or `-` and a literal.
bool at_const_arg(const Parser& p, uint32_t i);
bool parse_const_arg(Parser& p);
// A substituted invisible group at the raw position read as one whole
// expression in a const-argument position: written bare for a literal or a
// block, else in braces (grouping.hpp); false, with nothing consumed, when
// it is not one.
bool read_whole_const(Parser& p);
// `<` at effective index i opens generic arguments (operators.hpp).
bool at_args_start(const Parser& p, uint32_t i);
}  // namespace zk
