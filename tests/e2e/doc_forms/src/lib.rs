//! One wrapper for each common way of writing documentation, built by
//! tests/rustdoc.rs plain and with `--features annotated`, which switches
//! each `#[corresponds]` on: rustdoc must say, show and test the same of
//! both but for the added link. Some warnings and one failing doctest are
//! on purpose; the line numbers matter, so edit with care.

/// Adds, see [`Pair`], [`Missing`] and [`hidden`].
///
/// ```compile-fail
/// let x: u8 = "no";
/// ```
///
/// ```
/// assert_eq!(e2e_doc_forms::sum(1, 2), 3);
/// ```
///
/// ```
/// assert_eq!(e2e_doc_forms::sum(1, 2), 4);
/// ```
#[cfg_attr(feature = "annotated", zarnick_macros::corresponds(add))]
pub fn sum(a: u8, b: u8) -> u8 {
    a + b
}

/**
Block doc, indented by none.

 A slightly deeper paragraph.

```
assert_eq!(e2e_doc_forms::zero(), 0);
```
*/
#[cfg_attr(feature = "annotated", zarnick_macros::corresponds(zero))]
pub fn zero() -> u8 {
    0
}

/**
   Block doc, indented by three.

     A slightly deeper paragraph, not code.

   ```
   assert_eq!(e2e_doc_forms::three(), 3);
   ```
*/
#[cfg_attr(feature = "annotated", zarnick_macros::corresponds(three))]
pub fn three() -> u8 {
    3
}

/**
 * Block doc with a column of stars.
 *
 *  A slightly deeper paragraph.
 *
 * ```
 * assert_eq!(e2e_doc_forms::stars(), 4);
 * ```
 */
#[cfg_attr(feature = "annotated", zarnick_macros::corresponds(stars))]
pub fn stars() -> u8 {
    4
}

/**
	** Stars after a tab, one doubled.
	*	A tab after a star.
**/
#[cfg_attr(feature = "annotated", zarnick_macros::corresponds(odd_stars))]
pub fn odd_stars() {}

/** Block doc beginning on its first line,
    indented by four below it.

    ```
    assert_eq!(e2e_doc_forms::first_line(), 5);
    ```
*/
#[cfg_attr(feature = "annotated", zarnick_macros::corresponds(first_line))]
pub fn first_line() -> u8 {
    5
}

/** One line. */
#[cfg_attr(feature = "annotated", zarnick_macros::corresponds(one_line))]
pub fn one_line() {}

#[doc = "Written by hand, at no margin."]
#[doc = ""]
#[doc = "  Two spaces deeper, [`Missing`]."]
#[cfg_attr(feature = "annotated", zarnick_macros::corresponds(by_hand))]
pub fn by_hand() {}

/// A list:
///
/// * one
#[doc = "lazy continuation"]
/// * two
#[doc = "    four deeper"]
#[cfg_attr(feature = "annotated", zarnick_macros::corresponds(mixed))]
pub fn mixed() {}

///No space.
///  Two deeper.
#[cfg_attr(feature = "annotated", zarnick_macros::corresponds(no_space))]
pub fn no_space() {}

#[cfg_attr(feature = "annotated", zarnick_macros::corresponds(undocumented))]
pub fn undocumented() {}

/// Two bytes.
pub struct Pair(pub u8, pub u8);

impl Pair {
    /// The first, not [`Pair::missing`].
    ///
    ///     indented code
    ///
    /// ```
    /// assert_eq!(e2e_doc_forms::Pair(1, 2).first(), 1);
    /// ```
    #[cfg_attr(feature = "annotated", zarnick_macros::corresponds(first))]
    pub fn first(&self) -> u8 {
        self.0
    }
}

macro_rules! wrapper {
    ($(#[$m:meta])* $c:ident fn $name:ident) => {
        $(#[$m])*
        #[cfg_attr(feature = "annotated", zarnick_macros::corresponds($c))]
        pub fn $name() {}
    };
}

wrapper! {
    /// Made by a macro, see [`Missing`].
    ///
    /// ```
    /// e2e_doc_forms::made();
    /// ```
    getpid fn made
}

wrapper! {
    /**
     * Made by a macro from a block doc.
     *
     *  A slightly deeper paragraph.
     */
    getppid fn made_from_block
}

fn hidden() {}
