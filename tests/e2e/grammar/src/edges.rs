//! Places where a reader can lose its way: statement boundaries after
//! block-like expressions, blocks as conditions, struct literals where they
//! are and are not allowed, `..` and `|` in their many roles, contextual
//! keywords used as names, split `>>` tokens, and empty bounds.
use std::borrow::Cow;
use std::fmt::Debug;
use zarnick_macros::corresponds;

#[derive(Debug, Clone, Copy, PartialEq, Default)]
pub struct P {
    pub x: i32,
    pub y: i32,
}

impl P {
    pub fn sum(self) -> i32 {
        self.x + self.y
    }
}

#[corresponds(match_then_tuple)]
pub fn match_then_tuple(n: i32) -> (i32, i32) {
    let (x, y) = (n, n * 2);
    match n {
        _ => {}
    }
    (x, y)
}

#[corresponds(if_then_array)]
pub fn if_then_array(c: bool) -> [i32; 2] {
    let mut a = [1, 2];
    if c {
        a[0] = 10;
    }
    [a[0], a[1]]
}

#[corresponds(unsafe_then_deref)]
pub fn unsafe_then_deref(r: &i32) -> i32 {
    // SAFETY: `r` is a valid reference.
    unsafe { std::ptr::read(r) };
    *r
}

#[corresponds(loop_then_reference)]
pub fn loop_then_reference(x: i32) -> i32 {
    loop {
        break;
    }
    &x + 1
}

#[corresponds(block_method_statement)]
pub fn block_method_at_statement_start(r: &i32) -> usize {
    let mut s = Vec::new();
    // SAFETY: `r` is a valid reference.
    unsafe { std::ptr::read(r) }
        .to_string()
        .chars()
        .for_each(|c| s.push(c));
    let mut n = s.len();
    n += { 3 }.min(2);
    n
}

#[corresponds(block_conditions)]
#[allow(unused_braces)]
pub fn blocks_as_conditions() -> (i32, i32, i32) {
    let mut x = 0;
    while {
        x += 1;
        x < 3
    } {}
    let a = if { x > 1 } { x } else { 0 };
    let b = match { x * 2 } {
        6 => 1,
        _ => 2,
    };
    let mut c = 0;
    for i in { 0..3 } {
        c += i;
    }
    (a, b, c)
}

#[corresponds(labelled_condition)]
pub fn labelled_block_condition(v: &[i32]) -> bool {
    if 'check: {
        for &x in v {
            if x < 0 {
                break 'check false;
            }
        }
        true
    } {
        v.len() > 1
    } else {
        false
    }
}

#[corresponds(loop_scrutinee)]
pub fn loop_as_scrutinee(n: u8) -> u8 {
    let mut i = 0;
    match loop {
        i += 1;
        if i * i >= n {
            break i;
        }
    } {
        1 => 10,
        k => k,
    }
}

#[corresponds(struct_in_condition)]
pub fn struct_literals_in_conditions(v: &[P]) -> i32 {
    let mut r = 0;
    if v.iter().any(|p| *p == P { x: 1, y: 2 }) {
        r += 1;
    }
    if (P { x: 0, y: 0 }) == P::default() {
        r += 10;
    }
    if let P { x: x @ 1.., .. } = (P { x: 5, y: 0 }) {
        r += x * 100;
    }
    match (P { x: 1, y: 1 }) {
        P { x: 1, y } => r += y * 1000,
        _ => {}
    }
    for p in [P { x: 2, y: 3 }] {
        r += p.sum() * 10000;
    }
    while r < 0
        || r == (P {
            x: -1,
            ..P::default()
        })
        .x
    {}
    r
}

#[corresponds(path_not_struct)]
pub fn paths_before_blocks(x: i32) -> i32 {
    const N: i32 = 3;
    let mut t = 0;
    for i in 0..N {
        t += i;
    }
    if x == N {
        t += 100;
    }
    match x {
        N => t + 1000,
        _ => t,
    }
}

#[corresponds(range_before_block)]
pub fn open_range_before_block(stop: u32) -> u32 {
    let mut last = 0;
    for i in 0.. {
        if i >= stop {
            break;
        }
        last = i;
    }
    if let 5.. = last { last * 2 } else { last }
}

#[corresponds(range_roles)]
pub fn range_roles(v: &[u8]) -> (usize, bool, bool, u8, u8) {
    let r = 1 == 1..true;
    let lo = 2;
    let a = v[..=lo].len() + v[lo..].len() + v[..].len();
    let to = |x: u8| 0..x;
    let b = (-1..1).contains(&0) && (0..v.len()) == (0..v.len());
    let c = r.start && r.end;
    (a, b, c, to(4).sum(), (1 as u8..=3 as u8).sum())
}

#[corresponds(pipe_roles)]
#[rustfmt::skip]
#[allow(clippy::nonminimal_bool)]
pub fn pipe_roles(a: bool, n: i32) -> (bool, i32, i32, bool) {
    let or = a || { n > 0 };
    let f = || || n + 1;
    let g = |x: i32| x | 1;
    let h = |_| ();
    h(0);
    let pat = match n {
        | 0 | 1 => 1,
        _ => 2,
    };
    (or, f()() + g(n), pat, a | !a)
}

#[corresponds(ampersands)]
#[rustfmt::skip]
pub fn ampersands(x: i32) -> (i32, i32, bool, i32) {
    let r = &&x;
    let rrr = &&&x;
    let spaced = & &x;
    let mut m = x;
    let mr = &mut m;
    let back = &mut *mr;
    *back += 1;
    let both = x > 0 && &&x == &&x;
    (**r + ***rrr + **spaced, *&m, both, (x & 1) + (x & &1))
}

#[corresponds(contextual_names)]
#[allow(clippy::let_and_return)]
pub fn contextual_keywords_as_names() -> i32 {
    let raw = 5;
    let r = &raw;
    let safe = 1;
    let union = 2;
    let auto = 3;
    let default = 4;
    let macro_rules = 6;
    let dyn_ = 7;
    fn union_(r#union: i32) -> i32 {
        r#union
    }
    let total = *r + safe + union + auto + default + macro_rules + dyn_ + union_(8);
    total
}

#[corresponds(split_tokens)]
#[rustfmt::skip]
#[allow(clippy::type_complexity)]
pub fn split_closing_tokens(v: Vec<Option<u8>>) -> (Vec<Vec<u8>>, bool, usize) {
    let nested: Vec<Vec<u8>> = v.iter().flatten().map(|&b| vec![b]).collect::<Vec<Vec<u8>>>();
    let f: Box<dyn Fn(u8) -> Option<Option<u8>>> = Box::new(|b| Some(Some(b)));
    let cmp = f(1).is_some() as u8 >= 1;
    let mut n: Option<Vec<u8>>= None;
    n.get_or_insert_with(Vec::new).push(1);
    let q = <<Vec<u8> as IntoIterator>::IntoIter as Iterator>::count(vec![1, 2].into_iter());
    (nested, cmp, q + n.map_or(0, |v| v.len()))
}

#[corresponds(empty_bounds)]
#[rustfmt::skip]
pub fn empty_bounds<'a:, T:, U: Clone +>(x: &'a T, u: U) -> (&'a T, U)
where
    T: Debug +,
    'a: 'a +,
    for<> U:,
    for<'q,> &'q T: Debug,
{
    (x, u.clone())
}

#[corresponds(paren_bounds)]
#[rustfmt::skip]
pub fn parenthesised_bounds<T: (Clone) + Copy>(x: T, f: Box<dyn 'static + Fn(T) -> T>) -> T {
    f(x.clone())
}

#[corresponds(nested_impl)]
pub fn nested_impl_trait(it: impl Iterator<Item = impl Debug>) -> impl Iterator<Item = impl Debug> {
    it.skip(1)
}

#[corresponds(fn_sugar_bounds)]
pub fn fn_sugar_then_bounds(h: impl Fn(u8) -> u8 + Clone, k: &dyn Fn() -> u8) -> u8 {
    h.clone()(1) + h(2) + k()
}

#[corresponds(late_lifetime_expression)]
pub fn late_lifetime_in_expression<'a>(s: &'a str) -> Cow<'a, str> {
    let c: Cow<'a, str> = Cow::<'a, str>::Borrowed(s);
    if c.is_empty() {
        Cow::<'_, str>::Owned("empty".into())
    } else {
        c
    }
}

#[corresponds(late_lifetimes_everywhere)]
#[rustfmt::skip]
#[allow(clippy::needless_lifetimes)]
pub fn late_lifetimes_everywhere<'a, 'b, T: Debug, U, const N: usize,>(t: &'a T, u: &'b [U; N]) -> String {
    format!("{t:?}{}", u.len())
}

#[corresponds(late_attributed)]
pub fn late_attributed_lifetime<#[cfg(all())] 'a, T>(t: &'a T) -> &'a T {
    t
}

#[corresponds(tuple_fields)]
#[rustfmt::skip]
pub fn tuple_field_tokens() -> [i32; 6] {
    let t = (((1, 2), 3), 4);
    let u = ((5,),);
    struct S((i32, [i32; 2]));
    let s = S((6, [7, 8]));
    [t.0.0.1, t.0 .1, u.0.0, s.0.1[1], s.0 .0, (t.0).0 .0]
}

#[corresponds(char_vs_lifetime)]
pub fn chars_and_lifetimes<'a>(s: &'a str) -> (char, &'a str, usize) {
    let c = 'a';
    let d = '\'';
    let label = 'a: loop {
        break 'a s.len();
    };
    let f = |x: &'a str| -> char { x.chars().next().unwrap_or('\'') };
    (if c < d { c } else { f(s) }, s, label)
}

#[corresponds(underscore_roles)]
#[allow(clippy::let_unit_value)]
pub fn underscore_roles(v: Vec<u8>) -> (usize, u8) {
    let _ = v.len();
    let _: Vec<_> = v.iter().collect();
    _ = v.first();
    let (_, b) = (1, v.len());
    let f = |_: u8, _: u8| 1;
    (
        b,
        f(0, 0)
            + match v.as_slice() {
                [_, ..] => 1,
                _ => 0,
            },
    )
}

#[corresponds(assign_places)]
#[rustfmt::skip]
pub fn assignment_places() -> (Vec<i32>, [[i32; 2]; 2], P, i32) {
    let mut v = vec![1, 2];
    v[0] += 10;
    *v.get_mut(1).unwrap() = 20;
    *v.last_mut().unwrap() *= 2;
    let mut m = [[0; 2]; 2];
    m[1][0] = 5;
    let mut p = P::default();
    let rp = &mut p;
    (*rp).x = 1;
    rp.y = 2;
    let mut t = (0, (0, 0));
    t.1.0 = 3;
    t.1 .1 = 4;
    let z;
    (z, ..) = (7, 8, 9);
    let _ = t.0 = t.1.0 + t.1.1;
    (v, m, p, t.0 + z)
}

twin! {
    edge_twin: fn edge_twin_plain | edge_twin(n: i32) -> (i32, i32, bool) {
        #![allow(unused_braces, unused_must_use, clippy::all)]
        let mut acc = 0;
        if n > 0 { acc += 1 }
        -acc;
        match n { 0 => acc += 10, _ => () }
        (acc, acc * 2);
        let r = { n } * 2 - if n < 0 { n } else { -n };
        { acc += r }
        [acc][0];
        let b = 1 == 1..true;
        (acc, r, b.start)
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn statement_boundaries() {
        assert_eq!(match_then_tuple(4), (4, 8));
        assert_eq!(if_then_array(true), [10, 2]);
        assert_eq!(if_then_array(false), [1, 2]);
        assert_eq!(unsafe_then_deref(&3), 3);
        assert_eq!(loop_then_reference(3), 4);
        assert_eq!(block_method_at_statement_start(&12), 4);
        assert_eq!(blocks_as_conditions(), (3, 1, 3));
        assert!(labelled_block_condition(&[1, 2]));
        assert!(!labelled_block_condition(&[1, -2]));
        assert!(!labelled_block_condition(&[1]));
        assert_eq!(loop_as_scrutinee(1), 10);
        assert_eq!(loop_as_scrutinee(10), 4);
    }

    #[test]
    fn literals_paths_and_ranges() {
        let v = [P { x: 1, y: 2 }];
        assert_eq!(
            struct_literals_in_conditions(&v),
            1 + 10 + 500 + 1000 + 50000
        );
        assert_eq!(struct_literals_in_conditions(&[]), 10 + 500 + 1000 + 50000);
        assert_eq!(paths_before_blocks(3), 1103);
        assert_eq!(paths_before_blocks(2), 3);
        assert_eq!(open_range_before_block(3), 2);
        assert_eq!(open_range_before_block(10), 18);
        assert_eq!(range_roles(&[1, 2, 3, 4]), (3 + 2 + 4, true, true, 6, 6));
        assert_eq!(pipe_roles(false, 4), (true, 5 + 5, 2, true));
        assert_eq!(pipe_roles(true, 0), (true, 1 + 1, 1, true));
        assert_eq!(ampersands(6), (18, 7, true, 0));
        assert_eq!(ampersands(-3), (-9, -2, false, 2));
    }

    #[test]
    fn names_tokens_and_bounds() {
        assert_eq!(
            contextual_keywords_as_names(),
            5 + 1 + 2 + 3 + 4 + 6 + 7 + 8
        );
        let got = split_closing_tokens(vec![Some(1), None, Some(2)]);
        assert_eq!(got, (vec![vec![1], vec![2]], true, 3));
        assert_eq!(empty_bounds(&1, 'u'), (&1, 'u'));
        assert_eq!(parenthesised_bounds(2, Box::new(|x| x * 5)), 10);
        let rest: Vec<String> = nested_impl_trait([1, 2, 3].into_iter())
            .map(|x| format!("{x:?}"))
            .collect();
        assert_eq!(rest, ["2", "3"]);
        assert_eq!(fn_sugar_then_bounds(|x| x * 10, &|| 1), 31);
        assert_eq!(late_lifetime_in_expression("s"), "s");
        assert_eq!(late_lifetime_in_expression(""), "empty");
        assert_eq!(late_lifetimes_everywhere(&'c', &[(); 3]), "'c'3");
        assert_eq!(*late_attributed_lifetime(&9), 9);
        assert_eq!(tuple_field_tokens(), [2, 3, 5, 8, 6, 1]);
        assert_eq!(chars_and_lifetimes("xyz"), ('x', "xyz", 3));
        assert_eq!(underscore_roles(vec![4, 5]), (2, 2));
        assert_eq!(underscore_roles(vec![]), (0, 1));
        let (v, m, p, t) = assignment_places();
        assert_eq!(
            (v, m, p, t),
            (vec![11, 40], [[0, 0], [5, 0]], P { x: 1, y: 2 }, 14)
        );
    }

    #[test]
    fn twins_agree() {
        for n in -4..5 {
            assert_eq!(edge_twin(n), edge_twin_plain(n));
        }
        assert_eq!(edge_twin(3), (10, 9, true));
    }
}
