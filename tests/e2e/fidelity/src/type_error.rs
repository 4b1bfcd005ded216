//! A type error inside a substituted operand: the compiler must point at
//! the same tokens and suggest the same mend with and without the attribute.

macro_rules! tripled {
    ($e:expr) => {
        one!(tripled() -> String { $e * 3 });
        one!(widened() -> i32 { $e * 3u8 });
    };
}
tripled!(1u8 + 2);
