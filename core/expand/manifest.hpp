// The attribute's one setting in the Cargo.toml of the crate being compiled:
// `[package.metadata.zarnick_macros] manual = "..."`.
#pragma once

#include <cstdint>

#include "base/str.hpp"
#include "base/text.hpp"

namespace zk {

struct ManifestSetting {
  bool found = false;
  Text manual;        // the string's value
  uint32_t line = 0;  // of its key, from 1
};

// Reads the manifest's text, which Cargo has already accepted as TOML, in
// whatever form the setting is written (a table header, dotted keys, an
// inline table). False, with `error`, when the table holds something other
// than the string `manual`: a misspelt key never goes unnoticed.
bool read_manifest_setting(Str toml, ManifestSetting* setting, Text* error);

// The error that the found setting's value `problem`s (a phrase such as
// "has no ..."), naming the key and its line as read_manifest_setting does.
Text setting_error(const ManifestSetting& setting, Str problem);

}  // namespace zk
