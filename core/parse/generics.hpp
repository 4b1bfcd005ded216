// The pieces of the generics grammar that types use: bounds and binders.
#pragma once

#include <cstdint>

namespace zk {

class Parser;

// Type bounds: one bound, and whether one can begin at effective index i.
bool can_begin_bound(const Parser& p, uint32_t i);
bool parse_bound(Parser& p);
// Bounds as parse_type_bounds reads them; `*plus` is set when a `+` joined
// them.
bool parse_bound_list(Parser& p, bool* plus);

// `for<...>` at `for` (or `unsafe<...>` at the `unsafe` of an unsafe
// binder type).
bool parse_for_binder(Parser& p);

}  // namespace zk
