// Syntax that the packaged crates predate or seldom use, written out once.
// It compiles with rustc 1.95 as a library of the 2021 edition:
//   rustc --edition 2021 --crate-type lib --emit=metadata stable_2021.rs
#![allow(warnings)]
#![cfg_attr(any(), allow(dead_code))]
/*! An inner block doc comment, /* with a nested comment */ inside. */

extern crate std as standard_crate;

use std::future::Future;
use std::marker::PhantomData;
use std::pin::Pin;
use std::task::{Context, Poll};
use std::{self as standard, fmt::{self, Debug as _}};

pub struct G<'a, T: 'a + ?Sized, const N: usize = 3>
where
    T: Debug,
{
    x: &'a T,
}
use std::fmt::Debug;

pub trait Tr<T = Self> {
    type A<'a>: Clone
    where
        Self: 'a;
    const C: usize;
    fn m(&self) -> Self::A<'_>;
    fn with_default(&self) -> usize {
        Self::C
    }
    fn generic<U>(&self)
    where
        U: Clone;
    async fn in_trait(&self) -> u8 {
        1
    }
}

pub struct S<T> {
    x: PhantomData<T>,
    pub a: u8,
}

impl<T> Tr for S<T> {
    type A<'a> = &'a u8 where Self: 'a;
    const C: usize = 3;
    fn m(&self) -> Self::A<'_> {
        &self.a
    }
    fn generic<U>(&self)
    where
        U: Clone,
    {
    }
}

impl<T> S<T> {
    pub const fn new() -> Self {
        Self { x: PhantomData, a: 0 }
    }
    fn receivers(self: Box<Self>) {}
    fn pinned(self: Pin<&mut Self>) {}
    fn lifetime_receiver<'a>(&'a mut self) -> &'a mut u8 {
        &mut self.a
    }
    fn mut_self(mut self) -> Self {
        self.a += 1;
        self
    }
}

pub struct Fut;
impl Future for Fut {
    type Output = ();
    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<()> {
        Poll::Ready(())
    }
}

pub fn let_else(o: Option<u8>) -> u8 {
    let Some(x) = o else { return 0 };
    let Some(y) = Some(x) else {
        panic!("no")
    };
    x + y
}

pub fn if_let_guard(x: Option<u8>) -> u8 {
    match x {
        Some(v) if let Some(w) = v.checked_add(1) => w,
        Some(v) if v > 3 => v,
        _ => 0,
    }
}

pub fn raw_refs() {
    let mut y = 1u8;
    let p = &raw const y;
    let q = &raw mut y;
    let raw = 2u8;
    let r = &raw;
    let s = &&raw;
    let t = unsafe { &mut *q };
}

pub fn c_strings() -> usize {
    let a = c"hello";
    let b = cr"raw";
    let c = cr#"with "quotes""#;
    a.count_bytes() + b.count_bytes() + c.count_bytes()
}

pub fn inline_const() -> [Option<Vec<u8>>; 3] {
    let n = const { 1 + 2 };
    let u = const { unsafe { std::mem::transmute::<u8, i8>(1) } };
    [const { None }; 3]
}

pub fn precise<'a, T>(x: &'a T) -> impl Sized + use<'a, T> {
    x
}
pub fn precise_none() -> impl Sized + use<> {}

pub async fn async_closures() -> u8 {
    let f = async || 1u8;
    let g = async move |x: u8| x + 1;
    let h = async |x: u8| -> u8 { x };
    f().await + g(1).await + h(2).await
}

unsafe extern "C" {
    pub safe fn abs(x: i32) -> i32;
    pub unsafe fn strlen(p: *const std::ffi::c_char) -> usize;
    pub fn printf(fmt: *const std::ffi::c_char, ...) -> i32;
    pub static errno: i32;
}

#[unsafe(no_mangle)]
pub extern "C" fn exported() {}

pub unsafe extern "C-unwind" fn callback(x: i32) -> i32 {
    x
}

pub fn ranges(x: i32, c: char) -> i32 {
    let a = match x {
        0..5 => 1,
        5..=9 => 2,
        -10..=-1 => 3,
        10.. => 4,
        ..=-11 => 5,
    };
    let b = match c {
        'a'..='z' | 'A'..='Z' => 1,
        '\u{1F600}' | '\'' | '\\' => 2,
        _ => 3,
    };
    a + b
}

pub fn labels() -> u8 {
    let v = 'block: {
        if true {
            break 'block 1;
        }
        2
    };
    'outer: for i in 0..3 {
        'inner: loop {
            if i == 1 {
                continue 'outer;
            }
            break 'outer;
        }
    }
    let w = loop {
        break 5;
    };
    while let Some(x) = None::<u8> {}
    v + w
}

#[diagnostic::on_unimplemented(message = "not a thing")]
pub trait Thing {}

pub fn const_generics<const N: usize>() -> [u8; N]
where
    [(); N]: Sized,
{
    let a = const_generics::<3>;
    let b = const_generics::<{ 1 + 2 }>;
    let c: [u8; _] = [0; 3];
    [0; N]
}

pub struct W<const N: usize>;
impl<const N: usize> W<N> {
    const M: usize = N * 2;
}

pub fn bounds<T: (Clone) + Send + 'static, F>(t: T, f: F) -> usize
where
    F: for<'a> Fn(&'a u8) -> &'a u8,
    T: ?Sized + Debug,
    Vec<T>: Clone,
    <Vec<T> as IntoIterator>::Item: Clone,
{
    0
}

pub fn assoc_bounds<I: Iterator<Item: Clone + Debug>>(i: I) -> impl Iterator<Item = impl Clone> {
    i
}

pub fn types(
    a: &dyn for<'a> Fn(&'a u8) -> &'a u8,
    b: Box<dyn std::error::Error + Send + Sync + 'static>,
    c: Pin<Box<dyn Future<Output = ()> + Send + 'static>>,
    d: for<'a> unsafe extern "C" fn(&'a u8, ...),
    e: unsafe extern "C" fn(i32, ...) -> i32,
    f: *const [u8; 4],
    g: *mut (u8,),
    h: &'static [&'static str],
    i: impl AsRef<str> + 'static,
    j: &&u8,
    k: Option<fn() -> !>,
    l: <Vec<u8> as IntoIterator>::IntoIter,
    m: (),
    n: [u8; { 2 + 2 }],
) {
}

pub fn never() -> ! {
    let r = 1 ..= 2;
    loop {}
}

pub fn patterns(v: &[u8], t: (u8, u8, u8), mut o: Option<S<u8>>) {
    let [first, .., last] = [1, 2, 3];
    let [x, rest @ ..] = v else { return };
    let (a, .., b) = t;
    let (c, ..) = t;
    match o {
        Some(S { a: 1, ref x, .. }) => {}
        Some(S { a: n @ 2..=5, .. }) => {}
        None => {}
        Some(ref mut s) if s.a > 9 => {}
        Some(_) => {}
    }
    match v {
        [] => {}
        [one] => {}
        [a, b, rest @ ..] => {}
    }
    match 5u8 {
        | 1 | 2 => {}
        n @ (3 | 4) => {}
        _ => {}
    }
    if let (Some(x), 1) | (None, x) = (Some(1), 2) {}
    let &mut (ref p, ref mut q) = &mut (1, 2);
    let &mut m = &mut 1;
    const K: u8 = 1;
    match 1u8 {
        K => {}
        <u8 as Tk>::C => {}
        Self_::C => {}
        _ => {}
    }
    match "s" {
        "a" | "b" => {}
        _ => {}
    }
    match b"s" {
        b"a" => {}
        _ => {}
    }
    match -1i8 {
        -1 => {}
        i8::MIN..=-2 => {}
        _ => {}
    }
}
pub trait Tk {
    const C: u8;
}
impl Tk for u8 {
    const C: u8 = 2;
}
pub struct Self_;
impl Self_ {
    const C: u8 = 3;
}

pub fn params((a, b): (u8, u8), S { a: c, .. }: S<u8>, mut d: u8, _: u8, &e: &u8, #[allow(unused)] f: u8) {}

pub fn expressions(mut x: i64, v: &mut Vec<u8>, s: S<u8>) -> Option<i64> {
    let t = ((1, 2), 3);
    let y = t.0.1 + t.0 .0 + t.1;
    let z = !0 & 0xff ^ 1 | 2 << 3 >> 1;
    x <<= 1;
    x >>= 1;
    x %= 3;
    let w = -x.pow(2) + (-x).pow(2);
    let c = (x as u8 as u16) < 3 && x as usize + 1 > 2 || !(x < 1);
    let d = (x < 1) == (x > 2);
    let e = 1 < 2 && 3 > 2;
    let f = &v[..];
    let g = &v[1..];
    let h = &v[..=1];
    let i = &mut v[..2];
    let r = ..;
    let r2 = 1..;
    let q = S { a: 1, ..s };
    let q2 = S::<u8> { x: PhantomData, a: 2 };
    let tuple_struct = Wrap { 0: 1 };
    let vec_: Vec<Vec<u8>>= Vec::new();
    let n = Vec::<u8>::new().len() + <[u8]>::len(&[]) + <u8 as Default>::default() as usize;
    let col = [1, 2].iter().map(|x| x + 1).collect::<Vec<_>>();
    let none = Option::<fn() -> u8>::None;
    let b = Box::<dyn Fn() -> u8>::from(Box::new(|| 1u8) as Box<dyn Fn() -> u8>);
    let closure = |x: u8| -> u8 { x };
    let closure2 = move || || 1;
    let closure3 = |&x: &u8, (a, b): (u8, u8), S { a: c, .. }: S<u8>| x;
    let closure4 = |_: u8| ();
    let unit = ();
    let () = ();
    let _: () = ();
    _ = x;
    let (mut a, mut b) = (1, 2);
    (a, b) = (b, a);
    [a, b] = [1, 2];
    S { a, .. } = S::<u8>::new();
    let blk = if a > b { 1 } else if a < b { 2 } else { 3 };
    let m = match a {
        1 => 2,
        _ if b > 1 => 3,
        _ => {
            4
        }
    };
    let cast = &*v as *const Vec<u8>;
    let inferred: u16 = 1u8 as _;
    let lit = (1_000i64, 0x_FFu8, 1e10f64, 1.5e-3, 0o17, 0b1010, b'a', '\n', "s\"", r#"r"#, b"b", br"br");
    let meth = 1.max(2) + 1.0f64.max(2.0) as i32;
    let q3 = Some(1)?;
    let un = unsafe { *(&x as *const i64) };
    let asy = async { 1 };
    let asy2 = async move { x };
    let m2 = matches!(a, 1 | 2);
    println!("{a} {b:?} {}", x);
    { };
    -1;
    unsafe {}
    (1);
    if true {} else {}
    ;;
    Some(x)
}
pub struct Wrap(u8);

pub fn statements() {
    #[allow(unused)]
    let x = 1;
    #[cfg(any())]
    {
        let y = 2;
    }
    let y;
    y = 2;
    let z: u8;
    struct Local<'a>(&'a u8);
    #[repr(u8)]
    enum E {
        A = 1 << 2,
        B(u8),
        C { x: u8 },
    }
    union U {
        a: u8,
        b: u16,
    }
    impl E {
        const X: Self = Self::A;
    }
    mod inner {
        pub fn f() {}
    }
    use std::collections::{self as c, HashMap as Map};
    use ::std::vec;
    extern "C" {
        fn ext(x: i32, ...) -> i32;
    }
    macro_rules! m {
        ($($t:tt)*) => {};
    }
    m!();
    m! {}
    m![1 2 3];
    const C: &[&str] = &["a"];
    static mut V: u8 = 0;
    type Alias<T> = Vec<T>;
    trait Local2: Clone + 'static {}
    unsafe impl Send for Wrap2 {}
    struct Wrap2(*const u8);
    impl Local2 for Wrap3 {}
    #[derive(Clone)]
    struct Wrap3;
    fn nested<T>(t: T) -> T {
        fn deeper() {}
        t
    }
    let default = 1;
    let union = 2;
    let auto = 3;
    let safe = 4;
    let r#match = r#type(5);
    fn r#type(x: u8) -> u8 {
        x
    }
}

pub fn attributes_in_lists() {
    let s = S::<u8> {
        #[cfg(all())]
        a: 1,
        x: PhantomData,
    };
    match 1 {
        #[cfg(unix)]
        1 => {}
        #[allow(unreachable_patterns)]
        _ => {}
    }
    let v = vec![#[cfg(all())] 1];
}

pub(crate) fn vis_crate() {}
mod vis {
    pub(super) fn sup() {}
    pub(in crate::vis) fn in_path() {}
    pub(self) fn own() {}
}

pub const unsafe fn cu() {}
pub async unsafe fn au() {}
pub const extern "C" fn ce() {}
pub unsafe extern "C" fn ue() {}
extern "C" fn e() {}

pub fn generic_turbofish<T: Default>() -> T {
    let x = std::mem::size_of::<T>();
    let y: T = Default::default();
    let z: T = T::default();
    let w = <T>::default();
    <T as Default>::default()
}

pub fn lifetimes<'a, 'b: 'a, T: 'b>(x: &'a T, y: &'b T) -> &'a T
where
    'b: 'a,
{
    let z: &'_ T = x;
    let s: &'static str = "s";
    x
}

pub fn closures_in_conditions(v: Vec<u8>) {
    if v.iter().any(|x| *x == 1) {}
    while v.iter().all(|&x| x > 0) {
        break;
    }
    match v.iter().find(|x| **x == 2) {
        Some(_) => {}
        None => {}
    }
    if (S::<u8> { x: PhantomData, a: 1 }).a == 1 {}
    for x in (Wrap { 0: 1 }).0..3 {}
}

pub async fn awaits(f: Fut) -> Option<u8> {
    f.await;
    let x = async { Some(1u8) }.await?;
    let y = async { Ok::<u8, ()>(1) }.await.ok()?;
    Some(x + y)
}

/** An outer block doc comment. */
#[doc = concat!("a", "b")]
#[cfg_attr(all(), derive(Clone))]
pub struct Gen<T>(T)
where
    T: Clone;
pub struct Tuple(u8,);
pub struct Unit;
pub enum Never {}
pub trait Empty {}
pub trait WithSuper
where
    Self: Sized,
{
    fn f(&self, _: u8, x: u16,);
    fn g(self: &Self) {}
}
pub unsafe trait Unsafe {}
unsafe impl Unsafe for u8 {}
pub trait Object {}
impl dyn Object {
    pub fn on_object(&self) {}
}
impl<T: ?Sized> Empty for T {}
const _: () = ();
pub static FN: fn() = vis_crate;

macro_rules! m_ty {
    () => {
        u8
    };
}
macro_rules! m_pat {
    () => {
        1
    };
}
macro_rules! m_item {
    () => {};
}
m_item!();
m_item! {}

pub fn block_like_ends(a: u8, v: Vec<u8>) -> usize {
    match 1i8 {
        0 => {}
        -1 => {}
        _ => {}
    }
    match (1, 2) {
        (1, _) => {}
        (_, 2) => {}
        _ => {}
    }
    match 1 {
        _ => {}
    } - 1;
    let x: m_ty!() = 1;
    match x {
        m_pat!() => {}
        _ => {}
    }
    let l = match a {
        _ => &v,
    }
    .len();
    let s = match a {
        _ => S::<u8> { x: PhantomData, a: 1 },
    };
    let c = || S::<u8> { x: PhantomData, a: 1 };
    for _ in 0..(3) {}
    let sh = a as u8 >> 1;
    let d = &1 as &dyn Debug;
    let p = &a as *const _ as usize;
    let calls = (|| || 1)()() + [[1, 2]][0][1];
    let mut t = ((0u8,),);
    (t.0).0 = 1;
    t.0.0 = -1i8 as u8;
    l
}

pub fn dyn_forms(
    a: &(dyn Fn() + Send),
    b: &(impl Clone + Send),
    c: Box<dyn Fn() -> u8 + Send>,
) -> impl Fn() -> u8 {
    || 1
}

pub fn bound_forms<T, F>(t: &T, f: F)
where
    F: Fn() -> u8 + Clone,
    T: ?Sized + for<'a> Fn(&'a u8),
{
}
