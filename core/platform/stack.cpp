// One lookup per system family. Each branch asks for the calling thread's
// whole reservation, not what is committed so far, so that a deep reading on
// a fresh thread is not refused early.
#include "platform/stack.hpp"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif defined(__APPLE__) || defined(__linux__) || defined(__FreeBSD__) || \
    defined(__DragonFly__) || defined(__NetBSD__) || defined(__OpenBSD__)
#include <pthread.h>
#if defined(__FreeBSD__) || defined(__DragonFly__)
#include <pthread_np.h>
#elif defined(__OpenBSD__)
#include <signal.h>  // stack_t
#endif
#endif

namespace zk::platform {

uintptr_t stack_low_end() {
#if defined(_WIN32)
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return static_cast<uintptr_t>(low);
#elif defined(__APPLE__)
  // The address is the stack's top, the end it grows down from.
  pthread_t self = pthread_self();
  auto top = reinterpret_cast<uintptr_t>(pthread_get_stackaddr_np(self));
  return top - pthread_get_stacksize_np(self);
#elif defined(__OpenBSD__)
  stack_t segment;
  if (pthread_stackseg_np(pthread_self(), &segment) != 0) return 0;
  return reinterpret_cast<uintptr_t>(segment.ss_sp) - segment.ss_size;
#elif defined(__linux__) || defined(__FreeBSD__) || defined(__DragonFly__) || defined(__NetBSD__)
  // glibc and musl read the main thread's bounds from the process's memory
  // map, which is why the caller asks only once it is deep.
  pthread_attr_t attr;
#if defined(__FreeBSD__) || defined(__DragonFly__)
  if (pthread_attr_init(&attr) != 0) return 0;
  if (pthread_attr_get_np(pthread_self(), &attr) != 0) {
    pthread_attr_destroy(&attr);
    return 0;
  }
#else
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
#endif
  void* low = nullptr;
  size_t size = 0;
  int status = pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  return status == 0 ? reinterpret_cast<uintptr_t>(low) : 0;
#else
  return 0;
#endif
}

}  // namespace zk::platform
