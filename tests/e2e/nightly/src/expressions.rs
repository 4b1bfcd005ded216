//! Expressions: try blocks, coroutines with `yield` (prefix and postfix),
//! gen and async gen blocks, `do yeet`, `become`, closure binders and const,
//! static and use closures, postfix `match`, `.use`, pinned references,
//! and `super let`.
use crate::drain;
use std::async_iter::AsyncIterator;
use std::rc::Rc;

twin! {
    try_block: fn try_block_plain | try_block(a: Option<u8>, b: Option<u8>) -> (Option<u8>, Option<u16>) {
        let sum: Option<u8> = try { a?.checked_add(b?)? };
        let wide = try bikeshed Option<u16> { u16::from(a?) * 100 };
        (sum, wide)
    }
}

twin! {
    coroutine: fn coroutine_plain | coroutine(n: i32) -> Vec<i32> {
        let c = #[coroutine]
        move || {
            let mut i = 0;
            while i < n {
                yield i * 10;
                i += 1;
            }
            (n + 1).yield;
            -1
        };
        drain(c)
    }
}

twin! {
    static_coroutine: fn static_coroutine_plain | static_coroutine() -> Vec<i32> {
        use std::ops::Coroutine;
        let c = #[coroutine]
        static || {
            let local = 5;
            let r = &local;
            yield *r + 1;
            yield 2 + 2;
            *r
        };
        let mut c = Box::pin(c);
        let mut out = Vec::new();
        while let std::ops::CoroutineState::Yielded(x) = c.as_mut().resume(()) {
            out.push(x);
        }
        out
    }
}

twin! {
    gen_blocks: fn gen_blocks_plain | gen_blocks(n: u32) -> (Vec<u32>, u32) {
        let squares = gen move {
            for i in 0..n {
                yield i * i;
            }
        };
        let words = ["a", "bb", "ccc"];
        let lengths = gen { for w in words { yield w.len() as u32; } };
        (squares.collect(), lengths.sum())
    }
}

twin! {
    async_gen: fn async_gen_plain | async_gen(n: u8) -> impl AsyncIterator<Item = u8> {
        async gen move {
            yield n;
            yield n * 2;
        }
    }
}

twin! {
    yeet_option: fn yeet_option_plain | yeet_option(n: u8) -> Option<u8> {
        if n == 0 {
            do yeet;
        }
        Some(n)
    }
}

twin! {
    yeet_result: fn yeet_result_plain | yeet_result(n: u8) -> Result<u8, String> {
        if n > 9 {
            do yeet format!("{n} is") + " too big";
        }
        Ok(n * 2)
    }
}

twin! {
    tail_call: fn count_plain | count(n: u64, acc: u64) -> u64 {
        if n == 0 { acc } else { become count(n - 1, acc + 1) }
    }
}

twin! {
    closures: fn closures_plain | closures(v: Rc<Vec<u8>>) -> (u8, usize, u8) {
        let first = for<'a> |x: &'a [u8]| -> &'a u8 { &x[0] };
        let both = for<'a, 'b> move |x: &'a u8, y: &'b u8| -> u8 { *x + *y };
        let cloned = use || v.len();
        let again = async use || v.len();
        let _ = again;
        let w = v.use;
        (both(first(&v), &1), cloned() + w.len(), const_closure())
    }
}

/// A const closure may only be called in a const context.
pub const fn const_closure() -> u8 {
    let f = const || 7;
    f()
}

twin! {
    postfix_match: fn postfix_match_plain | postfix_match(x: Option<i32>) -> i32 {
        let a = x.match {
            Some(n) if n > 0 => n,
            _ => 0,
        };
        // At the start of a statement it ends the statement as `match` does.
        x.unwrap_or(1).match { _ => () }
        -a * x.map(|n| n + 1).match { Some(m) => m, None => 2 }
    }
}

twin! {
    pinned: fn pinned_plain | pinned(x: &mut u8) -> u8 {
        let p: std::pin::Pin<&mut u8> = &pin mut *x;
        *p.get_mut() += 1;
        let q: std::pin::Pin<&u8> = &pin const *x;
        *q + 1
    }
}

twin! {
    super_let: fn super_let_plain | super_let(n: u8) -> u8 {
        let r = {
            super let v = n * 3;
            &v
        };
        *r + 1
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use crate::poll_all;

    #[test]
    fn try_blocks() {
        assert_eq!(try_block(Some(1), Some(2)), (Some(3), Some(100)));
        assert_eq!(try_block(Some(200), Some(100)), (None, Some(20000)));
        assert_eq!(try_block(None, Some(1)), (None, None));
        for (a, b) in [(Some(4), None), (Some(250), Some(5)), (None, None)] {
            assert_eq!(try_block(a, b), try_block_plain(a, b));
        }
    }

    #[test]
    fn coroutines_and_gen_blocks() {
        assert_eq!(coroutine(3), [0, 10, 20, 4, -1]);
        assert_eq!(coroutine(0), coroutine_plain(0));
        assert_eq!(static_coroutine(), [6, 4]);
        assert_eq!(static_coroutine(), static_coroutine_plain());
        assert_eq!(gen_blocks(4), (vec![0, 1, 4, 9], 6));
        assert_eq!(gen_blocks(2), gen_blocks_plain(2));
        assert_eq!(poll_all(async_gen(3)), [3, 6]);
        assert_eq!(poll_all(async_gen(1)), poll_all(async_gen_plain(1)));
    }

    #[test]
    fn yeet_and_become() {
        assert_eq!(yeet_option(0), None);
        assert_eq!(yeet_option(3), Some(3));
        assert_eq!(yeet_option(0), yeet_option_plain(0));
        assert_eq!(yeet_result(10), Err("10 is too big".to_string()));
        assert_eq!(yeet_result(4), Ok(8));
        assert_eq!(yeet_result(12), yeet_result_plain(12));
        // Ten million calls deep: only a tail call leaves the stack as it was.
        assert_eq!(count(10_000_000, 0), 10_000_000);
        assert_eq!(count(5, 1), count_plain(5, 1));
    }

    #[test]
    fn closures_and_postfix_forms() {
        let v = Rc::new(vec![4, 5]);
        assert_eq!(closures(v.clone()), (5, 4, 7));
        assert_eq!(closures(v.clone()), closures_plain(v));
        assert_eq!(postfix_match(Some(3)), -12);
        assert_eq!(postfix_match(None), 0);
        assert_eq!(postfix_match(Some(-2)), postfix_match_plain(Some(-2)));
        let (mut a, mut b) = (1, 1);
        assert_eq!((pinned(&mut a), a), (3, 2));
        assert_eq!(pinned(&mut b), pinned_plain(&mut 1));
        assert_eq!(super_let(2), 7);
        assert_eq!(super_let(5), super_let_plain(5));
    }
}
