// Throughput of the C++ core alone (reading and writing, no host layer):
// zk_expand over token views lexed from generated wrapper source.
//
//   Large/N  one function whose body holds N generated wrappers as nested
//            items, so a single view of N times the tokens: the work per
//            token must stay flat from 1x to 100x. (The time per token still
//            grows once the view and the output outgrow the caches, some 80
//            MB at 100x; the instructions per token do not, as callgrind
//            shows: valgrind --tool=callgrind bench_core
//            --benchmark_filter=Large/100$ --benchmark_min_time=0.001.)
//   Each/N   N wrappers as the attribute receives them, one call each: the
//            core's share of a real expansion.
//   Words    the keyword lookup (word_of) alone, over the identifiers of
//            Large/1000 in order, which the reader asks once per stream.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "generate/wrappers.hpp"
#include "host/view.h"
#include "lexer.hpp"
#include "parse/keywords.hpp"

namespace {

using zk::test::Lexed;

Lexed lex_or_die(const std::string& source) {
  zk::test::LexError error;
  auto lexed = zk::test::lex(source, &error);
  if (!lexed) {
    std::fprintf(stderr, "generated source does not lex at %u: %s\n", error.offset,
                 error.message.c_str());
    std::abort();
  }
  return std::move(*lexed);
}

const Lexed& argument() {
  static const Lexed arg = lex_or_die("ffi_op");
  return arg;
}

const Lexed& large_function(uint32_t n) {
  static std::map<uint32_t, Lexed> cache;
  auto found = cache.find(n);
  if (found != cache.end()) return found->second;
  std::string source = "pub fn large(x: u32) -> u32 {\n";
  source += zk::bench::wrappers(n, 1, zk::bench::Form::Plain);
  source += "    x\n}\n";
  return cache.emplace(n, lex_or_die(source)).first->second;
}

const std::vector<Lexed>& items(uint32_t n) {
  static std::map<uint32_t, std::vector<Lexed>> cache;
  auto found = cache.find(n);
  if (found != cache.end()) return found->second;
  std::vector<Lexed> out;
  zk::bench::Rng rng(1);
  for (uint32_t i = 0; i < n; ++i) {
    std::string source;
    zk::bench::wrapper(source, i, rng, zk::bench::Form::Item);
    out.push_back(lex_or_die(source));
  }
  return cache.emplace(n, std::move(out)).first->second;
}

// Expands once; false (and the benchmark marked failed) if the core refused.
bool expand(benchmark::State& state, const zk_stream& arg, const zk_stream& item) {
  zk_result r;
  zk_expand(&arg, &item, &r);
  bool ok = r.failed == 0;
  if (!ok) {
    std::string message(r.message, r.message_len);
    state.SkipWithError(("the core failed: " + message).c_str());
  }
  benchmark::DoNotOptimize(r.op_count);
  zk_result_free(&r);
  return ok;
}

// tokens/s as items/s, and the time per token (and per call) in seconds.
void set_counters(benchmark::State& state, uint64_t tokens, uint64_t calls) {
  using benchmark::Counter;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * tokens));
  state.counters["tokens"] = static_cast<double>(tokens);
  state.counters["per_token"] =
      Counter(static_cast<double>(tokens), Counter::kIsIterationInvariantRate | Counter::kInvert);
  if (calls > 1) {
    state.counters["per_call"] =
        Counter(static_cast<double>(calls), Counter::kIsIterationInvariantRate | Counter::kInvert);
  }
}

void BM_Large(benchmark::State& state) {
  const Lexed& item = large_function(static_cast<uint32_t>(state.range(0)));
  zk_stream arg = argument().view(), view = item.view();
  for (auto _ : state) {
    if (!expand(state, arg, view)) return;
  }
  set_counters(state, item.size(), 1);
}

void BM_Each(benchmark::State& state) {
  const std::vector<Lexed>& all = items(static_cast<uint32_t>(state.range(0)));
  zk_stream arg = argument().view();
  std::vector<zk_stream> views;
  uint64_t tokens = 0;
  for (const Lexed& item : all) {
    views.push_back(item.view());
    tokens += item.size();
  }
  for (auto _ : state) {
    for (const zk_stream& view : views) {
      if (!expand(state, arg, view)) return;
    }
  }
  set_counters(state, tokens, views.size());
}

void BM_Words(benchmark::State& state) {
  const Lexed& source = large_function(1000);
  std::vector<zk::Str> idents;
  for (uint32_t i = 0; i < source.size(); ++i) {
    if (source.toks[i].kind != ZK_IDENT || (source.toks[i].flags & ZK_RAW)) continue;
    std::string_view t = source.text_of(i);
    idents.emplace_back(t.data(), t.size());
  }
  for (auto _ : state) {
    for (zk::Str t : idents) benchmark::DoNotOptimize(zk::word_of(t));
  }
  using benchmark::Counter;
  state.counters["per_word"] = Counter(static_cast<double>(idents.size()),
                                       Counter::kIsIterationInvariantRate | Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Large)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Each)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Words)->Unit(benchmark::kMicrosecond);
