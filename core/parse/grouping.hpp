// Substituted fragments: the invisible groups that macro_rules puts around
// what it substitutes. The compiler reads such a group as one unit, yet reads
// through an invisible group that a proc macro writes. So a fragment is
// written bare where its tokens mean the same on their own, and where they
// would not, the reader adds the grouping that keeps its meaning:
// parentheses, braces, a `;`. The rules for when, and the writing of the
// added grouping, are here; each syntax category reads its fragments and
// asks. Inside a group that goes out as received (Parser::group), the
// compiler still holds the fragment itself, and what was written for it is
// dropped with the rest of the group's writing: the added grouping counts
// only outside every group, in the signature.
#pragma once

#include <cstdint>

#include "parse/types.hpp"

namespace zk {

class Parser;

// ---- added grouping ----------------------------------------------------------

// Puts the operations written since `from` in a new group with `delim` and
// the span of fragment `g`. That is the span the compiler itself gives the
// fragment as a unit: with it, an expression around the group still joins
// spans of the same macro expansion (`$e * 3` spans the `$e * 3` written in
// the macro), messages and suggestions point as they do without the
// attribute, and lints see the group as coming from the macro that
// substituted it.
void group_fragment(Parser& p, uint32_t from, uint8_t delim, uint32_t g);

// ---- expressions -------------------------------------------------------------

// Binding strength of the operators, weakest first: the binary ones, then
// the prefix ones, then none (operands that no operator splits).
enum Prec : uint8_t {
  kAssign = 1,
  kRange,
  kOr,
  kAnd,
  kCompare,
  kBitOr,
  kBitXor,
  kBitAnd,
  kShift,
  kAdd,
  kMul,
  kAs,
  kUnary,
  kAtom,
};

// A substituted expression read whole.
struct ExprFragment {
  uint32_t group;        // the invisible group
  uint8_t top;           // its top-level operator (kAtom: none)
  bool complete;         // it ends the statement it begins (a block, `if`...)
  bool begins_complete;  // it begins with such a form (`{ 1 } + 2`)
  bool struct_literal;   // it holds a struct literal outside its own groups
};

// Where it stands.
struct ExprPlace {
  uint8_t min_prec;  // weakest top-level operator that stays inside it (kUnary
                     // after a prefix operator)
  bool statement;    // it begins a statement or a match arm body
  bool no_struct;    // in a condition, scrutinee or `for` iterator
  bool brace_ends;   // there, a `{` that it began with would end it
  bool break_value;  // after `break`, which would take a label it began with
  bool operand;      // an operator or a postfix one follows: it is an operand
};

bool expr_needs_parens(const Parser& p, const ExprFragment& f, const ExprPlace& at);

// The lifetime at the position is the label of `break` or `continue`, not
// the start of a substituted labelled block that is the value.
bool at_label(const Parser& p);

// ---- types -------------------------------------------------------------------

// A substituted type needs parentheses where `+` does not belong to the type
// (after `&`, `*const`, `as`, `->` of a function pointer) when it has
// bounds of its own.
bool type_needs_parens(TypeShape inner, bool allow_plus);

// After `as Type`: a substituted type followed by `<` or `<<` goes in
// parentheses, which the compiler would otherwise take for generic
// arguments. `g` is the raw position where the type began, `at` where its
// output did.
void group_cast_type(Parser& p, uint32_t g, uint32_t at, TypeShape shape);

// ---- patterns ----------------------------------------------------------------

enum class PatPlace : uint8_t {
  Alternative,  // one of `|` alternatives, or where they may stand
  Single,       // no top-level alternatives: `let`, parameters
  AfterRef,     // after `&`, `&mut` or `box`
  AfterAt,      // after `name @`
};

// Whether the substituted pattern in group g, written bare there, would be
// read differently: alternatives, a range or a leading `mut` that would bind
// to what stands before it.
bool pattern_needs_parens(const Parser& p, uint32_t g, PatPlace at);

// ---- statements --------------------------------------------------------------

// A statement that was one whole substituted fragment `g` and is followed by
// more without `;`: the compiler takes the fragment as a complete statement.
// A `let` gets its `;`; an expression goes in braces, where like the
// statement it must be of type `()`. `at` is where its output began.
void end_fragment_statement(Parser& p, uint32_t g, uint32_t at, bool is_let);

}  // namespace zk
