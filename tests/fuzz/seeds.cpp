// Writes the fuzzer's seed inputs (argument line, then item) into a folder:
//
//   fuzz_seeds OUT_DIR TESTS_DIR [RUST_SOURCE_DIR...]
//
// From TESTS_DIR/*_test.cpp: the first string of each table row, placed in
// a function where its category's syntax belongs (an expression in a
// statement, a type as a parameter's type, ...). From the Rust sources: small
// function items cut out of real code (from an even spread of its files).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cpp_literal.hpp"
#include "lexer.hpp"
#include "scan.hpp"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxFunctionBytes = 1500;
constexpr size_t kFunctions = 400;
constexpr size_t kFiles = 600;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The C++ string literal starting at s[i], decoded; nullopt if there is
// none.
std::optional<std::string> cpp_string(const std::string& s, size_t i) {
  std::string v;
  if (!zk::test::read_cpp_literal(s, i, v)) return std::nullopt;
  return v;
}

// The first string of every line that opens a table row: `{"…"` or `{R"(…)"`.
std::vector<std::string> table_inputs(const std::string& source) {
  std::vector<std::string> found;
  size_t line = 0;
  while (line < source.size()) {
    size_t next = source.find('\n', line);
    if (next == std::string::npos) next = source.size();
    size_t i = source.find_first_not_of(" \t", line);
    if (i != std::string::npos && i < next && source[i] == '{') {
      if (std::optional<std::string> v = cpp_string(source, i + 1)) found.push_back(*v);
    }
    line = next + 1;
  }
  return found;
}

// Where a table's inputs stand in a function item, by the test file's name.
std::vector<std::string> placed(const std::string& category, const std::string& input) {
  auto fn = [](const std::string& body) { return "foo\nfn f() {\n" + body + "\n}"; };
  if (category == "expressions") return {fn(input + ";"), fn("let _ = " + input + ";")};
  if (category == "statements" || category == "items" || category == "grouping") return {fn(input)};
  if (category == "types")
    return {"foo\nfn f(x: " + input + ") {}", "foo\nfn f() -> " + input + " {}"};
  if (category == "patterns")
    return {fn("let " + input + " = x;"), fn("match x { " + input + " => {} }")};
  if (category == "lexer") return {fn("m!{" + input + "}")};
  if (category == "expansion") return {"foo\n" + input, input + "\nfn f() {}"};
  // Expressions, items, patterns and whole functions alike.
  if (category == "nightly")
    return {fn(input + ";"), fn("match x { " + input + " => {} }"), "foo\n" + input};
  return {"foo\n" + input};
}

void write_seed(const fs::path& dir, const std::string& prefix, size_t n, const std::string& data) {
  char name[64];
  std::snprintf(name, sizeof name, "%s-%04zu", prefix.c_str(), n);
  std::ofstream(dir / name, std::ios::binary) << data;
}

std::vector<fs::path> rust_files(const std::vector<fs::path>& roots) {
  std::vector<fs::path> files;
  for (const fs::path& root : roots) {
    std::error_code ec;
    if (fs::is_regular_file(root, ec)) {
      files.push_back(root);
      continue;
    }
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec) && it->path().extension() == ".rs") files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  // An even spread over all of them, for many crates in little time.
  if (files.size() <= kFiles) return files;
  std::vector<fs::path> some;
  for (size_t k = 0; k < kFiles; ++k) some.push_back(files[k * files.size() / kFiles]);
  return some;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR TESTS_DIR [RUST_SOURCE_DIR...]\n");
    return 2;
  }
  fs::path out = argv[1];
  fs::create_directories(out);

  size_t tables = 0;
  for (const auto& entry : fs::directory_iterator(argv[2])) {
    std::string name = entry.path().filename().string();
    const std::string suffix = "_test.cpp";
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::string category = name.substr(0, name.size() - suffix.size());
    for (const std::string& input : table_inputs(read_file(entry.path()))) {
      for (const std::string& seed : placed(category, input))
        write_seed(out, category, tables++, seed);
    }
  }

  std::vector<fs::path> roots(argv + 3, argv + argc);
  std::vector<std::string> functions;
  for (const fs::path& file : rust_files(roots)) {
    std::string source = read_file(file);
    std::optional<zk::test::Lexed> lexed = zk::test::lex(source);
    if (!lexed) continue;
    zk::corpus::Scan scan = zk::corpus::find_functions(lexed->view());
    for (const zk::corpus::FoundFunction& f : scan.functions) {
      // The body: the outermost tree within the function that holds its
      // last token.
      uint32_t body = f.last - 1;
      while (lexed->toks[body].parent != ZK_NO_PARENT && lexed->toks[body].parent >= f.first)
        body = lexed->toks[body].parent;
      uint32_t from = lexed->offset[f.first];
      uint32_t to = lexed->close_offset[body] + 1;
      if (to <= from || to - from > kMaxFunctionBytes) continue;
      functions.push_back(source.substr(from, to - from));
    }
  }
  size_t step = std::max<size_t>(1, functions.size() / kFunctions);
  size_t real = 0;
  for (size_t i = 0; i < functions.size() && real < kFunctions; i += step) {
    write_seed(out, "code", real++, "foo\n" + functions[i]);
  }
  std::printf("seeds: %zu from the test tables, %zu functions from %zu found\n", tables, real,
              functions.size());
  return 0;
}
