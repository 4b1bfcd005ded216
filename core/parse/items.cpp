// Items: free items (in blocks and modules), associated items (in impls and
// traits) and the items of extern blocks. Item lists, field lists, variant
// lists and use-tree lists are loops; nested modules, impls and use trees
// recurse.
#include "parse/argument.hpp"
#include "parse/expressions.hpp"
#include "parse/grammar.hpp"
#include "parse/parser.hpp"
#include "parse/paths.hpp"
#include "parse/types.hpp"

namespace zk {

namespace {

// Where an item is read. At a statement's start the words that items share
// with expressions (`const {`, `unsafe {`, `static ||`, `union.x`,
// `default()`, `use ||`) begin an item only before the item's own tokens;
// in an item list, or after a visibility, the word decides.
enum class Place : uint8_t { Statement, Free, Impl, Trait, Extern };

constexpr const char* kMacroNeedsSemi =
    "macros that expand to items must be delimited with braces or followed by a semicolon";

// The token after i, also when the sequence has ended at i.
uint32_t step(const Parser& p, uint32_t i) { return i < p.end ? p.next(i) : p.end; }

bool at_macro_rules(const Parser& p, uint32_t i) {
  if (!p.is_keyword(i, Word::MacroRules)) return false;
  uint32_t bang = p.next(i);
  return p.is_lone(bang, '!') && p.is_plain_ident(p.next(bang));
}

// A name or `_` (constants, `as` renames).
bool parse_name_or_underscore(Parser& p) {
  if (p.eat_keyword(Word::Underscore)) return true;
  return parse_name(p);
}

bool parse_item_at(Parser& p, Place place, bool* none = nullptr);

// Inner attributes, then items until the group ends.
bool parse_item_list(Parser& p, Place place) {
  if (!p.peek_group(ZK_BRACE)) return p.fail("expected `{`");
  return p.group([&] {
    if (!parse_inner_attributes(p)) return false;
    while (!p.at_end()) {
      if (!parse_outer_attributes(p) || !parse_item_at(p, place)) return false;
    }
    return true;
  });
}

// A field's default value, `= expr`, if one follows.
bool parse_field_default(Parser& p) { return !p.eat_lone('=') || parse_expr(p); }

// `{ attrs vis unsafe name: Type = default, ... }`, `unsafe` and the
// default being optional.
bool parse_named_fields(Parser& p) {
  return p.group([&] {
    return p.list(',', ListRest::Refused, [&](bool*) {
      if (!parse_outer_attributes(p) || !parse_visibility(p)) return false;
      if (p.peek_keyword(Word::Unsafe) && p.is_ident(p.ahead(1))) p.copy_token();
      return parse_name(p) && p.expect_op(":") && parse_type(p) && parse_field_default(p);
    });
  });
}

// `( attrs vis Type = default, ... )`
bool parse_tuple_fields(Parser& p) {
  return p.group([&] {
    return p.list(',', ListRest::Refused, [&](bool*) {
      return parse_outer_attributes(p) && parse_visibility(p) && parse_type(p) &&
             parse_field_default(p);
    });
  });
}

bool parse_struct(Parser& p) {
  p.copy_token();
  if (!parse_name(p) || !parse_generic_params(p)) return false;
  if (p.peek_group(ZK_PAREN)) {
    // A tuple struct's where clause follows its fields.
    return parse_tuple_fields(p) && parse_where_clause(p) && p.expect_op(";");
  }
  if (!parse_where_clause(p)) return false;
  if (p.eat_op(";")) return true;
  if (!p.peek_group(ZK_BRACE))
    return p.fail("expected `where`, `{`, `(`, or `;` after struct name");
  return parse_named_fields(p);
}

bool parse_union(Parser& p) {
  p.copy_token();
  if (!parse_name(p) || !parse_generic_params(p) || !parse_where_clause(p)) return false;
  if (!p.peek_group(ZK_BRACE)) return p.fail("expected `{`");
  return parse_named_fields(p);
}

bool parse_variant(Parser& p) {
  if (!parse_outer_attributes(p) || !parse_visibility(p) || !parse_name(p)) return false;
  if (p.peek_group(ZK_PAREN)) {
    if (!parse_tuple_fields(p)) return false;
  } else if (p.peek_group(ZK_BRACE)) {
    if (!parse_named_fields(p)) return false;
  }
  return !p.eat_lone('=') || parse_expr(p);
}

bool parse_enum(Parser& p) {
  p.copy_token();
  if (!parse_name(p) || !parse_generic_params(p) || !parse_where_clause(p)) return false;
  if (!p.peek_group(ZK_BRACE)) return p.fail("expected `{`");
  return p.group(
      [&] { return p.list(',', ListRest::Refused, [&](bool*) { return parse_variant(p); }); });
}

// `const unsafe auto trait Name<..>: Bounds where .. { .. }`, each of the
// three words optional, or an alias: `trait Name<..> = Bounds where ..;`.
bool parse_trait(Parser& p) {
  p.eat_keyword(Word::Const);
  p.eat_keyword(Word::Unsafe);
  p.eat_keyword(Word::Auto);
  if (!p.expect_keyword(Word::Trait) || !parse_name(p) || !parse_generic_params(p)) return false;
  if (p.eat_lone('=')) {
    return parse_type_bounds(p) && parse_where_clause(p) && p.expect_op(";");
  }
  if (p.eat_lone(':')) {
    if (!parse_type_bounds(p)) return false;
  }
  return parse_where_clause(p) && parse_item_list(p, Place::Trait);
}

// `const unsafe impl<..> const !Tr for T where .. { .. }`; a const impl
// has its `const` before `impl` or before the trait.
bool parse_impl(Parser& p) {
  p.eat_keyword(Word::Const);
  p.eat_keyword(Word::Unsafe);
  p.copy_token();  // impl
  if (at_generic_params(p, p.cur()) && !parse_generic_params(p)) return false;
  p.eat_keyword(Word::Const);
  // `impl !Trait for T` (a negative impl), unlike `impl ! {}` on the never
  // type.
  if (p.peek_punct('!') && !p.is_group(p.ahead(1), ZK_BRACE) &&
      !p.is_keyword(p.ahead(1), Word::Where)) {
    p.write_op("!");
    // Without `for` the compiler refuses it after parsing, as it does.
    if (!parse_type(p) || (p.eat_keyword(Word::For) && !parse_type(p))) return false;
  } else {
    if (!parse_type(p)) return false;
    if (p.eat_keyword(Word::For) && !parse_type(p)) return false;
  }
  return parse_where_clause(p) && parse_item_list(p, Place::Impl);
}

// `const Name<..>: Type = value where ..;`, the value optional (in traits),
// the where clause after it.
bool parse_const(Parser& p) {
  p.copy_token();
  if (!parse_name_or_underscore(p) || !parse_generic_params(p) || !p.expect_op(":") ||
      !parse_type(p))
    return false;
  bool value = p.eat_lone('=');
  if (value && !parse_expr(p)) return false;
  uint32_t where_at = p.out.size();
  if (!parse_where_clause(p)) return false;
  if (!value && p.out.size() != where_at && p.peek_lone('='))
    return p.fail("where clauses are not allowed before const item bodies");
  return p.expect_op(";");
}

// `type Name<..>: Bounds where .. = Type where ..;` (associated types, type
// aliases and extern types alike), or `type const`, a constant that may
// stand as a type's argument.
bool parse_type_alias(Parser& p) {
  p.copy_token();
  if (p.peek_keyword(Word::Const)) return parse_const(p);
  if (!parse_name(p) || !parse_generic_params(p)) return false;
  if (p.eat_lone(':')) {
    if (!parse_type_bounds(p)) return false;
  }
  if (!parse_where_clause(p)) return false;
  if (p.eat_lone('=')) {
    if (!parse_type(p) || !parse_where_clause(p)) return false;
  }
  return p.expect_op(";");
}

bool parse_static(Parser& p) {
  if (!p.eat_keyword(Word::Unsafe)) p.eat_keyword(Word::Safe);
  if (!p.expect_keyword(Word::Static)) return false;
  p.eat_keyword(Word::Mut);
  if (!parse_name(p) || !p.expect_op(":") || !parse_type(p)) return false;
  if (p.eat_lone('=')) {
    if (!parse_expr(p)) return false;
  }
  return p.expect_op(";");
}

bool parse_use_tree(Parser& p) {
  if (p.too_deep()) return p.fail_too_deep();
  p.eat_op("::");
  for (;;) {
    if (p.eat_op("*")) return true;
    if (p.peek_group(ZK_BRACE)) {
      return p.group(
          [&] { return p.list(',', ListRest::Refused, [&](bool*) { return parse_use_tree(p); }); });
    }
    uint32_t i = p.cur();
    if (!p.is_plain_ident(i) && !is_path_keyword(p, i)) return p.fail("expected identifier");
    p.copy_token();
    if (!p.eat_op("::")) break;
  }
  if (p.eat_keyword(Word::As)) return parse_name_or_underscore(p);
  return true;
}

bool parse_use(Parser& p) {
  p.copy_token();
  return parse_use_tree(p) && p.expect_op(";");
}

bool parse_mod(Parser& p) {
  p.eat_keyword(Word::Unsafe);
  p.copy_token();  // mod
  if (!parse_name(p)) return false;
  if (p.eat_op(";")) return true;
  if (!p.peek_group(ZK_BRACE)) return p.fail("expected `;` or `{`");
  return parse_item_list(p, Place::Free);
}

bool parse_extern_crate(Parser& p) {
  p.copy_token();  // extern
  p.copy_token();  // crate
  if (!p.eat_keyword(Word::SelfValue) && !parse_name(p)) return false;
  if (p.eat_keyword(Word::As) && !parse_name_or_underscore(p)) return false;
  return p.expect_op(";");
}

bool parse_extern_block(Parser& p) {
  p.eat_keyword(Word::Unsafe);
  p.copy_token();  // extern
  if (is_string_literal(p, p.cur())) p.copy_token();
  return parse_item_list(p, Place::Extern);
}

// `macro_rules! name { .. }`, or `( .. );` / `[ .. ];`.
bool parse_macro_rules(Parser& p) {
  uint32_t start = p.pos;
  p.copy_token();
  p.write_op("!");
  bool braced = false;
  if (!parse_name(p) || !parse_macro_args(p, &braced)) return false;
  return braced || p.eat_op(";") || p.fail_at(start, kMacroNeedsSemi);
}

// `macro name(..) { .. }` or `macro name { .. }` (macros 2.0): the contents
// pass as received, as a `macro_rules!` body does.
bool parse_macro_definition(Parser& p) {
  p.copy_token();  // macro
  if (!parse_name(p)) return false;
  if (p.peek_group(ZK_PAREN)) {
    p.copy_tree();
    if (!p.peek_group(ZK_BRACE)) return p.fail("expected `{`");
  } else if (!p.peek_group(ZK_BRACE)) {
    return p.fail("expected one of `(` or `{`");
  }
  p.copy_tree();
  return true;
}

// `reuse` and a path not led by `::` begin a delegation item; otherwise
// `reuse` is an identifier (`reuse::f()`, `reuse!()`).
bool at_reuse(const Parser& p, uint32_t i) {
  if (!p.is_keyword(i, Word::Reuse)) return false;
  uint32_t n = step(p, i);
  return p.is_punct(n, '<') || is_path_segment(p, n);
}

// The names after `prefix::{` of a delegation: `f, g as h, self`.
bool parse_reuse_suffixes(Parser& p) {
  return p.list(',', ListRest::Refused, [&](bool*) {
    if (!p.eat_keyword(Word::SelfValue) && !parse_name(p)) return false;
    return !p.eat_keyword(Word::As) || parse_name(p);
  });
}

// A delegation: `reuse path as name`, `reuse prefix::{f, g}` or
// `reuse prefix::*`, then a block that the calls go through, or `;`.
bool parse_reuse(Parser& p) {
  p.copy_token();  // reuse
  if (!parse_path(p, PathMode::Delegation)) return false;
  if (p.peek_op("::")) {
    p.write_op("::");
    if (!p.eat_op("*") && !p.group([&] { return parse_reuse_suffixes(p); })) return false;
  } else if (p.eat_keyword(Word::As) && !parse_name(p)) {
    return false;
  }
  if (p.peek_group(ZK_BRACE)) return parse_block(p);
  return p.expect_op(";");
}

// `impl`, `trait` or `auto trait`, perhaps after `unsafe`: a trait or impl
// made const by a `const` before it.
bool at_trait_or_impl(const Parser& p, uint32_t i) {
  if (p.is_keyword(i, Word::Unsafe)) i = step(p, i);
  return p.is_keyword(i, Word::Impl) || p.is_keyword(i, Word::Trait) ||
         (p.is_keyword(i, Word::Auto) && p.is_keyword(step(p, i), Word::Trait));
}

// `impl(crate)`, `impl(in a::b)` and the like before a trait: where it may
// be implemented.
bool at_impl_restriction(const Parser& p, uint32_t i) {
  if (!p.is_keyword(i, Word::Impl) || !p.is_group(step(p, i), ZK_PAREN)) return false;
  uint32_t k = step(p, step(p, i));
  return p.is_keyword(k, Word::Const) || at_trait_or_impl(p, k);
}

bool parse_restricted_trait(Parser& p) {
  p.copy_token();  // impl
  bool ok = p.group([&] {
    if (p.eat_keyword(Word::In)) return parse_path(p, PathMode::Simple);
    if (p.eat_keyword(Word::Crate) || p.eat_keyword(Word::SelfValue) || p.eat_keyword(Word::Super))
      return true;
    return p.fail("expected one of `crate`, `self`, `super` or `in`");
  });
  return ok && parse_trait(p);
}

// An invocation in item position: braces, or parentheses or brackets and `;`.
bool parse_macro_item(Parser& p) {
  uint32_t start = p.pos;
  if (!parse_path(p, PathMode::Simple)) return false;
  p.write_op("!");
  bool braced = false;
  if (!parse_macro_args(p, &braced)) return false;
  return braced || p.eat_op(";") || p.fail_at(start, kMacroNeedsSemi);
}

// What begins at effective index i, after a visibility.
enum class ItemForm : uint8_t {
  None,  // no item: at a statement's start an expression
  Function,
  Reuse,
  MacroRules,
  MacroCall,
  Struct,
  Enum,
  Union,
  Trait,
  RestrictedTrait,
  Impl,
  TypeAlias,
  Mod,
  Use,
  Static,
  Const,
  MacroDefinition,
  ExternCrate,
  ExternBlock,
  // `unsafe` before no item it may begin: qualifiers out of order, which
  // the function reader says where.
  Misordered,
};

// `default` (specialization) or `final` before an item that may take one;
// where it does not belong the compiler says so.
bool at_item_modifier(const Parser& p, uint32_t i, Place place) {
  bool is_default = p.is_keyword(i, Word::Default);
  if (place == Place::Extern || (!is_default && !p.is_keyword(i, Word::Final))) return false;
  uint32_t n = step(p, i);
  if (at_function(p, n)) return true;
  if (place == Place::Statement) return false;
  if (p.is_keyword(n, Word::Const) || p.is_keyword(n, Word::Type)) return true;
  return is_default && (p.is_keyword(n, Word::Impl) || at_reuse(p, n) ||
                        (p.is_keyword(n, Word::Unsafe) && p.is_keyword(step(p, n), Word::Impl)));
}

// The item that begins at i after any modifier, in `place`.
ItemForm item_form(const Parser& p, uint32_t i, Place place) {
  const bool stmt = place == Place::Statement;
  if (at_function(p, i)) return ItemForm::Function;
  if (place != Place::Extern && at_reuse(p, i)) return ItemForm::Reuse;
  if ((stmt || place == Place::Free) && at_macro_rules(p, i)) return ItemForm::MacroRules;
  // At a statement's start a macro call is an expression.
  if (!stmt && macro_call_at(p, i) != ZK_NONE) return ItemForm::MacroCall;
  Word kw = p.word(i);
  uint32_t n = step(p, i);
  if (place == Place::Impl || place == Place::Trait) {
    if (kw == Word::Const) return ItemForm::Const;
    return kw == Word::Type ? ItemForm::TypeAlias : ItemForm::None;
  }
  if (place == Place::Extern) {
    if (kw == Word::Static ||
        ((kw == Word::Unsafe || kw == Word::Safe) && p.is_keyword(n, Word::Static)))
      return ItemForm::Static;
    return kw == Word::Type ? ItemForm::TypeAlias : ItemForm::None;
  }
  switch (kw) {
    case Word::Struct:
      return ItemForm::Struct;
    case Word::Enum:
      return ItemForm::Enum;
    case Word::Union:
      return p.is_plain_ident(n) ? ItemForm::Union : ItemForm::None;
    case Word::Trait:
      return ItemForm::Trait;
    case Word::Auto:
      return p.is_keyword(n, Word::Trait) ? ItemForm::Trait : ItemForm::None;
    case Word::Impl:
      return at_impl_restriction(p, i) ? ItemForm::RestrictedTrait : ItemForm::Impl;
    case Word::Type:
      return ItemForm::TypeAlias;
    case Word::Mod:
      return ItemForm::Mod;
    case Word::Use:
      return stmt && p.is_punct(n, '|') ? ItemForm::None : ItemForm::Use;
    case Word::Static:
      return !stmt || p.is_keyword(n, Word::Mut) || p.is_plain_ident(n) ? ItemForm::Static
                                                                        : ItemForm::None;
    case Word::Const:
      if (at_trait_or_impl(p, n)) {
        uint32_t k = p.is_keyword(n, Word::Unsafe) ? step(p, n) : n;
        return p.is_keyword(k, Word::Impl) ? ItemForm::Impl : ItemForm::Trait;
      }
      if (stmt &&
          ((!p.is_plain_ident(n) && !p.is_keyword(n, Word::Underscore)) || at_closure_front(p, i)))
        return ItemForm::None;
      return ItemForm::Const;
    case Word::Macro:
      return p.is_plain_ident(n) ? ItemForm::MacroDefinition : ItemForm::None;
    case Word::Safe:
      // Outside an extern block the compiler refuses a static's safety only
      // once code left out is gone; a statement cannot begin with `safe`.
      return !stmt && p.is_keyword(n, Word::Static) ? ItemForm::Static : ItemForm::None;
    case Word::Extern:
      return p.is_keyword(n, Word::Crate) ? ItemForm::ExternCrate : ItemForm::ExternBlock;
    case Word::Unsafe:
      if (p.is_keyword(n, Word::Impl)) return ItemForm::Impl;
      if (p.is_keyword(n, Word::Trait)) return ItemForm::Trait;
      if (p.is_keyword(n, Word::Auto))
        return !stmt || p.is_keyword(step(p, n), Word::Trait) ? ItemForm::Trait : ItemForm::None;
      if (p.is_keyword(n, Word::Extern)) return ItemForm::ExternBlock;
      if (p.is_keyword(n, Word::Mod)) return ItemForm::Mod;
      if (p.is_keyword(n, Word::Static)) return ItemForm::Static;
      return stmt ? ItemForm::None : ItemForm::Misordered;
    default:
      return ItemForm::None;
  }
}

// One item in `place`. At a statement's start, where no item begins,
// `*none` is set and nothing read: the statement is an expression. After a
// visibility an item must follow, as in a module.
bool parse_item_at(Parser& p, Place place, bool* none) {
  if (p.too_deep()) return p.fail_too_deep();
  uint32_t vis_at = p.pos;
  uint32_t vis_out = p.out.size();
  if (!parse_visibility(p)) return false;
  bool has_vis = p.out.size() != vis_out;
  if (has_vis && place == Place::Statement) place = Place::Free;
  if (at_item_modifier(p, p.cur(), place)) p.copy_token();
  switch (item_form(p, p.cur(), place)) {
    case ItemForm::None:
      if (place == Place::Statement) {
        p.pos = vis_at;
        *none = true;
        return true;
      }
      break;
    case ItemForm::Function:
    case ItemForm::Misordered:
      return parse_function(p, FnBody::Optional);
    case ItemForm::Reuse:
      return parse_reuse(p);
    case ItemForm::MacroRules:
      if (has_vis) return p.fail_at(vis_at, "can't qualify macro_rules invocation with `pub`");
      return parse_macro_rules(p);
    case ItemForm::MacroCall:
      if (has_vis) return p.fail_at(vis_at, "visibility is not followed by an item");
      return parse_macro_item(p);
    case ItemForm::Struct:
      return parse_struct(p);
    case ItemForm::Enum:
      return parse_enum(p);
    case ItemForm::Union:
      return parse_union(p);
    case ItemForm::Trait:
      return parse_trait(p);
    case ItemForm::RestrictedTrait:
      return parse_restricted_trait(p);
    case ItemForm::Impl:
      return parse_impl(p);
    case ItemForm::TypeAlias:
      if (place == Place::Extern && p.is_keyword(p.ahead(1), Word::Const))
        return p.fail("extern items cannot be `const`");
      return parse_type_alias(p);
    case ItemForm::Mod:
      return parse_mod(p);
    case ItemForm::Use:
      return parse_use(p);
    case ItemForm::Static:
      return parse_static(p);
    case ItemForm::Const:
      return parse_const(p);
    case ItemForm::MacroDefinition:
      return parse_macro_definition(p);
    case ItemForm::ExternCrate:
      return parse_extern_crate(p);
    case ItemForm::ExternBlock:
      return parse_extern_block(p);
  }
  if (place == Place::Free || p.at_end()) return p.fail("expected item");
  return p.fail("non-item in item list");
}

}  // namespace

uint8_t macro_call_at(const Parser& p, uint32_t i) {
  if (p.is_op(i, "::")) i = p.next(p.next(i));
  for (;;) {
    if (!p.is_plain_ident(i) && !is_path_keyword(p, i)) return ZK_NONE;
    i = p.next(i);
    if (!p.is_op(i, "::")) break;
    i = p.next(p.next(i));
  }
  if (!p.is_lone(i, '!')) return ZK_NONE;
  uint32_t g = p.next(i);
  return p.is_group(g) ? p.tok(g).delim : static_cast<uint8_t>(ZK_NONE);
}

bool parse_statement_item(Parser& p, bool* none) {
  *none = false;
  return parse_item_at(p, Place::Statement, none);
}

bool parse_item(Parser& p) { return parse_item_at(p, Place::Free); }

bool eat_function_modifier(Parser& p) {
  if (!at_item_modifier(p, p.cur(), Place::Statement)) return false;
  p.copy_token();
  return true;
}

}  // namespace zk
