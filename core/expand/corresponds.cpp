// The expansion: the function back with its documentation link added after
// its outer attributes, or the failure report of the first parse that
// failed and the item as received. This is also the C entry point.
#include <cstring>
#include <new>

#include "base/str.hpp"
#include "base/text.hpp"
#include "base/vec.hpp"
#include "emit/writer.hpp"
#include "expand/doc_link.hpp"
#include "expand/manifest.hpp"
#include "expand/own_docs.hpp"
#include "host/view.h"
#include "parse/argument.hpp"
#include "parse/error.hpp"
#include "parse/function.hpp"
#include "parse/parser.hpp"

namespace zk {

namespace {

// What a zk_result points into, owned until zk_result_free.
struct ResultStore {
  Writer out;
};

// `#[doc = ""] #[doc = " This corresponds to ..."] #[doc(alias = "name")]`,
// every token with `span`, the argument's: the compiler reports lints only
// at spans of the user's own code, and rustdoc judges a doc block by the
// span of all its lines together, so a call-site span (a span of this
// crate's macro) would silence every lint on the function's own docs. The
// name is the C function's, so a raw identifier (`r#move` for a C `move`)
// stands without its `r#`, which in a link's target would begin a fragment.
// The link line's leading whitespace is `margin`, that of the function's
// own docs: rustdoc unindents a doc block by its least indented line, and a
// shallower link line would turn the function's indented lines into code.
// `page` is the manual page's address.
void write_documentation(Writer& out, Str name, Str page, bool with_alias, zk_ref span,
                         Str margin) {
  auto doc_line = [&](Str value) {
    out.punct('#', false, span);
    out.open(ZK_BRACKET, span);
    out.ident("doc", false, span);
    out.punct('=', false, span);
    out.string(value, span);
    out.close();
  };
  doc_line("");
  doc_line(concat({margin, "This corresponds to [`", name, "`](", page, ")."}));
  if (!with_alias) return;
  out.punct('#', false, span);
  out.open(ZK_BRACKET, span);
  out.ident("doc", false, span);
  out.open(ZK_PAREN, span);
  out.ident("alias", false, span);
  out.punct('=', false, span);
  out.string(name, span);
  out.close();
  out.close();
}

// Whether the item, past its outer attributes, is a macro call (`m!(..)`,
// `a::m! {..}`): `macro_rules! m` names what it defines before its group.
bool is_macro_call(const zk_stream& item) {
  uint32_t i = 0;
  auto is_punct = [&](uint32_t k, char c) {
    return k < item.count && item.toks[k].kind == ZK_PUNCT && item.toks[k].ch == c;
  };
  auto is_group = [&](uint32_t k) { return k < item.count && item.toks[k].kind == ZK_GROUP; };
  while (is_punct(i, '#') && is_group(i + 1)) i = item.toks[i + 1].end;
  if (is_punct(i, ':')) i += 2;
  while (i < item.count && item.toks[i].kind == ZK_IDENT) {
    i += 1;
    if (!is_punct(i, ':')) break;
    i += 2;
  }
  return i > 0 && is_punct(i, '!') && is_group(i + 1);
}

// A refusal: the report, then the item exactly as received, so that the
// compiler still reports the item's own errors and an IDE still sees the
// function while it is being typed, even when it drops the report. The
// report is the value of an attribute of the item,
// `#[rustfmt::skip = ::core::compile_error! {..}]`, which stands wherever
// the item stands (a module, an impl, a trait, an extern block, a block):
// the compiler expands a macro in an attribute's value and checks no tool
// attribute's value. Standing as an item, a failed macro makes the compiler
// hold back its "cannot find" errors in the whole module, as the macro
// might have defined the name. A macro call drops the values of its
// attributes unexpanded, so before one the report stands as an item.
void refuse(const ParseError& error, const zk_stream& item, Writer& out) {
  bool attached = !is_macro_call(item);
  uint32_t first = out.size();
  if (attached) {
    out.punct('#', false, error.span);
    out.open(ZK_BRACKET, error.span);
    out.ident("rustfmt", false, error.span);
    out.punct(':', true, error.span);
    out.punct(':', false, error.span);
    out.ident("skip", false, error.span);
    out.punct('=', false, error.span);
    for (uint32_t k = first; k < out.size(); ++k) out.at_call_site(k);
  }
  report_message(error.text, error.span, out);
  if (attached) out.close();
  for (uint32_t i = 0; i < item.count; i = item.toks[i].end) out.tree(ZK_REF(ZK_ITEM, i, ZK_SPAN));
}

void write_expansion(const zk_stream& argument, const zk_stream& item, Str manifest, Writer& out) {
  Writer scratch;
  Parser arg(argument, ZK_ARG, scratch);
  uint32_t ident = 0;
  if (!parse_argument(arg, &ident)) return refuse(arg.error, item, out);
  // About one operation per received token, and a dozen for the
  // documentation: no regrowth on the way.
  out.ops.reserve(item.count + 16);
  Parser fn(item, ZK_ITEM, out);
  ParsedFunction parsed;
  if (!parse_function_item(fn, &parsed)) {
    out.ops.clear();
    out.text.clear();
    return refuse(fn.error, item, out);
  }
  Str name = arg.text(ident);
  // The compiler refuses an alias equal to the item's own name, both
  // without `r#`.
  bool with_alias = name != fn.text(parsed.name);
  // A setting the crate's manifest gets wrong is reported on every wrapper,
  // at its C name, where the link would have gone.
  ManifestSetting setting;
  ParseError bad_setting;
  bad_setting.span = ZK_REF(ZK_ARG, ident, ZK_SPAN);
  if (read_manifest_setting(manifest, &setting, &bad_setting.text) && setting.found) {
    Text problem = check_manual_template(setting.manual);
    if (problem.size() != 0) {
      bad_setting.text = setting_error(setting, problem);
    }
  }
  if (bad_setting.text.size() != 0) {
    out.ops.clear();
    out.text.clear();
    return refuse(bad_setting, item, out);
  }
  uint32_t visibility = parsed.visibility;
  Text margin = mend_own_docs(item, parsed.name, &visibility, out);
  uint32_t written = out.size();
  write_documentation(out, name, manual_page(setting.manual, name), with_alias,
                      ZK_REF(ZK_ARG, ident, ZK_SPAN), margin);
  out.rotate(visibility, written, out.size());
}

void corresponds(const zk_stream& argument, const zk_stream& item, Str manifest, Writer& out) {
  write_expansion(argument, item, manifest, out);
  out.mark_last_uses(item.count, argument.count);
}

}  // namespace

}  // namespace zk

// The core is compiled without exceptions, and what it calls throws none:
// nothing is thrown to leave this. Where storage ran out on the way (a Vec
// that could not grow, take_allocation_failure), the output is incomplete
// and the call fails with a message instead.
extern "C" void zk_expand(const zk_stream* argument, const zk_stream* item, zk_result* result) {
  zk_expand_in(argument, item, nullptr, 0, result);
}

extern "C" void zk_expand_in(const zk_stream* argument, const zk_stream* item, const char* manifest,
                             uint32_t manifest_len, zk_result* result) {
  *result = zk_result{};
  zk::take_allocation_failure();  // what earlier work on this thread left
  void* storage = zk::heap.allocate(sizeof(zk::ResultStore));
  auto* store = storage ? new (storage) zk::ResultStore : nullptr;
  result->owner = store;
  if (store) zk::corresponds(*argument, *item, zk::Str(manifest, manifest_len), store->out);
  if (store && !zk::take_allocation_failure()) {
    result->ops = store->out.ops.data();
    result->op_count = static_cast<uint32_t>(store->out.ops.size());
    result->text = store->out.text.data();
    result->text_len = static_cast<uint32_t>(store->out.text.size());
    return;
  }
  zk_result_free(result);
  result->failed = 1;
  result->message = "out of memory while expanding `corresponds`";
  result->message_len = static_cast<uint32_t>(std::strlen(result->message));
}

extern "C" void zk_result_free(zk_result* result) {
  if (auto* store = static_cast<zk::ResultStore*>(result->owner)) {
    store->~ResultStore();
    zk::heap.release(store);
  }
  *result = zk_result{};
}
