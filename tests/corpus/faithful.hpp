// Whether an expansion wrote the function back as it was received, token
// for token with its spacing, apart from the grouping added around
// substituted fragments outside every group.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/view.h"

namespace zk::corpus {

constexpr uint32_t kNowhere = UINT32_MAX;

// A failure report (`::core::compile_error! { "..." }`) and its first
// message, with the span where that message starts.
bool is_failure_report(const zk_result& result, std::string* message, zk_ref* at);

struct Verdict {
  bool faithful = true;
  uint32_t at = kNowhere;  // the received token where the two part
  std::string detail;
};

// `item` is the stream the expansion was given; `name` the argument.
Verdict compare(const zk_stream& item, const zk_result& result, std::string_view name);
// The same for a stream written back with nothing added (a whole file).
Verdict compare_stream(const zk_stream& item, const zk_result& result);

}  // namespace zk::corpus
