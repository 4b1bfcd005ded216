//! 2021 code that calls the 2015 library's macros, which write annotated
//! wrappers here: they must build under `#![deny(warnings)]` and compute as
//! written; a refused item is reported at the call.
#![deny(warnings)]

e2e_edition2015_library::wrap_abs!(abs_of);
e2e_edition2015_library::wrap_trait!(Measured);

// The refused `struct` is the library's token: the compiler shows the
// error at this call (line 13, column 5).
#[cfg(feature = "refusals")]
mod refused {
    e2e_edition2015_library::wrap_struct!(Refused);
}

pub struct Text;

impl Measured for Text {}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn wrappers_from_a_2015_macro_compute_as_written() {
        assert_eq!(abs_of(-7), 7);
        assert_eq!(abs_of(5), 5);
        assert_eq!(Text.measured("abc", 9), 3);
    }
}
