//! Functions of every shape: `#[corresponds]` must accept each one and the
//! crate must build without a single diagnostic.
#![deny(warnings)]
#![allow(dead_code)]

use zarnick_macros::corresponds;

pub struct S {
    pub a: u8,
    pub b: u8,
}

pub trait Tr {
    type Assoc;
    fn required(&self) -> u8;

    #[corresponds(provided)]
    fn provided(&self) -> u8 {
        self.required()
    }
}

impl Tr for S {
    type Assoc = u8;

    #[corresponds(required_c)]
    fn required(&self) -> u8 {
        self.a
    }
}

impl S {
    #[corresponds(s_new)]
    pub fn new() -> Self {
        S { a: 1, b: 2 }
    }

    #[corresponds(s_get)]
    pub fn get(&self) -> u8 {
        self.a
    }

    #[corresponds(s_set)]
    pub fn set(&mut self, a: u8) {
        self.a = a;
    }

    #[corresponds(s_take)]
    pub fn take(self) -> u8 {
        self.b
    }

    #[corresponds(s_boxed)]
    pub fn boxed(self: Box<Self>) -> u8 {
        self.a
    }

    #[corresponds(s_lifetime)]
    pub fn with_lifetime<'a>(&'a self, other: &'a u8) -> &'a u8 {
        if self.a > *other {
            &self.a
        } else {
            other
        }
    }
}

#[corresponds(tail)]
pub fn tail() -> i32 {
    7
}

#[corresponds(statements)]
pub fn statements(x: i32) -> i32 {
    let y = x * 2 + 1;
    let z = if y > 3 { y } else { -y };
    match z {
        0 => 0,
        n if n < 0 => -n,
        _ => z.saturating_sub(1),
    }
}

#[corresponds(generic)]
pub fn generic<T: Clone + Default, U>(x: &T, _u: U) -> T
where
    U: Copy,
{
    x.clone()
}

#[corresponds(const_generic)]
pub fn const_generic<const N: usize>(a: [u8; N]) -> usize {
    a.len() + N
}

#[corresponds(patterns)]
pub fn patterns((a, b): (u8, u8), S { a: c, .. }: S, [d, _]: [u8; 2], _: u8, mut e: u8) -> u8 {
    e += a + b + c + d;
    e
}

#[corresponds(qualified)]
pub const unsafe extern "C" fn qualified(p: *const u8) -> u8 {
    unsafe { *p }
}

#[corresponds(asynchronous)]
pub async fn asynchronous(x: u8) -> u8 {
    async { x }.await
}

#[corresponds(types)]
pub fn types(
    f: fn(u8) -> u8,
    g: &dyn Fn(&str) -> usize,
    h: impl Iterator<Item = u8>,
    r: &mut [u8],
    t: (u8, &'static str),
    q: <S as Tr>::Assoc,
) -> impl Iterator<Item = u8> {
    let n = f(q) as usize + g(t.1) + r.len();
    h.map(move |x| x + n as u8)
}

#[corresponds(bodies)]
pub fn bodies(v: &[u8]) -> Result<Vec<u8>, std::num::TryFromIntError> {
    #![allow(unused_mut)]
    let mut out = Vec::<u8>::with_capacity(v.len());
    'outer: for &x in v {
        while let Some(y) = x.checked_sub(1) {
            if y == 0 {
                continue 'outer;
            }
            out.push(u8::try_from(u32::from(y))?);
            break;
        }
    }
    fn nested() -> u8 {
        3
    }
    out.push(nested());
    println!("{}", vec![1, 2].len());
    Ok(out)
}

#[corresponds(never)]
pub fn never() -> ! {
    loop {}
}

#[corresponds(param_attributes)]
pub fn param_attributes(#[allow(unused_variables)] x: u8) {}

#[corresponds(higher_ranked)]
pub fn higher_ranked<F, T: ?Sized + 'static>(f: F, t: &T) -> usize
where
    F: for<'a> Fn(&'a u8) -> &'a u8,
    T: std::fmt::Debug,
{
    let x = 1u8;
    *f(&x) as usize + format!("{t:?}").len()
}

#[corresponds(expressions)]
pub fn expressions(t: ((u8, u8), u8), v: Vec<Vec<u8>>) -> u8 {
    let add = |x: u8, y: u8| -> u8 { x.wrapping_add(y) };
    let labelled = 'block: {
        if t.0 .1 > 3 {
            break 'block 1;
        }
        2
    };
    let Some(first) = v.first() else {
        return 0;
    };
    let s = S { a: 1, ..S::new() };
    let r = (0..=3u8).count() as u8;
    let c = const { 4 };
    let strings = (b"x", br#"y"#, c"z", r"w", '\'', 1.0e3, 0x1f_u8);
    let mut m = std::collections::HashMap::<u8, Vec<u8>>::new();
    m.entry(1).or_default().push(*first.get(0).unwrap_or(&0));
    add(labelled, s.a) + r + c + strings.6 + (t.1 as u8) - **&&1u8
}

#[corresponds(bounds)]
pub fn bounds(a: Box<dyn Fn() -> u8 + Send + 'static>) -> impl Fn() -> u8 + Send {
    move || a() + unsafe { std::mem::transmute::<u8, u8>(1) }
}
