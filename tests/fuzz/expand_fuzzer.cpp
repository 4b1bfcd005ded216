// libFuzzer target over the whole core: arbitrary bytes are lexed leniently
// (first line the argument, the rest the item) and expanded; any property
// failure of roundtrip.hpp aborts with the input's reason.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "roundtrip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string problem = zk::fuzz::check_input(input);
  if (!problem.empty()) {
    std::fprintf(stderr, "\n==== property failed: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
