// Declarations shared by the expression reader and the other readers.
#pragma once

#include <cstdint>

namespace zk {

class Parser;

// The expression of an expression statement (or of a match arm body): a
// block-like one (`if`, `match`, a block, `loop`, a brace macro call...)
// stands complete, so no binary operator, call or index continues it.
// `*block_like` tells whether the statement may go without `;`.
bool parse_statement_expr(Parser& p, bool* block_like, bool arm = false);

// An expression where a const argument stands; `*atom` tells that it is
// one that the argument takes without braces: a literal, `-` and a
// literal, or a block.
bool parse_const_arg_expr(Parser& p, bool* atom);

// The words of a closure before its parameters, in the order rustc takes
// them: `const`, `static`, `async` and `gen`, `move` or `use`; true when
// they begin at i and lead to `|` (or `||`), as opposed to a const or
// async block. A binder `for<..>` may stand before them all.
bool at_closure_front(const Parser& p, uint32_t i);

// `self`, `Self`, `super`, `crate`: the keywords that stand as a path.
bool is_path_keyword(const Parser& p, uint32_t i);

// An integer literal of any base, a suffixed one too: a tuple field's name
// where a field name stands (`S { 0: x }`, `S { 0x1: x }`, in expressions
// and patterns alike). A float is none.
bool is_tuple_index(const Parser& p, uint32_t i);
// Writes the tuple index at the position, or fails on its suffix as the
// compiler does.
bool copy_tuple_index(Parser& p);

}  // namespace zk
