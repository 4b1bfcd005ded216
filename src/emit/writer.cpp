/*
 * Swaps two adjacent runs of written operations, [a, b) and [b, c), in place.
 */
#include "emit/writer.hpp"

#include <algorithm>

namespace zk {

void Writer::rotate(uint32_t a, uint32_t b, uint32_t c) {
  std::rotate(ops.begin() + a, ops.begin() + b, ops.begin() + c);
}

}  // namespace zk
