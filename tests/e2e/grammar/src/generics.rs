//! Generics: type, lifetime and const parameters (lifetimes first, as the
//! compiler wants them; written after types, it refuses them with or
//! without the attribute), bounds, where clauses, higher-ranked
//! bounds, `impl Trait`, `dyn Trait + Send`, associated type bounds and
//! precise capturing with `use<..>`.
use std::borrow::Cow;
use std::fmt::{Debug, Display};
use std::ops::Add;
use zarnick_macros::corresponds;

#[corresponds(identity)]
pub fn identity<T>(x: T) -> T {
    x
}

#[corresponds(late_lifetime)]
pub fn late_lifetime<'a, T>(x: &'a T) -> &'a T {
    x
}

#[corresponds(late_lifetimes)]
pub fn late_lifetimes<'a, 'b: 'a, T: Display + 'a, U>(t: &'a T, u: &'b U) -> (String, &'a U) {
    (t.to_string(), u)
}

#[corresponds(mixed_order)]
pub fn mixed_order<'a, 'b, const N: usize, T: Copy + Default>(v: &'a [T; N], _w: &'b ()) -> [T; N] {
    let mut out = [T::default(); N];
    out.copy_from_slice(v);
    out
}

#[corresponds(late_lifetime_argument)]
#[allow(clippy::ptr_arg)]
pub fn late_lifetime_argument<'a>(c: Cow<'a, str>) -> Cow<'a, str> {
    c
}

#[corresponds(const_generic)]
pub fn const_generic<const N: usize>(v: [u8; N]) -> usize {
    v.len() * N
}

#[corresponds(const_generic_expr)]
pub fn const_generic_arguments() -> (usize, usize, usize, [u8; 3]) {
    let inferred: [u8; _] = [1, 2, 3];
    (
        const_generic::<3>([0; 3]),
        const_generic::<{ 1 + 1 }>([0; 2]),
        const_generic::<_>([0; 4]),
        inferred,
    )
}

#[corresponds(where_clause)]
pub fn where_clauses<T, U>(t: T, u: U) -> String
where
    T: Add<Output = T> + Copy + Display,
    U: IntoIterator,
    U::Item: Debug,
    for<'x> &'x T: PartialEq,
{
    let items: Vec<String> = u.into_iter().map(|i| format!("{i:?}")).collect();
    format!("{}:{}", t + t, items.join(","))
}

#[corresponds(hrtb)]
pub fn higher_ranked<F>(f: F) -> usize
where
    F: for<'a> Fn(&'a str) -> &'a str,
{
    f("hello world").len()
}

#[corresponds(hrtb_inline)]
pub fn higher_ranked_inline(
    f: &dyn for<'a> Fn(&'a [u8]) -> Option<&'a u8>,
    g: for<'b> fn(&'b u8) -> u8,
) -> u8 {
    f(&[4, 5, 6]).map_or(0, g)
}

#[corresponds(impl_arg)]
pub fn impl_trait_arguments(it: impl IntoIterator<Item = u32>, f: impl Fn(u32) -> u32) -> u32 {
    it.into_iter().map(f).sum()
}

#[corresponds(impl_ret)]
pub fn impl_trait_return(n: u32) -> impl Iterator<Item = u32> + Clone {
    (0..n).map(|x| x * x)
}

#[corresponds(dyn_send)]
pub fn dyn_trait_objects(v: Vec<Box<dyn Display + Send>>, d: &(dyn Debug + Sync)) -> String {
    let mut s: String = v.iter().map(|x| x.to_string()).collect();
    s.push_str(&format!("{d:?}"));
    s
}

#[corresponds(dyn_lifetime)]
pub fn dyn_with_lifetime<'a>(s: &'a str) -> Box<dyn Iterator<Item = char> + 'a> {
    Box::new(s.chars().rev())
}

#[corresponds(assoc_bounds)]
pub fn associated_type_bounds<I: Iterator<Item: Display + Copy>>(it: I) -> String {
    it.map(|x| format!("<{x}>")).collect()
}

#[corresponds(precise_capture)]
pub fn precise_capture<'a, T: Clone>(
    v: &'a [T],
    _scratch: &mut Vec<u8>,
) -> impl Iterator<Item = T> + use<'a, T> {
    v.iter().cloned()
}

#[corresponds(precise_capture_none)]
pub fn precise_capture_none(x: &u32) -> impl Fn() -> u32 + use<> {
    let x = *x;
    move || x + 1
}

#[corresponds(bounds_forms)]
pub fn bound_forms<T: ?Sized + Debug, U>(t: &T, u: U) -> String
where
    U: Clone + Into<String> + 'static,
{
    format!("{t:?}{}", u.clone().into())
}

#[corresponds(lifetime_bounds)]
pub fn lifetime_bounds<'a, 'b: 'a, 'c>(a: &'a str, b: &'b str, _c: &'c ()) -> &'a str
where
    'c: 'a,
{
    if a.len() >= b.len() { a } else { b }
}

#[corresponds(turbofish_generic)]
pub fn turbofish_generic_calls() -> (i64, String, usize) {
    let a = identity::<i64>(-5);
    let b = late_lifetime::<String>(&"s".to_string()).clone();
    let c = std::iter::empty::<u8>().count() + mixed_order::<2, u8>(&[1, 2], &()).len();
    (a, b, c)
}

#[corresponds(nested_generics)]
#[allow(clippy::type_complexity)]
pub fn nested_generics(v: Vec<Option<Result<(u8, Vec<Vec<u8>>), String>>>) -> usize {
    v.into_iter()
        .flatten()
        .flatten()
        .map(|(a, b): (u8, Vec<Vec<u8>>)| a as usize + b.iter().map(Vec::len).sum::<usize>())
        .sum()
}

#[corresponds(shift_generics)]
#[rustfmt::skip]
pub fn shift_like_generics(v: Vec<Vec<u8>>) -> Option<Vec<Vec<u8>>> {
    let x: Option<Vec<Vec<u8>>>= Some(v);
    let y = x.map(|v| v.into_iter().collect::<Vec<Vec<u8>>>());
    let n: Vec<u8>= Vec::new();
    y.filter(|v| v.len() >= n.len())
}

#[corresponds(generic_attrs)]
pub fn generic_param_attributes<#[cfg(all())] T: Default, #[cfg(any())] U>() -> T {
    T::default()
}

pub struct Matrix<T, const R: usize, const C: usize>(pub [[T; C]; R]);

impl<T: Copy + Default + Add<Output = T>, const R: usize, const C: usize> Matrix<T, R, C> {
    #[corresponds(transpose)]
    pub fn transpose(&self) -> Matrix<T, C, R> {
        let mut out = [[T::default(); R]; C];
        for (i, row) in self.0.iter().enumerate() {
            for (j, &v) in row.iter().enumerate() {
                out[j][i] = v;
            }
        }
        Matrix(out)
    }

    #[corresponds(trace_like)]
    pub fn sum_with<'k, const K: usize, U>(&self, extra: &'k [U; K], f: impl Fn(&U) -> T) -> T {
        let mut acc = T::default();
        for row in &self.0 {
            for &v in row {
                acc = acc + v;
            }
        }
        extra.iter().fold(acc, |a, u| a + f(u))
    }
}

twin! {
    generic_twin: fn generic_twin_plain | generic_twin<'a, T, const N: usize>(v: &'a [T; N], f: impl Fn(&'a T) -> i64) -> i64
    where
        T: 'a + Debug,
    {
        v.iter().map(f).fold(0, |a, b| a * 3 + b)
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn parameters() {
        assert_eq!(identity(3), 3);
        assert_eq!(*late_lifetime(&4), 4);
        assert_eq!(late_lifetimes(&5, &'x'), ("5".to_string(), &'x'));
        assert_eq!(mixed_order(&[1, 2, 3], &()), [1, 2, 3]);
        assert_eq!(late_lifetime_argument(Cow::Borrowed("c")), "c");
        assert_eq!(const_generic([1, 2]), 4);
        assert_eq!(const_generic_arguments(), (9, 4, 16, [1, 2, 3]));
        assert_eq!(generic_param_attributes::<u8>(), 0);
        assert_eq!(turbofish_generic_calls(), (-5, "s".to_string(), 2));
    }

    #[test]
    fn bounds() {
        assert_eq!(where_clauses(4, [1, 2]), "8:1,2");
        assert_eq!(higher_ranked(|s| s.split(' ').next().unwrap()), 5);
        assert_eq!(higher_ranked_inline(&|v| v.get(1), |b| b * 2), 10);
        assert_eq!(impl_trait_arguments(vec![1, 2, 3], |x| x * 10), 60);
        assert_eq!(
            impl_trait_return(4).clone().collect::<Vec<_>>(),
            [0, 1, 4, 9]
        );
        assert_eq!(
            dyn_trait_objects(vec![Box::new(1), Box::new("a")], &'c'),
            "1a'c'"
        );
        assert_eq!(dyn_with_lifetime("abc").collect::<String>(), "cba");
        assert_eq!(associated_type_bounds([1, 2].into_iter()), "<1><2>");
        let mut scratch = vec![];
        let it = precise_capture(&[7, 8], &mut scratch);
        scratch.push(1);
        assert_eq!(it.collect::<Vec<_>>(), [7, 8]);
        let f = {
            let x = 41;
            precise_capture_none(&x)
        };
        assert_eq!(f(), 42);
        assert_eq!(bound_forms("str", "ing"), "\"str\"ing");
        assert_eq!(bound_forms(&[1][..], String::from("!")), "[1]!");
        assert_eq!(lifetime_bounds("ab", "c", &()), "ab");
        assert_eq!(lifetime_bounds("a", "bc", &()), "bc");
        let v = vec![
            None,
            Some(Err("e".to_string())),
            Some(Ok((1, vec![vec![1, 2], vec![]]))),
            Some(Ok((3, vec![vec![4]]))),
        ];
        assert_eq!(nested_generics(v), 3 + 4);
        assert_eq!(shift_like_generics(vec![vec![1]]), Some(vec![vec![1]]));
    }

    #[test]
    fn generic_methods() {
        let m = Matrix([[1, 2, 3], [4, 5, 6]]);
        assert_eq!(m.transpose().0, [[1, 4], [2, 5], [3, 6]]);
        assert_eq!(m.sum_with(&["ab", "c"], |s| s.len() as i32), 21 + 3);
    }

    #[test]
    fn twins_agree() {
        let v = [3, -1, 4];
        assert_eq!(
            generic_twin(&v, |&x| x * 2),
            generic_twin_plain(&v, |&x| x * 2)
        );
        assert_eq!(generic_twin(&v, |&x| x), (3 * 3 - 1) * 3 + 4);
        let s = ["a", "bb", "", "dddd"];
        assert_eq!(
            generic_twin(&s, |x| x.len() as i64),
            generic_twin_plain(&s, |x| x.len() as i64)
        );
    }
}
