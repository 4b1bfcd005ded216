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

namespace zk {

class Parser;

// ---- the rules ----------------------------------------------------------------

// Where a fragment stands, as a set: a statement's start may also be the
// operand of what follows.
enum MendPlace : uint16_t {
  kAtStatement = 1 << 0,  // an expression beginning a statement or a match arm body
  kAtOperand = 1 << 1,    // an expression that an operator or a postfix one follows
  kAtNoStruct = 1 << 2,   // an expression in a condition, scrutinee or `for` iterator
  // Under that restriction, at the first token of a range's end or a
  // `break` value, where a `{` ends it instead of beginning a block.
  kAtBraceEnds = 1 << 3,
  kAtBreakValue = 1 << 4,  // after `break`, which would take a label as its own
  // A type where `+` does not belong to it: after `&`, `*const`, `as`, the
  // `->` of a function pointer.
  kAtNoPlus = 1 << 5,
  kAtCastAngle = 1 << 6,      // the type after `as`, followed by `<` or `<<`
  kAtSinglePattern = 1 << 7,  // a pattern without top-level alternatives
  kAtAfterRef = 1 << 8,       // a pattern after `&`, `&mut` or `box`
  // A statement that was the whole fragment, followed by more without `;`:
  // the compiler takes the fragment as a complete statement.
  kAtStatementEnd = 1 << 9,
  kAtConstArg = 1 << 10,  // a const generic argument
};

// What in a fragment a place could take apart, as a set.
enum MendShape : uint16_t {
  kIsComplete = 1 << 0,        // an expression that ends a statement it begins there
  kBeginsComplete = 1 << 1,    // one that begins with such a form and goes on
  kHasStructLiteral = 1 << 2,  // holds a struct literal outside its own groups
  kBeginsBrace = 1 << 3,
  kBeginsLabel = 1 << 4,
  kIsWeaker = 1 << 5,   // its top-level operator binds more weakly than the place's
  kHasBounds = 1 << 6,  // a type with `+` bounds at its top
  kIsWrapped = 1 << 7,  // a type already in parentheses for its place
  kHasAlternatives = 1 << 8,
  kHasRange = 1 << 9,
  kBeginsMut = 1 << 10,
  kIsLet = 1 << 11,        // a `let` statement
  kIsConstAtom = 1 << 12,  // a literal, `-` and a literal, or a block
  // Ends in `return`, `yield` or `do yeet` without a value, which would
  // take a `{` after it for one.
  kEndsOpenJump = 1 << 13,
};

// Any place, any shape.
constexpr uint16_t kAny = 0xFFFF;

enum class Mend : uint8_t { Bare, Parens, Braces, Semicolon };

// Where a rule can shape what the expansion writes. A block's contents go
// out as the group received (Parser::group), so a rule whose place stands
// only in a block keeps true only the reader's own writing of the block,
// which the grammar's tests look at (Parser::keep_unchanged_groups). Every
// other place also stands in a signature outside its groups, directly (a
// type, a const argument) or inside the braces added for a const argument.
enum class Reach : uint8_t { Signature, BlockOnly };

struct MendRule {
  uint16_t place;
  uint16_t shape;
  Mend mend;
  Reach reach = Reach::Signature;
};

// The first rule that the fragment's place and shape meet decides; where
// none does, it is written bare.
inline constexpr MendRule kMendRules[] = {
    // A block-like fragment ends the statement either way; one that only
    // begins with such a form would end it early written bare.
    {kAtStatement, kIsComplete, Mend::Bare, Reach::BlockOnly},
    {kAtStatement, kBeginsComplete, Mend::Parens, Reach::BlockOnly},
    // The operand of what follows, even where its tokens would bind the
    // same (`$e.abs()`, `$x = $x + 1`): the compiler spans the expression
    // around a fragment from the fragment's own span, which the parentheses
    // carry, while its bare tokens would begin it at the fragment's first
    // token, in the macro's caller, and messages and lints would point
    // elsewhere. The same goes for what would bind into it: operators after
    // a closure, jump or range, `<` after a cast, `(` after a field access.
    {kAtOperand, kAny, Mend::Parens},
    {kAtNoStruct, kHasStructLiteral, Mend::Parens},
    // `if $e {}` with `$e = return`: the compiler's `return` takes the
    // body for its value (its `break` does not).
    {kAtNoStruct, kEndsOpenJump, Mend::Parens},
    {kAtBraceEnds, kBeginsBrace, Mend::Parens},
    {kAtBreakValue, kBeginsLabel, Mend::Parens},
    {kAny, kIsWeaker, Mend::Parens},
    {kAtNoPlus, kHasBounds, Mend::Parens},
    // `<` and `<<` would open generic arguments.
    {kAtCastAngle, kIsWrapped, Mend::Bare},
    {kAtCastAngle, kAny, Mend::Parens},
    // `&` would take `mut` for a `&mut` pattern, and `&a..=b` is ambiguous.
    {kAtSinglePattern, kHasAlternatives, Mend::Parens},
    {kAtAfterRef, kHasRange | kBeginsMut, Mend::Parens},
    // An expression statement goes in braces, where like the compiler's
    // statement it must be of type `()`.
    {kAtStatementEnd, kIsLet, Mend::Semicolon, Reach::BlockOnly},
    {kAtStatementEnd, kAny, Mend::Braces, Reach::BlockOnly},
    {kAtConstArg, kIsConstAtom, Mend::Bare},
    {kAtConstArg, kAny, Mend::Braces},
};

Mend mend_for(uint16_t place, uint16_t shape);

// Writes `mend` for fragment g around the operations written since `from`:
// grouping gets the fragment's span. That is the span the compiler itself
// gives the fragment as a unit: with it, an expression around the group
// still joins spans of the same macro expansion (`$e * 3` spans the
// `$e * 3` written in the macro), messages and suggestions point as they do
// without the attribute, and lints see the group as coming from the macro
// that substituted it.
void write_mend(Parser& p, uint32_t from, uint32_t g, Mend mend);

}  // namespace zk
