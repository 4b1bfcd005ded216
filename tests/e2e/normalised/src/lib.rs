//! Functions that the compiler refuses or warns about as written, and that
//! build once `#[corresponds]` has written them back in normal form:
//! lifetimes before the other generic parameters and arguments, and `...`
//! range patterns as `..=` (a warning in this edition, denied here). Empty
//! `<>`, `T:` without bounds and an empty `where` go too.
#![deny(warnings)]

use zarnick_macros::corresponds;

pub struct Pair<'a, T>(pub &'a T, pub T);

#[corresponds(first)]
pub fn first<T: Copy, 'a>(x: &'a T) -> T {
    *x
}

#[corresponds(second)]
pub fn second<'a>(p: Pair<u8, 'a>) -> u8 {
    *p.0 + p.1
}

#[corresponds(isdigit)]
pub fn is_digit(c: u8) -> bool {
    match c {
        b'0'...b'9' => true,
        _ => false,
    }
}

#[corresponds(nothing)]
pub fn nothing<T:>() -> usize
where
{
    std::mem::size_of::<T>()
}

#[corresponds(empty)]
pub fn empty<>() -> u8 {
    7
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn normalised_functions_behave_as_written() {
        assert_eq!(first(&3u8), 3);
        assert_eq!(second(Pair(&4, 5)), 9);
        assert!(is_digit(b'7') && !is_digit(b'x'));
        assert_eq!(nothing::<u32>(), 4);
        assert_eq!(empty(), 7);
    }
}
