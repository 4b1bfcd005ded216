// Entry points of the grammar rules, one source file per syntax category.
// Each rule reads at the parser's position, appends the written tokens and
// returns false on a fault (recorded in the parser; the first one wins).
#pragma once

#include <cstdint>

namespace zk {

class Parser;

// ---- attributes.cpp ------------------------------------------------------
// Outer attributes while the next token is `#` (and not `#!`).
bool parse_outer_attributes(Parser& p);
// Inner attributes while the next two tokens are `#` and `!`.
bool parse_inner_attributes(Parser& p);

// ---- function.cpp --------------------------------------------------------
// `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`, or nothing.
bool parse_visibility(Parser& p);
enum class FnBody : uint8_t {
  Required,  // a body must follow
  Optional,  // `;` may stand for it (trait items, extern blocks, nested items)
};
// True when a function's qualifiers (`const`, `async`, `gen`, `unsafe` or
// `safe`, `extern "abi"`) and `fn` begin at effective index i.
bool at_function(const Parser& p, uint32_t i);
// Qualifiers through the body, as for any function item.
bool parse_function(Parser& p, FnBody body);

// ---- paths.cpp -----------------------------------------------------------
enum class PathMode : uint8_t {
  Simple,  // `a::b`: no generic arguments (attributes, visibilities, `use`)
  Type,    // generic arguments with or without `::` before `<`
  Expr,    // generic arguments only after `::` (expressions and patterns)
  // As Expr, but stopping before `::{` and `::*`: the path of a
  // delegation (`reuse a::b::{f, g};`).
  Delegation,
};
// True when a path (or a qualified path `<T as Tr>::x`) starts at
// effective index i.
bool at_path_start(const Parser& p, uint32_t i);
// A path, with a leading `::` and a qualified-path prefix where allowed.
bool parse_path(Parser& p, PathMode mode);
// Generic arguments at `<` through the matching `>`, in the order written
// (the compiler judges a lifetime after a type).
bool parse_generic_args(Parser& p);
// A macro invocation's arguments, after its `!`: a delimited group, passed
// through; `*braced` tells whether in braces.
bool parse_macro_args(Parser& p, bool* braced = nullptr);

// ---- generics.cpp --------------------------------------------------------
// Generic parameters if the next token is `<`; an empty list writes nothing.
bool parse_generic_params(Parser& p);
// `<` at effective index i begins generic parameters rather than a
// qualified path `<T as Tr>::X`, as rustc decides it after `impl` and
// `for` (`<T>::X` counting as parameters).
bool at_generic_params(const Parser& p, uint32_t i);
// A where clause if the next token is `where`; an empty one writes nothing.
bool parse_where_clause(Parser& p);
// Type parameter bounds (`Tr + 'a + ?Sized + for<'a> Fn(&'a u8) + use<..>`),
// possibly none, stopping before anything else.
bool parse_type_bounds(Parser& p);

// ---- types.cpp -----------------------------------------------------------
bool parse_type(Parser& p);
// A type that cannot take `+` bounds at its top (after `&`, `*const`, `as`).
bool parse_type_no_bounds(Parser& p);

// ---- patterns.cpp --------------------------------------------------------
// A pattern, alternatives with `|` included (a leading `|` allowed).
bool parse_pattern(Parser& p);
// A pattern without top-level alternatives (`let`, parameters, a closure's
// parameters).
bool parse_pattern_no_alt(Parser& p);

// ---- expressions.cpp -----------------------------------------------------
bool parse_expr(Parser& p);
// An expression where a struct literal may not stand at the top (the
// scrutinee of `if`, `while`, `match`, the iterator of `for`).
bool parse_expr_no_struct(Parser& p);
// A block expression `{ ... }` (statements inside); "expected `{`" where no
// brace group stands.
bool parse_block(Parser& p);

// ---- statements.cpp ------------------------------------------------------
// Statements until the current sequence ends (inside a block's braces,
// after its inner attributes).
bool parse_statements(Parser& p);

// ---- items.cpp -----------------------------------------------------------
// The delimiter of the arguments of `path ! (...)`, `path ! [...]` or
// `path ! {...}` at effective index i; ZK_NONE where no macro call begins.
uint8_t macro_call_at(const Parser& p, uint32_t i);
// At a statement's start, after its outer attributes: an item if a
// visibility or an item's words (`fn`, `struct`, `impl`, `macro_rules!`,
// ...) begin one; else `*none` is set and nothing read.
bool parse_statement_item(Parser& p, bool* none);
// One item after its outer attributes: visibility, then the item.
bool parse_item(Parser& p);
// `default` (specialization) or `final` at the position before a function's
// qualifiers, written if there; the compiler judges where it may stand.
bool eat_function_modifier(Parser& p);

}  // namespace zk
