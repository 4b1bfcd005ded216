// The expansion: the function back with its documentation link added after
// its outer attributes, or the failure report of the first parse that
// failed and the item as received. This is also the C entry point.
#include <cstring>
#include <new>

#include "base/str.hpp"
#include "base/text.hpp"
#include "base/vec.hpp"
#include "emit/writer.hpp"
#include "expand/doc_site.hpp"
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
// every token with the call-site span. The name is the C function's, so a
// raw identifier (`r#move` for a C `move`) stands without its `r#`, which
// in a link's target would begin a fragment. The link line's leading space
// is the one a `///` line has: rustdoc takes the least indented line of a
// doc block as its margin, and a line without it would turn the function's
// own indented lines into code blocks.
void write_documentation(Writer& out, Str name, bool with_alias) {
  auto doc_line = [&](Str value) {
    out.punct('#', false, ZK_CALL_SITE);
    out.open(ZK_BRACKET, ZK_CALL_SITE);
    out.ident("doc", false, ZK_CALL_SITE);
    out.punct('=', false, ZK_CALL_SITE);
    out.string(value, ZK_CALL_SITE);
    out.close();
  };
  doc_line("");
  doc_line(concat({" This corresponds to [`", name, "`](", DOC_SITE_BASE, "/docs/manmaster/man3/",
                   name, ".html)."}));
  if (!with_alias) return;
  out.punct('#', false, ZK_CALL_SITE);
  out.open(ZK_BRACKET, ZK_CALL_SITE);
  out.ident("doc", false, ZK_CALL_SITE);
  out.open(ZK_PAREN, ZK_CALL_SITE);
  out.ident("alias", false, ZK_CALL_SITE);
  out.punct('=', false, ZK_CALL_SITE);
  out.string(name, ZK_CALL_SITE);
  out.close();
  out.close();
}

// A refusal: the report, then the item exactly as received, so that the
// compiler still reports the item's own errors and an IDE still sees the
// function while it is being typed, even when it drops the report.
void refuse(const ParseError& error, const zk_stream& item, Writer& out) {
  report_message(error.text, error.span, out);
  for (uint32_t i = 0; i < item.count; i = item.toks[i].end) out.tree(ZK_REF(ZK_ITEM, i, ZK_SPAN));
}

void write_expansion(const zk_stream& argument, const zk_stream& item, Writer& out) {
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
  uint32_t written = out.size();
  write_documentation(out, name, with_alias);
  out.rotate(parsed.visibility, written, out.size());
}

void corresponds(const zk_stream& argument, const zk_stream& item, Writer& out) {
  write_expansion(argument, item, out);
  out.mark_last_uses(item.count, argument.count);
}

}  // namespace

}  // namespace zk

// The core is compiled without exceptions, and what it calls throws none:
// nothing is thrown to leave this. Where storage ran out on the way (a Vec
// that could not grow, take_allocation_failure), the output is incomplete
// and the call fails with a message instead.
extern "C" void zk_expand(const zk_stream* argument, const zk_stream* item, zk_result* result) {
  *result = zk_result{};
  zk::take_allocation_failure();  // what earlier work on this thread left
  void* storage = zk::heap.allocate(sizeof(zk::ResultStore));
  auto* store = storage ? new (storage) zk::ResultStore : nullptr;
  result->owner = store;
  if (store) zk::corresponds(*argument, *item, store->out);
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
