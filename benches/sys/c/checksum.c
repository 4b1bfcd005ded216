/*
 * Folds a buffer, byte by byte, into two running sums packed in one word.
 */
#include <stddef.h>
#include <stdint.h>

/* Adler-32 of a buffer. */
uint32_t bench_checksum(const unsigned char *data, size_t len) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < len; i++) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  /* The single byte 97 gives 0x00620062; an empty buffer gives 1. */
  return (b << 16) | a;
}
