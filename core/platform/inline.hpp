// ZK_HOT marks the few tiny functions that the reader calls at nearly every
// token. The core is built at a low optimisation level for build speed, where
// the compiler inlines next to nothing by itself and such a call costs more
// than its body.
#pragma once

#if defined(_MSC_VER) && !defined(__clang__)
#define ZK_HOT __forceinline
#else
#define ZK_HOT [[gnu::always_inline]] inline
#endif
