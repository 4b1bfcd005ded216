//! The annotated function itself under the new qualifiers: `default fn` in
//! a specializing impl, `final fn` in a trait, `gen fn` and `async gen fn`.
use zarnick_macros::corresponds;

pub trait Describe {
    fn describe(&self) -> String;
}

impl<T: std::fmt::Debug + ?Sized> Describe for T {
    #[corresponds(strlen)]
    default fn describe(&self) -> String {
        format!("{self:?}")
    }
}

impl Describe for str {
    fn describe(&self) -> String {
        format!("text of {} bytes", self.len())
    }
}

pub trait Counter {
    twin! {
        abs: [final] fn doubled_plain | doubled(&self) -> u32 {
            self.count() * 2
        }
    }
    fn count(&self) -> u32;
}

impl Counter for [u8] {
    fn count(&self) -> u32 {
        self.len() as u32
    }
}

twin! {
    rand: [pub gen] fn evens_plain | evens(limit: u32) -> u32 {
        let mut i = 0;
        while i < limit {
            yield i;
            i += 2;
        }
    }
}

twin! {
    random: [pub async gen unsafe] fn countdown_plain | countdown(from: u8) -> u8 {
        for i in (1..=from).rev() {
            yield i;
        }
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use crate::poll_all;

    #[test]
    fn associated_qualifiers() {
        assert_eq!(5u8.describe(), "5");
        assert_eq!(Some(1).describe(), "Some(1)");
        assert_eq!("abc".describe(), "text of 3 bytes");
        assert_eq!([1u8, 2, 3][..].doubled(), 6);
        assert_eq!(b"ab"[..].doubled(), b"ab"[..].doubled_plain());
    }

    #[test]
    fn generators() {
        assert_eq!(evens(7).collect::<Vec<_>>(), [0, 2, 4, 6]);
        assert_eq!(evens(3).collect::<Vec<_>>(), evens_plain(3).collect::<Vec<_>>());
        // SAFETY: the generators do nothing unsafe.
        let (a, b) = unsafe { (countdown(3), countdown_plain(3)) };
        assert_eq!(poll_all(a), [3, 2, 1]);
        assert_eq!(poll_all(b), [3, 2, 1]);
    }
}
