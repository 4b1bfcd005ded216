//! Types in parameters, returns and bodies: references with lifetimes, raw
//! pointers (and `&raw` places), arrays and slices, tuples, function pointers
//! with ABIs and variadics, qualified paths, parenthesised and inferred
//! types, the never type.
use std::ffi::{c_char, c_int};
use std::fmt::Debug;
use zarnick_macros::corresponds;

pub trait Container {
    type Item;
    const SIZE: usize;
    fn first(&self) -> Option<&Self::Item>;
}

impl<T> Container for Vec<T> {
    type Item = T;
    const SIZE: usize = 3;
    fn first(&self) -> Option<&T> {
        self.as_slice().first()
    }
}

#[corresponds(references)]
pub fn references<'a>(a: &'a mut Vec<u8>, b: &'_ [u8], c: &&str, d: &'static str) -> &'a [u8] {
    a.extend_from_slice(b);
    a.push(c.len() as u8 + d.len() as u8);
    &a[..]
}

#[corresponds(raw_pointers)]
pub fn raw_pointers(mut x: i32, v: &[i32]) -> (i32, i32, bool) {
    let p: *const i32 = &raw const x;
    let q: *mut i32 = &raw mut x;
    let r = v.as_ptr() as *const u8 as *const i32;
    let s: *const *const i32 = &raw const r;
    // SAFETY: every pointer points to a live local or into `v`, which is not empty.
    unsafe {
        *q += 1;
        (*p * 10, **s + *r.add(v.len() - 1), p.is_null())
    }
}

#[repr(C, packed)]
pub struct Packed {
    pub a: u8,
    pub b: u32,
}

#[corresponds(packed_field)]
pub fn packed_field(p: Packed) -> u32 {
    let ptr = &raw const p.b;
    // SAFETY: the pointer is to a live, possibly unaligned field.
    unsafe { ptr.read_unaligned() + p.a as u32 }
}

#[corresponds(arrays_slices)]
pub fn arrays_and_slices(a: [[u8; 2]; 3], s: &[u16], m: &mut [i8]) -> (usize, u16, [u8; 6]) {
    m.reverse();
    let flat: [u8; 6] = [a[0][0], a[0][1], a[1][0], a[1][1], a[2][0], a[2][1]];
    let boxed: Box<[u16]> = s.into();
    (a.len() * a[0].len() + m.len(), boxed.iter().sum(), flat)
}

#[corresponds(tuples)]
#[allow(clippy::type_complexity)]
pub fn tuples(t: ((), (u8,), (u8, (char, &str)))) -> (u8, char, usize, ()) {
    let ((), (a,), (b, (c, s))) = t;
    (a + b, c, s.len(), ())
}

#[corresponds(fn_pointers)]
pub fn function_pointers(
    f: fn(u8) -> u8,
    g: fn(x: u8, y: u8) -> u8,
    h: unsafe fn(*const u8) -> u8,
    k: extern "C" fn(c_int) -> c_int,
    unit: fn(),
) -> u8 {
    unit();
    let v = 9u8;
    // SAFETY: `h` reads one byte from a live local.
    f(1) + g(2, 3) + unsafe { h(&v) } + k(4) as u8
}

#[corresponds(variadic_pointer)]
pub fn variadic_pointer(n: c_int) -> String {
    unsafe extern "C" {
        fn snprintf(buf: *mut c_char, size: usize, fmt: *const c_char, ...) -> c_int;
    }
    let f: unsafe extern "C" fn(*mut c_char, usize, *const c_char, ...) -> c_int = snprintf;
    let mut buf = [0u8; 32];
    // SAFETY: the buffer's size is passed and the format takes one int.
    let len = unsafe { f(buf.as_mut_ptr().cast(), buf.len(), c"<%d>".as_ptr(), n) };
    String::from_utf8_lossy(&buf[..len as usize]).into_owned()
}

#[corresponds(qualified_paths)]
pub fn qualified_paths(v: Vec<u16>) -> (Option<u16>, usize, u16) {
    let first: Option<&<Vec<u16> as Container>::Item> = <Vec<u16> as Container>::first(&v);
    let size = <Vec<u16> as Container>::SIZE + <[u16]>::len(&v);
    let total: <std::slice::Iter<'_, u16> as Iterator>::Item = &v.iter().sum();
    (first.copied(), size, *total)
}

#[corresponds(paren_types)]
#[allow(unused_parens)]
pub fn parenthesised_types(
    a: &(dyn Debug + Send),
    b: Box<(dyn Fn() -> u8 + 'static)>,
    c: (u8),
) -> String {
    format!("{a:?}{}{c}", b())
}

#[corresponds(inferred)]
pub fn inferred_types() -> (Vec<u8>, usize) {
    let v: Vec<_> = "abc".bytes().collect();
    let w = Vec::<_>::from([1u8]);
    let m: std::collections::HashMap<_, Vec<_>> = [(1, vec!['a'])].into_iter().collect();
    (v, w.len() + m[&1].len())
}

#[corresponds(never_type)]
pub fn never_type(fail: bool) -> Result<u8, String> {
    fn bail(msg: &str) -> ! {
        panic!("{msg}")
    }
    let x: u8 = if fail {
        return Err("failed".into());
    } else {
        7
    };
    let y: u8 = match x {
        7 => 8,
        _ => bail("unreachable"),
    };
    Ok(y)
}

#[corresponds(diverges)]
pub fn diverges(msg: &str) -> ! {
    panic!("diverged: {msg}")
}

#[corresponds(self_type)]
pub fn self_in_impl() -> (u8, u8) {
    #[derive(Default)]
    struct Counter(u8);
    impl Counter {
        fn new() -> Self {
            Self(1)
        }
        fn bump(self) -> Self {
            Self { 0: self.0 + 1 }
        }
        fn pair() -> (Self, Self) {
            (Self::new(), <Self as Default>::default())
        }
    }
    let (a, b) = Counter::pair();
    (a.bump().bump().0, b.0)
}

#[corresponds(generic_types)]
pub fn generic_type_forms(x: Option<Box<dyn Fn(&u8) -> &u8>>) -> u8 {
    let v = 3u8;
    let f: Box<dyn Fn(&u8) -> &u8> = x.unwrap_or_else(|| Box::new(|a| a));
    let r: Result<Vec<(u8, [bool; 1])>, Box<dyn std::error::Error + Send + Sync>> =
        Ok(vec![(1, [true])]);
    *f(&v) + r.map_or(0, |v| v.len() as u8)
}

twin! {
    types_twin: fn types_twin_plain | types_twin(a: &[(u8, i16)], f: fn(&(u8, i16)) -> i32) -> (i32, Option<*const (u8, i16)>, [i32; 2]) {
        let p: Option<*const (u8, i16)> = a.first().map(|r| r as *const _);
        let s: i32 = a.iter().map(f).sum();
        let arr: [i32; 2] = [s, a.len() as i32];
        (s, p, arr)
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn pointer_and_reference_types() {
        let mut a = vec![1];
        assert_eq!(references(&mut a, &[2], &"ab", "cd"), [1, 2, 4]);
        assert_eq!(raw_pointers(4, &[1, 2, 3]), (50, 4, false));
        assert_eq!(packed_field(Packed { a: 2, b: 40 }), 42);
        let mut m = [1, 2, 3];
        let got = arrays_and_slices([[1, 2], [3, 4], [5, 6]], &[10, 20], &mut m);
        assert_eq!(got, (9, 30, [1, 2, 3, 4, 5, 6]));
        assert_eq!(m, [3, 2, 1]);
        assert_eq!(tuples(((), (1,), (2, ('z', "four")))), (3, 'z', 4, ()));
    }

    #[test]
    fn function_types() {
        extern "C" fn triple(x: c_int) -> c_int {
            x * 3
        }
        unsafe fn read(p: *const u8) -> u8 {
            // SAFETY: the caller passes a valid pointer.
            unsafe { *p }
        }
        let got = function_pointers(|x| x + 1, |x, y| x * y, read, triple, || ());
        assert_eq!(got, 2 + 6 + 9 + 12);
        assert_eq!(variadic_pointer(-17), "<-17>");
    }

    #[test]
    fn other_types() {
        assert_eq!(qualified_paths(vec![5, 6]), (Some(5), 5, 11));
        assert_eq!(qualified_paths(vec![]), (None, 3, 0));
        assert_eq!(parenthesised_types(&1, Box::new(|| 2), 3), "123");
        assert_eq!(inferred_types(), (b"abc".to_vec(), 2));
        assert_eq!(never_type(false), Ok(8));
        assert_eq!(never_type(true), Err("failed".to_string()));
        let panicked = std::panic::catch_unwind(|| diverges("x"));
        assert!(panicked.is_err());
        assert_eq!(self_in_impl(), (3, 0));
        assert_eq!(generic_type_forms(None), 4);
        assert_eq!(generic_type_forms(Some(Box::new(|_| &10))), 11);
    }

    #[test]
    fn twins_agree() {
        let a = [(1, -2), (3, 4)];
        let f = |&(x, y): &(u8, i16)| x as i32 * y as i32;
        assert_eq!(types_twin(&a, f), types_twin_plain(&a, f));
        assert_eq!(types_twin(&a, f).0, 10);
        assert_eq!(types_twin(&[], f), (0, None, [0, 0]));
    }
}
