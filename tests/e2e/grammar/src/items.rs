//! Items inside function bodies: functions, structs, enums and unions, impl
//! and trait blocks with associated items, type aliases, consts and statics,
//! use trees, modules, extern blocks, and annotated functions among them.
use zarnick_macros::corresponds;

#[corresponds(local_types)]
pub fn local_types(n: u8) -> (u8, u8, u32, usize) {
    #[derive(Debug, Clone, Copy, PartialEq, Default)]
    struct Named {
        a: u8,
        pub b: u8,
    }
    struct Tuple(u8, pub(crate) u8);
    struct Unit;
    struct Generic<T, const N: usize>
    where
        T: Copy,
    {
        items: [T; N],
    }
    #[repr(u8)]
    enum Kind {
        A = 1,
        B(u8) = 5,
        C { x: u8 } = 9,
    }
    #[repr(C)]
    union Bits {
        word: u32,
        bytes: [u8; 4],
    }
    let named = Named {
        a: n,
        ..Default::default()
    };
    let t = Tuple(n, 2);
    let _ = Unit;
    let g = Generic::<u8, 3> { items: [n; 3] };
    let kind = match n {
        0 => Kind::A,
        1 => Kind::B(n),
        _ => Kind::C { x: n },
    };
    let k = match kind {
        Kind::A => 1,
        Kind::B(v) => v + 10,
        Kind::C { x } => x + 20,
    };
    let u = Bits {
        bytes: [n, 0, 0, 0],
    };
    // SAFETY: both fields cover the same four bytes.
    let word = unsafe { u.word };
    let _ = Bits { word }.bytes_len();
    impl Bits {
        fn bytes_len(&self) -> usize {
            // SAFETY: as above.
            unsafe { self.bytes.len() }
        }
    }
    (
        named.a + named.b + t.0 + t.1,
        k,
        u32::from_le(word),
        g.items.len(),
    )
}

#[corresponds(local_traits)]
pub fn local_traits(x: i32) -> (i32, i32, &'static str, i32) {
    trait Shape {
        const SIDES: i32;
        type Unit;
        fn area(&self) -> i32;
        fn sides(&self) -> i32 {
            Self::SIDES
        }
        fn describe() -> &'static str
        where
            Self: Sized,
        {
            "shape"
        }
    }
    struct Square(i32);
    impl Shape for Square {
        const SIDES: i32 = 4;
        type Unit = i32;
        fn area(&self) -> i32 {
            self.0 * self.0
        }
        fn describe() -> &'static str {
            "square"
        }
    }
    struct Tri(i32, i32);
    impl Shape for Tri {
        const SIDES: i32 = 3;
        type Unit = ();
        fn area(&self) -> i32 {
            self.0 * self.1 / 2
        }
    }
    unsafe trait Marker {}
    unsafe impl Marker for Square {}
    let shapes: [Square; 1] = [Square(x)];
    let t = Tri(x, 4);
    let _: <Square as Shape>::Unit = 0;
    (
        shapes[0].area(),
        t.area() + t.sides(),
        Square::describe(),
        Tri::describe().len() as i32,
    )
}

#[corresponds(local_aliases)]
pub fn aliases_consts_statics(n: usize) -> (usize, usize, u32, usize) {
    type Grid<T> = Vec<Vec<T>>;
    type Callback = fn(usize) -> usize;
    const ROWS: usize = 2;
    const _: () = assert!(ROWS > 1);
    static GREETING: &str = "hi";
    static mut COUNTER: u32 = 0;
    let grid: Grid<u8> = vec![vec![0; n]; ROWS];
    let cb: Callback = |x| x + GREETING.len();
    // SAFETY: only this test touches the counter, and through raw pointers.
    let count = unsafe {
        let p = &raw mut COUNTER;
        *p += 1;
        *p += 1;
        *p
    };
    (
        grid.len() * grid[0].len(),
        cb(n),
        count,
        std::mem::size_of::<Callback>(),
    )
}

#[corresponds(use_trees)]
pub fn use_trees() -> (usize, String, i32) {
    use ::std::ops::Add as _;
    use inner::*;
    use std::collections::{BTreeMap as Ordered, HashSet, hash_map::HashMap};
    use std::fmt::{self, Write as _};
    use std::{
        cmp::{max, min},
        iter,
    };
    mod inner {
        pub fn seven() -> i32 {
            7
        }
        pub(super) mod deeper {
            pub fn eight() -> i32 {
                super::seven() + 1
            }
        }
    }
    use inner::deeper::{self as d, eight};
    let mut o = Ordered::new();
    o.insert(1, 'a');
    let h: HashSet<u8> = iter::repeat_n(3, 4).collect();
    let m: HashMap<u8, u8> = HashMap::new();
    let mut s = String::new();
    write!(s, "{}", max(1, 2) + min(3, 4)).unwrap();
    let _: fn(&mut fmt::Formatter) -> fmt::Result = |f| f.write_str("");
    (
        o.len() + h.len() + m.len(),
        s,
        seven().add(eight()) + d::eight(),
    )
}

#[corresponds(extern_block)]
pub fn extern_block(x: i32) -> (i32, i32, usize) {
    use std::ffi::{c_char, c_int};
    unsafe extern "C" {
        safe fn abs(x: c_int) -> c_int;
        pub safe fn labs(x: std::ffi::c_long) -> std::ffi::c_long;
        unsafe fn strlen(s: *const c_char) -> usize;
        fn toupper(c: c_int) -> c_int;
    }
    // SAFETY: the literal is NUL-terminated; toupper takes any byte value.
    let len = unsafe { strlen(c"four".as_ptr()) };
    let up = unsafe { toupper(b'q' as c_int) };
    (abs(x), labs(x as std::ffi::c_long) as i32 + up, len)
}

#[corresponds(local_macro_rules)]
pub fn local_macro_rules() -> (i32, &'static str, Vec<u8>) {
    macro_rules! square {
        ($e:expr) => {
            $e * $e
        };
    }
    macro_rules! name (
        (one) => { "one" };
        ($other:ident) => { stringify!($other) };
    );
    macro_rules! bytes [
        ($($b:literal),* $(,)?) => { vec![$($b),*] };
    ];
    (square!(1 + 2), name!(two), bytes![1, 2, 3,])
}

#[corresponds(nested_annotated)]
pub fn nested_annotated(x: i32) -> i32 {
    #[corresponds(nested_inner)]
    fn inner(x: i32) -> i32 {
        #[corresponds(nested_innermost)]
        fn innermost(x: i32) -> i32 {
            x * 3
        }
        innermost(x) + 1
    }
    struct S;
    impl S {
        #[corresponds(nested_method)]
        fn get(&self, x: i32) -> i32 {
            x * 100
        }
    }
    trait T {
        #[corresponds(nested_default)]
        fn provided(&self) -> i32 {
            5
        }
    }
    impl T for S {}
    mod m {
        use zarnick_macros::corresponds;

        #[corresponds(nested_in_mod)]
        pub fn f() -> i32 {
            1000
        }
    }
    const C: i32 = {
        #[corresponds(nested_in_const)]
        const fn in_const() -> i32 {
            10000
        }
        in_const()
    };
    inner(x) + S.get(x) + S.provided() + m::f() + C
}

#[corresponds(generic_impl_in_body)]
pub fn generic_impl_in_body() -> (String, u32) {
    use std::fmt::Display;
    struct Wrap<T>(T);
    impl<T: Display> Wrap<T> {
        fn show(&self) -> String {
            format!("[{}]", self.0)
        }
    }
    impl<T> Drop for Wrap<T> {
        fn drop(&mut self) {}
    }
    trait Count {
        fn count(&self) -> u32;
    }
    impl<T: AsRef<[u8]>> Count for T {
        fn count(&self) -> u32 {
            self.as_ref().len() as u32
        }
    }
    (
        Wrap(3).show() + &Wrap("x").show(),
        "abcd".count() + vec![1u8].count(),
    )
}

#[corresponds(extern_crate_item)]
pub fn extern_crate_item() -> usize {
    extern crate alloc as heap;
    use heap::vec::Vec as HeapVec;
    let v: HeapVec<u8> = HeapVec::from([1, 2]);
    v.len()
}

// Annotated functions at several depths of modules, with every visibility.
pub mod outer {
    use zarnick_macros::corresponds;

    #[corresponds(mod_private)]
    fn private() -> i32 {
        1
    }

    #[corresponds(mod_crate)]
    pub(crate) fn crate_visible() -> i32 {
        private() + 1
    }

    pub mod inner {
        use zarnick_macros::corresponds;

        #[corresponds(mod_super)]
        pub(super) fn to_parent() -> i32 {
            super::private() * 10
        }

        #[corresponds(mod_in)]
        pub(in crate::items) fn to_items() -> i32 {
            crate::items::outer::crate_visible() * 100
        }

        #[corresponds(mod_self)]
        #[allow(clippy::needless_pub_self)]
        pub(self) fn to_self() -> i32 {
            3
        }

        pub fn all() -> i32 {
            to_parent() + to_items() + to_self()
        }
    }

    pub fn call_parent() -> i32 {
        inner::to_parent()
    }
}

twin! {
    items_mix: fn items_mix_plain | items_mix(n: u32) -> u32 {
        enum Op { Add(u32), Mul { by: u32 }, Nop }
        impl Op {
            const ALL: [Op; 3] = [Op::Add(1), Op::Mul { by: 3 }, Op::Nop];
            fn apply(&self, x: u32) -> u32 {
                match *self { Op::Add(v) => x + v, Op::Mul { by } => x * by, Op::Nop => x }
            }
        }
        const BASE: u32 = 2;
        static OFFSET: u32 = 5;
        fn go(x: u32) -> u32 { Op::ALL.iter().fold(x, |acc, op| op.apply(acc)) }
        go(n + BASE) + OFFSET
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn local_items() {
        assert_eq!(local_types(0), (2, 1, 0, 3));
        assert_eq!(local_types(1), (4, 11, 1, 3));
        assert_eq!(local_types(7), (16, 27, 7, 3));
        assert_eq!(local_traits(5), (25, 13, "square", 5));
        let (cells, cb, count, size) = aliases_consts_statics(3);
        assert_eq!((cells, cb, count), (6, 5, 2));
        assert_eq!(size, std::mem::size_of::<usize>());
        assert_eq!(use_trees(), (2, "5".to_string(), 23));
        assert_eq!(extern_block(-3), (3, 3 + 'Q' as i32, 4));
        assert_eq!(local_macro_rules(), (9, "two", vec![1, 2, 3]));
        assert_eq!(generic_impl_in_body(), ("[3][x]".to_string(), 5));
        assert_eq!(extern_crate_item(), 2);
    }

    #[test]
    fn annotated_items_among_items() {
        assert_eq!(nested_annotated(2), 7 + 200 + 5 + 1000 + 10000);
        assert_eq!(outer::inner::all(), 10 + 200 + 3);
        assert_eq!(outer::call_parent(), 10);
        assert_eq!(outer::crate_visible(), 2);
    }

    #[test]
    fn twins_agree() {
        for n in [0, 1, 5, 100] {
            assert_eq!(items_mix(n), items_mix_plain(n));
        }
        assert_eq!(items_mix(1), (1 + 2 + 1) * 3 + 5);
    }
}
