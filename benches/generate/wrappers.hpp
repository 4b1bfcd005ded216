// Generated wrapper crates for the benchmarks: N annotated wrappers of
// extern "C" functions, a mix of free functions and `&self` methods with
// unsafe calls, casts, `?`, closures and matches, 5 to 30 lines each. The
// same seed gives the same source.
#pragma once

#include <cstdint>
#include <string>

namespace zk::bench {

// A linear congruential generator on 32-bit unsigned arithmetic, which wraps by definition, so a
// seed gives the same sequence on every platform. Seed 0 starts at state 1, and its first next()
// is 1103527590 >> 8 = 4310654.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t next() {
    state_ = state_ * 1103515245u + 12345u;
    // The low bits of a generator modulo a power of two repeat after short periods, so the lowest
    // eight are dropped; results stay below 2^24.
    return state_ >> 8;
  }
  // From 0 to n - 1; n must not be zero, as it is the divisor.
  uint32_t below(uint32_t n) { return next() % n; }

 private:
  uint32_t state_;
};

// The five shapes of wrapper, each with the extern signature it calls.
inline constexpr int kShapes = 5;

// Parameter order and types have to agree with the ffi call that wrapper() writes for the same
// shape number; change the two together. The default stands for shape 4.
inline const char* extern_signature(int shape) {
  switch (shape) {
    case 0:
      return "(data: *const u8, len: usize, factor: i64) -> i32";
    case 1:
      return "(raw: *mut c_void, flag: i64, data: *const u8, len: usize) -> i32";
    case 2:
      return "(x: i64) -> i64";
    case 3:
      return "(raw: *mut c_void, out: *mut u8, cap: usize) -> isize";
    default:
      return "(a: f64, b: f64, mode: u32) -> f64";
  }
}

// Filler statements lengthen a body by up to `lines` lines without changing
// its shape; each reads the previous one's value.
inline void filler(std::string& s, Rng& rng, int lines, const char* indent,
                   const std::string& seed_var) {
  std::string prev = seed_var;
  int j = 0;
  // The last line is kept back for the black_box call, so a count of 1 or less, negative ones
  // included, writes nothing. With 3 lines and seed `len`: t0 reads len, t1 reads t0, then
  // black_box(t1).
  for (; lines > 1; ++j) {
    std::string var = "t";
    var += std::to_string(j);
    s += indent;
    // The match takes five lines, so it is drawn only while six or more remain, which leaves one
    // for black_box.
    uint32_t kind = rng.below(lines >= 6 ? 4 : 3);
    lines -= kind == 3 ? 5 : 1;
    switch (kind) {
      case 0:
        // The parentheses are needed, since in Rust a method call binds tighter than `as`. Casting
        // at each use lets the chain start from any integer type: usize, i64, isize or u32.
        s += "let " + var + " = (" + prev + " as u64).wrapping_mul(" +
             std::to_string(rng.below(1000) + 3) + ") ^ (" + prev + " as u64 >> 3);\n";
        break;
      case 1:
        s += "let " + var + " = if " + prev + " as u64 % 2 == 0 { " + prev +
             " as u64 / 2 } else { " + prev + " as u64 * 3 + 1 };\n";
        break;
      case 2:
        s += "let " + var + ": u64 = [1u64, 2, 3, " + std::to_string(rng.below(99)) +
             "].iter().map(|v| v * " + prev + " as u64).sum();\n";
        break;
      default:
        s += "let " + var + " = match " + prev + " as u64 & 3 {\n";
        s += indent;
        s += "    0 => 1u64,\n";
        s += indent;
        s += "    1 | 2 => " + prev + " as u64 + 7,\n";
        s += indent;
        s += "    _ => u64::MAX,\n";
        s += indent;
        s += "};\n";
        break;
    }
    prev = var;
  }
  // Uses the end of the chain, so that the Rust compiler cannot discard the statements as dead
  // code.
  if (j > 0) {
    s += indent;
    s += "std::hint::black_box(" + prev + ");\n";
  }
}

// The form changes only the text around a function, never the random draws, so equal seeds give
// equal bodies in all three.
enum class Form : uint8_t {
  Annotated,  // as written in a crate: the attribute, methods in an impl block
  Plain,      // the same without the attribute
  Item,       // what the attribute receives: the function alone
};

// One wrapper: a free function, or a method in an impl block of its own.
inline void wrapper(std::string& s, uint32_t i, Rng& rng, Form form) {
  std::string id = std::to_string(i);
  std::string c = "ffi_op_" + id;
  bool annotate = form == Form::Annotated;
  bool in_impl = form != Form::Item;
  // Carries its own newline, so leaving the attribute out leaves no blank line behind.
  std::string attr = annotate ? "#[corresponds(" + c + ")]\n" : "";
  // Lines of the function itself, signature to closing brace.
  int budget = 5 + static_cast<int>(rng.below(26));
  // Each shape passes filler() the budget less a fixed allowance for its own lines. A small budget
  // does not shorten the shape: at 5, shape 0 asks for -3 lines of filler and comes out bare.
  switch (i % kShapes) {
    case 0:
      s += "/// Runs operation " + id + " over `data`.\n" + attr;
      s += "pub fn op_" + id + "(data: &[u8], scale: u32) -> Result<usize, Error> {\n";
      s += "    let len = data.len();\n";
      s += "    let factor = (scale as i64).checked_mul(" + std::to_string(rng.below(90) + 2) +
           ").ok_or(Error::Overflow)?;\n";
      filler(s, rng, budget - 8, "    ", "len");
      s += "    let rc = unsafe { ffi::" + c + "(data.as_ptr(), len, factor) };\n";
      s += "    check(rc)?;\n";
      s += "    Ok(rc as usize + len)\n";
      s += "}\n\n";
      break;
    case 1:
      if (in_impl) s += "impl Context {\n";
      s += "    /// Applies `mode` to the context.\n";
      // The indent goes in only with the attribute; otherwise it would be left in front of the
      // next line's own.
      if (annotate) s += "    " + attr;
      s += "    pub fn op_" + id + "(&self, mode: Mode, data: &[u8]) -> Result<u32, Error> {\n";
      s += "        let flag = match mode {\n";
      s += "            Mode::Read => 1,\n";
      s += "            Mode::Write => 2,\n";
      s += "            Mode::Both => 3,\n";
      s += "        };\n";
      filler(s, rng, budget - 11, "        ", "flag");
      s += "        let rc = unsafe { ffi::" + c +
           "(self.raw, flag as i64, data.as_ptr(), data.len()) };\n";
      s += "        check(rc)?;\n";
      s += "        Ok(rc as u32)\n";
      s += "    }\n";
      s += in_impl ? "}\n\n" : "\n";
      break;
    case 2:
      s += "/// Maps every item through the C function.\n" + attr;
      s += "pub fn op_" + id + "(items: &[i32]) -> Vec<i64> {\n";
      s += "    let offset = " + std::to_string(rng.below(500)) + "i64;\n";
      filler(s, rng, budget - 11, "    ", "offset");
      s += "    items\n";
      s += "        .iter()\n";
      s += "        .map(|&x| {\n";
      s += "            let v = unsafe { ffi::" + c + "(x as i64) };\n";
      s += "            v.wrapping_add(offset)\n";
      s += "        })\n";
      s += "        .filter(|v| *v % 2 == 0)\n";
      s += "        .collect()\n";
      s += "}\n\n";
      break;
    case 3:
      if (in_impl) s += "impl Context {\n";
      s += "    /// Reads the context's name into a new string.\n";
      if (annotate) s += "    " + attr;
      s += "    pub fn op_" + id + "(&self) -> Result<String, Error> {\n";
      // The buffer is 64, 128, 256 or 512 bytes.
      s += "        let mut buf = vec![0u8; " + std::to_string(64 << rng.below(4)) + "];\n";
      s += "        let n = unsafe { ffi::" + c + "(self.raw, buf.as_mut_ptr(), buf.len()) };\n";
      s += "        if n < 0 {\n";
      s += "            return Err(Error::Code(n as i32));\n";
      s += "        }\n";
      // Comes after the negative check, so the filler and the `n as usize` below see only a
      // length.
      filler(s, rng, budget - 9, "        ", "n");
      s += "        buf.truncate(n as usize);\n";
      s += "        String::from_utf8(buf).map_err(|_| Error::Utf8)\n";
      s += "    }\n";
      s += in_impl ? "}\n\n" : "\n";
      break;
    default:
      s += "/// Combines `a` and `b`; `None` when the result is not finite.\n" + attr;
      s += "pub fn op_" + id + "<T: Into<f64> + Copy>(a: T, b: T, fast: bool) -> Option<f64> {\n";
      s += "    let mode: u32 = if fast { 1 } else { 0 };\n";
      s += "    let r = unsafe { ffi::" + c + "(a.into(), b.into(), mode) };\n";
      filler(s, rng, budget - 10, "    ", "mode");
      s += "    match r {\n";
      s += "        x if x.is_nan() => None,\n";
      s += "        x if x.is_infinite() => None,\n";
      // The factor is 1.0 to 9.0, with the `.0` because Rust does not multiply an f64 by an
      // integer literal.
      s += "        x => Some(x * " + std::to_string(rng.below(9) + 1) + ".0),\n";
      s += "    }\n";
      s += "}\n\n";
      break;
  }
}

// The wrappers, one after the other.
inline std::string wrappers(uint32_t n, uint32_t seed = 1, Form form = Form::Annotated) {
  std::string s;
  // One generator runs through all the wrappers, so each depends on the draws before it, and a
  // smaller n gives a prefix of the larger output for the same seed.
  Rng rng(seed);
  for (uint32_t i = 0; i < n; ++i) wrapper(s, i, rng, form);
  return s;
}

// A whole library crate: support types, the wrappers, the extern block.
inline std::string crate_source(uint32_t n, uint32_t seed = 1) {
  // The wrapper bodies rely on these names: Error's three variants, Mode, Context's `raw` field
  // and check(). The inner attribute has to stay first in the crate.
  std::string s =
      "#![allow(dead_code, clippy::all)]\n"
      "use std::ffi::c_void;\n"
      "use zarnick_macros::corresponds;\n\n"
      "#[derive(Debug)]\n"
      "pub enum Error {\n    Overflow,\n    Utf8,\n    Code(i32),\n}\n\n"
      "pub enum Mode {\n    Read,\n    Write,\n    Both,\n}\n\n"
      "pub struct Context {\n    raw: *mut c_void,\n}\n\n"
      "fn check(rc: i32) -> Result<(), Error> {\n"
      "    if rc < 0 {\n        Err(Error::Code(rc))\n    } else {\n        Ok(())\n    }\n}\n\n";
  s += wrappers(n, seed);
  // c_void is imported again because a Rust module does not inherit its parent's `use`
  // declarations.
  s += "mod ffi {\n    use std::ffi::c_void;\n\n    extern \"C\" {\n";
  for (uint32_t i = 0; i < n; ++i) {
    // Name and shape are derived from i just as in wrapper(), so every call finds its declaration:
    // i = 7 gives ffi_op_7 with shape 2, `(x: i64) -> i64`.
    s += "        pub fn ffi_op_" + std::to_string(i) +
         extern_signature(static_cast<int>(i % kShapes)) + ";\n";
  }
  s += "    }\n}\n";
  return s;
}

}  // namespace zk::bench
