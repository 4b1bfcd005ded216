// The compiler's punctuation tokens: each punctuation character alone, and
// the operators that it glues from Joint characters, one character at a
// time, the longest first, wherever they stand: `T=>u8` holds `=>` and no
// `=`, `a<-1` holds `<-`. Which operator stands at a token is asked through
// Parser::op_at; the rules that split one (the `>` of `>>` closing generic
// arguments, `&&` as two references) ask for its characters instead
// (Parser::is_op, is_punct).
#pragma once

#include <cstdint>

#include "base/str.hpp"
#include "platform/inline.hpp"

namespace zk {

// X(name, text), each operator after the one it is without its last
// character.
#define ZK_OPERATORS(X) \
  X(Eq, "=")            \
  X(EqEq, "==")         \
  X(FatArrow, "=>")     \
  X(Lt, "<")            \
  X(Le, "<=")           \
  X(Shl, "<<")          \
  X(ShlEq, "<<=")       \
  X(LArrow, "<-")       \
  X(Gt, ">")            \
  X(Ge, ">=")           \
  X(Shr, ">>")          \
  X(ShrEq, ">>=")       \
  X(Not, "!")           \
  X(Ne, "!=")           \
  X(Tilde, "~")         \
  X(Plus, "+")          \
  X(PlusEq, "+=")       \
  X(Minus, "-")         \
  X(MinusEq, "-=")      \
  X(RArrow, "->")       \
  X(Star, "*")          \
  X(StarEq, "*=")       \
  X(Slash, "/")         \
  X(SlashEq, "/=")      \
  X(Percent, "%")       \
  X(PercentEq, "%=")    \
  X(Caret, "^")         \
  X(CaretEq, "^=")      \
  X(And, "&")           \
  X(AndAnd, "&&")       \
  X(AndEq, "&=")        \
  X(Or, "|")            \
  X(OrOr, "||")         \
  X(OrEq, "|=")         \
  X(At, "@")            \
  X(Dot, ".")           \
  X(DotDot, "..")       \
  X(DotDotDot, "...")   \
  X(DotDotEq, "..=")    \
  X(Comma, ",")         \
  X(Semi, ";")          \
  X(Colon, ":")         \
  X(PathSep, "::")      \
  X(Pound, "#")         \
  X(Dollar, "$")        \
  X(Question, "?")      \
  X(SingleQuote, "'")

// None for a token that is no punctuation.
enum class Op : uint8_t {
  None = 0,
#define ZK_OP_ENUM(name, text) name,
  ZK_OPERATORS(ZK_OP_ENUM)
#undef ZK_OP_ENUM
};

namespace ops {

inline constexpr Str kText[] = {"",
#define ZK_OP_TEXT(name, text) text,
                                ZK_OPERATORS(ZK_OP_TEXT)
#undef ZK_OP_TEXT
};
inline constexpr uint32_t kCount = sizeof(kText) / sizeof(kText[0]);

// The characters that end some longer operator: the only ones that can
// continue an operator.
constexpr uint32_t count_continuing() {
  bool seen[128] = {};
  uint32_t n = 0;
  for (Str text : kText) {
    if (text.size() < 2) continue;
    auto c = static_cast<uint8_t>(text[text.size() - 1]);
    if (!seen[c]) ++n;
    seen[c] = true;
  }
  return n;
}
inline constexpr uint32_t kContinuing = count_continuing();

// The longest match as steps: an operator, then the next Joint character,
// give the longer operator or None.
struct Table {
  uint8_t single[128] = {};  // the Op of each character alone
  uint8_t column[128] = {};  // 1 + the character's column in `longer`, 0 if none
  uint8_t longer[kCount][kContinuing + 1] = {};
  bool prefixes = true;  // each longer operator is a shorter one and a character
  bool distinct = true;
};

// Made while compiling operators.cpp.
extern const Table kTable;

// The operator that `op` and the Joint character c glue into, None if none.
ZK_HOT Op longer(Op op, uint8_t c) {
  return static_cast<Op>(kTable.longer[static_cast<uint8_t>(op)][kTable.column[c & 127]]);
}

}  // namespace ops

ZK_HOT constexpr Str op_text(Op op) { return ops::kText[static_cast<uint8_t>(op)]; }
ZK_HOT Op op_of_char(uint8_t c) { return static_cast<Op>(ops::kTable.single[c & 127]); }
// The `<` that begins op opens generic arguments in a path: the compiler
// splits `<<` and `<-` there (`S<-1>` is `S` with the argument `-1`), but
// not `<=` or `<<=`.
ZK_HOT constexpr bool opens_generic_args(Op op) {
  return op == Op::Lt || op == Op::Shl || op == Op::LArrow;
}
// `..`, `..=`, or `...`, which the compiler reads as a range and refuses.
ZK_HOT constexpr bool is_range_op(Op op) {
  return op == Op::DotDot || op == Op::DotDotEq || op == Op::DotDotDot;
}

}  // namespace zk
