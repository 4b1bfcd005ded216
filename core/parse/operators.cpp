#include "parse/operators.hpp"

namespace zk {
namespace ops {

namespace {

constexpr Table make_table() {
  Table t;
  uint8_t columns = 0;
  for (uint32_t op = 1; op < kCount; ++op) {
    Str text = kText[op];
    auto last = static_cast<uint8_t>(text[text.size() - 1]);
    if (text.size() == 1) {
      if (t.single[last] != 0) t.distinct = false;
      t.single[last] = static_cast<uint8_t>(op);
      continue;
    }
    if (t.column[last] == 0) t.column[last] = ++columns;
    // The operator without its last character: an earlier one.
    uint32_t shorter = 0;
    for (uint32_t k = 1; k < op; ++k) {
      Str s = kText[k];
      bool same = s.size() + 1 == text.size();
      for (size_t j = 0; same && j < s.size(); ++j) same = s[j] == text[j];
      if (same) shorter = k;
    }
    if (shorter == 0) t.prefixes = false;
    uint8_t& slot = t.longer[shorter][t.column[last]];
    if (slot != 0) t.distinct = false;
    slot = static_cast<uint8_t>(op);
  }
  return t;
}

constexpr Table kMade = make_table();
static_assert(kMade.prefixes,
              "ZK_OPERATORS: list each operator after the one it is without its last character");
static_assert(kMade.distinct, "ZK_OPERATORS: an operator is listed twice");

}  // namespace

// Defined `extern` from a constant: MSVC gives a `constexpr` definition
// internal linkage unless /Zc:externConstexpr is given.
extern const Table kTable = kMade;

}  // namespace ops
}  // namespace zk
