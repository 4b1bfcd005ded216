// Where the C library's manual pages are published.
#pragma once

#include <string_view>

namespace zk {

// Scheme and host only: no path, no trailing slash.
inline constexpr std::string_view DOC_SITE_BASE = "https://www.zarnick.org";

}  // namespace zk
