// Shared between paths.cpp, types.cpp and generics.cpp: the pieces of the
// type grammar that the three files hand to one another.
#pragma once

#include <cstdint>

#include "parse/grammar.hpp"

namespace zk {

class Parser;

// How a type was read, which decides whether a type substituted whole
// through an invisible group needs parentheses to stay one type.
enum class TypeShape : uint8_t {
  Path,     // a path or qualified path alone
  Wrapped,  // already written in parentheses for a substituted group
  Bounds,   // a trait object or `impl` with `+` at its top
  Other,
};

// A type; `allow_plus` is false where `+` does not belong to the type.
bool parse_type_shaped(Parser& p, bool allow_plus, TypeShape* shape);

// A path segment name: an identifier, `self`, `super`, `crate`, `Self`
// or `$crate`.
bool is_path_segment(const Parser& p, uint32_t i);
// Writes a segment name, or fails with "expected identifier".
bool expect_path_segment(Parser& p);
// After a segment name: its generic arguments (and `(...) -> T` in Type
// mode), then more `::` segments.
bool parse_path_after_name(Parser& p, PathMode mode);
// Ends a type that began with a path: a macro invocation `!(...)`, or `+`
// bounds of a trait object written without `dyn` when `allow_plus`.
bool finish_path_type(Parser& p, bool allow_plus, TypeShape* shape);

// A substituted invisible group at the raw position read as one whole type,
// in parentheses where `+` does not belong to the type and it has bounds
// (`allow_plus` false); false, with nothing consumed, when the group is not
// one whole type.
bool read_whole_type(Parser& p, TypeShape* shape, bool allow_plus);
// Types separated by commas to the end of the group, a trailing comma
// allowed.
bool parse_type_list(Parser& p);

// A const generic argument that is not a path: a block, a literal (`true`
// and `false` included) or `-` and a literal.
bool at_const_arg(const Parser& p, uint32_t i);
bool parse_const_arg(Parser& p);
// A substituted invisible group at the raw position read as one whole
// expression in a const-argument position: written bare for a literal or a
// block, else in braces (grouping.hpp); false, with nothing consumed, when
// it is not one.
bool read_whole_const(Parser& p);
// The type after `as`, in parentheses when a substituted one is followed by
// `<` or `<<`.
bool parse_cast_type(Parser& p);

// `<` at effective index i opens generic arguments (not `<=` or `<<=`).
bool at_args_start(const Parser& p, uint32_t i);
// `dyn` at effective index i begins a trait object: a bound follows. Else,
// as in 2015-edition code, `dyn` is a type's name (`dyn`, `dyn<T>`).
bool at_dyn_trait_object(const Parser& p, uint32_t i);
// `x:`, `_:`, `mut x:`, `&x:`, `&&x:`: a parameter that begins with its
// name rather than being a type alone.
bool at_named_param(const Parser& p);
// Effective index i can begin a type.
bool can_begin_type(const Parser& p, uint32_t i);
// `pin mut` or `pin const` after the `&` (and lifetime) of a pinned
// reference, written if there; `pin` alone is an identifier.
bool eat_pinned(Parser& p);
// A string literal token (an ABI).
bool is_string_literal(const Parser& p, uint32_t i);

// Type bounds: one bound, and whether one can begin at effective index i.
bool can_begin_bound(const Parser& p, uint32_t i);
bool parse_bound(Parser& p);
// Bounds as parse_type_bounds reads them; `*plus` is set when a `+` joined
// them.
bool parse_bound_list(Parser& p, bool* plus);

// `for<...>` at `for` (or `unsafe<...>` at the `unsafe` of an unsafe
// binder type).
bool parse_for_binder(Parser& p);

}  // namespace zk
