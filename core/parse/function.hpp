// The annotated item read as one function with a body.
#pragma once

#include <cstdint>

#include "parse/parser.hpp"

namespace zk {

// What the expansion needs of the function as the reader wrote it.
struct ParsedFunction {
  uint32_t visibility = 0;  // output index where the visibility begins, after the attributes
  uint32_t name = 0;        // token index of the function's name
};

// The whole item stream as one function with a body.
bool parse_function_item(Parser& p, ParsedFunction* parsed);

}  // namespace zk
