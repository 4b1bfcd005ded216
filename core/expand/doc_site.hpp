// Where the C library's manual pages are published.
#pragma once

#include "base/str.hpp"

namespace zk {

// Scheme and host only: no path, no trailing slash.
inline constexpr Str DOC_SITE_BASE = "https://www.zarnick.org";

}  // namespace zk
