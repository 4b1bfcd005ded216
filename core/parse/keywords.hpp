// The words the reader asks about by name: the reserved words (strict and
// reserved keywords, and `_`) and the contextual keywords that the grammar
// looks for. Each identifier's word is found once, when a stream is read
// (Parser), so that asking whether a token is `fn` is one comparison of
// small numbers.
#pragma once

#include <cstdint>

#include "base/str.hpp"

namespace zk {

// X(name, text, reserved): `reserved` is 2 for a word reserved in every
// edition, 1 for one reserved only from the 2018 edition on (an identifier
// in 2015 code), 0 for a contextual keyword.
#define ZK_WORDS(X)               \
  X(SelfType, "Self", 2)          \
  X(Underscore, "_", 2)           \
  X(Abstract, "abstract", 2)      \
  X(As, "as", 2)                  \
  X(Async, "async", 1)            \
  X(Await, "await", 1)            \
  X(Become, "become", 2)          \
  X(Box, "box", 2)                \
  X(Break, "break", 2)            \
  X(Const, "const", 2)            \
  X(Continue, "continue", 2)      \
  X(Crate, "crate", 2)            \
  X(Do, "do", 2)                  \
  X(Dyn, "dyn", 1)                \
  X(Else, "else", 2)              \
  X(Enum, "enum", 2)              \
  X(Extern, "extern", 2)          \
  X(False, "false", 2)            \
  X(Final, "final", 2)            \
  X(Fn, "fn", 2)                  \
  X(For, "for", 2)                \
  X(If, "if", 2)                  \
  X(Impl, "impl", 2)              \
  X(In, "in", 2)                  \
  X(Let, "let", 2)                \
  X(Loop, "loop", 2)              \
  X(Macro, "macro", 2)            \
  X(Match, "match", 2)            \
  X(Mod, "mod", 2)                \
  X(Move, "move", 2)              \
  X(Mut, "mut", 2)                \
  X(Override, "override", 2)      \
  X(Priv, "priv", 2)              \
  X(Pub, "pub", 2)                \
  X(Ref, "ref", 2)                \
  X(Return, "return", 2)          \
  X(SelfValue, "self", 2)         \
  X(Static, "static", 2)          \
  X(Struct, "struct", 2)          \
  X(Super, "super", 2)            \
  X(Trait, "trait", 2)            \
  X(True, "true", 2)              \
  X(Try, "try", 1)                \
  X(Type, "type", 2)              \
  X(Typeof, "typeof", 2)          \
  X(Unsafe, "unsafe", 2)          \
  X(Unsized, "unsized", 2)        \
  X(Use, "use", 2)                \
  X(Virtual, "virtual", 2)        \
  X(Where, "where", 2)            \
  X(While, "while", 2)            \
  X(Yield, "yield", 2)            \
  X(Auto, "auto", 0)              \
  X(Bikeshed, "bikeshed", 0)      \
  X(Builtin, "builtin", 0)        \
  X(Default, "default", 0)        \
  X(Gen, "gen", 0)                \
  X(MacroRules, "macro_rules", 0) \
  X(Pin, "pin", 0)                \
  X(Raw, "raw", 0)                \
  X(Reuse, "reuse", 0)            \
  X(Safe, "safe", 0)              \
  X(Union, "union", 0)            \
  X(Yeet, "yeet", 0)

// None for any other text.
enum class Word : uint8_t {
  None = 0,
#define ZK_WORD_ENUM(name, text, reserved) name,
  ZK_WORDS(ZK_WORD_ENUM)
#undef ZK_WORD_ENUM
};

// Every Word is below it. What bounds the words, all in this one place: a
// Word is a byte, and the reader's one-byte token keys (Parser::kIdentKey)
// mark an identifier with the eighth bit, so 127 words and None. Past that,
// Word, the keys and the tables indexed by Word (kWordLimit entries) widen
// together. The lookup's table grows with the words by itself (keywords.cpp).
inline constexpr uint8_t kWordLimit = 128;

Word word_of(Str text);
Str word_text(Word word);

bool is_reserved(Word word);
// Reserved, and not one of `async`, `await`, `dyn` and `try`, which are
// keywords only from the 2018 edition on and identifiers in 2015 code.
bool is_reserved_in_every_edition(Word word);

}  // namespace zk
