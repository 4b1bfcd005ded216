// The calling thread's stack, as far as the system tells it.
#pragma once

#include <cstdint>

namespace zk::platform {

// The lowest address of the calling thread's stack (stacks grow down on
// every platform the core is built for), or 0 where the system gives no way
// to find it.
uintptr_t stack_low_end();

}  // namespace zk::platform
