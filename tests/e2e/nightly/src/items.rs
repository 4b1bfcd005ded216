//! Items inside function bodies: auto traits, trait aliases, macros 2.0,
//! field defaults, unsafe fields, const traits with `[const]` bounds,
//! `final` trait functions, trait impl restrictions, specialization, and
//! generic constants.

twin! {
    traits: fn traits_plain | traits() -> (bool, bool, u32) {
        auto trait Plain {}
        struct Shared;
        impl !Plain for Shared {}
        trait Number = Copy + Into<u32>;
        fn widen<T: Number>(t: T) -> u32 {
            t.into()
        }
        trait Marked {
            const PLAIN: bool;
        }
        impl<T> Marked for T {
            default const PLAIN: bool = false;
        }
        impl<T: Plain> Marked for T {
            const PLAIN: bool = true;
        }
        (<u8 as Marked>::PLAIN, <Shared as Marked>::PLAIN, widen(7u8) + widen('a'))
    }
}

twin! {
    macros_two: fn macros_two_plain | macros_two(x: i32) -> (i32, i32) {
        macro twice($e:expr) {
            $e * 2
        }
        pub(crate) macro pick {
            (first $a:expr, $b:expr) => { $a },
            (second $a:expr, $b:expr) => { $b },
        }
        (twice!(x + 1), pick!(second x, twice!(x)))
    }
}

twin! {
    fields: fn fields_plain | fields(n: u8) -> (u8, u8, u8) {
        struct Config {
            name: &'static str = "none",
            level: u8 = 3 + 1,
            extra: u8,
        }
        struct Guarded {
            unsafe raw: u8,
        }
        let c = Config { extra: n, .. };
        // SAFETY: any value is fine for `raw` here.
        let g = unsafe { Guarded { raw: n + 1 } };
        // SAFETY: read back as written.
        let raw = unsafe { g.raw };
        (c.level + c.name.len() as u8, c.extra + 9, raw + c.extra)
    }
}

twin! {
    const_traits: fn const_traits_plain | const_traits() -> (u8, u8) {
        const trait Size {
            fn size() -> u8;
        }
        impl const Size for u16 {
            fn size() -> u8 {
                2
            }
        }
        struct Pair;
        const impl Size for Pair {
            fn size() -> u8 {
                <u16 as Size>::size() * 2
            }
        }
        const fn double<T: [const] Size>() -> u8 {
            T::size() * 2
        }
        const DONE: u8 = double::<Pair>();
        (DONE, double::<u16>())
    }
}

twin! {
    final_and_restricted: fn final_and_restricted_plain | final_and_restricted(v: u8) -> u8 {
        mod sealed {
            pub impl(crate) trait Sealed {
                final fn twice(&self) -> u8 {
                    self.get() * 2
                }
                fn get(&self) -> u8;
            }
            impl Sealed for u8 {
                fn get(&self) -> u8 {
                    *self + 1
                }
            }
        }
        use sealed::Sealed;
        v.twice()
    }
}

twin! {
    generic_consts: fn generic_consts_plain | generic_consts() -> (usize, usize) {
        const SIZE<T>: usize = size_of::<T>();
        const PAIR<'a, T: 'a, const N: usize>: usize = SIZE::<&'a T> * N where T: Copy;
        (SIZE::<u32>, PAIR::<'static, u8, 2>)
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn trait_items() {
        assert_eq!(traits(), (true, false, 104));
        assert_eq!(traits(), traits_plain());
        assert_eq!(const_traits(), (8, 4));
        assert_eq!(const_traits(), const_traits_plain());
        assert_eq!(final_and_restricted(3), 8);
        assert_eq!(final_and_restricted(0), final_and_restricted_plain(0));
        assert_eq!(generic_consts(), (4, 2 * size_of::<&u8>()));
        assert_eq!(generic_consts(), generic_consts_plain());
    }

    #[test]
    fn macros_and_fields() {
        assert_eq!(macros_two(4), (10, 8));
        assert_eq!(macros_two(-1), macros_two_plain(-1));
        assert_eq!(fields(2), (8, 11, 5));
        assert_eq!(fields(0), fields_plain(0));
    }
}
