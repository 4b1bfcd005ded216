#include "emit/writer.hpp"

#include <cstring>

namespace zk {

void Writer::mark_last_uses(uint32_t item_count, uint32_t arg_count) {
  // Plain bytes and pointers: the core is built with little optimisation,
  // and this runs over every operation. Looking back from the end, `named`
  // says that a later operation names the token or one of its spans.
  size_t slots = size_t{item_count} + arg_count;
  Vec<uint8_t> named;
  if (!named.resize(slots)) return;
  uint8_t* later = named.data();
  auto slot_of = [&](zk_ref r) {
    size_t slot = ZK_REF_INDEX(r);
    if (ZK_REF_STREAM(r) != ZK_ITEM) slot += item_count;
    return slot;
  };
  zk_out* first = ops.data();
  for (zk_out* op = first + ops.size(); op-- != first;) {
    if (op->op == ZK_OUT_TREE) {
      size_t slot = slot_of(op->ref);
      if (slot < slots && !later[slot]) {
        later[slot] = 1;
        op->flags |= ZK_LAST_USE;
      }
    } else if (op->span != ZK_CALL_SITE) {
      size_t slot = slot_of(op->span);
      if (slot < slots) later[slot] = 1;
    }
  }
}

void Writer::rotate(uint32_t a, uint32_t b, uint32_t c) {
  // One range is nearly always short (a few operations moved past a long
  // run): it is set aside and the long one moved over in one go, where
  // std::rotate swaps element by element.
  uint32_t left = b - a, right = c - b;
  if (left == 0 || right == 0 || c > size()) return;
  uint32_t shorter = left < right ? left : right;
  zk_out small[16];
  Vec<zk_out> large;
  zk_out* saved = small;
  if (shorter > 16) {
    if (!large.resize(shorter)) return;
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
