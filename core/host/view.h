/* The boundary between the Rust host layer and the C++ core.
 *
 * The Rust side flattens each host token stream into a read-only array of
 * `zk_tok` in pre-order: a group is followed by its inner tokens, and its
 * `end` is the index one past its last inner token, so the next sibling of
 * the group at index i is at tok[i].end. The core answers with a flat list
 * of `zk_out` operations that the Rust side replays into one host stream.
 *
 * Host tokens never cross: the core names received tokens and spans by
 * reference (`zk_ref`), and the Rust side resolves them against the trees it
 * kept. Mirrored by `#[repr(C)]` types in src/host/mod.rs; keep both in step.
 */
#ifndef ZARNICK_HOST_VIEW_H
#define ZARNICK_HOST_VIEW_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum zk_kind { ZK_GROUP = 0, ZK_IDENT = 1, ZK_PUNCT = 2, ZK_LITERAL = 3 };

enum zk_delim {
  ZK_PAREN = 0,
  ZK_BRACE = 1,
  ZK_BRACKET = 2,
  ZK_NONE = 3 /* invisible group */
};

#define ZK_NO_PARENT UINT32_MAX

/* Flags in zk_tok.flags. */
#define ZK_JOINT 1u /* punct: glued to the next punctuation */
#define ZK_RAW 1u   /* ident: written with r# */
/* literal: sent without its text (len 0); zk_text_walk says which get it */
#define ZK_NO_TEXT 2u
/* Flag in zk_out.flags of any op that makes a token (punct, open, ident,
 * string): the token takes the location of `span` but the call site's
 * hygiene and edition, as `Span::call_site().located_at(span)`. Tokens the
 * expansion adds then point where the user's code is, yet still count as
 * coming from this macro (lints, edition-dependent path resolution). */
#define ZK_AT_CALL_SITE 4u
/* Flag in zk_out.flags of a ZK_OUT_TREE op after which no op names its
 * tree or any of the tree's spans: the host may move the tree out there,
 * and clones it before. */
#define ZK_LAST_USE 8u
/* Flag in zk_out.flags of a ZK_OUT_STRING op: the literal's text has its
 * line breaks as they are, not as `\n` escapes. The compiler hands a doc
 * comment to a macro with them escaped, so a doc value written this way is
 * never taken for a doc comment when it is read again. */
#define ZK_LINE_BREAKS 1u

typedef struct zk_tok {
  uint8_t kind;    /* zk_kind */
  uint8_t delim;   /* group: zk_delim */
  uint8_t flags;   /* ZK_JOINT for punct, ZK_RAW for ident, ZK_NO_TEXT for literal */
  uint8_t ch;      /* punct: the ASCII character */
  uint32_t parent; /* index of the enclosing group, ZK_NO_PARENT at top */
  uint32_t end;    /* index one past this tree (past a group's contents) */
  uint32_t text;   /* ident (without r#) / literal source text: offset */
  uint32_t len;    /* ... and length in bytes */
} zk_tok;

typedef struct zk_stream {
  const zk_tok* toks;
  uint32_t count;
  const char* text; /* text buffer that zk_tok.text indexes */
} zk_stream;

/* A reference to a received token or span.
 *   ZK_CALL_SITE            the call-site span
 *   otherwise               (index + 1) << 3 | stream << 2 | part
 * where stream is 0 for the item, 1 for the argument, and part selects the
 * token's span (a group's whole span), a group's opening or closing span. */
typedef uint32_t zk_ref;
#define ZK_CALL_SITE 0u
enum zk_part { ZK_SPAN = 0, ZK_OPEN = 1, ZK_CLOSE = 2 };
enum zk_stream_id { ZK_ITEM = 0, ZK_ARG = 1 };
#define ZK_REF(stream, index, part) \
  ((zk_ref)((((uint32_t)(index) + 1u) << 3) | ((uint32_t)(stream) << 2) | (uint32_t)(part)))
/* ... and back, for a reference that is not ZK_CALL_SITE */
#define ZK_REF_INDEX(ref) (((uint32_t)(ref) >> 3) - 1u)
#define ZK_REF_STREAM(ref) (((uint32_t)(ref) >> 2) & 1u)

enum zk_op {
  /* a received tree, exactly as received (a group with all it holds);
   * `ref` names it (part is ZK_SPAN) */
  ZK_OUT_TREE = 0,
  /* new punctuation `ch`, spacing `flags & ZK_JOINT`, span `span` */
  ZK_OUT_PUNCT = 1,
  /* opens a new group with delimiter `delim`; ops up to the matching
   * ZK_OUT_CLOSE are its contents; `span` is set on the finished group */
  ZK_OUT_OPEN = 2,
  ZK_OUT_CLOSE = 3,
  /* a new identifier: text[ref .. ref+len] of the result, raw if
   * `flags & ZK_RAW`, span `span` */
  ZK_OUT_IDENT = 4,
  /* a new string literal whose value is text[ref .. ref+len] of the
   * result, made by the host, span `span` */
  ZK_OUT_STRING = 5
};

typedef struct zk_out {
  uint8_t op; /* zk_op */
  uint8_t delim;
  uint8_t flags;
  uint8_t ch;
  zk_ref span;
  uint32_t ref;
  uint32_t len;
} zk_out;

typedef struct zk_result {
  /* 0: `ops` is the output; otherwise the call failed and `message` says
   * why (the Rust side panics with exactly that text) */
  uint32_t failed;
  const zk_out* ops;
  uint32_t op_count;
  const char* text; /* text that ZK_OUT_IDENT / ZK_OUT_STRING index */
  uint32_t text_len;
  const char* message;
  uint32_t message_len;
  void* owner; /* the core's allocation, freed by zk_result_free */
} zk_result;

/* Which literals are sent with their text: those whose text the grammar
 * reads, since each literal's text is a round of formatting for the host.
 * They are a field index after `.` or after a literal with its text
 * (`t.0. 1`), an ABI after the identifier `extern`, a field name before
 * `:`, and a literal directly in braces before `,` or the closing brace (a
 * field without `:`), invisible groups looked through. The host and the
 * tests' lexer both walk their tokens through these calls, so that the rule
 * is written here alone; a literal is flattened with ZK_NO_TEXT until a
 * call names it. The cases are in src/host/literal_text.cases. */
typedef struct zk_text_walk {
  uint32_t before; /* the last token, invisible openers passed over;
                     ZK_NO_PARENT to start with */
} zk_text_walk;
/* Once token `index` is flattened, with its parent (a group's `end` may be
 * unknown yet): the literal that now gets its text (`index` or one before
 * it), or ZK_NO_PARENT. `text` is what the tokens' text indexes. */
uint32_t zk_text_at_token(zk_text_walk* walk, const zk_tok* toks, const char* text, uint32_t index);
/* Likewise as a group's contents end, before any token after it. */
uint32_t zk_text_at_group_end(const zk_text_walk* walk, const zk_tok* toks);

/* Runs one expansion of the attribute. Never throws. The result stays valid
 * until zk_result_free. */
void zk_expand(const zk_stream* argument, const zk_stream* item, zk_result* result);
/* The same in the crate whose Cargo.toml holds `manifest` (its text, which
 * may set the manual's address): zk_expand is this with an empty one. */
void zk_expand_in(const zk_stream* argument, const zk_stream* item, const char* manifest,
                  uint32_t manifest_len, zk_result* result);
void zk_result_free(zk_result* result);

#ifdef __cplusplus
}
#endif

#endif
