/*
 * Converts between C++ string literals as spelled in source and the values they stand for. The
 * reader handles raw literals apart, as they have no escapes, and the writer produces only
 * ordinary ones.
 */
#include "cpp_literal.hpp"

#include <cstdio>

namespace zk::test {

namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Larger than any base, so a single `< 16` test also rejects characters that are no digit.
  return 99;
}

// The closing sequence includes the literal's own delimiter: for `R"x(a)"b)x"` it is `)x"`, so the
// `)"` inside belongs to the value.
bool read_raw(std::string_view t, size_t& i, std::string& value) {
  size_t open = t.find('(', i + 2);
  if (open == std::string_view::npos) return false;
  std::string close = ")" + std::string(t.substr(i + 2, open - i - 2)) + "\"";
  size_t end = t.find(close, open + 1);
  if (end == std::string_view::npos) return false;
  value += t.substr(open + 1, end - open - 1);
  i = end + close.size();
  return true;
}

}  // namespace

bool read_cpp_literal(std::string_view t, size_t& i, std::string& value) {
  if (i < t.size() && t[i] == 'R') return read_raw(t, i, value);
  if (i >= t.size() || t[i] != '"') return false;
  for (++i; i < t.size() && t[i] != '"'; ++i) {
    if (t[i] == '\n') return false;
    if (t[i] != '\\') {
      value += t[i];
      continue;
    }
    if (++i >= t.size()) return false;
    char e = t[i];
    switch (e) {
      case 'n':
        value += '\n';
        break;
      case 't':
        value += '\t';
        break;
      case 'r':
        value += '\r';
        break;
      case 'a':
        value += '\a';
        break;
      case 'b':
        value += '\b';
        break;
      case 'f':
        value += '\f';
        break;
      case 'v':
        value += '\v';
        break;
      case 'x': {
        int v = 0;
        while (i + 1 < t.size() && digit_value(t[i + 1]) < 16) v = v * 16 + digit_value(t[++i]);
        value += static_cast<char>(v);
        break;
      }
      default:
        // An octal escape ends after three digits at most: `\1012` is `A` followed by `2`. A hex
        // escape runs on for as long as hex digits follow.
        if (e >= '0' && e <= '7') {
          int v = e - '0';
          for (int k = 0; k < 2 && i + 1 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '7'; ++k)
            v = v * 8 + (t[++i] - '0');
          value += static_cast<char>(v);
        } else {
          value += e;  // \" \\ \' \?
        }
    }
  }
  if (i >= t.size()) return false;
  ++i;
  return true;
}

std::string cpp_literal(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    // Unsigned, so that bytes from 0x80 up are not taken for control characters and go out
    // unchanged.
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      // Always three digits, so a digit that follows in the value cannot be read as part of the
      // escape.
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", u);
      out += octal;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace zk::test
