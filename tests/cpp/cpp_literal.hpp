// The string literals of the C++ test tables, read back from their sources:
// by the refresh of recorded rows (expect.hpp) and by the fuzzer's seeds
// (tests/fuzz/seeds.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zk::test {

// Reads the ordinary or raw string literal at `i` (at its `"` or `R`),
// appending its value to `value`; `i` ends past it. False, `i` anywhere,
// for a malformed one.
bool read_cpp_literal(std::string_view t, size_t& i, std::string& value);
// `value` as an ordinary C++ string literal.
std::string cpp_literal(std::string_view value);

}  // namespace zk::test
