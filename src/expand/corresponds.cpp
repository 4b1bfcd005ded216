// Temporary: echoes the item. Replaced by the real expansion.
#include <cstdlib>
#include <new>
#include <vector>

#include "../host/view.h"

namespace {
// Holds the operations that the result points into, so it must live until zk_result_free.
struct Owner {
  std::vector<zk_out> ops;
};
}  // namespace

extern "C" void zk_expand(const zk_stream*, const zk_stream* item, zk_result* result) {
  *result = zk_result{};
  auto* owner = new (std::nothrow) Owner;
  if (!owner) {
    result->failed = 1;
    result->message = "out of memory";
    result->message_len = 13;
    return;
  }
  // Stepping by `end` takes a group as one tree and passes over the tokens inside it.
  for (uint32_t i = 0; i < item->count; i = item->toks[i].end)
    owner->ops.push_back(zk_out{ZK_OUT_TREE, 0, 0, 0, 0, ZK_REF(ZK_ITEM, i, ZK_SPAN), 0});
  // The pointer is taken after the last push_back, since growth could move the array.
  result->ops = owner->ops.data();
  result->op_count = static_cast<uint32_t>(owner->ops.size());
  result->owner = owner;
}

extern "C" void zk_result_free(zk_result* result) {
  delete static_cast<Owner*>(result->owner);
  *result = zk_result{};
}
