// Expressions: a precedence-climbing loop over prefix operands, postfix
// operators in a loop, the block-like forms, and the mend of invisible
// groups that hold one whole expression.
//
// The writer reproduces the tokens, so the structure read here matters where
// it decides what the compiler sees: which invisible group becomes one
// parenthesised operand, where an expression (and so a statement) ends, and
// which construct a token belongs to.
#include "parse/expressions.hpp"

#include "base/text.hpp"
#include "parse/generics.hpp"
#include "parse/grammar.hpp"
#include "parse/grouping.hpp"
#include "parse/parser.hpp"
#include "parse/types.hpp"

namespace zk {

namespace {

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

// Restrictions in force where an expression is read.
class Ctx {
 public:
  static const Ctx None;
  static const Ctx NoStruct;  // no struct literal at the top (scrutinees, `for` iterators)
  static const Ctx Stmt;      // begins a statement or a match arm body
  static const Ctx AllowLet;  // a condition, where `let` may stand between `&&`
  static const Ctx Arm;       // with Stmt: a match arm body
  // Under a scrutinee's restriction, at the first token of a range's end or
  // a `break` value, where a `{` ends it instead of beginning a block.
  static const Ctx BraceEnds;
  // At the first token of a `break` value, where a label would be the
  // `break`'s own.
  static const Ctx BreakValue;

  constexpr Ctx operator|(Ctx o) const { return Ctx(bits_ | o.bits_); }
  constexpr bool has(Ctx o) const { return (bits_ & o.bits_) != 0; }

  // The restrictions that pass into an operand read inside the expression
  // (an operator's, a closure's body, a `let`'s scrutinee): only the
  // scrutinee's.
  Ctx inner() const;
  // The right operand of `&&`, which in a condition may be a `let` too.
  Ctx after_and_and() const;
  // A range's end: under a scrutinee's restriction, a substituted end that
  // begins with `{` keeps it.
  Ctx range_end() const;

 private:
  explicit constexpr Ctx(unsigned bits) : bits_(static_cast<uint8_t>(bits)) {}
  uint8_t bits_;
};
constexpr Ctx Ctx::None{0};
constexpr Ctx Ctx::NoStruct{1};
constexpr Ctx Ctx::Stmt{2};
constexpr Ctx Ctx::AllowLet{4};
constexpr Ctx Ctx::Arm{8};
constexpr Ctx Ctx::BraceEnds{16};
constexpr Ctx Ctx::BreakValue{32};

inline Ctx Ctx::inner() const { return Ctx(bits_ & NoStruct.bits_); }
inline Ctx Ctx::after_and_and() const { return Ctx(bits_ & (NoStruct | AllowLet).bits_); }
inline Ctx Ctx::range_end() const { return has(NoStruct) ? NoStruct | BraceEnds : None; }

// What the reader learnt about an operand or expression.
enum class ExprKind : uint8_t {
  Other,
  // Complete at the start of a statement: a block, a labelled loop or
  // block, any other block-like form.
  Block,
  Labelled,
  BlockLike,
  // A macro call in braces: complete at the start of a statement, but a
  // match arm body goes on after it (`0 => m! {} + 1`).
  BraceMacro,
  Path,     // a path alone
  Literal,  // a literal alone, or after one `-`
  Let,      // a `let` in a condition (or a chain holding one)
  Range,    // a range: nothing more binds to it in the same loop
};

bool is_block_like(ExprKind kind) {
  return kind == ExprKind::Block || kind == ExprKind::Labelled || kind == ExprKind::BlockLike;
}

// What the reader learnt about an expression, which decides the grouping of
// a substituted one (grouping.hpp): its kind, that of its leftmost operand
// (the start that a statement or a `break` would take for its own), its
// top-level operator (kAtom for none), and whether it ends in a jump with
// its value left out, which would take a `{` after it for the value.
struct Operand {
  ExprKind kind = ExprKind::Other;
  ExprKind first = ExprKind::Other;
  uint8_t top = kAtom;
  bool open_jump = false;
};

// Whether an operand of this kind ends the expression in this context.
bool ends_expression(Ctx ctx, ExprKind kind) {
  if (!ctx.has(Ctx::Stmt)) return false;
  return is_block_like(kind) || (kind == ExprKind::BraceMacro && !ctx.has(Ctx::Arm));
}

// What an operator does beyond binding two operands.
enum class OpKind : uint8_t {
  Plain,
  Range,  // `..` and `..=`: the right operand may be left out
  Cast,   // `as`: a type on the right
  AndAnd,
  OrOr,
  None,  // a token that the compiler refuses in an operator's place
};

// How a chain of operators of one strength groups: `a - b - c` is
// `(a - b) - c`, `a = b = c` is `a = (b = c)`; a non-associative one takes
// no second of its strength (`a < b < c` is refused, and a range ends the
// loop that read it).
enum class Assoc : uint8_t { Left, Right, None };

struct BinOp {
  uint8_t len;  // characters
  uint8_t prec;
  OpKind kind;
  Assoc assoc;
};

bool parse_assoc(Parser& p, uint8_t min_prec, Ctx ctx, Operand* e);

bool expect_in(Parser& p) {
  return p.eat_keyword(Word::In) || p.fail("expected `in`", AtEnd::Effective);
}

// ---- token tests -----------------------------------------------------------

bool is_range_op(const Parser& p, uint32_t i) {
  return p.is_punct(i, '.') && is_range_op(p.op_at(i));
}

// What a keyword begins where an expression is read.
enum class Kw : uint8_t {
  None,     // no keyword there
  Literal,  // true, false
  Path,     // self, Self, super, crate
  If,
  Match,
  Loop,   // loop, while, for
  Block,  // unsafe, const
  Async,
  Move,
  Jump,  // return, break, continue
  Let,
  Underscore,
  Box,
  Try,
  Static,  // a coroutine closure
  Use,     // a closure that clones what it captures
};

// The keywords that matter where an expression is read, with what each
// begins there and whether it counts as beginning an expression where one
// may be left out (after `return`, at a range's end): as in the compiler's
// own test, every one but `_`, `become` and `use`, also those refused
// later.
struct ExprKeyword {
  Word word;
  Kw kw;
  bool begins = true;
};

constexpr ExprKeyword kExprKeywords[] = {
    {Word::True, Kw::Literal},   {Word::False, Kw::Literal},
    {Word::SelfValue, Kw::Path}, {Word::SelfType, Kw::Path},
    {Word::Super, Kw::Path},     {Word::Crate, Kw::Path},
    {Word::If, Kw::If},          {Word::Match, Kw::Match},
    {Word::Loop, Kw::Loop},      {Word::While, Kw::Loop},
    {Word::For, Kw::Loop},       {Word::Unsafe, Kw::Block},
    {Word::Const, Kw::Block},    {Word::Async, Kw::Async},
    {Word::Move, Kw::Move},      {Word::Return, Kw::Jump},
    {Word::Break, Kw::Jump},     {Word::Continue, Kw::Jump},
    {Word::Let, Kw::Let},        {Word::Underscore, Kw::Underscore, false},
    {Word::Box, Kw::Box},        {Word::Do, Kw::Jump},
    {Word::Try, Kw::Try},        {Word::Yield, Kw::Jump},
    {Word::Static, Kw::Static},  {Word::Become, Kw::Jump, false},
    {Word::Use, Kw::Use, false},
};
// A table's rows by their key (a Word, an Op): 1 + the index of the row
// that has it, 0 for none.
template <size_t Keys>
struct RowIndex {
  uint8_t entry[Keys] = {};
};

template <size_t Keys, class Row, size_t N, class Key>
constexpr RowIndex<Keys> index_rows(const Row (&table)[N], Key Row::*key) {
  static_assert(N < 256);
  RowIndex<Keys> t;
  for (size_t k = 0; k < N; ++k)
    t.entry[static_cast<uint8_t>(table[k].*key)] = static_cast<uint8_t>(k + 1);
  return t;
}

constexpr auto kExprKeywordIndex = index_rows<kWordLimit>(kExprKeywords, &ExprKeyword::word);

const ExprKeyword* find_expr_keyword(Word w) {
  uint8_t k = kExprKeywordIndex.entry[static_cast<uint8_t>(w)];
  return k ? &kExprKeywords[k - 1] : nullptr;
}

bool keyword_begins_expr(Word w) {
  const ExprKeyword* k = find_expr_keyword(w);
  return k && k->begins;
}

// What the token at effective index i begins as a keyword (Kw::None for any
// other token).
Kw keyword_at(const Parser& p, uint32_t i) {
  const ExprKeyword* k = find_expr_keyword(p.word(i));
  return k ? k->kw : Kw::None;
}

bool can_begin_expr(const Parser& p, uint32_t i) {
  if (i >= p.end) return false;
  switch (p.tok(i).kind) {
    case ZK_LITERAL:
    case ZK_GROUP:
      return true;
    case ZK_IDENT:
      return p.is_plain_ident(i) || keyword_begins_expr(p.word(i));
    default:
      break;
  }
  switch (p.tok(i).ch) {
    case '!':
    case '-':
    case '*':
    case '&':
    case '|':
    case '<':
    case '#':
      return true;
    case '.':
      return is_range_op(p, i);
    case ':':
      return p.is_op(i, "::");
    case '\'':
      return p.is_lifetime(i);
    default:
      return false;
  }
}

bool read_whole_group(Parser& p, Ctx ctx, uint8_t min_prec, Operand* e);

// Whether the invisible group at the position is one whole expression; reads
// it and goes back. A group of one brace group is one (a block).
bool whole_group_follows(Parser& p, Ctx ctx, uint8_t min_prec) {
  uint32_t g = p.pos;
  uint32_t first = g + 1;
  if (p.is_group(first, ZK_BRACE) && p.tok(first).end == p.tok(g).end) return true;
  if (p.known_whole(g, Parser::WHOLE_EXPR)) return true;
  const Parser::Mark m = p.mark();
  const bool struct_literal = p.struct_literal;
  ExprObserver* observer = p.out.observer;  // what is read here is read again
  p.out.observer = nullptr;
  Operand e;
  bool whole = read_whole_group(p, ctx, min_prec, &e);
  p.out.observer = observer;
  p.reset(m);
  p.struct_literal = struct_literal;
  if (whole) p.remember_whole(g, Parser::WHOLE_EXPR);
  return whole;
}

// Under a scrutinee's restriction, whether a `{` at the position is the body
// that follows rather than a value (a range's end, a `break`'s): it is one,
// unless it begins a substituted expression, which the compiler takes as
// the value. An invisible group that is no whole expression is read
// through, so its `{` is the body then. `ctx` and `min_prec` are the
// value's.
bool brace_is_body(Parser& p, Ctx ctx, uint8_t min_prec) {
  return p.peek_group(ZK_BRACE) && !(p.at_fragment() && whole_group_follows(p, ctx, min_prec));
}

// Whether the end of a range follows, which may be left out: `{` after `..`
// in a scrutinee may be the body, as in `for i in 0.. {}`.
bool range_end_follows(Parser& p, Ctx ctx) {
  if (!can_begin_expr(p, p.cur())) return false;
  return !(ctx.has(Ctx::NoStruct) && brace_is_body(p, ctx.range_end(), kRange + 1));
}

// The binary operators and the tokens refused in their place.
struct BinOpRow {
  Op op;
  uint8_t prec;
  Assoc assoc;
  OpKind kind = OpKind::Plain;
  const char* refusal = nullptr;  // with OpKind::None: the compiler's message
};

constexpr BinOpRow kBinOps[] = {
    {Op::ShlEq, kAssign, Assoc::Right},
    {Op::Shl, kShift, Assoc::Left},
    {Op::Le, kCompare, Assoc::None},
    {Op::LArrow, 0, Assoc::Left, OpKind::None, "unexpected token: `<-`"},
    {Op::Lt, kCompare, Assoc::None},
    {Op::ShrEq, kAssign, Assoc::Right},
    {Op::Shr, kShift, Assoc::Left},
    {Op::Ge, kCompare, Assoc::None},
    {Op::Gt, kCompare, Assoc::None},
    {Op::DotDotDot, 0, Assoc::Left, OpKind::None, "unexpected token: `...`"},
    {Op::DotDotEq, kRange, Assoc::None, OpKind::Range},
    {Op::DotDot, kRange, Assoc::None, OpKind::Range},
    {Op::EqEq, kCompare, Assoc::None},
    {Op::Eq, kAssign, Assoc::Right},
    {Op::Ne, kCompare, Assoc::None},
    {Op::AndAnd, kAnd, Assoc::Left, OpKind::AndAnd},
    {Op::AndEq, kAssign, Assoc::Right},
    {Op::And, kBitAnd, Assoc::Left},
    {Op::OrOr, kOr, Assoc::Left, OpKind::OrOr},
    {Op::OrEq, kAssign, Assoc::Right},
    {Op::Or, kBitOr, Assoc::Left},
    {Op::CaretEq, kAssign, Assoc::Right},
    {Op::Caret, kBitXor, Assoc::Left},
    {Op::PlusEq, kAssign, Assoc::Right},
    {Op::Plus, kAdd, Assoc::Left},
    {Op::RArrow, 0, Assoc::Left, OpKind::None,
     "`->` is not valid syntax for field accesses and method calls"},
    {Op::MinusEq, kAssign, Assoc::Right},
    {Op::Minus, kAdd, Assoc::Left},
    {Op::StarEq, kAssign, Assoc::Right},
    {Op::Star, kMul, Assoc::Left},
    {Op::SlashEq, kAssign, Assoc::Right},
    {Op::Slash, kMul, Assoc::Left},
    {Op::PercentEq, kAssign, Assoc::Right},
    {Op::Percent, kMul, Assoc::Left},
};

constexpr auto kBinOpIndex = index_rows<ops::kCount>(kBinOps, &BinOpRow::op);

// The binary operator at effective index i. False with `*bad` set for
// tokens that the compiler refuses there; false alone for any other
// operator (`=>` of a match arm among them), or for no operator.
bool binop_at(const Parser& p, uint32_t i, BinOp* op, const char** bad) {
  if (p.is_keyword(i, Word::As)) {
    *op = {1, kAs, OpKind::Cast, Assoc::Left};
    return true;
  }
  Op o = p.op_at(i);
  uint8_t row = kBinOpIndex.entry[static_cast<uint8_t>(o)];
  if (row == 0) return false;
  const BinOpRow& e = kBinOps[row - 1];
  if (e.kind == OpKind::None) {
    *bad = e.refusal;
    return false;
  }
  *op = {static_cast<uint8_t>(op_text(o).size()), e.prec, e.kind, e.assoc};
  return true;
}

// Writes the `len` punctuation characters at the position as one operator.
void write_punct_op(Parser& p, uint8_t len) {
  uint32_t i = p.cur();
  char text[3];
  for (uint8_t k = 0; k < len; ++k) text[k] = static_cast<char>(p.tok(i + k).ch);
  p.write_op(Str(text, len));
}

// True when an operator, a call, an index or a method call follows, so that
// the operand before it is an operand of what follows. A substituted
// fragment never continues the expression before it.
bool continues_expr(const Parser& p) {
  if (p.at_fragment()) return false;
  uint32_t i = p.cur();
  BinOp op;
  const char* bad = nullptr;
  if (binop_at(p, i, &op, &bad) || bad) return true;
  return p.is_punct(i, '.') || p.is_punct(i, '?') || p.is_group(i, ZK_PAREN) ||
         p.is_group(i, ZK_BRACKET);
}

// Where a substituted expression read whole stands (grouping.hpp).
uint16_t fragment_place(const Parser& p, Ctx ctx) {
  return (ctx.has(Ctx::Stmt) ? kAtStatement : 0) | (continues_expr(p) ? kAtOperand : 0) |
         (ctx.has(Ctx::NoStruct) ? kAtNoStruct : 0) | (ctx.has(Ctx::BraceEnds) ? kAtBraceEnds : 0) |
         (ctx.has(Ctx::BreakValue) ? kAtBreakValue : 0);
}

// ---- comma lists -------------------------------------------------------------

// `a, b, c,` up to the end of the group; a token other than `,` after an
// element is left for the group to record.
bool parse_expr_list(Parser& p) {
  return p.list(',', ListRest::Left, [&](bool*) { return parse_expr(p); });
}

// `[a, b]` or `[x; N]`.
bool parse_array(Parser& p) {
  bool first = true;
  return p.list(',', ListRest::Left, [&](bool* last) {
    if (!parse_expr(p)) return false;
    *last = first && p.eat_lone(';');
    first = false;
    return !*last || parse_expr(p);
  });
}

// ---- paths, struct literals, macro calls ---------------------------------------

bool parse_struct_fields(Parser& p) {
  return p.list(',', ListRest::Left, [&](bool* last) {
    if (!parse_outer_attributes(p)) return false;
    uint32_t i = p.cur();
    if (p.is_lone(i, "..")) {
      // With no base it is the rest of a destructuring assignment.
      p.write_op("..");
      *last = true;
      return p.at_end() || parse_expr(p);
    }
    if (p.is_plain_ident(i)) {
      p.copy_token();
      return !p.eat_lone(':') || parse_expr(p);
    }
    // A field named by position takes its value after `:`; alone it would
    // be a shorthand, which only a name can be.
    if (!p.is_literal(i) || !p.is_lone(p.next(i), ':') || !is_tuple_index(p, i))
      return p.fail("expected identifier", AtEnd::Effective);
    if (!copy_tuple_index(p)) return false;
    p.write_op(":");
    return parse_expr(p);
  });
}

// `{ ident:` and `{ ident,` cannot begin a block.
bool looks_like_struct_body(const Parser& p, uint32_t g) {
  uint32_t stop = p.tok(g).end;
  uint32_t k = p.first_unexpected(g + 1, stop);
  if (k + 1 >= stop || !p.is_ident(k)) return false;
  return p.is_punct(k + 1, ',') || p.is_lone(k + 1, ':');
}

// What may follow a path: `!` and the arguments of a macro call, or the
// fields of a struct literal.
[[gnu::noinline]] bool parse_path_suffix(Parser& p, Ctx ctx, ExprKind* kind) {
  uint32_t i = p.cur();
  if (p.is_lone(i, '!')) {
    p.write_op("!");
    bool braced = false;
    if (!parse_macro_args(p, &braced)) return false;
    *kind = braced ? ExprKind::BraceMacro : ExprKind::Other;
    return true;
  }
  if (!p.is_group(i, ZK_BRACE)) return true;
  if (ctx.has(Ctx::NoStruct)) {
    if (looks_like_struct_body(p, i))
      return p.fail("struct literals are not allowed here", AtEnd::Effective);
    return true;
  }
  *kind = ExprKind::Other;
  bool ok = p.group([&] { return parse_struct_fields(p); });
  p.struct_literal = true;
  return ok;
}

bool parse_path_expr(Parser& p, Ctx ctx, ExprKind* kind) {
  if (!parse_path(p, PathMode::Expr)) return false;
  *kind = ExprKind::Path;
  return parse_path_suffix(p, ctx, kind);
}

// ---- block-like forms ----------------------------------------------------------

// The condition of `if` and `while`: `let` may stand between `&&`.
bool parse_condition(Parser& p) {
  Operand s;
  return parse_assoc(p, kAssign, Ctx::NoStruct | Ctx::AllowLet, &s);
}

// `if c {} else if d {} else {}`, one `else if` per turn of the loop.
[[gnu::noinline]] bool parse_if(Parser& p) {
  for (;;) {
    p.copy_token();  // if
    if (!parse_condition(p) || !parse_block(p)) return false;
    if (!p.eat_keyword(Word::Else)) return true;
    if (!p.peek_keyword(Word::If)) return parse_block(p);
  }
}

bool parse_match_arms(Parser& p) {
  if (!parse_inner_attributes(p)) return false;
  Operand guard;  // a guard may hold `let`, chained with `&&`
  while (!p.at_end()) {
    if (!parse_outer_attributes(p) || !parse_pattern(p)) return false;
    if (p.eat_keyword(Word::If) && !parse_assoc(p, kAssign, Ctx::AllowLet, &guard)) return false;
    // An arm without a body, as a never pattern may stand (`Err(!),`):
    // read after any pattern, which the compiler then judges.
    if (p.peek_punct(',') || p.at_end()) {
      if (p.peek_punct(',')) p.write_op(",");
      continue;
    }
    if (!p.expect_op("=>")) return false;
    bool block_like;
    if (!parse_statement_expr(p, &block_like, true)) return false;
    if (p.peek_punct(',')) {
      p.write_op(",");
    } else if (!block_like && !p.at_end()) {
      return p.fail("expected `,` following `match` arm", AtEnd::Effective);
    }
  }
  return true;
}

[[gnu::noinline]] bool parse_match(Parser& p) {
  p.copy_token();  // match
  if (!parse_expr_no_struct(p)) return false;
  if (!p.peek_group(ZK_BRACE)) return p.fail("expected `{`", AtEnd::Effective);
  return p.group([&] { return parse_match_arms(p); });
}

// `loop`, `while` or `for` at the position.
[[gnu::noinline]] bool parse_loop(Parser& p) {
  if (p.peek_keyword(Word::Loop)) {
    p.copy_token();
  } else if (p.peek_keyword(Word::While)) {
    p.copy_token();
    if (!parse_condition(p)) return false;
  } else {
    p.copy_token();  // for
    // `for await x in s` iterates asynchronously; in 2015 code `await` may
    // be the pattern itself (`for await in s`, `for await @ _ in s`).
    uint32_t n = p.ahead(1);
    if (p.peek_keyword(Word::Await) && !p.is_keyword(n, Word::In) && !p.is_punct(n, '@'))
      p.copy_token();
    if (!parse_pattern(p) || !expect_in(p) || !parse_expr_no_struct(p)) return false;
  }
  return parse_block(p);
}

[[gnu::noinline]] bool parse_labelled(Parser& p) {
  p.write_lifetime();
  if (p.peek_op("::")) return p.fail("expected `:`", AtEnd::Effective);
  if (!p.expect_op(":")) return false;
  if (keyword_at(p, p.cur()) == Kw::Loop) return parse_loop(p);
  if (p.peek_group(ZK_BRACE)) return parse_block(p);
  return p.fail("expected `while`, `for`, `loop` or `{` after a label", AtEnd::Effective);
}

// ---- closures and jumps ----------------------------------------------------------

// Where the words of a closure before its parameters that begin at i end
// (at_closure_front).
uint32_t closure_words_end(const Parser& p, uint32_t i) {
  if (p.is_keyword(i, Word::Const)) i = p.next(i);
  if (p.is_keyword(i, Word::Static)) i = p.next(i);
  if (p.is_keyword(i, Word::Async)) {
    i = p.next(i);
    if (p.is_keyword(i, Word::Gen)) i = p.next(i);
  }
  if (p.is_keyword(i, Word::Move) || p.is_keyword(i, Word::Use)) i = p.next(i);
  return i;
}

// `for<'a> |x: &'a u8| ..`: `for` and generic parameters rather than a
// loop over a qualified path pattern, decided as after `impl`.
bool at_closure_binder(const Parser& p) {
  return p.peek_keyword(Word::For) && at_generic_params(p, p.ahead(1));
}

bool parse_closure_params(Parser& p) {
  if (p.peek_op("||")) {
    p.write_op("||");
    return true;
  }
  auto param = [&](bool*) {
    if (!parse_outer_attributes(p) || !parse_pattern_no_alt(p)) return false;
    if (!p.eat_lone(':')) return true;
    return parse_type(p);
  };
  return p.expect_op("|") &&
         p.list_until(
             ',', ListRest::Left, [&] { return p.peek_punct('|'); }, param) &&
         p.expect_op("|");
}

// The binder and the words of at_closure_front, the parameters, and a
// body: a block after a return type, otherwise an expression under the
// same struct-literal restriction, which `*open_jump` tells of.
[[gnu::noinline]] bool parse_closure(Parser& p, Ctx ctx, bool* open_jump) {
  if (p.too_deep()) return p.fail_too_deep();
  if (p.peek_keyword(Word::For) && !parse_for_binder(p)) return false;
  for (uint32_t params = closure_words_end(p, p.cur()); p.cur() < params;) p.copy_token();
  if (!parse_closure_params(p)) return false;
  if (p.eat_op("->")) return parse_type(p) && parse_block(p);
  Operand s;
  if (!parse_assoc(p, kAssign, ctx.inner(), &s)) return false;
  *open_jump = s.open_jump;
  return true;
}

// The lifetime at the position is the label of `break` or `continue`, not
// the start of a substituted labelled block that is the value.
bool at_label(const Parser& p) {
  uint32_t i = p.cur();
  if (!p.is_lifetime(i)) return false;
  // A lifetime fragment arrives in a group of its own; a group that goes on
  // past the lifetime holds an expression (`'a: { .. }`).
  return p.pos == i || p.tok(p.pos).end <= i + 2;
}

// `return`, `yield` and `do yeet` with an optional value, `become` with
// one, `break 'a value`, `continue 'a`. A value is read with no
// restriction, as the compiler does. `*open_jump` tells that the jump, or
// its value, ends with a value left out where a `{` would be taken for it:
// the compiler's `break` does not take one where it is the body.
[[gnu::noinline]] bool parse_jump(Parser& p, Ctx ctx, bool* open_jump) {
  bool is_continue = p.peek_keyword(Word::Continue);
  bool is_break = p.peek_keyword(Word::Break);
  bool is_become = p.peek_keyword(Word::Become);
  if (p.peek_keyword(Word::Do)) {
    if (!p.is_keyword(p.ahead(1), Word::Yeet))
      return p.fail("expected expression", AtEnd::Effective);
    p.copy_token();
  }
  p.copy_token();
  Operand s;
  Ctx value = Ctx::None;
  if (!is_become && !is_continue && !is_break) {
    *open_jump = !can_begin_expr(p, p.cur());
    if (*open_jump) return true;
  } else if (!is_become) {
    if (at_label(p)) p.write_lifetime();
    if (is_continue || !can_begin_expr(p, p.cur())) return true;
    // Under the restriction a `{` that is the body ends the `break`.
    value = Ctx::BreakValue;
    if (ctx.has(Ctx::NoStruct)) {
      value = value | Ctx::BraceEnds;
      if (brace_is_body(p, value, kAssign)) return true;
    }
  }
  if (!parse_assoc(p, kAssign, value, &s)) return false;
  *open_jump = s.open_jump;
  return true;
}

// `let pattern = scrutinee` in a condition; the scrutinee stops before `&&`.
[[gnu::noinline]] bool parse_let_expr(Parser& p, Ctx ctx, ExprKind* kind) {
  p.copy_token();  // let
  if (!parse_pattern(p)) return false;
  if (!p.eat_lone('=')) return p.fail("expected `=`", AtEnd::Effective);
  Operand s;
  if (!parse_assoc(p, kCompare, ctx.inner(), &s)) return false;
  *kind = ExprKind::Let;
  return true;
}

// ---- unstable operands ---------------------------------------------------------

// `try { .. }`, or `try bikeshed Type { .. }` with the block's type given.
[[gnu::noinline]] bool parse_try_block(Parser& p) {
  p.copy_token();  // try
  if (p.eat_keyword(Word::Bikeshed) && !parse_type(p)) return false;
  return parse_block(p);
}

// After a word that is an identifier in some edition (`try`, `async`,
// `gen`): whether the token at j is the block of the word's keyword form.
// Braces that read as struct fields (`try { x: 1 }`) are the path's, and so
// are braces where struct literals may not stand unless a block follows
// them, as in `if async {}` with `async` a variable.
bool is_keyword_block(const Parser& p, uint32_t j, Ctx ctx) {
  if (!p.is_group(j, ZK_BRACE)) return false;
  if (ctx.has(Ctx::NoStruct)) return p.is_group(p.next(j), ZK_BRACE);
  return !looks_like_struct_body(p, j);
}

// `gen {` or `gen move {` at identifier `gen` (a keyword in the 2024
// edition): a gen block. The tokens do not tell the edition, and `gen` is
// an identifier before 2024.
bool at_gen_block(const Parser& p, uint32_t i, Ctx ctx) {
  uint32_t j = p.next(i);
  if (p.is_keyword(j, Word::Move)) return p.is_group(p.next(j), ZK_BRACE);
  return is_keyword_block(p, j, ctx);
}

[[gnu::noinline]] bool parse_gen_block(Parser& p) {
  p.copy_token();  // gen
  p.eat_keyword(Word::Move);
  return parse_block(p);
}

// `builtin # name(..)`: a form built into the compiler (`offset_of`,
// `type_ascribe`, ...); its arguments pass as a macro call's do.
bool at_builtin(const Parser& p, uint32_t i) {
  if (!p.is_keyword(i, Word::Builtin)) return false;
  uint32_t hash = p.next(i);
  return p.is_punct(hash, '#') && p.is_ident(p.next(hash));
}

[[gnu::noinline]] bool parse_builtin(Parser& p) {
  p.copy_token();  // builtin
  p.write_op("#");
  p.copy_token();
  if (!p.peek_group(ZK_PAREN)) return p.fail("expected `(`", AtEnd::Effective);
  p.copy_tree();
  return true;
}

// ---- operands ------------------------------------------------------------------

// A keyword that begins an expression. The forms live in functions of their
// own, so that the operand loop's frame stays small on deep nesting.
bool parse_keyword_expr(Parser& p, Ctx ctx, Operand* e) {
  ExprKind* kind = &e->kind;
  bool* open_jump = &e->open_jump;
  const ExprKeyword* k = find_expr_keyword(p.word(p.cur()));
  switch (k ? k->kw : Kw::None) {
    case Kw::Literal:
      p.copy_token();
      *kind = ExprKind::Literal;
      return true;
    case Kw::Path:
      return parse_path_expr(p, ctx, kind);
    case Kw::If:
      *kind = ExprKind::BlockLike;
      return parse_if(p);
    case Kw::Match:
      *kind = ExprKind::BlockLike;
      return parse_match(p);
    case Kw::Loop:
      if (at_closure_binder(p)) return parse_closure(p, ctx, open_jump);
      *kind = ExprKind::BlockLike;
      return parse_loop(p);
    case Kw::Block:
      if (at_closure_front(p, p.cur())) return parse_closure(p, ctx, open_jump);
      p.copy_token();
      *kind = ExprKind::BlockLike;
      return parse_block(p);
    case Kw::Async:
      if (at_closure_front(p, p.cur())) return parse_closure(p, ctx, open_jump);
      p.copy_token();
      p.eat_keyword(Word::Gen);
      p.eat_keyword(Word::Move);
      return parse_block(p);
    case Kw::Move:
      return parse_closure(p, ctx, open_jump);
    case Kw::Static:
    case Kw::Use:
      if (at_closure_front(p, p.cur())) return parse_closure(p, ctx, open_jump);
      return p.fail("expected expression", AtEnd::Effective);
    case Kw::Try:
      *kind = ExprKind::BlockLike;
      return parse_try_block(p);
    case Kw::Jump:
      return parse_jump(p, ctx, open_jump);
    case Kw::Let:
      if (!ctx.has(Ctx::AllowLet))
        return p.fail("expected expression, found `let` statement", AtEnd::Effective);
      return parse_let_expr(p, ctx, kind);
    case Kw::Underscore:
      p.copy_token();
      return true;
    case Kw::Box:
      return p.fail("`box_syntax` has been removed", AtEnd::Effective);
    default:
      return p.fail("expected expression", AtEnd::Effective);
  }
}

// `async` and `try` are identifiers in 2015-edition code (`try!(..)`,
// `async::f()`, `async(x)`), the keyword only before the keyword's form:
// `async {`, `async move`, `async |`, `try {` (is_keyword_block).
bool at_keyword_form(const Parser& p, uint32_t i, Ctx ctx) {
  bool is_async = p.is_keyword(i, Word::Async);
  if (!is_async && !p.is_keyword(i, Word::Try)) return false;
  uint32_t j = p.next(i);
  if (is_async && (p.is_keyword(j, Word::Move) || p.is_punct(j, '|'))) return true;
  // Nor have `async gen`, `async use ||` and `try bikeshed` a 2015 reading.
  if (is_async ? p.is_keyword(j, Word::Gen) || p.is_keyword(j, Word::Use)
               : p.is_keyword(j, Word::Bikeshed))
    return true;
  return is_keyword_block(p, j, ctx);
}

bool parse_primary(Parser& p, Ctx ctx, Operand* e) {
  ExprKind* kind = &e->kind;
  *kind = ExprKind::Other;
  uint32_t i = p.cur();
  if (i >= p.end) return p.fail("expected expression", AtEnd::Effective);
  switch (p.tok(i).kind) {
    case ZK_LITERAL:
      p.copy_token();
      *kind = ExprKind::Literal;
      return true;
    case ZK_GROUP:
      if (p.tok(i).delim == ZK_PAREN) return p.group([&] { return parse_expr_list(p); });
      if (p.tok(i).delim == ZK_BRACKET) return p.group([&] { return parse_array(p); });
      *kind = ExprKind::Block;
      return parse_block(p);
    case ZK_IDENT:
      if (p.is_plain_ident(i) && !at_keyword_form(p, i, ctx)) {
        if (p.is_keyword(i, Word::Gen) && at_gen_block(p, i, ctx)) return parse_gen_block(p);
        if (at_builtin(p, i)) return parse_builtin(p);
        return parse_path_expr(p, ctx, kind);
      }
      return parse_keyword_expr(p, ctx, e);
    default:
      break;
  }
  if (p.is_punct(i, '|')) return parse_closure(p, ctx, &e->open_jump);
  if (p.is_lifetime(i)) {
    *kind = ExprKind::Labelled;
    return parse_labelled(p);
  }
  if (p.is_op(i, "::") || p.is_punct(i, '<')) return parse_path_expr(p, ctx, kind);
  return p.fail("expected expression", AtEnd::Effective);
}

// An operand that arrived as an invisible group holding one whole expression
// is written bare, or in parentheses where that matters (grouping.hpp).
// `min_prec` is what its top-level operator must bind at least as strongly
// as: the strength it is read at, or kUnary after a prefix operator.
[[gnu::noinline]] bool read_whole_group(Parser& p, Ctx ctx, uint8_t min_prec, Operand* e) {
  uint32_t g = p.pos;
  while (p.is_group(g, ZK_NONE) && p.tok(g).end == g + 1) ++g;
  if (!p.is_group(g, ZK_NONE)) return false;
  uint32_t saved = p.pos;
  bool outer_struct = p.struct_literal;
  p.pos = g;
  p.struct_literal = false;
  ExprObserver* observer = p.out.observer;  // the group's own operators stay unseen
  p.out.observer = nullptr;
  uint32_t at = p.out.size();
  Operand inner;
  bool whole = p.read_whole_invisible(Parser::WHOLE_EXPR,
                                      [&] { return parse_assoc(p, kAssign, Ctx::None, &inner); });
  p.out.observer = observer;
  bool struct_literal = p.struct_literal;
  p.struct_literal = outer_struct;
  if (!whole) {
    p.pos = saved;
    return false;
  }
  uint16_t shape = (ends_expression(ctx, inner.kind) ? kIsComplete : 0) |
                   (ends_expression(ctx, inner.first) ? kBeginsComplete : 0) |
                   (struct_literal ? kHasStructLiteral : 0) |
                   (inner.first == ExprKind::Block ? kBeginsBrace : 0) |
                   (inner.first == ExprKind::Labelled ? kBeginsLabel : 0) |
                   (inner.top < min_prec ? kIsWeaker : 0) | (inner.open_jump ? kEndsOpenJump : 0);
  Mend mend = mend_for(fragment_place(p, ctx), shape);
  if (mend != Mend::Bare) {
    write_mend(p, at, g, mend);
    *e = Operand{};
    return true;
  }
  p.struct_literal = outer_struct || struct_literal;
  *e = inner;
  if (inner.kind != ExprKind::Path) return true;
  bool ok = parse_path_suffix(p, ctx, &e->kind);
  e->first = e->kind;
  return ok;
}

// A range's operator at the position and its end, which may be left out:
// `a..b`, `a..`, and with no left operand `..b`, `..`. The range began at
// `begin` in the output; `*open_jump` is its end's.
bool parse_range(Parser& p, Ctx ctx, uint32_t begin, bool* open_jump) {
  uint32_t at = p.cur();
  Op op = p.op_at(at);
  if (op == Op::DotDotDot) return p.fail("unexpected token: `...`", AtEnd::Effective);
  bool inclusive = op == Op::DotDotEq;
  p.write_op(op_text(op));
  Operand end;
  if (range_end_follows(p, ctx)) {
    if (!parse_assoc(p, kRange + 1, ctx.range_end(), &end)) return false;
    *open_jump = end.open_jump;
  } else if (inclusive) {
    return p.fail_span(p.span(at), "inclusive range with no end");
  }
  p.out.expr(begin);
  return true;
}

// Writes the prefix operator at the position, if there is one.
bool eat_unary(Parser& p) {
  uint32_t i = p.cur();
  if (!p.is_punct(i)) return false;
  auto c = static_cast<char>(p.tok(i).ch);
  switch (c) {
    case '-':
    case '!':
    case '*':
      if (!p.is_lone(i, c)) return false;
      break;
    case '&': {
      // `&&x` is two references.
      if (p.op_at(i) == Op::AndEq) return false;
      p.write_op("&");
      uint32_t k = p.cur();
      if (p.is_keyword(k, Word::Raw) &&
          (p.is_keyword(p.next(k), Word::Const) || p.is_keyword(p.next(k), Word::Mut))) {
        p.copy_token();
        p.copy_token();
      } else if (!eat_pinned(p)) {
        p.eat_keyword(Word::Mut);
      }
      return true;
    }
    default:
      return false;
  }
  p.write_op(Str(&c, 1));
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool has_base_prefix(Str t) {
  return t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'o' || t[1] == 'b');
}

// The end of the integer part that begins a number's text: its base prefix,
// digits and underscores (`0x_1` too, as the compiler lexes it); 0 when the
// text begins with no digit.
size_t integer_end(Str t) {
  if (t.empty() || !is_digit(t[0])) return 0;
  bool prefixed = has_base_prefix(t);
  bool (*digit)(char) = prefixed && t[1] == 'x' ? is_hex_digit : is_digit;
  size_t d = prefixed ? 2 : 1;
  while (d < t.size() && (digit(t[d]) || t[d] == '_')) ++d;
  return d;
}

// Writes the literal after `.` as rustc reads it, or fails: an integer
// without a suffix is a field (`0`, `0x1`); a float is split at its dot, so
// that `0.1` is two fields, `1e1` one, and `0.` (the lexer's token in
// `t.0. 1`) a field and the dot of the next access, which `*dot_after`
// tells. A signed exponent splits nowhere.
bool expect_tuple_index(Parser& p, bool* dot_after) {
  Str t = p.text(p.cur());
  *dot_after = false;
  size_t d = integer_end(t);
  auto digits = [&] {
    size_t from = d;
    while (d < t.size() && (is_digit(t[d]) || (d > from && t[d] == '_'))) ++d;
  };
  auto unexpected = [&] {
    return p.fail(concat({"unexpected token: `", t, "`"}), AtEnd::Effective);
  };
  if (d == 0) return unexpected();
  if (!has_base_prefix(t)) {
    if (d < t.size() && t[d] == '.') {
      if (++d == t.size()) {
        *dot_after = true;
        p.copy_token();
        return true;
      }
      digits();
    }
    if (d < t.size() && (t[d] == 'e' || t[d] == 'E')) {
      ++d;
      if (d < t.size() && (t[d] == '+' || t[d] == '-')) return unexpected();
      digits();
    }
  }
  if (d < t.size()) return p.fail("suffixes on a tuple index are invalid", AtEnd::Effective);
  p.copy_token();
  return true;
}

// After the `.` of a postfix operator: `yield`, `use`, a postfix `match`,
// tuple indices, a field or a method call (`.await` reads as a field's name
// would, in the same tokens; so do `self`, `Self`, `crate` and `super`,
// which the compiler refuses only once it looks the name up). `*block_like`
// tells that it was a `match`, which ends a statement as a `match` first
// does.
bool parse_after_dot(Parser& p, bool* block_like) {
  for (;;) {
    uint32_t k = p.cur();
    if (p.is_keyword(k, Word::Yield) || p.is_keyword(k, Word::Use)) {
      p.copy_token();
      return true;
    }
    if (p.is_keyword(k, Word::Match)) {
      p.copy_token();
      if (!p.peek_group(ZK_BRACE)) return p.fail("expected `{`", AtEnd::Effective);
      *block_like = true;
      return p.group([&] { return parse_match_arms(p); });
    }
    if (p.is_literal(k)) {
      bool dot_after;
      if (!expect_tuple_index(p, &dot_after)) return false;
      if (dot_after) continue;
      return true;
    }
    if (!p.is_plain_ident(k) && !is_path_keyword(p, k))
      return p.fail("expected identifier", AtEnd::Effective);
    p.copy_token();
    bool turbofish = p.eat_op("::");
    if (turbofish) {
      if (!p.peek_punct('<')) return p.fail("expected `<`", AtEnd::Effective);
      if (!parse_generic_args(p)) return false;
    }
    if (p.peek_group(ZK_PAREN)) return p.group([&] { return parse_expr_list(p); });
    if (turbofish) return p.fail_span(p.span(k), "field expressions cannot have generic arguments");
    return true;
  }
}

// `?`, `.` and what follows it, calls and indexing, one per turn, each
// binding the operand that began at `begin` in the output. After a
// block-like operand that begins a statement only `?` and `.` continue it,
// as in `match x {}.len()`.
bool parse_postfix(Parser& p, Ctx ctx, uint32_t begin, ExprKind* kind) {
  for (;;) {
    uint32_t i = p.cur();
    // A substituted fragment is never the postfix part of what precedes it.
    if (i != p.pos && p.at_fragment()) return true;
    bool block_like = false;
    if (p.is_punct(i, '?')) {
      p.write_op("?");
    } else if (p.is_lone(i, '.')) {
      p.write_op(".");
      if (!parse_after_dot(p, &block_like)) return false;
    } else if (ends_expression(ctx, *kind)) {
      return true;
    } else if (p.is_group(i, ZK_PAREN)) {
      if (!p.group([&] { return parse_expr_list(p); })) return false;
    } else if (p.is_group(i, ZK_BRACKET)) {
      if (!p.group([&] { return parse_expr(p); })) return false;
    } else {
      return true;
    }
    *kind = block_like ? ExprKind::BlockLike : ExprKind::Other;
    p.out.expr(begin);
  }
}

// Prefix operators (a loop, their expressions ending together), then the
// operand with its postfix operators. A range may stand as the operand:
// `&..x`. `level` is the strength the operand is read at.
bool parse_prefix(Parser& p, Ctx ctx, uint8_t level, Operand* e) {
  uint32_t unary = 0;
  bool negation = false;  // the one prefix operator is `-`
  *e = Operand{};
  for (;;) {
    const uint32_t begin = p.out.size();
    uint8_t min_prec = unary ? static_cast<uint8_t>(kUnary) : level;
    bool whole = read_whole_group(p, ctx, min_prec, e);
    if (!whole && !p.failed && p.peek_punct('#')) {
      // Outer attributes, then perhaps a whole group: `#[a] $e`.
      if (!parse_outer_attributes(p)) return false;
      whole = read_whole_group(p, ctx, min_prec, e);
    }
    if (p.failed) return false;  // the group was whole, what followed its path was not
    if (!whole && is_range_op(p, p.cur())) {
      if (!parse_range(p, ctx, begin, &e->open_jump)) return false;
      e->kind = unary ? ExprKind::Other : ExprKind::Range;
      e->top = kRange;
      break;
    }
    bool minus = p.peek_lone('-');
    if (whole || !eat_unary(p)) {
      if (!whole) {
        if (!parse_primary(p, ctx, e)) return false;
        e->first = e->kind;
      }
      uint32_t before = p.out.size();
      if (!parse_postfix(p, ctx, begin, &e->kind)) return false;
      if (p.out.size() != before) {
        e->top = kAtom;
        e->open_jump = false;
      }
      break;
    }
    negation = unary == 0 && minus;
    p.out.expr_begins(begin);
    ++unary;
    ctx = ctx.inner();
  }
  if (unary) {
    p.out.exprs_end(unary);
    bool literal = unary == 1 && negation && e->kind == ExprKind::Literal;
    *e = Operand{ExprKind::Other, ExprKind::Other, kAtom, e->open_jump};
    if (literal) e->kind = ExprKind::Literal;
  }
  return true;
}

// The precedence-climbing loop. Each operator found binds what was read
// from `left` on as its left operand and reads its right one a strength
// up, as its row in kBinOps says. A right-associative chain (assignments)
// goes on from its last right operand, its expressions ending together,
// so that long chains take no stack; a range ends the loop.
bool parse_assoc(Parser& p, uint8_t min_prec, Ctx ctx, Operand* e) {
  if (p.too_deep()) return p.fail_too_deep();
  const uint32_t begin = p.out.size();
  if (!parse_prefix(p, ctx, min_prec, e)) return false;
  if (e->kind == ExprKind::Range || ends_expression(ctx, e->kind)) return true;
  bool has_let = e->kind == ExprKind::Let;
  uint8_t unchained = 0;  // the strength of a non-associative operator just applied
  uint32_t chain = 0;     // right-associative operators whose expressions are open
  uint32_t left = begin;
  Operand rhs;
  for (;;) {
    BinOp op;
    const char* bad = nullptr;
    uint32_t i = p.cur();
    // A substituted fragment never begins with an operator of this chain.
    if (i != p.pos && p.at_fragment()) break;
    if (!binop_at(p, i, &op, &bad)) {
      if (bad) return p.fail(bad, AtEnd::Effective);
      break;
    }
    if (op.prec < min_prec) break;
    if (has_let && op.kind != OpKind::AndAnd) {
      return p.fail(op.kind == OpKind::OrOr
                        ? "`||` operators are not supported in let chain conditions"
                        : "expected expression, found `let` statement",
                    AtEnd::Effective);
    }
    // Of the non-associative operators only comparisons get here twice.
    if (op.prec == unchained)
      return p.fail("comparison operators cannot be chained", AtEnd::Effective);
    // A chain ends at another operator, and after a range, which takes
    // nothing more (`x = a..b = c` is `(x = a..b) = c`).
    if (chain && (op.assoc != Assoc::Right || rhs.kind == ExprKind::Range)) {
      p.out.exprs_end(chain);
      chain = 0;
      left = begin;
    }
    e->kind = ExprKind::Other;
    e->top = op.prec;
    unchained = op.assoc == Assoc::None ? op.prec : 0;
    e->open_jump = false;
    if (op.kind == OpKind::Range) {
      if (!parse_range(p, ctx, left, &e->open_jump)) return false;
      e->kind = ExprKind::Range;
      return true;
    }
    if (op.kind == OpKind::Cast) {
      p.copy_token();
      if (!parse_cast_type(p)) return false;
    } else {
      write_punct_op(p, op.len);
      if (op.assoc == Assoc::Right) {
        p.out.expr_begins(left);
        ++chain;
        left = p.out.size();
      }
      Ctx right = op.kind == OpKind::AndAnd ? ctx.after_and_and() : ctx.inner();
      if (!parse_assoc(p, op.prec + 1, right, &rhs)) return false;
      has_let = has_let || rhs.kind == ExprKind::Let;
      e->open_jump = rhs.open_jump;
    }
    if (op.assoc != Assoc::Right) p.out.expr(left);
  }
  if (chain) p.out.exprs_end(chain);
  if (has_let) e->kind = ExprKind::Let;
  return true;
}

}  // namespace

bool parse_expr(Parser& p) {
  Operand s;
  return parse_assoc(p, kAssign, Ctx::None, &s);
}

bool parse_expr_no_struct(Parser& p) {
  Operand s;
  return parse_assoc(p, kAssign, Ctx::NoStruct, &s);
}

bool parse_statement_expr(Parser& p, bool* block_like, bool arm) {
  Operand s;
  if (!parse_assoc(p, kAssign, arm ? Ctx::Stmt | Ctx::Arm : Ctx::Stmt, &s)) return false;
  *block_like = is_block_like(s.kind) || s.kind == ExprKind::BraceMacro;
  return true;
}

bool parse_const_arg_expr(Parser& p, bool* atom) {
  Operand s;
  if (!parse_assoc(p, kAssign, Ctx::None, &s)) return false;
  *atom = s.kind == ExprKind::Literal || s.kind == ExprKind::Block;
  return true;
}

bool at_closure_front(const Parser& p, uint32_t i) {
  return p.is_punct(closure_words_end(p, i), '|');
}

bool is_path_keyword(const Parser& p, uint32_t i) { return keyword_at(p, i) == Kw::Path; }

bool is_tuple_index(const Parser& p, uint32_t i) {
  if (!p.is_literal(i)) return false;
  Str t = p.text(i);
  size_t d = integer_end(t);
  if (d == 0 || d == t.size() || has_base_prefix(t)) return d != 0;
  return t[d] != '.' && t[d] != 'e' && t[d] != 'E';
}

bool copy_tuple_index(Parser& p) {
  Str t = p.text(p.cur());
  if (integer_end(t) != t.size())
    return p.fail("suffixes on a tuple index are invalid", AtEnd::Effective);
  p.copy_token();
  return true;
}

bool parse_block(Parser& p) {
  if (p.too_deep()) return p.fail_too_deep();
  if (!p.peek_group(ZK_BRACE)) return p.fail("expected `{`", AtEnd::Effective);
  return p.group([&] { return parse_inner_attributes(p) && parse_statements(p); });
}

}  // namespace zk
