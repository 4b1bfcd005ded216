//! Patterns of every form: literals (negative ones too), ranges closed and
//! half-open, slices with a rest, `@` bindings, `ref` and `mut`, nested
//! alternatives, struct, tuple-struct and path patterns, references,
//! constants, and patterns in parameters and closures.
use zarnick_macros::corresponds;

#[derive(Debug, Clone, Copy, PartialEq)]
pub struct Point {
    pub x: i32,
    pub y: i32,
}

#[derive(Debug, Clone, PartialEq)]
pub enum Shape {
    Circle { r: u32 },
    Rect(u32, u32),
    Named { name: &'static str, sides: u8 },
    Dot,
}

pub struct Pair(pub i32, pub i32);

pub const LIMIT: i32 = 42;

pub trait HasMarker {
    const MARK: u8;
}

impl HasMarker for u8 {
    const MARK: u8 = 7;
}

#[corresponds(int_patterns)]
pub fn integer_patterns(n: i32) -> &'static str {
    match n {
        i32::MIN..=-100 => "very negative",
        -99..-1 => "negative",
        -1 => "minus one",
        0 => "zero",
        1 | 2 | 3 => "small",
        LIMIT => "the limit",
        4..=9 => "digit",
        10..100 => "two digits",
        100.. => "large",
    }
}

#[corresponds(char_class)]
pub fn char_patterns(c: char) -> u8 {
    match c {
        'a'..='z' => 1,
        'A'..='Z' => 2,
        '0'..='9' => 3,
        ' ' | '\t' | '\n' => 4,
        '\u{80}'.. => 5,
        _ => 0,
    }
}

#[corresponds(byte_class)]
pub fn byte_and_string_patterns(b: &[u8], s: &str) -> (u8, u8) {
    let first = match b {
        [b'0'..=b'9', ..] => 1,
        [b'\\', b'x', ..] => 2,
        b"end" => 3,
        _ => 0,
    };
    let second = match s {
        "" => 0,
        "hello" | "hi" => 1,
        r"raw\n" => 2,
        _ => 9,
    };
    (first, second)
}

#[corresponds(bool_float)]
pub fn bool_and_float_patterns(b: bool, f: f64) -> u8 {
    match (b, f) {
        (true, 0.0) => 1,
        (true, 1.5..=2.5) => 2,
        (false, -1.0) => 3,
        (_, _) => 4,
    }
}

#[corresponds(slices)]
pub fn slice_patterns(v: &[i32]) -> i32 {
    match v {
        [] => 0,
        [x] => *x,
        [a, b] => a * b,
        [first, .., last] if first == last => -1,
        [first, middle @ .., last] => first + last + middle.len() as i32 * 100,
    }
}

#[corresponds(slice_tail)]
pub fn slice_rest_positions(v: &[u8]) -> (usize, u8, u8) {
    let head = match v {
        [rest @ .., 0] => rest.len(),
        [_, _, rest @ ..] => rest.len() + 100,
        [..] => 1000,
    };
    let tail = if let [.., a, b] = v { a ^ b } else { 0 };
    let arr = [1u8, 2, 3, 4];
    let [_, x @ .., _] = arr;
    (head, tail, x[0] + x[1])
}

#[corresponds(bindings)]
pub fn at_bindings(p: Option<Point>) -> i32 {
    match p {
        Some(whole @ Point { x: 0, .. }) => whole.y,
        Some(Point {
            x: n @ 1..=9,
            y: m @ (10 | 20),
        }) => n * m,
        Some(Point {
            x: n @ (-5..0 | 100..),
            y,
        }) => n + y,
        Some(p @ Point { .. }) => p.x - p.y,
        None => 0,
    }
}

#[corresponds(ref_mut)]
pub fn ref_and_mut_bindings(mut v: (String, i32)) -> (usize, i32) {
    let (ref s, ref mut n) = v;
    *n += s.len() as i32;
    let len = match &v {
        (s, _) if s.is_empty() => 0,
        (s, _) => s.len(),
    };
    let (_, mut m) = v;
    m *= 2;
    v.1 = m;
    let mut p = Some(Point { x: 1, y: 2 });
    if let Some(Point { ref mut x, .. }) = p {
        *x = 10;
    }
    let Some(Point { x, .. }) = p else {
        return (0, 0);
    };
    (len, v.1 + x)
}

#[corresponds(or_nested)]
pub fn nested_alternatives(v: (Option<u8>, Result<u8, u8>)) -> u8 {
    match v {
        (Some(1 | 2) | None, Ok(0)) => 1,
        (Some(x), Ok(y) | Err(y)) | (None, Ok(x @ y @ 1..)) if x == y => 2,
        (Some(3..=5 | 200..), _) => 3,
        (_, Err(_) | Ok(_)) => 4,
    }
}

#[corresponds(shapes)]
pub fn struct_patterns(s: &Shape) -> u32 {
    match s {
        Shape::Circle { r: 0 } => 0,
        Shape::Circle { r } => r * 3,
        Shape::Rect(w, h) if w == h => w * w + 1,
        Shape::Rect(w, ..) => *w,
        Shape::Named { sides: 3, .. } => 3,
        &Shape::Named { name, sides: n } => name.len() as u32 + n as u32,
        Shape::Dot => 1,
    }
}

#[corresponds(tuple_struct)]
pub fn tuple_struct_patterns(p: Pair) -> i32 {
    let Pair(a, ..) = p;
    let r = match p {
        Pair(0, _) | Pair(_, 0) => 0,
        Pair(.., b) if b < 0 => b,
        Pair(x, y) => x * y,
    };
    a + r
}

#[corresponds(tuples)]
pub fn tuple_patterns(t: (i32, i32, i32, i32)) -> i32 {
    match t {
        (0, ..) => 0,
        (.., 0) => 1,
        (a, .., d) if a == d => 2,
        (_, b, c, _) => b + c,
    }
}

#[corresponds(references)]
pub fn reference_patterns(v: &[(i32, &str)]) -> i32 {
    let mut total = 0;
    for &(n, s) in v {
        total += n * s.len() as i32;
    }
    let &(first, _) = &v[0];
    let r = &&5;
    let &&five = r;
    let mut m = 3;
    let &mut ref mut mm = &mut m;
    *mm += 1;
    match &v[0] {
        &(n, "x") => total + n,
        (_, _) => total + first + five + m,
    }
}

#[corresponds(paths)]
pub fn path_patterns(o: std::cmp::Ordering, b: u8) -> i32 {
    use std::cmp::Ordering::{self, *};
    let a = match o {
        Less => -1,
        Ordering::Equal => 0,
        std::cmp::Ordering::Greater => 1,
    };
    let c = match b {
        <u8 as HasMarker>::MARK => 100,
        u8::MAX => 200,
        u8::MIN..=6 => 300,
        _ => 0,
    };
    a + c
}

macro_rules! small {
    () => {
        0..=9
    };
}

#[corresponds(macro_pattern)]
#[allow(unused_parens)]
pub fn macro_and_parenthesised_patterns(n: u32) -> u8 {
    match n {
        small!() => 1,
        (10) | (20..=29) => 2,
        (x @ (30 | 40)) if x > 0 => 3,
        _ => 0,
    }
}

#[corresponds(param_patterns)]
pub fn parameter_patterns(
    (a, b): (i32, i32),
    Point { x, y: _ }: Point,
    [c, .., d]: [i32; 3],
    &e: &i32,
    Pair(f, _): Pair,
    _: (),
    mut g: i32,
) -> i32 {
    g += a + b + x + c + d + e + f;
    g
}

#[corresponds(closure_patterns)]
pub fn closure_patterns(v: &[(i32, Option<i32>)]) -> i32 {
    let f = |&(a, b): &(i32, Option<i32>)| a + b.unwrap_or(0);
    let g = |(Ok(x) | Err(x)): Result<i32, i32>, [y, ..]: [i32; 2]| x + y;
    v.iter().map(f).sum::<i32>() + g(Err(1), [2, 3])
}

twin! {
    pattern_mix: fn pattern_mix_plain | pattern_mix(v: &[i32]) -> i32 {
        let mut r = 0;
        for w in v.windows(2) {
            r += match *w {
                [a, b] if a == b => 1,
                [a @ ..=-1, b @ 0..=i32::MAX] | [b @ 0..=i32::MAX, a @ ..=-1] => a * b,
                [-3 | 3, x] | [x, -3 | 3] => x,
                [a, b @ 10..20] => a - b,
                [.., last] => last * 2,
                [] => 0,
            };
        }
        match v { [x, y, rest @ ..] if rest.len() > 1 => r + x + y, [.., z] => r - z, [] => r }
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn literal_and_range_patterns() {
        let got = [-500, -50, -1, 0, 2, 42, 7, 55, 1000].map(integer_patterns);
        assert_eq!(
            got,
            [
                "very negative",
                "negative",
                "minus one",
                "zero",
                "small",
                "the limit",
                "digit",
                "two digits",
                "large"
            ]
        );
        assert_eq!(
            ['q', 'Q', '5', '\t', 'é', '!'].map(char_patterns),
            [1, 2, 3, 4, 5, 0]
        );
        assert_eq!(byte_and_string_patterns(b"7a", "hi"), (1, 1));
        assert_eq!(byte_and_string_patterns(b"\\x0", "raw\\n"), (2, 2));
        assert_eq!(byte_and_string_patterns(b"end", ""), (3, 0));
        assert_eq!(byte_and_string_patterns(b"e", "x"), (0, 9));
        assert_eq!(bool_and_float_patterns(true, 0.0), 1);
        assert_eq!(bool_and_float_patterns(true, 2.0), 2);
        assert_eq!(bool_and_float_patterns(false, -1.0), 3);
        assert_eq!(bool_and_float_patterns(false, 2.0), 4);
        assert_eq!(macro_and_parenthesised_patterns(5), 1);
        assert_eq!(macro_and_parenthesised_patterns(25), 2);
        assert_eq!(macro_and_parenthesised_patterns(40), 3);
        assert_eq!(macro_and_parenthesised_patterns(41), 0);
    }

    #[test]
    fn structural_patterns() {
        assert_eq!(slice_patterns(&[]), 0);
        assert_eq!(slice_patterns(&[4]), 4);
        assert_eq!(slice_patterns(&[4, 5]), 20);
        assert_eq!(slice_patterns(&[4, 5, 4]), -1);
        assert_eq!(slice_patterns(&[1, 5, 6, 2]), 203);
        assert_eq!(slice_rest_positions(&[5, 6, 0]), (2, 6, 5));
        assert_eq!(slice_rest_positions(&[5, 6, 7]), (101, 1, 5));
        assert_eq!(slice_rest_positions(&[5]), (1000, 0, 5));
        let p = |x, y| Some(Point { x, y });
        assert_eq!(at_bindings(p(0, 8)), 8);
        assert_eq!(at_bindings(p(3, 20)), 60);
        assert_eq!(at_bindings(p(-2, 1)), -1);
        assert_eq!(at_bindings(p(150, 1)), 151);
        assert_eq!(at_bindings(p(50, 1)), 49);
        assert_eq!(at_bindings(None), 0);
        assert_eq!(ref_and_mut_bindings(("abc".into(), 1)), (3, 18));
        assert_eq!(ref_and_mut_bindings((String::new(), 1)), (0, 12));
        assert_eq!(nested_alternatives((Some(2), Ok(0))), 1);
        assert_eq!(nested_alternatives((None, Ok(0))), 1);
        assert_eq!(nested_alternatives((Some(9), Err(9))), 2);
        assert_eq!(nested_alternatives((None, Ok(7))), 2);
        assert_eq!(nested_alternatives((None, Err(5))), 4);
        assert_eq!(nested_alternatives((Some(4), Ok(1))), 3);
        assert_eq!(nested_alternatives((Some(6), Ok(1))), 4);
        let shapes = [
            Shape::Circle { r: 0 },
            Shape::Circle { r: 2 },
            Shape::Rect(3, 3),
            Shape::Rect(3, 4),
            Shape::Named {
                name: "tri",
                sides: 3,
            },
            Shape::Named {
                name: "hexagon",
                sides: 6,
            },
            Shape::Dot,
        ];
        assert_eq!(
            shapes.each_ref().map(struct_patterns),
            [0, 6, 10, 3, 3, 13, 1]
        );
        assert_eq!(tuple_struct_patterns(Pair(0, 5)), 0);
        assert_eq!(tuple_struct_patterns(Pair(2, -3)), -1);
        assert_eq!(tuple_struct_patterns(Pair(2, 3)), 8);
        assert_eq!(tuple_patterns((0, 1, 2, 3)), 0);
        assert_eq!(tuple_patterns((1, 1, 2, 0)), 1);
        assert_eq!(tuple_patterns((4, 1, 2, 4)), 2);
        assert_eq!(tuple_patterns((4, 1, 2, 5)), 3);
    }

    #[test]
    fn reference_path_and_parameter_patterns() {
        assert_eq!(reference_patterns(&[(2, "x"), (3, "abc")]), 11 + 2);
        assert_eq!(reference_patterns(&[(2, "yy"), (3, "abc")]), 13 + 2 + 5 + 4);
        use std::cmp::Ordering::*;
        assert_eq!(path_patterns(Less, 7), 99);
        assert_eq!(path_patterns(Equal, 255), 200);
        assert_eq!(path_patterns(Greater, 0), 301);
        assert_eq!(path_patterns(Greater, 8), 1);
        let got = parameter_patterns(
            (1, 2),
            Point { x: 3, y: 100 },
            [4, 100, 5],
            &6,
            Pair(7, 100),
            (),
            8,
        );
        assert_eq!(got, 36);
        assert_eq!(closure_patterns(&[(1, Some(2)), (3, None)]), 9);
    }

    #[test]
    fn twins_agree() {
        let cases: [&[i32]; 8] = [
            &[],
            &[1],
            &[2, 2, 2],
            &[-1, 5, -2, 0],
            &[3, 7, 8, -3],
            &[4, 15, 1, 30],
            &[9, 8, 7, 6, 5],
            &[-3, -3, 3, 12, 19],
        ];
        for v in cases {
            assert_eq!(pattern_mix(v), pattern_mix_plain(v), "{v:?}");
        }
    }
}
