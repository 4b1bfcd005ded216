// libFuzzer target over the whole core: arbitrary bytes are lexed leniently
// (first line the argument, the rest the item) and expanded; any property
// failure of roundtrip.hpp aborts with the input's reason. The inputs are run
// on a thread with a 1 MiB stack, so that modest ones reach the depth limit
// and a recursion that does not check it overflows.
#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "roundtrip.hpp"

namespace {

// One thread, kept for all inputs: starting one per input halves the rate.
class SmallStack {
 public:
  SmallStack() {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1 << 20);
    pthread_t thread;
    if (pthread_create(&thread, &attr, loop, this) != 0) std::abort();
    pthread_attr_destroy(&attr);
    pthread_detach(thread);
  }

  std::string check(std::string_view input) {
    std::unique_lock<std::mutex> lock(mutex_);
    input_ = input;
    pending_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !pending_; });
    return std::move(problem_);
  }

 private:
  static void* loop(void* self) {
    auto& s = *static_cast<SmallStack*>(self);
    std::unique_lock<std::mutex> lock(s.mutex_);
    for (;;) {
      s.changed_.wait(lock, [&] { return s.pending_; });
      s.problem_ = zk::fuzz::check_input(s.input_);
      s.pending_ = false;
      s.changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool pending_ = false;
  std::string_view input_;
  std::string problem_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SmallStack* worker = new SmallStack;
  std::string problem = worker->check({reinterpret_cast<const char*>(data), size});
  if (!problem.empty()) {
    std::fprintf(stderr, "\n==== property failed: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
