//! Closures (`move`, typed parameters, return types, nesting, patterns),
//! async blocks and closures, `.await`, async functions, and unsafe and const
//! blocks.
use crate::{block_on, yield_once};
use std::future::Future;
use std::pin::Pin;
use zarnick_macros::corresponds;

#[corresponds(closure_forms)]
pub fn closure_forms(base: i32) -> [i32; 6] {
    let plain = |x| x + base;
    let typed = |x: i32, y: i32| -> i32 { x * y };
    let no_args = || base * 2;
    let block = |x: i32| {
        let y = x + 1;
        y * y
    };
    let boxed: Box<dyn Fn(i32) -> i32> = Box::new(move |x| x - base);
    let pattern = |(a, b): (i32, i32), [c, ..]: [i32; 2]| a - b + c;
    [
        plain(1),
        typed(2, 3),
        no_args(),
        block(base),
        boxed(10),
        pattern((5, 2), [1, 9]),
    ]
}

#[corresponds(move_closure)]
pub fn move_closures(words: Vec<String>) -> (usize, Vec<usize>) {
    let total = move || words.iter().map(String::len).sum::<usize>();
    let mut counter = 0;
    let mut next = || {
        counter += 1;
        counter
    };
    let ids = vec![next(), next(), next()];
    (total(), ids)
}

#[corresponds(nested_closures)]
pub fn nested_closures(x: i32) -> i32 {
    let add = |a: i32| move |b: i32| move |c: i32| a + b + c;
    let compose = |f: fn(i32) -> i32, g: fn(i32) -> i32| move |v| g(f(v));
    let double = |v: i32| v * 2;
    let inc = |v| v + 1;
    add(x)(10)(100) + compose(double, inc)(x) + (|| 1000)()
}

#[corresponds(returns_closure)]
pub fn returns_closure(k: u32) -> impl Fn(u32) -> u32 {
    move |x| x.pow(k)
}

#[corresponds(boxed_closure)]
pub fn boxed_closure(add: bool) -> Box<dyn FnMut(i32) -> i32 + Send> {
    let mut total = 0;
    if add {
        Box::new(move |x| {
            total += x;
            total
        })
    } else {
        Box::new(|x| -x)
    }
}

#[corresponds(fn_once)]
pub fn closure_traits(v: Vec<i32>) -> (i32, i32, usize) {
    fn call_once<F: FnOnce() -> Vec<i32>>(f: F) -> Vec<i32> {
        f()
    }
    fn call_mut(mut f: impl FnMut() -> i32) -> i32 {
        f() + f()
    }
    fn call<F>(f: F) -> i32
    where
        F: Fn(i32) -> i32,
    {
        f(1) + f(2)
    }
    let mut n = 0;
    let a = call_mut(|| {
        n += 1;
        n
    });
    let b = call(|x| x * 10);
    let c = call_once(move || v).len();
    (a, b, c)
}

#[corresponds(closure_return)]
pub fn closure_with_early_return(v: &[i32]) -> Vec<Option<i32>> {
    v.iter()
        .map(|&x| -> Option<i32> {
            if x < 0 {
                return None;
            }
            let half = (x % 2 == 0).then(|| x / 2)?;
            Some(half)
        })
        .collect()
}

#[corresponds(async_block)]
pub fn async_blocks(x: u32) -> u32 {
    let a = async { x + 1 };
    let b = async move {
        yield_once().await;
        x * 2
    };
    let c = async {
        let inner = async { 100 };
        inner.await + a.await
    };
    block_on(async { c.await + b.await })
}

#[corresponds(async_fn)]
pub async fn async_fn(x: u32) -> u32 {
    yield_once().await;
    helper(x).await * 2
}

async fn helper(x: u32) -> u32 {
    x + 1
}

#[corresponds(async_closure)]
pub fn async_closures(x: u32) -> u32 {
    let add = async |y: u32| -> u32 {
        yield_once().await;
        x + y
    };
    let owned = String::from("four");
    let len = async move || owned.len() as u32;
    block_on(async { add(1).await + add(2).await + len().await })
}

#[corresponds(async_unsafe)]
pub async unsafe fn async_unsafe(p: *const u32) -> u32 {
    // SAFETY: the caller passes a valid pointer.
    unsafe { *p + 1 }
}

#[corresponds(boxed_future)]
pub fn boxed_future(n: u32) -> Pin<Box<dyn Future<Output = u32> + Send>> {
    Box::pin(async move {
        let mut acc = 0;
        for i in 0..n {
            yield_once().await;
            acc += i;
        }
        acc
    })
}

#[corresponds(impl_future)]
pub fn impl_future(s: &str) -> impl Future<Output = usize> + '_ {
    async move { s.len() }
}

#[corresponds(unsafe_blocks)]
pub fn unsafe_blocks(v: &[u8]) -> u8 {
    let p = v.as_ptr();
    // SAFETY: the tests pass at least two bytes.
    let a = unsafe { *p.add(1) };
    let b = unsafe {
        let q = p.add(0);
        q.read()
    };
    a + b
}

#[corresponds(const_blocks)]
pub fn const_blocks() -> (usize, [Option<String>; 3], u64) {
    const fn square(x: u64) -> u64 {
        x * x
    }
    let n = const { std::mem::size_of::<u64>() * 2 };
    let v = [const { None::<String> }; 3];
    (n, v, const { square(12) })
}

twin! {
    closure_mix: fn closure_mix_plain | closure_mix(v: &[i32]) -> (i32, Vec<i32>, i32) {
        let k = v.len() as i32;
        let scaled: Vec<i32> = v.iter().map(|&x| x * k).filter(|x| *x % 3 != 0).collect();
        let fold = v.iter().fold(0, |acc, &x| if x > acc { x - acc } else { acc - x });
        let pick = |n: usize| -> i32 { *v.get(n).unwrap_or(&-1) };
        let chain = move |f: fn(i32) -> i32| move |x| f(x) + k;
        (fold, scaled, chain(|x| x * x)(pick(1)) + (|a, b| a - b)(k, 1))
    }
}

twin! {
    async_twin: [async] fn async_twin_plain | async_twin(v: Vec<u32>) -> u32 {
        let mut sum = 0;
        for x in v {
            let f = async move { yield_once().await; x * x };
            sum += f.await;
        }
        let g = async |a: u32| a + 1;
        sum + g(sum).await
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn closures() {
        assert_eq!(closure_forms(4), [5, 6, 8, 25, 6, 4]);
        assert_eq!(
            move_closures(vec!["ab".into(), "cde".into()]),
            (5, vec![1, 2, 3])
        );
        assert_eq!(nested_closures(3), 113 + 7 + 1000);
        assert_eq!(returns_closure(3)(2), 8);
        let mut acc = boxed_closure(true);
        assert_eq!((acc(2), acc(3)), (2, 5));
        assert_eq!(boxed_closure(false)(2), -2);
        assert_eq!(closure_traits(vec![1, 2]), (3, 30, 2));
        assert_eq!(
            closure_with_early_return(&[-1, 2, 3, 8]),
            [None, Some(1), None, Some(4)]
        );
    }

    #[test]
    fn asynchronous() {
        assert_eq!(async_blocks(5), 100 + 6 + 10);
        assert_eq!(block_on(async_fn(4)), 10);
        assert_eq!(async_closures(10), 11 + 12 + 4);
        let v = 41;
        // SAFETY: `v` outlives the call.
        assert_eq!(block_on(unsafe { async_unsafe(&v) }), 42);
        assert_eq!(block_on(boxed_future(5)), 10);
        assert_eq!(block_on(impl_future("abc")), 3);
    }

    #[test]
    fn unsafe_and_const_blocks() {
        assert_eq!(unsafe_blocks(&[3, 4]), 7);
        assert_eq!(const_blocks(), (16, [None, None, None], 144));
    }

    #[test]
    fn twins_agree() {
        let cases: [&[i32]; 4] = [&[], &[5], &[1, 2, 3], &[9, -4, 7, 7, 0]];
        for v in cases {
            assert_eq!(closure_mix(v), closure_mix_plain(v));
        }
        for v in [vec![], vec![1], vec![2, 3, 4]] {
            assert_eq!(
                block_on(async_twin(v.clone())),
                block_on(async_twin_plain(v))
            );
        }
        assert_eq!(block_on(async_twin(vec![2, 3])), 13 + 14);
    }
}
