// The annotated item read as one function with a body.
#pragma once

#include <cstdint>

#include "parse/parser.hpp"

namespace zk {

// The function as the reader wrote it: where its parts begin in the output
// (they follow each other in this order) and its name.
struct ParsedFunction {
  uint32_t attributes = 0;  // the outer attributes
  uint32_t visibility = 0;  // output index where the visibility begins
  uint32_t signature = 0;
  uint32_t body = 0;
  uint32_t name = 0;  // token index of the function's name
};

// The whole item stream as one function with a body.
bool parse_function_item(Parser& p, ParsedFunction* parsed);

}  // namespace zk
