#include "expect.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cpp_literal.hpp"

namespace zk::test {

namespace {

bool updating() {
  const char* v = std::getenv("UPDATE_EXPECT");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One element of a braced list: its text's extent and, when it is string
// literals alone, their value.
struct Item {
  // Offsets into the scanned text: `begin` at the first literal's opening, `end` just past the
  // last one. An item without a literal leaves both at 0.
  size_t begin = 0, end = 0;
  std::string value;
  bool literal = true;
  bool empty = true;
};

struct Row {
  // Offsets of the two braces themselves, so the row spans close + 1 - open characters.
  size_t open = 0, close = 0;
  std::vector<Item> items;
};

// The braced lists of string literals in a C++ source, innermost first.
std::vector<Row> literal_rows(const std::string& t) {
  struct Open {
    Row row;
    Item item;
    bool literal = true;
  };
  std::vector<Row> rows;
  std::vector<Open> stack;
  // Marks the current item as holding something besides literals; outside braces there is nothing
  // to mark.
  auto other = [&] {
    if (stack.empty()) return;
    stack.back().item.literal = false;
    stack.back().item.empty = false;
  };
  // Needs an open brace on the stack. An item with no content is dropped, so a trailing comma adds
  // no field.
  auto finish_item = [&] {
    Open& o = stack.back();
    if (!o.item.empty) {
      o.literal = o.literal && o.item.literal;
      o.row.items.push_back(o.item);
    }
    o.item = Item{};
  };
  size_t i = 0;
  while (i < t.size()) {
    char c = t[i];
    if (t.compare(i, 2, "//") == 0) {
      i = t.find('\n', i);
      if (i == std::string::npos) break;
    } else if (t.compare(i, 2, "/*") == 0) {
      i = t.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (c == '"' || (c == 'R' && i + 1 < t.size() && t[i + 1] == '"' &&
                            (i == 0 || !is_word_char(t[i - 1])))) {
      size_t begin = i;
      std::string value;
      if (!read_cpp_literal(t, i, value)) break;
      // A literal outside braces is still consumed, so that a brace inside it opens no list.
      if (stack.empty()) continue;
      Item& item = stack.back().item;
      if (item.empty) item.begin = begin;
      item.end = i;
      item.value += value;
      item.empty = false;
    } else if (c == '\'') {
      // Skipping the character after a backslash keeps an escaped quote from ending the literal
      // early.
      for (++i; i < t.size() && t[i] != '\''; ++i) {
        if (t[i] == '\\') ++i;
      }
      ++i;
      other();
    } else if (c == '{') {
      stack.push_back(Open{});
      stack.back().row.open = i++;
    } else if (c == '}' && !stack.empty()) {
      finish_item();
      Open o = std::move(stack.back());
      stack.pop_back();
      o.row.close = i++;
      // The `other` call below makes an enclosing list's item non-literal, so a list that holds
      // another is no row. Rows therefore do not overlap, and come in text order.
      if (o.literal && !o.row.items.empty()) rows.push_back(std::move(o.row));
      other();
    } else if (c == ',' && !stack.empty()) {
      finish_item();
      ++i;
    } else {
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') other();
      ++i;
    }
  }
  return rows;
}

// Fields the row lacks count as empty: {"x", "x"} records {"x", "x", "", ""}. A row with more
// items than fields does not match.
bool records(const Row& row, const std::vector<std::string>& fields) {
  if (row.items.size() > fields.size()) return false;
  for (size_t k = 0; k < fields.size(); ++k) {
    if ((k < row.items.size() ? row.items[k].value : std::string()) != fields[k]) return false;
  }
  return true;
}

}  // namespace

bool refresh_row(std::string& text, const std::vector<std::string>& recorded,
                 const std::vector<std::string>& current, size_t min_fields) {
  std::vector<Row> rows = literal_rows(text);
  bool found = false;
  // From the last, so that the offsets of the rows before stay valid.
  for (size_t r = rows.size(); r-- > 0;) {
    const Row& row = rows[r];
    if (records(row, current)) found = true;  // refreshed already (by another run)
    if (!records(row, recorded)) continue;
    // Counts the fields to write, up to the last non-empty one. With min_fields 2, {"x", "x", "",
    // ""} gives 2, while {"a b", "", "e", "b"} gives 4 and keeps its inner empty field. min_fields
    // must not exceed current.size().
    size_t last = min_fields;
    for (size_t k = min_fields; k < current.size(); ++k) {
      if (!current[k].empty()) last = k + 1;
    }
    // The first field is copied as spelled in the source, so current[0] is not written.
    std::string rewritten = text.substr(row.open, row.items[0].end - row.open);
    for (size_t k = 1; k < last; ++k) rewritten += ", " + cpp_literal(current[k]);
    rewritten += "}";
    text.replace(row.open, row.close + 1 - row.open, rewritten);
    found = true;
  }
  return found;
}

bool refresh_expectation(const std::vector<std::string>& recorded,
                         const std::vector<std::string>& current, size_t min_fields) {
  if (!updating() || recorded == current) return false;
  const char* file = ::testing::UnitTest::GetInstance()->current_test_info()->file();
  // The same tests run as two programs (and ctest runs each test as a
  // process of its own): each rewrite holds the file.
  int fd = open(file, O_RDWR);
  // The lock is taken before the read, so that two processes cannot both start from the same old
  // text and lose one rewrite.
  if (fd < 0 || flock(fd, LOCK_EX) != 0) {
    ADD_FAILURE() << "UPDATE_EXPECT: cannot open " << file;
    if (fd >= 0) close(fd);
    return false;
  }
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  std::string before = text;
  bool found = refresh_row(text, recorded, current, min_fields);
  if (text != before) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    std::string format = "clang-format -i '" + std::string(file) + "' 2>/dev/null";
    if (std::system(format.c_str()) != 0) {
      std::fprintf(stderr, "UPDATE_EXPECT: clang-format did not run on %s\n", file);
    }
  }
  flock(fd, LOCK_UN);
  close(fd);
  if (!found) {
    ADD_FAILURE() << "UPDATE_EXPECT: no row of string literals in " << file << " records the case "
                  << cpp_literal(recorded[0]);
  }
  return found;
}

}  // namespace zk::test
