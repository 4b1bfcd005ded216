// Rows of expectations that can be refreshed from what the code now gives.
//
// Run the tests with UPDATE_EXPECT=1 in the environment (`UPDATE_EXPECT=1
// build/release/core_tests`), and each table row that records other text
// than the code now gives is rewritten in its test's source file, and
// passes; clang-format then tidies the file. A row is a braced list of
// string literals, found by the texts it records.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zk::test {

// True under UPDATE_EXPECT=1 when the row that records `recorded` (its
// fields in order, the first one the case's input) in the running test's
// source file differed from `current` and now records it: the caller's own
// checks are then skipped. Fields past the first `min_fields` that are
// empty are left out of a rewritten row, to their defaults. A row that
// cannot be found fails the test.
bool refresh_expectation(const std::vector<std::string>& recorded,
                         const std::vector<std::string>& current, size_t min_fields = 1);

// The rewriting itself: `text`, a C++ source, with the row that records
// `recorded` made to record `current`; false when no such row is there.
bool refresh_row(std::string& text, const std::vector<std::string>& recorded,
                 const std::vector<std::string>& current, size_t min_fields);

}  // namespace zk::test
