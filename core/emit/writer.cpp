#include "emit/writer.hpp"

#include <cstring>

namespace zk {

void Writer::rotate(uint32_t a, uint32_t b, uint32_t c) {
  // One range is nearly always short (a few operations moved past a long
  // run): it is set aside and the long one moved over in one go, where
  // std::rotate swaps element by element.
  uint32_t left = b - a, right = c - b;
  if (left == 0 || right == 0) return;
  uint32_t shorter = left < right ? left : right;
  zk_out small[16];
  std::vector<zk_out> large;
  zk_out* saved = small;
  if (shorter > 16) {
    large.resize(shorter);
    saved = large.data();
  }
  zk_out* p = ops.data();
  if (right <= left) {
    std::memcpy(saved, p + b, right * sizeof(zk_out));
    std::memmove(p + a + right, p + a, left * sizeof(zk_out));
    std::memcpy(p + a, saved, right * sizeof(zk_out));
  } else {
    std::memcpy(saved, p + a, left * sizeof(zk_out));
    std::memmove(p + a, p + b, right * sizeof(zk_out));
    std::memcpy(p + a + right, saved, left * sizeof(zk_out));
  }
}

}  // namespace zk
