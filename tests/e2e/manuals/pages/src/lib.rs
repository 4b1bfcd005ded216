//! Wrappers whose manual has a page for each function, by version.

use zarnick_macros::corresponds;

/// Opens a database.
#[corresponds(db_open)]
pub fn open() {}
