//! Forms the nightly compiler parses but cannot compile yet (guard
//! patterns, `builtin #`, unsafe binders, return type notation, negative
//! bounds, delegation inside a body, arms without a body that are not
//! never patterns, `type const` items, `for await` loops), kept under `#[cfg(any())]` the way crates keep nightly
//! code: the attribute still reads them, the compiler still parses what it
//! writes back, then leaves them out.
use zarnick_macros::corresponds;

#[corresponds(unfinished)]
pub fn unfinished(x: Option<i32>) -> i32 {
    #[cfg(any())]
    {
        let positive = match x {
            Some(n if n > 0) | None => 1,
            Some((n | _) if n < -10) => 2,
            _ => 3,
        };
        let (a if a > 0, [b, .. if true]) = (1, [2, 3]) else { return 0 };
        let offset = builtin # offset_of(std::ops::Range<u8>, end);
        let bound: unsafe<'a> &'a u8 = unsafe { builtin # wrap_binder(&1) };
        fn sendable<T: Tr<method(..): Send>>() where T::other(..): Send {}
        fn apart<T: !Copy + [const] Default>() {}
        reuse std::convert::identity as same { self.0 }
        type const LEN<T>: usize = 3 where T: Copy;
        async {
            for await n in std::async_iter::from_iter([1, 2]) {}
        };
        match x {
            Some(!),
            _
        }
    }
    x.unwrap_or(-1)
}

#[cfg(test)]
mod tests {
    #[test]
    fn the_rest_is_left_out() {
        assert_eq!(super::unfinished(Some(4)), 4);
        assert_eq!(super::unfinished(None), -1);
    }
}
