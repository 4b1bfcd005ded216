// Inputs the fuzzer (tests/fuzz) found, kept with the property it checks
// (tests/fuzz/roundtrip.hpp), and what the written function must be where
// the finding was a wrong output; whole functions too deep for a small
// stack, and long flat ones; and running out of memory at each of the
// core's allocations in turn.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "../fuzz/roundtrip.hpp"
#include "parse/function.hpp"
#include "rule_fixture.hpp"

// The core's allocations go through this heap during the call under test,
// so that it can make them fail; the program's own go through the global
// operator new, which counts any call made by the core: it makes none.
namespace {

// From then on every allocation fails, as when memory ran out: a retry
// finds none either.
thread_local long allocations_before_fault = -1;  // -1: none planned
thread_local bool out_of_memory = false;
thread_local bool in_call = false;
thread_local long cxx_allocations_in_call = 0;

void* allocate(std::size_t n) {
  if (allocations_before_fault >= 0 && allocations_before_fault-- == 0) out_of_memory = true;
  return out_of_memory ? nullptr : std::malloc(n);
}

void* allocate_or_throw(std::size_t n) {
  if (in_call) ++cxx_allocations_in_call;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocate_or_throw(n); }
void* operator new[](std::size_t n) { return allocate_or_throw(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace zk::test {
namespace {

struct Finding {
  const char* input;    // the fuzzer's format: argument line, then the item
  const char* written;  // the function as written after the documentation; "" for any
};

std::string repeat(std::string_view s, int n) {
  std::string r;
  for (int k = 0; k < n; ++k) r += s;
  return r;
}

TEST(Regression, FuzzFindings) {
  const Finding cases[] = {
      // An invisible group at the start of a statement that begins with a
      // block-like expression: bare, the block would end the statement; in
      // the body, which goes out as received, the group stays.
      {"f\nfn f(){\u27EA{}+2", "fn f ( ) { ⟪ { } + 2 ⟫ }"},
      {"f\nfn f(){\u27EA'a: {1} * 3\u27EB}", "fn f ( ) { ⟪ ' a : { 1 } * 3 ⟫ }"},
      {"f\nfn f(){\u27EAunsafe {1} - 2\u27EB;}", "fn f ( ) { ⟪ unsafe { 1 } - 2 ⟫ ; }"},
      {"f\nfn f(){\u27EA{}\u27EB \u27EAmatch x {} + 1\u27EB}",
       "fn f ( ) { ⟪ { } ⟫ ⟪ match x { } + 1 ⟫ }"},
      // A struct literal's field list that ends after attributes.
      {"f\nfn f(br{\n#[f() {\n}", ""},
      // A range's end in a scrutinee: only a whole group is the end.
      {"foo\nfn f() {\nmatch 1..\u27EA{ 3%\nr}\xab{b\" }", ""},
      // Bounds with a trailing `+` after `as` or `&`.
      {"fkoo\nfn f() {\nx as \u27EAdyn A + \u27EB;\n}", "fn f ( ) { x as ⟪ dyn A + ⟫ ; }"},
      {"foo\nfn f(x: &\u27EAdyn A +\xe0\xbd\x1d`\xab) {}", ""},
      // A lifetime is a type only with `+` after it.
      {"f2o\nfn f() {\nx as \u27EA'_u8\xe2}", ""},
      // So would a macro call in braces.
      {"foo\nfn f() { \u27EAm ! { 1 } as u8\u27EB ; }", "fn f ( ) { ⟪ m ! { 1 } as u8 ⟫ ; }"},
      // A group classified again once an inner group has its parentheses.
      {"o\nfn f(){m!{\u27EAa&y\u27EAa&x", ""},
      // Substituted operands in macro arguments in substituted operands...:
      // each group was classified again at every level, in exponential time.
      {"o\nfn f(m!{{{({\u27EAa&y!{(_2(&{\n\u27EA=(&{\n\u27EAa&dy!{tc({1\ntra\n\u27EAac( "
       "{1`\nm2(&{\n"
       "\u27EAa&dy!{tc() {4_2(&{\n\u27EA`\nm2^(&{\n\u27EAa&dy!{() {1trait4_2(&{\n\u27EAa&t{ {1`\n"
       "m2(&{\n\u27EAa&dy!{() {14_2(&{\n\u27EAa&t",
       ""},
      // A block doc comment once cleaned up is no comment to clean up again,
      // which here would take the last line's indent for a `*` column.
      {"foo\n/**\n * Starred.\n *\n *    *Deeper.\n */ fn f() {}", "fn f ( ) { }"},
  };
  for (const Finding& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(fuzz::check_input(c.input), "");
    if (*c.written == '\0') continue;
    fuzz::Split s = fuzz::split_input(c.input);
    ExpandRun run = run_expand(lex_lenient(s.argument), lex_lenient(s.item));
    size_t fn = run.written.find("fn ");
    EXPECT_EQ(fn == std::string::npos ? run.written : run.written.substr(fn), c.written);
  }
}

// Once exponential (each level classified the groups of the next); the
// arguments now come back as the received group, read no further.
TEST(Regression, NestedMacroArgumentsWithSubstitutedOperands) {
  const int n = 40;
  std::string item =
      "fn f() { " + repeat("m!{\u27EAa & m!{", n) + "1" + repeat("}\u27EB}", n) + " }";
  EXPECT_EQ(fuzz::check_input("foo\n" + item), "");
  ExpandRun run = run_expand("foo", item);
  EXPECT_NE(run.written.find("m ! { \u27EA a & m ! { m ! { \u27EA a & m ! {"), std::string::npos)
      << run.written;
}

// A range's end in a scrutinee that may be a substituted expression is
// read ahead once to tell; nested, each level was read again at every level
// above it, in exponential time.
TEST(Regression, NestedRangeEndsReadAhead) {
  const int n = 40;
  std::string body = "0";
  for (int k = 0; k < n; ++k) body = "match 1..\u27EA{ " + body + " } + 0\u27EB {}";
  EXPECT_EQ(fuzz::check_input("foo\nfn f() { " + body + " }"), "");
}

struct Deep {
  const char* head;
  const char* open;  // repeated, then `inner`, then `close` repeated
  const char* inner;
  const char* close;
  const char* tail;
};

// The source text of the received token a span origin of the item stream
// (`N`, `N(`) names.
std::string token_at(const Lexed& item, const std::string& origin) {
  if (origin.empty() || origin[0] < '0' || origin[0] > '9') return "<" + origin + ">";
  auto index = static_cast<uint32_t>(std::stoul(origin));
  if (item.toks[index].kind == ZK_GROUP) return std::string(open_delim(item.toks[index].delim));
  return item.token_text(index);
}

// Far more nesting than the stack holds, in each category and through the
// whole expansion: one diagnostic, "nesting too deep", at a token of the
// nesting, never a crash.
TEST(Depth, NestingTooDeepForTheStackIsReportedAtItsToken) {
  const int n = 30000;
  const Deep cases[] = {
      {"fn f() { ", "(", "1", ")", " }"},
      {"fn f() { ", "{", "1", "}", " }"},
      {"fn f() { ", "|| ", "1", "", " }"},
      {"fn f() { ", "g(", "1", ")", " }"},
      {"fn f() { ", "a[", "0", "]", " }"},
      {"fn f() { ", "[", "0", "]", " }"},
      {"fn f() { ", "if a { ", "", "}", " }"},
      {"fn f() { ", "match x { _ => ", "1", " }", " }"},
      {"fn f() { ", "S { a: ", "1", " }", " }"},
      {"fn f() { let ", "(", "x", ")", " = 1; }"},
      {"fn f() { let ", "[", "x", "]", " = 1; }"},
      {"fn f(_: ", "Vec<", "u8", ">", ") {}"},
      {"fn f(_: ", "(", "u8", ",)", ") {}"},
      {"fn f(_: ", "&[", "u8", "]", ") {}"},
      {"fn f(_: ", "fn() -> ", "u8", "", ") {}"},
      {"fn f(_: ", "&", "u8", "", ") {}"},
      {"fn f() -> ", "impl Fn() -> ", "u8", "", " {}"},
  };
  for (const Deep& c : cases) {
    SCOPED_TRACE(std::string(c.head) + c.open);
    Lexed argument = lex_or_throw("foo");
    Lexed item = lex_or_throw(c.head + repeat(c.open, n) + c.inner + repeat(c.close, n) + c.tail);
    std::vector<Diagnostic> report;
    on_small_stack([&] { report = diagnostics(run_expand(argument, item)); });
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].message, "nesting too deep");
    // Which token of the repeated part depends on the frames' sizes.
    Lexed unit = lex_lenient(c.open);
    std::vector<std::string> tokens;
    for (uint32_t k = 0; k < unit.size(); ++k) tokens.push_back(token_at(unit, std::to_string(k)));
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), token_at(item, report[0].start)),
              tokens.end())
        << report[0].start << " " << token_at(item, report[0].start);
  }
}

struct Long {
  const char* head;
  const char* unit;  // repeated
  const char* tail;
  int count;
};

// Long flat sequences are read in loops: on the small stack, each function
// comes back whole and expands again the same.
TEST(Depth, LongFlatSequencesAreNotNesting) {
  // Under the sanitizers frames are several times larger (a recursion per
  // element would run out sooner) and everything is slower.
#if defined(__SANITIZE_ADDRESS__)
  const int n = 4000;
#else
  const int n = 20000;
#endif
  const Long cases[] = {
      {"fn f() { ", "1; let _ = 2; g(); ", "}", n * 5 / 3},  // 100,000 statements
      {"fn f() { if a {} ", "else if a {} ", "}", n},
      {"fn f() { x", " + x * x", " }", n},
      {"fn f() { x", " && x || x", " }", n},
      {"fn f() { x", " = x", " }", n},
      {"fn f() { x", " += x", " }", n},
      {"fn f() { x", " as u8", " }", n},
      {"fn f() { x", ".f()", " }", n},
      {"fn f() { x", ".f::<u8>()", " }", n},
      {"fn f() { x", ".a", " }", n},
      {"fn f() { x", "?", " }", n},
      {"fn f() { x", "[0]", " }", n},
      {"fn f() { g", "()", " }", n},
      {"fn f() { ", "- ! * ", "x }", n},
      {"fn f() { ", "& ", "x }", n},
      {"fn f() { match x { ", "_ => 1, 1 => {} ", "} }", n},
      {"fn f() { match x { ", "A | ", "B => {} } }", n},
      {"fn f() { (", "1, ", ") }", n},
      {"fn f() { [", "1, ", "] }", n},
      {"fn f() { g(", "1, ", ") }", n},
      {"fn f() { S { ", "a: 1, ", "} }", n},
      {"fn f() { let (", "a, ", ") = x; }", n},
      {"fn f() { let ", "&", "a = x; }", n},
      {"fn f() { ", "a::", "b }", n},
      {"fn f() { g::<", "u8, ", ">() }", n},
      {"fn f() { |", "a, ", "| 1 }", n},
      {"fn f() { ", "fn g() {} ", "}", n},
      {"fn f() { ", "'a: loop {} ", "}", n},
      {"fn f() { ", "m!(); ", "}", n},
      {"fn f() { m!(", "\u27EA1 + 2\u27EB, ", ") }", n},
      {"fn f(", "a: u8, ", ") {}", n},
      {"fn f<", "T, 'a, ", ">() {}", n},
      {"fn f<T>() where ", "T: A, ", " {}", n},
      {"fn f<T: ", "A + ", "B>() {}", n},
      {"", "#[a] ", "fn f() {}", n},
      {"fn f(_: (", "u8, ", ")) {}", n},
      {"fn f(_: impl ", "A + ", "B) {}", n},
      {"fn f(_: ", "a::", "B) {}", n},
      {"fn f(_: A<", "u8, ", ">) {}", n},
  };
  Lexed argument = lex_or_throw("foo");
  for (const Long& c : cases) {
    SCOPED_TRACE(std::string(c.head) + c.unit);
    Lexed item = lex_or_throw(c.head + repeat(c.unit, c.count) + c.tail);
    std::string problem = "not run";
    on_small_stack([&] { problem = fuzz::check_expansion(argument, item); });
    EXPECT_EQ(problem.substr(0, 300), "");
  }
  // Nesting of invisible groups alone is no nesting of the grammar: those
  // past the depth limit are looked through, the others read whole, and
  // only the outermost needs parentheses to stay one operand.
  Lexed item = lex_or_throw("fn f() { " + repeat("\u27EA", 30000) + "1 + 2" +
                            repeat("\u27EB", 30000) + " * 3 }");
  std::string expanded, problem, written;
  on_small_stack([&] {
    ExpandRun run = run_expand(argument, item);
    expanded = run.written;
    problem = run.problem;
    written = run_rule(item, [](Parser& p) {
                ParsedFunction parsed;
                return parse_function_item(p, &parsed);
              }).written;
  });
  EXPECT_EQ(problem, "");
  // The body goes out as received, its groups and all.
  EXPECT_NE(expanded.find("fn f ( ) { \u27EA \u27EA"), std::string::npos)
      << expanded.substr(0, 300);
  EXPECT_EQ(written, "fn f ( ) { ( 1 + 2 ) * 3 }");
}

// One call of the core with allocation `at` and all after it failing (none
// if `at` is -1):
// its written tokens, or `<failed: message>`; `reached` says whether the
// fault happened.
std::string expand_with_fault(const Lexed& argument, const Lexed& item, long at,
                              bool* reached = nullptr) {
  zk_stream arg_view = argument.view(), item_view = item.view();
  zk_result result;
  const Heap saved = heap;
  heap.allocate = allocate;
  cxx_allocations_in_call = 0;
  allocations_before_fault = at;
  in_call = true;
  zk_expand(&arg_view, &item_view, &result);
  in_call = false;
  heap = saved;
  bool hit = out_of_memory;
  allocations_before_fault = -1;
  out_of_memory = false;
  EXPECT_EQ(cxx_allocations_in_call, 0) << "the core allocated with operator new";
  if (reached) *reached = hit;
  std::string written;
  if (result.failed) {
    written = "<failed: " + std::string(result.message, result.message_len) + ">";
    EXPECT_EQ(result.ops, nullptr);
    EXPECT_EQ(result.op_count, 0u);
  } else {
    written = read_result(result, argument, item).written;
  }
  zk_result_free(&result);
  EXPECT_EQ(result.owner, nullptr);
  return written;
}

struct FaultCase {
  const char* argument;
  const char* item;
};

// Every allocation of the call, one after another, finds no memory: the
// call fails with the one message and nothing else, whichever part of the
// reading or writing it was in, and the next call, with memory, writes
// exactly what a first one does. (The sanitizer build also finds anything
// a failed call leaks or reads out of bounds on the way.)
TEST(Faults, EachAllocationFailingFailsTheCallAndNothingSurvivesIt) {
  const FaultCase cases[] = {
      // a function with something of each category, invisible groups and a
      // macro invocation with a substituted operand in its arguments
      {"foo",
       "#[inline] pub(crate) fn f<T: Clone, 'a>(x: &'a T, \u27EAy\u27EB: Vec<u8>) -> u8 "
       "where T: Send { let (a, b) = (1, 2); m!(\u27EA1 + 2\u27EB * 3); match x { _ => a + b } }"},
      {"r#foo", "fn foo() {}"},  // no alias: the argument is the name
      {"fn", "fn f() {}"},       // the argument's failure report
      {"foo", "struct S;"},      // the item's failure report
  };
  const std::string kOutOfMemory = "<failed: out of memory while expanding `corresponds`>";
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.item);
    Lexed argument = lex_or_throw(c.argument), item = lex_or_throw(c.item);
    const std::string expected = expand_with_fault(argument, item, -1);
    ASSERT_EQ(expected.find("<failed"), std::string::npos) << expected;
    long at = 0;
    for (bool reached = true; reached; ++at) {
      SCOPED_TRACE("fault at allocation " + std::to_string(at));
      std::string written = expand_with_fault(argument, item, at, &reached);
      EXPECT_EQ(written, reached ? kOutOfMemory : expected);
      EXPECT_EQ(expand_with_fault(argument, item, -1), expected);
    }
    EXPECT_GT(at, 2) << "the call allocates";
  }
}

}  // namespace
}  // namespace zk::test
