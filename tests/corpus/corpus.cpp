// corpus: runs the core over real Rust sources to find what its grammar
// refuses or writes back wrongly.
//
//   corpus [--report-only] [--check-oracle] [-j N] [--name NAME] [--max N]
//          [--title TEXT] [--exclude PATTERN]... PATH...
//
// PATH is a .rs file or a directory searched for them; --exclude drops the
// files whose path matches the shell pattern (`*/tests/*`). Each file is
// lexed, read whole by the item grammar (what it wrote compared with the
// file), and each function item with a body in it (at any depth, outside
// macro invocations and definitions) is expanded as `#[corresponds(NAME)]`
// (NAME defaults to `foo`) and compared with what was received.
//
// Prints every problem with its source line (--max caps how many in each
// section), then the problems grouped by message, then the counts. Exits 1
// when anything was refused, written back unfaithfully or did not lex,
// unless --report-only. --check-oracle also makes two mutants of each
// faithful expansion (one operation dropped, two swapped) and counts those
// the comparison fails to notice as problems.
#include <fnmatch.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "emit/writer.hpp"
#include "faithful.hpp"
#include "host/view.h"
#include "lexer.hpp"
#include "parse/grammar.hpp"
#include "parse/parser.hpp"
#include "scan.hpp"

namespace zk::corpus {

namespace {

struct Options {
  bool report_only = false;
  bool check_oracle = false;
  // 0 stands for one job per hardware thread; main resolves it.
  unsigned jobs = 0;
  std::string name = "foo";
  // Caps only the lists printed by print_list; the groups by message still count every problem.
  size_t max = SIZE_MAX;
  std::string title = "corpus";
  std::vector<std::string> paths;
  std::vector<std::string> excludes;
};

// Lines and columns count from 1; both stay 0 when there is no position to give, as for a file
// that cannot be read.
struct Problem {
  std::string file;
  uint32_t line = 0, col = 0;
  std::string message;
  std::string token;  // the token the message points at, for grouping
  std::string source;

  std::string where() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(col);
  }
};

// Filled by the one worker that handles the file and read by main after the threads are joined, so
// it needs no lock. An unreadable file clears `read` but leaves `lexed` and `items_ok` true, and
// one that does not lex leaves `items_ok` true, so the counts must test the flags together.
struct FileResult {
  bool read = true;
  bool lexed = true;
  bool items_ok = true;
  uint64_t tokens = 0;
  uint32_t functions = 0, accepted = 0, faithful = 0, mutants = 0;
  std::vector<Problem> lex, items, items_unfaithful, refused, unfaithful, missed;
};

// Line starts of a source, for positions without rescanning it.
class Lines {
 public:
  // Keeps a view, not a copy: the source must outlive this object and must not change after it is
  // built.
  explicit Lines(std::string_view src) : src_(src) {
    starts_.push_back(0);
    for (size_t i = 0; i < src.size(); ++i)
      if (src[i] == '\n') starts_.push_back(static_cast<uint32_t>(i + 1));
  }
  void locate(uint32_t offset, Problem& p) const {
    // An offset past the end, as a fault at the end of input may have, is brought back to the end
    // of the text.
    offset = std::min<uint32_t>(offset, static_cast<uint32_t>(src_.size()));
    auto it = std::upper_bound(starts_.begin(), starts_.end(), offset) - 1;
    p.line = static_cast<uint32_t>(it - starts_.begin()) + 1;
    p.col = 1;
    // Columns count characters: UTF-8 continuation bytes are passed over, so a two-byte letter
    // moves the column by one.
    for (uint32_t i = *it; i < offset; ++i)
      if ((static_cast<unsigned char>(src_[i]) & 0xC0) != 0x80) ++p.col;
    uint32_t stop = it + 1 < starts_.end() ? *(it + 1) - 1 : static_cast<uint32_t>(src_.size());
    std::string_view text = src_.substr(*it, stop - *it);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    if (text.size() > 140) text = text.substr(0, 140);
    p.source = std::string(text);
  }

 private:
  std::string_view src_;
  std::vector<uint32_t> starts_;
};

// What the compiler does to a file before lexing it, which the test lexer
// leaves to its caller: it drops a byte order mark, turns CRLF into LF, and
// skips a `#!` line that does not start an inner attribute (here: blanks).
void normalize_source(std::string& src) {
  // The mark goes first, since the `#!` test below looks at the very start of the text.
  if (src.compare(0, 3, "\xEF\xBB\xBF") == 0) src.erase(0, 3);
  if (src.find('\r') != std::string::npos) {
    // Compacts in place, the write index never passing the read index. Only a `\r` right before
    // `\n` is dropped: `a\r\nb` shrinks from 4 bytes to 3, and a lone `\r` stays.
    size_t w = 0;
    for (size_t r = 0; r < src.size(); ++r)
      if (!(src[r] == '\r' && r + 1 < src.size() && src[r + 1] == '\n')) src[w++] = src[r];
    src.resize(w);
  }
  if (src.compare(0, 2, "#!") != 0) return;
  size_t k = 2;
  while (k < src.size() && (src[k] == ' ' || src[k] == '\t' || src[k] == '\n')) ++k;
  // `#!` followed by `[`, with blanks between or not, is an inner attribute and must reach the
  // lexer.
  if (k < src.size() && src[k] == '[') return;
  // Blanking instead of erasing keeps the newline and every offset, so reported lines still match
  // the file.
  for (size_t i = 0; i < src.size() && src[i] != '\n'; ++i) src[i] = ' ';
}

// Takes one file through all the checks and records the outcome in its FileResult. It holds only
// references, so the path, options, argument and result must outlive it.
class FileRun {
 public:
  FileRun(const std::string& path, const Options& opt, const zk_stream& argument,
          FileResult& result)
      : path_(path), opt_(opt), argument_(argument), r_(result) {}

  void run() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
      r_.read = false;
      r_.lex.push_back({path_, 0, 0, "cannot be read", "", ""});
      return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string src = buffer.str();
    // This comes before both the line table and the lexer, so that the offsets of one are valid in
    // the other.
    normalize_source(src);
    Lines lines(src);
    test::LexError error;
    auto lexed = test::lex(src, &error);
    if (!lexed) {
      r_.lexed = false;
      Problem p{path_, 0, 0, error.message, "", ""};
      lines.locate(error.offset, p);
      r_.lex.push_back(std::move(p));
      return;
    }
    zk_stream file = lexed->view();
    r_.tokens = file.count;
    items(*lexed, file, lines);
    functions(*lexed, file, lines);
  }

 private:
  // Where a span of `stream` (a file, or a function cut from it at `base`)
  // points in the source.
  void locate(const test::Lexed& lexed, const Lines& lines, zk_ref ref, uint32_t base,
              uint32_t fallback, Problem& p) const {
    // A call-site reference names no token, so the caller's fallback index is used. Otherwise the
    // low two bits give the part and the bits from 3 up the token index plus one, counted from
    // `base`: with base 10, upper bits of 5 give index 14.
    uint32_t index = fallback;
    uint32_t part = ZK_SPAN;
    if (ref != ZK_CALL_SITE) {
      index = base + (ref >> 3) - 1;
      part = ref & 3;
    }
    // An index past the end moves to the last token. With no tokens at all it becomes 0, and the
    // next test returns before any table is read with it.
    if (index >= lexed.size()) index = lexed.size() ? lexed.size() - 1 : 0;
    if (lexed.size() == 0) {
      lines.locate(0, p);
      return;
    }
    lines.locate(part == ZK_CLOSE ? lexed.close_offset[index] : lexed.offset[index], p);
    p.token = ref == ZK_CALL_SITE ? "(end of input)"
              : part == ZK_CLOSE  ? std::string(test::close_delim(lexed.toks[index].delim))
              : lexed.toks[index].kind == ZK_GROUP
                  ? std::string(test::open_delim(lexed.toks[index].delim))
                  : lexed.token_text(index);
  }

  // The whole file by the item grammar. After a fault the reading goes on
  // past the end of the item that failed, so that one file shows every
  // kind of item the grammar lacks; the file is then not compared.
  void items(const test::Lexed& lexed, const zk_stream& file, const Lines& lines) {
    // One writer serves every pass, but its contents are compared only if no pass failed. The
    // first pass then read the whole file, so the output is complete.
    Writer out;
    uint32_t resume = 0;
    // Only the first pass may meet the file's inner attributes; later passes resume between items.
    for (bool first = true; resume < file.count; first = false) {
      Parser p(file, ZK_ITEM, out);
      p.pos = resume;
      uint32_t start = resume;
      bool ok = parse_whole_stream(p, [&] {
        if (first && !parse_inner_attributes(p)) return false;
        while (!p.at_end()) {
          start = p.pos;
          if (!parse_outer_attributes(p) || !parse_item(p)) return false;
          // Without this check, an item reader that succeeds without consuming anything would keep
          // the loop running forever.
          if (p.pos == start) return p.fail("no progress: the item reader consumed nothing");
        }
        return true;
      });
      if (ok) break;
      r_.items_ok = false;
      Problem pr{path_, 0, 0, "", "", ""};
      // A reader can return false without recording an error; that is still reported, at the start
      // of the file.
      if (p.failed) {
        pr.message.assign(p.error.text.data(), p.error.text.size());
        locate(lexed, lines, p.error.span, 0, 0, pr);
      } else {
        pr.message = "failed without a message";
        lines.locate(0, pr);
      }
      r_.items.push_back(std::move(pr));
      // `start` is where the failed item began, its attributes included. The end found for it lies
      // further on, so each pass resumes later than the one before and the loop comes to an end.
      resume = past_item(file, start);
    }
    if (!r_.items_ok) return;
    // Lends the writer's buffers to the comparison. Nothing here is owned by the result, so it is
    // not passed to zk_result_free.
    zk_result written{};
    written.ops = out.ops.data();
    written.op_count = out.size();
    written.text = out.text.data();
    written.text_len = static_cast<uint32_t>(out.text.size());
    Verdict v = compare_stream(lexed.full_view(), written);
    if (v.faithful) return;
    Problem pr{path_, 0, 0, v.detail, "", ""};
    // A verdict without a position becomes a call-site reference, which locate turns into the
    // fallback, here the file's first token.
    zk_ref ref = v.at == kNowhere ? ZK_CALL_SITE : ZK_REF(ZK_ITEM, v.at, ZK_SPAN);
    locate(lexed, lines, ref, 0, 0, pr);
    r_.items_unfaithful.push_back(std::move(pr));
  }

  // Where the top-level item that begins at `start` ends, by its tokens
  // alone: after the first `;` or brace group (and a `;` after that).
  static uint32_t past_item(const zk_stream& file, uint32_t start) {
    // The bound check matters for the call after a brace group, where `next` may equal the token
    // count.
    auto is_semi = [&](uint32_t i) {
      return i < file.count && file.toks[i].kind == ZK_PUNCT && file.toks[i].ch == ';';
    };
    // Stepping by `end` keeps to the top level, so the `;` inside `[u8; 4]` does not end the item.
    for (uint32_t i = start; i < file.count; i = file.toks[i].end) {
      if (is_semi(i)) return i + 1;
      if (file.toks[i].kind == ZK_GROUP && file.toks[i].delim == ZK_BRACE) {
        // In `const A: T = T { x: 1 };` the item ends after the `;`, not after the braces. Leaving
        // the `;` behind would make the next pass begin on it.
        uint32_t next = file.toks[i].end;
        return is_semi(next) ? next + 1 : next;
      }
    }
    return file.count;
  }

  // Expands each function found and sorts the outcome into refused, unfaithful or faithful. `item`
  // and `read` are cut over the same token range, so an index in one names the same token in the
  // other, and adding `f.first` turns it into an index of the file. The views point into the local
  // vectors, which live for the whole iteration.
  void functions(const test::Lexed& lexed, const zk_stream& file, const Lines& lines) {
    Scan scan = find_functions(file);
    for (const FoundFunction& f : scan.functions) {
      ++r_.functions;
      std::vector<zk_tok> toks = cut(file, f.first, f.last);
      zk_stream item{toks.data(), static_cast<uint32_t>(toks.size()), file.text};
      // What was read, every literal with its text, to compare against.
      std::vector<zk_tok> read_toks = cut(lexed.full_view(), f.first, f.last);
      zk_stream read{read_toks.data(), static_cast<uint32_t>(read_toks.size()), file.text};
      // Left unset here because zk_expand clears the whole structure before anything else.
      zk_result result;
      zk_expand(&argument_, &item, &result);
      std::string message;
      zk_ref at = ZK_CALL_SITE;
      Problem pr{path_, 0, 0, "", "", ""};
      // A failed call is told apart first, since it carries a message and no operations to
      // examine. An expansion may also succeed as a call and yet consist of an error report, which
      // counts as a refusal too.
      if (result.failed) {
        pr.message = "the call failed: " + std::string(result.message, result.message_len);
        // The call-site reference makes locate use the fallback, so the problem points at the
        // function's name.
        locate(lexed, lines, ZK_CALL_SITE, 0, f.name, pr);
        r_.refused.push_back(std::move(pr));
      } else if (is_failure_report(result, &message, &at)) {
        pr.message = std::move(message);
        locate(lexed, lines, at, f.first, f.name, pr);
        r_.refused.push_back(std::move(pr));
      } else {
        ++r_.accepted;
        Verdict v = compare(read, result, opt_.name);
        if (v.faithful) {
          ++r_.faithful;
          if (opt_.check_oracle) check_oracle(read, result, lexed, lines, f);
        } else {
          pr.message = v.detail;
          zk_ref ref = v.at == kNowhere ? ZK_CALL_SITE : ZK_REF(ZK_ITEM, v.at, ZK_SPAN);
          locate(lexed, lines, ref, f.first, f.name, pr);
          r_.unfaithful.push_back(std::move(pr));
        }
      }
      // Every branch reaches this point, and only here are the operations no longer needed: the
      // comparison and the mutants read them from the result.
      zk_result_free(&result);
    }
  }

  // The comparison must notice a written stream that lost or swapped a
  // token: mutants of a faithful expansion, in the middle of what follows
  // the documentation.
  void check_oracle(const zk_stream& item, const zk_result& result, const test::Lexed& lexed,
                    const Lines& lines, const FoundFunction& f) {
    // Each string found moves the mark on, so it ends three past the last one, or at n if that is
    // less. A last string at index 4 among 20 operations gives 7.
    uint32_t n = result.op_count, docs_end = 0;
    for (uint32_t k = 0; k < n; ++k)
      if (result.ops[k].op == ZK_OUT_STRING) docs_end = std::min(n, k + 3);
    // Two operations must remain, as the swap needs a neighbour.
    if (n - docs_end < 2) return;
    // With n = 20 and docs_end = 6 this is 6 + 7 - 1 = 12. With just two operations left it is
    // docs_end itself, so k + 1 stays in range in every case.
    uint32_t k = docs_end + (n - docs_end) / 2 - 1;
    // The mutant is a shallow copy that differs only in its operations; text and owner stay those
    // of the original. It must not be freed, or the owner would be deleted twice.
    auto expect_caught = [&](std::vector<zk_out>& ops, const char* what) {
      zk_result mutant = result;
      mutant.ops = ops.data();
      mutant.op_count = static_cast<uint32_t>(ops.size());
      ++r_.mutants;
      if (!compare(item, mutant, opt_.name).faithful) return;
      Problem pr{path_, 0, 0, std::string("not noticed: ") + what, "", ""};
      locate(lexed, lines, ZK_CALL_SITE, 0, f.name, pr);
      r_.missed.push_back(std::move(pr));
    };
    std::vector<zk_out> dropped(result.ops, result.ops + n);
    dropped.erase(dropped.begin() + k);
    expect_caught(dropped, "a dropped operation");
    const zk_out &a = result.ops[k], &b = result.ops[k + 1];
    bool same_ref = a.op == ZK_OUT_TREE && b.op == ZK_OUT_TREE &&
                    lexed.token_text(f.first + (a.ref >> 3) - 1) ==
                        lexed.token_text(f.first + (b.ref >> 3) - 1);
    // Swapping two operations that look alike may leave the stream reading the same, so a
    // comparison that accepts it would prove nothing. Trees count as alike only when their token
    // texts match too.
    if (a.op == b.op && (a.op != ZK_OUT_TREE || same_ref) && a.ch == b.ch) return;
    // Moving an opening or closing delimiter would change the nesting and not merely the order of
    // two tokens, so no swap is made.
    if (a.op == ZK_OUT_OPEN || a.op == ZK_OUT_CLOSE || b.op == ZK_OUT_OPEN || b.op == ZK_OUT_CLOSE)
      return;
    std::vector<zk_out> swapped(result.ops, result.ops + n);
    std::swap(swapped[k], swapped[k + 1]);
    expect_caught(swapped, "two operations swapped");
  }

  const std::string& path_;
  const Options& opt_;
  const zk_stream& argument_;
  FileResult& r_;
};

// False makes main print the usage text and exit with 2; this covers `--help` and a command line
// without paths as well as real mistakes.
bool parse_options(int argc, char** argv, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves `i` on to the value, so it may be called only once per option. It gives null when the
    // option is the last argument.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--report-only") {
      opt.report_only = true;
    } else if (a == "--check-oracle") {
      opt.check_oracle = true;
    } else if (a == "-j" || a == "--name" || a == "--max" || a == "--title" || a == "--exclude") {
      const char* v = value();
      if (!v) {
        std::fprintf(stderr, "corpus: %s needs a value\n", a.c_str());
        return false;
      }
      // Text without digits reads as 0, which for `-j` selects the default and for `--max` lists
      // no entries.
      if (a == "-j") opt.jobs = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
      if (a == "--name") opt.name = v;
      if (a == "--max") opt.max = std::strtoull(v, nullptr, 10);
      if (a == "--title") opt.title = v;
      if (a == "--exclude") opt.excludes.push_back(v);
    } else if (a == "-h" || a == "--help") {
      return false;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "corpus: unknown option %s\n", a.c_str());
      return false;
    } else {
      opt.paths.push_back(a);
    }
  }
  return !opt.paths.empty();
}

// Directories are searched for `.rs` files, while a file named directly is taken whatever its
// extension. The exclusions apply to both.
std::vector<std::string> find_sources(const std::vector<std::string>& paths,
                                      const std::vector<std::string>& excludes, bool* ok) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const std::string& p : paths) {
    // The error_code overloads keep a failing directory walk from throwing; it ends early for that
    // path instead.
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      for (auto it = fs::recursive_directory_iterator(
               p, fs::directory_options::skip_permission_denied, ec);
           it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file(ec) && it->path().extension() == ".rs")
          files.push_back(it->path().string());
      }
    } else if (fs::exists(p, ec)) {
      files.push_back(p);
    } else {
      // The loop goes on after a missing path so that all of them are named before main gives up.
      std::fprintf(stderr, "corpus: no such file or directory: %s\n", p.c_str());
      *ok = false;
    }
  }
  // unique drops only neighbouring duplicates, so the sort must come first. It also fixes the
  // order of the report, whatever order the directories were read in.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  auto excluded = [&](const std::string& f) {
    for (const std::string& e : excludes)
      if (fnmatch(e.c_str(), f.c_str(), 0) == 0) return true;
    return false;
  };
  files.erase(std::remove_if(files.begin(), files.end(), excluded), files.end());
  return files;
}

void print_one(const Problem& p) {
  std::printf("%s: %s\n", p.where().c_str(), p.message.c_str());
  if (!p.source.empty()) std::printf("    | %s\n", p.source.c_str());
}

// The heading gives the full count even when the list is cut: 12 problems with a maximum of 10 end
// in "... and 2 more".
void print_list(const char* heading, const std::vector<const Problem*>& list, size_t max) {
  if (list.empty()) return;
  std::printf("\n== %s (%zu)\n", heading, list.size());
  for (size_t i = 0; i < list.size() && i < max; ++i) print_one(*list[i]);
  if (list.size() > max) std::printf("... and %zu more\n", list.size() - max);
}

// Problems grouped by message, most frequent first, with the tokens they
// point at and a few examples.
void print_groups(const char* heading, const std::vector<const Problem*>& list) {
  if (list.empty()) return;
  std::map<std::string, std::vector<const Problem*>> groups;
  for (const Problem* p : list) groups[p->message].push_back(p);
  std::vector<std::pair<std::string, std::vector<const Problem*>>> sorted(groups.begin(),
                                                                          groups.end());
  // The map hands the groups over in message order and the stable sort keeps it among groups of
  // equal size, so equal results print alike.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
  std::printf("\n== %s by message (%zu messages)\n", heading, sorted.size());
  for (const auto& [message, members] : sorted) {
    std::printf("%6zu  %s\n", members.size(), message.c_str());
    std::map<std::string, size_t> tokens;
    for (const Problem* p : members) ++tokens[p->token];
    std::vector<std::pair<std::string, size_t>> by_token(tokens.begin(), tokens.end());
    std::stable_sort(by_token.begin(), by_token.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // A single empty token means the problems carry none, as with files that do not lex, and the
    // line would say nothing.
    if (by_token.size() > 1 || (by_token.size() == 1 && !by_token[0].first.empty())) {
      std::string line = "        at:";
      for (size_t i = 0; i < by_token.size() && i < 8; ++i)
        line += " `" + by_token[i].first + "` " + std::to_string(by_token[i].second);
      if (by_token.size() > 8) line += " ...";
      std::printf("%s\n", line.c_str());
    }
    for (size_t i = 0; i < members.size() && i < 3; ++i)
      std::printf("        %s | %s\n", members[i]->where().c_str(), members[i]->source.c_str());
  }
}

// Rounded down, so that 100% means all of them.
double percent(uint64_t part, uint64_t whole) {
  // Nothing tried counts as 100%, which also avoids dividing by zero.
  if (!whole) return 100.0;
  // Two decimals are kept before rounding down: 99999 of 100000 gives 9999.9, then 9999, then
  // 99.99, where plain rounding would print 100.00.
  return std::floor(10000.0 * static_cast<double>(part) / static_cast<double>(whole)) / 100.0;
}

}  // namespace

// Finds the files, shares them out among threads, then adds up and prints the results. Exit status
// 2 is kept for runs that could not start: bad options, a missing path or a name that does not
// lex.
int main(int argc, char** argv) {
  Options opt;
  if (!parse_options(argc, argv, opt)) {
    std::fprintf(stderr,
                 "usage: corpus [--report-only] [--check-oracle] [-j N] [--name NAME] [--max N] "
                 "[--title TEXT] "
                 "[--exclude PATTERN]... PATH...\n");
    return 2;
  }
  auto started = std::chrono::steady_clock::now();
  bool found = true;
  std::vector<std::string> files = find_sources(opt.paths, opt.excludes, &found);
  if (!found) return 2;

  // Lexed once, before any thread starts; the workers share the view and only read it.
  auto argument_lexed = test::lex(opt.name);
  if (!argument_lexed) {
    std::fprintf(stderr, "corpus: --name %s does not lex\n", opt.name.c_str());
    return 2;
  }
  zk_stream argument = argument_lexed->view();

  // Sized before the threads start and never resized, so each worker can write its own element
  // without a lock and the pointers collected later stay valid.
  std::vector<FileResult> results(files.size());
  std::atomic<size_t> next{0};
  // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
  unsigned jobs = opt.jobs ? opt.jobs : std::max(1u, std::thread::hardware_concurrency());
  // No more jobs than files, but at least one: 8 jobs for 3 files become 3, and with no files 1
  // remains.
  jobs = static_cast<unsigned>(std::min<size_t>(jobs, std::max<size_t>(files.size(), 1)));
  // fetch_add gives each index to exactly one worker, so a thread that drew short files simply
  // takes more of them.
  auto worker = [&] {
    for (size_t i; (i = next.fetch_add(1)) < files.size();)
      FileRun(files[i], opt, argument, results[i]).run();
  };
  std::vector<std::thread> threads;
  // Starts at 1 because the main thread works too: 4 jobs mean 3 new threads.
  for (unsigned t = 1; t < jobs; ++t) threads.emplace_back(worker);
  worker();
  // The results may be read only after this; the joins make the workers' writes visible here.
  for (std::thread& t : threads) t.join();

  uint64_t tokens = 0, functions = 0, accepted = 0, faithful = 0, mutants = 0;
  size_t lexed = 0, items_ok = 0;
  std::vector<const Problem*> lex, items, items_unfaithful, refused, unfaithful, missed;
  for (const FileResult& r : results) {
    tokens += r.tokens;
    functions += r.functions;
    accepted += r.accepted;
    faithful += r.faithful;
    mutants += r.mutants;
    lexed += r.lexed && r.read;
    items_ok += r.lexed && r.read && r.items_ok;
    for (const Problem& p : r.lex) lex.push_back(&p);
    for (const Problem& p : r.items) items.push_back(&p);
    for (const Problem& p : r.items_unfaithful) items_unfaithful.push_back(&p);
    for (const Problem& p : r.refused) refused.push_back(&p);
    for (const Problem& p : r.unfaithful) unfaithful.push_back(&p);
    for (const Problem& p : r.missed) missed.push_back(&p);
  }

  print_list("files that do not lex", lex, opt.max);
  print_list("item parse faults", items, opt.max);
  print_list("files whose items were written back unfaithfully", items_unfaithful, opt.max);
  print_list("refused functions", refused, opt.max);
  print_list("functions written back unfaithfully", unfaithful, opt.max);
  print_list("mutants the comparison did not notice", missed, opt.max);
  print_groups("files that do not lex", lex);
  print_groups("item parse faults", items);
  print_groups("unfaithful item streams", items_unfaithful);
  print_groups("refused functions", refused);
  print_groups("unfaithful functions", unfaithful);

  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("\n== summary: %s\n", opt.title.c_str());
  std::printf("files                 %zu (%llu tokens)\n", files.size(),
              static_cast<unsigned long long>(tokens));
  // Files that could not be read are counted here as well.
  std::printf("files that do not lex %zu\n", files.size() - lexed);
  std::printf("item parse fails      %zu of %zu lexed (%.2f%% read whole), %zu faults\n",
              lexed - items_ok, lexed, percent(items_ok, lexed), items.size());
  // A file adds at most one entry to items_unfaithful, and only when its items were all read, so
  // the difference cannot go below zero.
  std::printf("items written back    %zu faithfully\n", items_ok - items_unfaithful.size());
  std::printf("functions tried       %llu\n", static_cast<unsigned long long>(functions));
  std::printf("accepted              %llu (%.2f%%)\n", static_cast<unsigned long long>(accepted),
              percent(accepted, functions));
  std::printf("faithful              %llu (%.2f%%)\n", static_cast<unsigned long long>(faithful),
              percent(faithful, functions));
  if (opt.check_oracle)
    std::printf("mutants noticed       %llu of %llu\n",
                static_cast<unsigned long long>(mutants - missed.size()),
                static_cast<unsigned long long>(mutants));
  std::printf("time                  %.2f s on %u threads\n", seconds, jobs);
  std::fflush(stdout);

  // Unreadable files sit in `lex`, so they too make the run fail.
  bool clean = lex.empty() && items.empty() && items_unfaithful.empty() && refused.empty() &&
               unfaithful.empty() && missed.empty();
  return clean || opt.report_only ? 0 : 1;
}

}  // namespace zk::corpus

// The program's entry point must be in the global namespace, so it only forwards.
int main(int argc, char** argv) { return zk::corpus::main(argc, argv); }
