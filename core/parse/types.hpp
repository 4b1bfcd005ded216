// The pieces of the type grammar that other readers use: how a type was
// read, substituted types, and the tests of what begins a type.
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

// The type after `as`, in parentheses when a substituted one is followed by
// `<` or `<<`.
bool parse_cast_type(Parser& p);

// `dyn` at effective index i begins a trait object: a bound follows. Else,
// as in 2015-edition code, `dyn` is a type's name (`dyn`, `dyn<T>`).
bool at_dyn_trait_object(const Parser& p, uint32_t i);
// `const` or `async` at effective index i modifies the bound of a trait
// object written without `dyn` (`-> const Tr`, in 2018 code `async Fn()`),
// which the compiler refuses only after parsing. Else `async` is a type's
// name, as in 2015 code (`async`, `async::X`, `async!(..)`).
bool at_modified_trait_object(const Parser& p, uint32_t i);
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

}  // namespace zk
