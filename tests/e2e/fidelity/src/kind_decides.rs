//! A built-in type substituted as an expression into a generic argument:
//! the compiler takes it for a constant and refuses it, with the attribute
//! as without.

use crate::size;

macro_rules! sized {
    ($e:expr) => {
        one!(sized() -> usize { size::<$e>() });
    };
}
sized!(u64);
