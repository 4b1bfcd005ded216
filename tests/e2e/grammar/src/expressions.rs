//! Operators with their precedence and associativity, casts, ranges,
//! assignments, `?`, method chains with turbofish, and field, tuple and index
//! access.
use zarnick_macros::corresponds;

#[derive(Debug, Clone, Copy, PartialEq, Eq, Default)]
pub struct Point {
    pub x: i32,
    pub y: i32,
}

pub struct Pair(pub i32, pub i32);
pub struct Wrap(pub Pair);

pub struct WithFn {
    pub f: fn(i32) -> i32,
}

#[repr(u8)]
#[derive(Clone, Copy)]
pub enum Level {
    Low = 1,
    High = 10,
}

#[corresponds(arith)]
pub fn arithmetic() -> [i32; 6] {
    [
        1 + 2 * 3 - 4 / 2 % 3,
        10 - 4 - 3,
        100 / 10 / 5,
        2 * 3 % 4,
        -7 / 2,
        -7 % 3,
    ]
}

#[corresponds(bits)]
pub fn bit_operators() -> [u32; 6] {
    [
        1 << 2 + 1,
        0b1100 & 0b1010 | 0b0001 ^ 0b0011,
        0xF0 >> 4 << 1,
        !0u32 >> 28,
        6 ^ 3 & 5,
        1 | 2 ^ 3 & 4,
    ]
}

#[corresponds(cmp)]
pub fn comparisons(a: i32, b: i32) -> [bool; 7] {
    [
        a < b,
        a + 1 <= b * 2,
        a & 1 == 1,
        a == b || a > b && b > 0,
        !(a != b),
        (a >= b) == (b <= a),
        -a < -b,
    ]
}

#[corresponds(lazy)]
pub fn lazy_boolean(a: bool, b: bool) -> (bool, u32) {
    let mut calls = 0;
    let mut hit = |v: bool| {
        calls += 1;
        v
    };
    let r = hit(a) && hit(b) || hit(!a) && !hit(b);
    (r, calls)
}

#[corresponds(casts)]
pub fn casts(x: i32) -> (u8, i64, bool, bool, f64, char, u32) {
    (
        x as u8,
        -x as i64 * 2,
        (x as i64) < 300,
        x as i64 > 100,
        x as f64 / 2.0,
        (x as u8 % 26 + b'a') as char,
        !x as u32 >> 28,
    )
}

#[corresponds(more_casts)]
pub fn more_casts() -> (i32, u8, i32, u8, i8, u32, i32, u8, usize) {
    let x = 7;
    (
        3.99f64 as i32,
        -1.5f64 as u8,
        f64::NAN as i32,
        300.0 as u8,
        u8::MAX as i8,
        'A' as u32 + 1,
        Level::High as i32 - Level::Low as i32,
        true as u8 + true as u8,
        (&x as *const i32 as usize != 0) as usize,
    )
}

#[corresponds(ranges)]
pub fn ranges(v: &[i32]) -> (i32, usize, i32, i32, bool, usize, Vec<i32>) {
    let n = v.len();
    (
        (1..=4).sum(),
        (1 + 1..2 * 3).len(),
        v[..2].iter().sum(),
        v[n - 2..].iter().sum(),
        (..=5).contains(&5) && !(..5).contains(&5),
        v[..].len(),
        (3..).step_by(2).take(3).collect(),
    )
}

#[corresponds(range_structs)]
pub fn range_values() -> (std::ops::Range<i32>, std::ops::RangeFull, bool) {
    let r = 1..2 + 3;
    let same = r == (std::ops::Range { start: 1, end: 5 });
    (r, .., same)
}

#[corresponds(compound)]
pub fn compound_assignment(mut x: i64) -> i64 {
    x += 2 * 3;
    x -= 1;
    x *= 2 + 1;
    x /= 2;
    x %= 1000;
    x <<= 1 + 1;
    x >>= 1;
    x &= 0xFF;
    x |= 0x100;
    x ^= 0b11;
    x
}

#[corresponds(assign_chain)]
#[allow(clippy::unit_cmp)]
pub fn chained_assignment() -> (bool, i32) {
    let u: ();
    let b;
    u = b = 7;
    (u == (), b)
}

#[corresponds(swap)]
pub fn destructuring_assignment(mut a: i32, mut b: i32) -> (i32, i32, i32, i32, i32) {
    (a, b) = (b, a);
    let (c, d);
    [c, .., d] = [a * 10, 0, 0, b * 10];
    let mut p = Point { x: 0, y: 0 };
    Point { x: p.y, .. } = Point { x: 5, y: 6 };
    (_, a) = (0, a + p.y);
    let e;
    (e, _) = (1, 2);
    Pair(p.x, _) = Pair(9, 8);
    (a, b, c + d + e, p.x, p.y)
}

#[corresponds(unary)]
pub fn unary(x: i32, flag: bool) -> (i32, i32, bool, i32, i32) {
    let r = &x;
    let rr = &r;
    let mut m = x;
    let mm = &mut m;
    *mm += 1;
    (-x, !x, !flag, **rr + *r, -(-m))
}

#[corresponds(postfix_first)]
pub fn postfix_before_prefix(v: &[i32]) -> (i32, i32, i32, bool, i32, usize) {
    (
        -2i32.pow(2),
        (-2i32).pow(2),
        -v[0].abs(),
        !v.is_empty(),
        *v.first().unwrap() * -1,
        (&v[1..]).len(),
    )
}

#[corresponds(atoi)]
pub fn question_option(s: &str) -> Option<u32> {
    let d = s.chars().next()?.to_digit(10)?;
    Some(d * 2)
}

#[corresponds(strtol)]
pub fn question_result(a: &str, b: &str) -> Result<i32, std::num::ParseIntError> {
    Ok(a.parse::<i32>()? - b.trim().parse::<i32>()?)
}

#[corresponds(flatten)]
pub fn question_twice(x: Option<Option<i32>>) -> Option<i32> {
    Some(x?? + 1)
}

#[corresponds(split)]
pub fn turbofish(s: &str) -> (Vec<i32>, i32, usize) {
    let v = s
        .split(',')
        .map(str::trim)
        .map(str::parse::<i32>)
        .collect::<Result<Vec<_>, _>>()
        .unwrap_or_default();
    let total = v.iter().copied().sum::<i32>();
    let size = std::mem::size_of::<[u16; 3]>()
        + Vec::<u8>::with_capacity(4).len()
        + <Vec<u8>>::new().len()
        + <u8 as Into<u32>>::into(3) as usize;
    (v, total, size)
}

#[corresponds(tuple_get)]
#[rustfmt::skip]
pub fn tuple_index(t: ((i32, i32), (i32, (i32, i32)))) -> [i32; 6] {
    let w = Wrap(Pair(7, 8));
    [t.0.1, t.1.1.0, t.1 .1 .1, (t.1).0, t.0 .0, w.0.1 - w.0 .0]
}

fn rows(v: &[Vec<i32>]) -> &[i32] {
    &v[0]
}

#[corresponds(index_call)]
pub fn index_and_call(v: Vec<Vec<i32>>) -> i32 {
    let fs: [fn(i32) -> i32; 2] = [|x| x + 1, |x| x * 2];
    let adder = |a: i32| move |b: i32| a + b;
    let s = WithFn { f: |x| x - 100 };
    v[1][0] + fs[1](v[0][1]) + adder(1)(2) + rows(&v)[0] + (s.f)(100)
}

#[corresponds(parens)]
#[rustfmt::skip]
pub fn parenthesized(a: i32, b: i32) -> (i32, i32, i32, i32) {
    ((a + b).pow(2), a + b * 2, (a + b) * 2, ((((a)))))
}

#[corresponds(early)]
pub fn return_in_expression(c: bool) -> i32 {
    let x = if c { return 1 } else { 2 };
    x * 10
}

twin! {
    precedence: fn precedence_plain | precedence(a: i64, b: i64, c: i64) -> i64 {
        a + b * c - a / (b | 1) % 7 - -c + (!b & 0xff ^ c << 2 >> 1 | a)
    }
}

twin! {
    logic: fn logic_plain | logic(a: i32, b: i32) -> bool {
        a < b && b < 10 || a == b && !(a > 0) || a & 1 == b & 1 && a | b != 0
    }
}

twin! {
    conversions: fn conversions_plain | conversions(x: i32) -> (u8, i16, f32, bool, u64, i32) {
        (x as u8, -x as i16 / 3, x as f32 * 0.5, (x as u8 as i32) < x, !x as u64 >> 3, x as i8 as i32)
    }
}

twin! {
    shifts: fn shifts_plain | shifts(a: u32, b: u32) -> u32 {
        a << (b % 8) >> 1 ^ a >> 2 & b | !a & b << 1
    }
}

twin! {
    mixed: fn mixed_plain | mixed(a: i32, b: i32) -> (i32, bool, i32) {
        let mut m = a;
        m += b * 2 - 1;
        m -= a % 3 + 1;
        m *= 2;
        (m, (m > a) == (b > 0), -m.abs() + (a - b) * (b - a) / 2)
    }
}

twin! {
    range_math: fn range_math_plain | range_math(a: i32, b: i32) -> (i32, i32, usize, bool) {
        let lo = a.min(b);
        let hi = a.max(b);
        ((lo..hi).sum(), (lo..=hi).rev().step_by(2).sum::<i32>(), (lo - 1..hi + 1).count(), (lo..=hi).contains(&((a + b) / 2)))
    }
}

twin! {
    blocks: fn blocks_plain | blocks(a: i32) -> i32 {
        let x = { let y = a * 2; y + 1 } * { 3 };
        let z = unsafe { std::ptr::read(&x) } + const { 6 * 7 };
        x - z
    }
}

twin! {
    floats: fn floats_plain | floats(a: f64, b: f64) -> (f64, f64, bool, i64) {
        (a * b + a / b - 1.5e1, -a.abs().sqrt() * 2.0_f64.powi(3), a < b || a.is_nan(), (a * 100.0).round() as i64 % 7)
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn operators_group_as_in_the_source() {
        assert_eq!(arithmetic(), [5, 3, 2, 2, -3, -1]);
        assert_eq!(bit_operators(), [8, 10, 30, 15, 7, 3]);
        assert_eq!(
            comparisons(1, 2),
            [true, true, true, false, false, true, false]
        );
        assert_eq!(
            comparisons(3, 2),
            [false, true, true, true, false, true, true]
        );
        assert_eq!(
            comparisons(2, 2),
            [false, true, false, true, true, true, false]
        );
        assert_eq!(lazy_boolean(true, true), (true, 2));
        assert_eq!(lazy_boolean(true, false), (false, 3));
        assert_eq!(lazy_boolean(false, true), (false, 3));
        assert_eq!(lazy_boolean(false, false), (true, 3));
        assert_eq!(parenthesized(2, 3), (25, 8, 10, 2));
    }

    #[test]
    fn casts_bind_tighter_than_binary_operators() {
        assert_eq!(casts(300), (44, -600, false, true, 150.0, 's', 15));
        assert_eq!(casts(5), (5, -10, true, false, 2.5, 'f', 15));
        assert_eq!(more_casts(), (3, 0, 0, 255, -1, 66, 9, 2, 1));
    }

    #[test]
    fn ranges_and_assignments() {
        let v = [1, 2, 3, 4, 5];
        assert_eq!(ranges(&v), (10, 4, 3, 9, true, 5, vec![3, 5, 7]));
        assert_eq!(range_values(), (1..5, .., true));
        assert_eq!(compound_assignment(10), 303);
        assert_eq!(compound_assignment(0), 269);
        assert_eq!(chained_assignment(), (true, 7));
        assert_eq!(destructuring_assignment(1, 2), (7, 1, 31, 9, 5));
        assert_eq!(unary(5, false), (-5, -6, true, 10, 6));
    }

    #[test]
    fn postfix_operators() {
        assert_eq!(postfix_before_prefix(&[-3, 4, 5]), (-4, 4, -3, true, 3, 2));
        assert_eq!(question_option("7x"), Some(14));
        assert_eq!(question_option("x7"), None);
        assert_eq!(question_option(""), None);
        assert_eq!(question_result("10", " 4 "), Ok(6));
        assert!(question_result("10", "four").is_err());
        assert_eq!(question_twice(Some(Some(1))), Some(2));
        assert_eq!(question_twice(Some(None)), None);
        assert_eq!(question_twice(None), None);
        assert_eq!(turbofish("1, 2,3"), (vec![1, 2, 3], 6, 9));
        assert_eq!(turbofish("1,x"), (vec![], 0, 9));
        assert_eq!(tuple_index(((1, 2), (3, (4, 5)))), [2, 4, 5, 3, 1, 1]);
        assert_eq!(index_and_call(vec![vec![1, 2], vec![3]]), 3 + 4 + 3 + 1);
        assert_eq!(return_in_expression(true), 1);
        assert_eq!(return_in_expression(false), 20);
    }

    #[test]
    fn twins_agree() {
        for a in -12..12 {
            for b in -12..12 {
                for c in [-5, 0, 3, 11] {
                    assert_eq!(
                        precedence(a, b, c),
                        precedence_plain(a, b, c),
                        "{a} {b} {c}"
                    );
                }
                let (a32, b32) = (a as i32, b as i32);
                assert_eq!(logic(a32, b32), logic_plain(a32, b32));
                assert_eq!(mixed(a32, b32), mixed_plain(a32, b32));
                assert_eq!(range_math(a32, b32), range_math_plain(a32, b32));
                let (ua, ub) = (a.unsigned_abs() as u32 * 37, b.unsigned_abs() as u32);
                assert_eq!(shifts(ua, ub), shifts_plain(ua, ub));
                let (fa, fb) = (a as f64 * 0.75, b as f64 + 0.5);
                assert_eq!(floats(fa, fb), floats_plain(fa, fb));
            }
        }
        for x in [-300, -129, -1, 0, 1, 127, 128, 255, 256, 70000] {
            assert_eq!(conversions(x), conversions_plain(x));
            assert_eq!(blocks(x), blocks_plain(x));
        }
        assert_eq!(precedence(2, 3, 4), 264);
        assert_eq!(blocks(1), -42);
    }
}
