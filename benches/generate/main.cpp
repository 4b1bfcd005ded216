// Writes a generated wrapper crate's lib.rs to standard output:
//   generate N [SEED]
#include <cstdio>
#include <cstdlib>

#include "wrappers.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s N [SEED]\n", argv[0]);
    return 2;
  }
  auto n = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  auto seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1u;
  std::string s = zk::bench::crate_source(n, seed);
  return std::fwrite(s.data(), 1, s.size(), stdout) == s.size() ? 0 : 1;
}
