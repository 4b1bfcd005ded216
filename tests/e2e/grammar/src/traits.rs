//! Trait and impl forms around annotated methods: operator overloading
//! impls used in precedence-sensitive expressions, supertraits, generic
//! traits with defaults, blanket impls, impls for references, slices, arrays
//! and trait objects, `unsafe` traits, `Drop`, and trait upcasting.
use std::cell::Cell;
use std::fmt;
use std::ops::{Add, AddAssign, Deref, Index, IndexMut, Mul, Neg, Not, Shl, Sub};
use zarnick_macros::corresponds;

#[derive(Debug, Clone, Copy, PartialEq, Eq, PartialOrd, Ord)]
pub struct N(pub i64);

impl Add for N {
    type Output = N;

    #[corresponds(n_add)]
    fn add(self, rhs: N) -> N {
        N(self.0 + rhs.0)
    }
}

impl Sub for N {
    type Output = N;

    #[corresponds(n_sub)]
    fn sub(self, rhs: N) -> N {
        N(self.0 - rhs.0)
    }
}

impl Mul for N {
    type Output = N;

    #[corresponds(n_mul)]
    fn mul(self, rhs: N) -> N {
        N(self.0 * rhs.0)
    }
}

impl Mul<i64> for N {
    type Output = N;

    #[corresponds(n_scale)]
    fn mul(self, rhs: i64) -> N {
        N(self.0 * rhs)
    }
}

impl Neg for N {
    type Output = N;

    #[corresponds(n_neg)]
    fn neg(self) -> N {
        N(-self.0)
    }
}

impl Not for N {
    type Output = N;

    #[corresponds(n_not)]
    fn not(self) -> N {
        N(!self.0)
    }
}

impl Shl<u32> for N {
    type Output = N;

    #[corresponds(n_shl)]
    fn shl(self, k: u32) -> N {
        N(self.0 << k)
    }
}

impl AddAssign<i64> for N {
    #[corresponds(n_add_assign)]
    fn add_assign(&mut self, rhs: i64) {
        self.0 += rhs;
    }
}

impl fmt::Display for N {
    #[corresponds(n_fmt)]
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "N{}", self.0)
    }
}

impl From<i64> for N {
    #[corresponds(n_from)]
    fn from(v: i64) -> Self {
        N(v)
    }
}

#[corresponds(overloaded)]
pub fn overloaded_operators(a: i64, b: i64, c: i64) -> (N, N, N, bool, String) {
    let (x, y, z) = (N(a), N::from(b), c.into());
    let mut w = -x + y * z - !x;
    w += 3;
    (
        w,
        x * 2 << 1,
        -(x - y - z),
        x < y && y <= z,
        format!("{x}{}", y + z),
    )
}

pub struct Grid {
    cells: Vec<u8>,
    width: usize,
}

impl Index<(usize, usize)> for Grid {
    type Output = u8;

    #[corresponds(grid_index)]
    fn index(&self, (r, c): (usize, usize)) -> &u8 {
        &self.cells[r * self.width + c]
    }
}

impl IndexMut<(usize, usize)> for Grid {
    #[corresponds(grid_index_mut)]
    fn index_mut(&mut self, (r, c): (usize, usize)) -> &mut u8 {
        &mut self.cells[r * self.width + c]
    }
}

impl Deref for Grid {
    type Target = [u8];

    #[corresponds(grid_deref)]
    fn deref(&self) -> &[u8] {
        &self.cells
    }
}

#[corresponds(grid_ops)]
pub fn grid_operations() -> (u8, usize, u8) {
    let mut g = Grid {
        cells: vec![0; 6],
        width: 3,
    };
    g[(1, 2)] = 7;
    g[(0, 1)] += 2;
    (g[(1, 2)] * g[(0, 1)], g.len(), *g.iter().max().unwrap())
}

pub trait Named {
    fn name(&self) -> String;
}

pub trait Greeter: Named {
    const GREETING: &'static str = "hello";

    #[corresponds(greet)]
    fn greet(&self) -> String {
        format!("{}, {}", Self::GREETING, self.name())
    }
}

pub trait Convert<T = Self>
where
    T: Clone,
{
    fn convert(&self) -> T;

    #[corresponds(convert_twice)]
    fn convert_twice(&self) -> (T, T) {
        let t = self.convert();
        (t.clone(), t)
    }
}

impl Named for str {
    #[corresponds(str_name)]
    fn name(&self) -> String {
        self.to_string()
    }
}

impl Named for &'_ u8 {
    #[corresponds(ref_name)]
    fn name(&self) -> String {
        format!("byte {self}")
    }
}

impl<T: Named> Named for [T] {
    #[corresponds(slice_name)]
    fn name(&self) -> String {
        self.iter().map(Named::name).collect::<Vec<_>>().join("+")
    }
}

impl<const K: usize> Named for [char; K] {
    #[corresponds(array_name)]
    fn name(&self) -> String {
        self.iter().collect()
    }
}

impl Named for dyn Fn() -> u8 {
    #[corresponds(dyn_name)]
    fn name(&self) -> String {
        format!("fn {}", self())
    }
}

impl Named for fn(u8) -> u8 {
    #[corresponds(fnptr_name)]
    fn name(&self) -> String {
        format!("ptr {}", self(1))
    }
}

impl Greeter for str {
    const GREETING: &'static str = "hi";
}

impl<T: Named + ?Sized> Named for Box<T> {
    #[corresponds(box_name)]
    fn name(&self) -> String {
        format!("box {}", (**self).name())
    }
}

impl Convert for u8 {
    #[corresponds(convert_self)]
    fn convert(&self) -> u8 {
        self + 1
    }
}

impl Convert<String> for u8 {
    #[corresponds(convert_string)]
    fn convert(&self) -> String {
        self.to_string()
    }
}

impl dyn Named {
    #[corresponds(dyn_inherent)]
    pub fn shout(&self) -> String {
        self.name().to_uppercase()
    }
}

#[corresponds(trait_forms)]
pub fn trait_forms() -> Vec<String> {
    let b = 5u8;
    let f: fn(u8) -> u8 = |x| x + 1;
    let d: &dyn Fn() -> u8 = &|| 3;
    let boxed: Box<dyn Named> = Box::new(Box::<str>::from("inner"));
    vec![
        "sam".greet(),
        (&b).name(),
        [Box::<str>::from("x"), Box::from("y")][..].name(),
        ['a', 'b'].name(),
        d.name(),
        f.name(),
        boxed.name(),
        boxed.shout(),
        format!("{:?}", <u8 as Convert>::convert_twice(&1)),
        <u8 as Convert<String>>::convert(&2),
    ]
}

/// # Safety
/// `raw` must return a value below `LIMIT`.
pub unsafe trait Bounded {
    const LIMIT: u32;
    fn raw(&self) -> u32;

    #[corresponds(bounded_get)]
    unsafe fn get_unchecked(&self) -> u32 {
        let v = self.raw();
        // SAFETY: the trait's contract.
        unsafe { std::hint::assert_unchecked(v < Self::LIMIT) };
        v
    }
}

pub struct Small(pub u32);

// SAFETY: `raw` is below 10 by construction in the tests.
unsafe impl Bounded for Small {
    const LIMIT: u32 = 10;

    #[corresponds(small_raw)]
    fn raw(&self) -> u32 {
        self.0 % Self::LIMIT
    }
}

pub struct Noisy<'a>(pub &'a Cell<u32>);

impl Drop for Noisy<'_> {
    #[corresponds(noisy_drop)]
    fn drop(&mut self) {
        self.0.set(self.0.get() + 1);
    }
}

#[corresponds(drops)]
pub fn drops() -> u32 {
    let count = Cell::new(0);
    {
        let _a = Noisy(&count);
        let _b = Noisy(&count);
        drop(Noisy(&count));
    }
    let _ = Noisy(&count);
    count.get()
}

pub trait Super {
    fn id(&self) -> u8;
}

pub trait Sub2: Super {
    #[corresponds(sub_twice)]
    fn twice(&self) -> u8 {
        self.id() * 2
    }
}

impl Super for u8 {
    #[corresponds(super_id)]
    fn id(&self) -> u8 {
        *self
    }
}

impl Sub2 for u8 {}

#[corresponds(upcast)]
pub fn upcast(x: &dyn Sub2) -> (u8, u8) {
    let s: &dyn Super = x;
    (s.id(), x.twice())
}

#[diagnostic::on_unimplemented(message = "`{Self}` has no weight")]
pub trait Weight {
    fn weight(&self) -> u32;
}

#[diagnostic::do_not_recommend]
impl<T: AsRef<str>> Weight for T {
    #[corresponds(weight)]
    fn weight(&self) -> u32 {
        self.as_ref().len() as u32
    }
}

pub struct Collection(pub Vec<u8>);

impl<'a> IntoIterator for &'a Collection {
    type Item = &'a u8;
    type IntoIter = std::slice::Iter<'a, u8>;

    #[corresponds(collection_iter)]
    fn into_iter(self) -> Self::IntoIter {
        self.0.iter()
    }
}

impl PartialEq<[u8]> for Collection {
    #[corresponds(collection_eq)]
    fn eq(&self, other: &[u8]) -> bool {
        self.0 == other
    }
}

twin! {
    traits_twin: fn traits_twin_plain | traits_twin(a: i64, b: i64) -> (N, bool) {
        let (x, y) = (N(a), N(b));
        let r = x * y + -x * 3 - !y << 2;
        (r, (-x < y) == (x > -y))
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn operators() {
        // w = -1 + 2 * 3 - !1 = 5 - (-2) = 7, then 10.
        let got = overloaded_operators(1, 2, 3);
        assert_eq!(got, (N(10), N(4), N(4), true, "N1N5".to_string()));
        assert_eq!(grid_operations(), (14, 6, 7));
    }

    #[test]
    fn trait_and_impl_forms() {
        assert_eq!(
            trait_forms(),
            [
                "hi, sam",
                "byte 5",
                "box x+box y",
                "ab",
                "fn 3",
                "ptr 2",
                "box box inner",
                "BOX INNER",
                "(2, 2)",
                "2",
            ]
        );
        // SAFETY: `Small::raw` is always below the limit.
        assert_eq!(unsafe { Small(23).get_unchecked() }, 3);
        assert_eq!(drops(), 4);
        assert_eq!(upcast(&21), (21, 42));
        assert_eq!("four".weight() + String::from("ab").weight(), 6);
        let c = Collection(vec![1, 2]);
        assert_eq!((&c).into_iter().sum::<u8>(), 3);
        assert!(c == [1, 2][..]);
    }

    #[test]
    fn twins_agree() {
        for a in -5..5 {
            for b in -5..5 {
                assert_eq!(traits_twin(a, b), traits_twin_plain(a, b));
            }
        }
        assert_eq!(traits_twin(1, 2).0, N((2 - 3 - !2) << 2));
    }
}
