#include "expand/manifest.hpp"

#include <cstring>

namespace zk {

namespace {

// Key paths with their parts joined by NUL, which no key of a manifest
// holds.
constexpr Str kSettingTable("package\0metadata\0zarnick_macros", 31);
constexpr Str kSettingKey("package\0metadata\0zarnick_macros\0manual", 38);
constexpr Str kSep("\0", 1);

bool is_bare_key_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// "Cargo.toml (line N)"
Text manifest_line(uint32_t line) {
  char number[12];
  size_t n = sizeof number;
  do number[--n] = static_cast<char>('0' + line % 10);
  while ((line /= 10) != 0);
  return concat({"Cargo.toml (line ", Str(number + n, sizeof number - n), ")"});
}

// "`a.b.c` in Cargo.toml (line N) <problem>", for the key path `path`.
Text key_error(uint32_t line, Str path, Str problem) {
  Text dotted;
  for (char c : path) dotted.append(c == '\0' ? Str(".") : Str(&c, 1));
  return concat({"`", dotted, "` in ", manifest_line(line), " ", problem});
}

// A walk over the whole manifest that follows key paths, skipping values,
// and stops at the setting's table. Cargo has read the text as TOML before
// the compiler runs, so the walk trusts its shape.
class ManifestWalk {
 public:
  ManifestWalk(Str toml, ManifestSetting* setting, Text* error)
      : s_(toml), setting_(setting), error_(error) {}

  bool run() {
    for (;;) {
      blank();
      if (eof()) return true;
      if (!(peek() == '[' ? header() : key_value(&table_))) return false;
    }
  }

 private:
  Str s_;
  size_t i_ = 0;
  uint32_t line_ = 1;
  Text table_;  // the path of the last table header
  ManifestSetting* setting_;
  Text* error_;

  bool eof() const { return i_ >= s_.size(); }
  char peek(size_t k = 0) const { return i_ + k < s_.size() ? s_[i_ + k] : '\0'; }
  void spaces() {
    while (peek() == ' ' || peek() == '\t') ++i_;
  }
  // Spaces, line ends and comments.
  void blank() {
    for (;;) {
      spaces();
      if (peek() == '#')
        while (!eof() && peek() != '\n') ++i_;
      if (peek() == '\n') {
        ++line_;
      } else if (peek() != '\r') {
        return;
      }
      ++i_;
    }
  }

  bool fail(uint32_t line, Str path, Str problem) {
    *error_ = key_error(line, path, problem);
    return false;
  }
  bool unreadable() {
    *error_ = concat({manifest_line(line_), " holds TOML that `corresponds` cannot read"});
    return false;
  }

  // A dotted key, its parts appended to `path`.
  bool key(Text* path) {
    for (;;) {
      spaces();
      if (path->size() != 0) path->append(kSep);
      if (peek() == '"' || peek() == '\'') {
        if (!string(path)) return false;
      } else {
        size_t from = i_;
        while (is_bare_key_char(peek())) ++i_;
        if (i_ == from) return unreadable();
        path->append(s_.substr(from, i_ - from));
      }
      spaces();
      if (peek() != '.') return true;
      ++i_;
    }
  }

  // A string of any of the four kinds, its value appended to `out`.
  bool string(Text* out) {
    char q = peek();
    bool multi = peek(1) == q && peek(2) == q;
    i_ += multi ? 3 : 1;
    if (multi && peek() == '\r') ++i_;
    if (multi && peek() == '\n') {  // a line end right after the quotes is left out
      ++i_;
      ++line_;
    }
    for (;;) {
      if (eof()) return unreadable();
      char c = peek();
      if (c == q && !multi) {
        ++i_;
        return true;
      }
      if (c == q && peek(1) == q && peek(2) == q) {
        size_t more = 0;  // up to two quotes before the closing three are content
        while (more < 2 && peek(3 + more) == q) ++more;
        out->append(s_.substr(i_, more));
        i_ += 3 + more;
        return true;
      }
      if (c == '\\' && q == '"') {
        if (!escape(out)) return false;
        continue;
      }
      if (c == '\n') {
        if (!multi) return unreadable();
        ++line_;
      }
      out->append(s_.substr(i_++, 1));
    }
  }

  bool escape(Text* out) {
    char e = peek(1);
    i_ += 2;
    const char* simple = nullptr;
    switch (e) {
      case 'b':
        simple = "\b";
        break;
      case 't':
        simple = "\t";
        break;
      case 'n':
        simple = "\n";
        break;
      case 'f':
        simple = "\f";
        break;
      case 'r':
        simple = "\r";
        break;
      case 'e':
        simple = "\x1b";
        break;
      case '"':
        simple = "\"";
        break;
      case '\\':
        simple = "\\";
        break;
      default:
        break;
    }
    if (simple) {
      out->append(simple);
      return true;
    }
    size_t digits = e == 'x' ? 2 : e == 'u' ? 4 : e == 'U' ? 8 : 0;
    if (digits != 0) {
      uint32_t cp = 0;
      for (size_t k = 0; k < digits; ++k, ++i_) {
        char h = peek();
        int v = h >= '0' && h <= '9'   ? h - '0'
                : h >= 'a' && h <= 'f' ? h - 'a' + 10
                : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                       : -1;
        if (v < 0) return unreadable();
        cp = cp << 4 | static_cast<uint32_t>(v);
      }
      append_utf8(*out, cp);
      return true;
    }
    // A backslash at a line's end, in a multi-line string: the white space
    // up to the next character is left out.
    --i_;
    while (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n') {
      if (peek() == '\n') ++line_;
      ++i_;
    }
    return true;
  }

  // Unknown keys in the setting's table are refused, so that a misspelt
  // one does not go unnoticed.
  bool check_key(Str path, uint32_t line) {
    size_t n = kSettingTable.size();
    if (path.size() <= n || path.substr(0, n) != kSettingTable || path[n] != '\0' ||
        path == kSettingKey)
      return true;
    size_t end = n + 1;
    while (end < path.size() && path[end] != '\0') ++end;
    return fail(line, kSettingTable,
                concat({"has the unknown key `", path.substr(n + 1, end - n - 1),
                        "`: the one key it takes is `manual`"}));
  }

  bool header() {
    uint32_t line = line_;
    bool array = peek(1) == '[';
    i_ += array ? 2 : 1;
    table_.clear();
    if (!key(&table_)) return false;
    if (peek() != ']' || (array && peek(1) != ']')) return unreadable();
    i_ += array ? 2 : 1;
    if (Str(table_) == kSettingKey) return fail(line, table_, "must be a string");
    if (array && Str(table_) == kSettingTable) return fail(line, table_, "must be a table");
    return check_key(table_, line);
  }

  // `key = value`; inside an array, `prefix` is null and no path counts.
  bool key_value(const Text* prefix) {
    uint32_t line = line_;
    Text path;
    if (prefix) path = *prefix;
    if (!key(&path)) return false;
    if (peek() != '=') return unreadable();
    ++i_;
    if (prefix && !check_key(path, line)) return false;
    return value(prefix ? &path : nullptr, line);
  }

  bool value(const Text* path, uint32_t line) {
    spaces();
    bool setting = path && Str(*path) == kSettingKey;
    bool table = path && Str(*path) == kSettingTable;
    char c = peek();
    if (c == '"' || c == '\'') {
      Text text;
      if (!string(&text)) return false;
      if (table) return fail(line, *path, "must be a table");
      if (setting) {
        setting_->found = true;
        setting_->manual = static_cast<Text&&>(text);
        setting_->line = line;
      }
      return true;
    }
    if (setting) return fail(line, *path, "must be a string");
    if (c == '{') return inline_table(path);
    if (table) return fail(line, *path, "must be a table");
    if (c == '[') return array();
    // A number, a boolean, a date or a time (which may hold a space).
    while (!eof() && !std::strchr(",]}#\r\n", peek())) ++i_;
    return true;
  }

  // The elements of an inline table or an array up to `close`, each read
  // by `element`, with commas between and one allowed after the last.
  template <class Element>
  bool elements(char close, Element&& element) {
    ++i_;
    for (;;) {
      blank();
      if (peek() == close) break;
      if (!element()) return false;
      blank();
      if (peek() == ',') {
        ++i_;
      } else if (peek() != close) {
        return unreadable();
      }
    }
    ++i_;
    return true;
  }
  bool inline_table(const Text* path) {
    return elements('}', [&] { return key_value(path); });
  }
  bool array() {
    return elements(']', [&] { return value(nullptr, line_); });
  }
};

}  // namespace

Text setting_error(const ManifestSetting& setting, Str problem) {
  return key_error(setting.line, kSettingKey, problem);
}

bool read_manifest_setting(Str toml, ManifestSetting* setting, Text* error) {
  return ManifestWalk(toml, setting, error).run();
}

}  // namespace zk
