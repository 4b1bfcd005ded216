// Finding the function items of a source file by a token scan, and cutting
// one out as a stream of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "host/view.h"

namespace zk::corpus {

struct FoundFunction {
  uint32_t first;  // first token: an outer attribute, the visibility or a qualifier
  uint32_t last;   // one past the body
  uint32_t name;   // the name's token
};

struct Scan {
  std::vector<FoundFunction> functions;
};

// Every function item with a body, at any depth, in the order of their
// names. The contents of attributes, macro invocations and macro
// definitions are not looked into: they are Rust syntax only once expanded.
Scan find_functions(const zk_stream& file);

// Tokens [first, last) of `file`, a sequence of whole trees, re-based so that
// they form a stream by themselves (text offsets still index file.text).
std::vector<zk_tok> cut(const zk_stream& file, uint32_t first, uint32_t last);

}  // namespace zk::corpus
