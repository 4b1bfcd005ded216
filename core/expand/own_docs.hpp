// The function's own doc attributes, as rustdoc reads them once the
// attribute has handed them back.
#pragma once

#include <cstdint>

#include "base/str.hpp"
#include "base/text.hpp"
#include "emit/writer.hpp"
#include "host/view.h"

namespace zk {

// The value of a string literal's source text (`"..."` with its escapes,
// or a raw `r#"..."#`); false for any other literal.
bool string_value(Str literal, Text* value);

// A block doc comment's text as the compiler cleans it up for rustdoc, but
// with every line kept: the `*` column that every line begins with taken
// off, and a last line of only `*`, which the compiler drops, emptied (an
// empty first line, which it also drops, stays: rustdoc counts no empty
// first line when it numbers a doctest's line). Unchanged text (`*changed`
// false) for anything else.
Text clean_block_doc(Str text, bool* changed);

// Mends the doc attributes among the item's tokens [0, end) that the
// writer wrote back in ops [0, *written) and returns the margin of the
// function's own docs: the whitespace of its least indented line, one
// space when it has none. A doc comment reaches an attribute as a `doc`
// attribute holding its raw text, which rustdoc does not clean up as it
// does a comment's: each block doc comment goes back with the text that
// rustdoc would read of the comment. `*written` moves by what that adds.
Text mend_own_docs(const zk_stream& item, uint32_t end, uint32_t* written, Writer& out);

}  // namespace zk
