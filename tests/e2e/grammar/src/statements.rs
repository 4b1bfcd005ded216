//! Statements: `let` with patterns, types and `else`, deferred
//! initialisation, items among statements, macro invocations as statements
//! in every delimiter, expression statements and stray semicolons.
use zarnick_macros::corresponds;

#[derive(Debug, Clone, Copy, PartialEq)]
pub struct Point {
    pub x: i32,
    pub y: i32,
}

pub struct Pair(pub i32, pub i32);

#[corresponds(let_patterns)]
pub fn let_patterns(v: (i32, [i32; 4], Point)) -> i32 {
    let (a, [b, .., c], Point { x, y: ref why }) = v;
    let d: i32 = a * 1000;
    let e;
    e = b + c;
    let _ = e;
    let (mut f, _): (i32, ()) = (x, ());
    f += *why;
    let Pair(g, ..) = Pair(7, 8);
    let &h = &9;
    let [i, j] = [10; 2];
    let _: &str = "ignored";
    d + e * 100 + f * 10 + g + h + i + j
}

#[corresponds(let_types)]
pub fn let_types() -> usize {
    let v: Vec<_> = (0..4).collect();
    let s: &[u8] = b"abc";
    let f: fn(usize) -> usize = |n| n * 2;
    let b: Box<dyn Fn(usize) -> usize> = Box::new(move |n| n + v.len());
    let t: (u8, [char; 2]) = (1, ['a', 'b']);
    let o: Option<&str> = None;
    let n: usize;
    n = 5;
    f(s.len()) + b(t.0 as usize) + t.1.len() + o.map_or(0, str::len) + n
}

#[corresponds(strtoul)]
pub fn let_else(s: &str) -> i64 {
    let Some(rest) = s.strip_prefix("0x") else {
        return -1;
    };
    let Ok(n) = i64::from_str_radix(rest, 16) else {
        return -2;
    };
    let (0..=255 | 4096) = n else {
        return -3;
    };
    n
}

#[corresponds(let_else_slice)]
pub fn let_else_patterns(v: &[i32]) -> i32 {
    let [first, .., last] = v else {
        return 0;
    };
    let Point { x: 1.., y } = (Point {
        x: *first,
        y: *last,
    }) else {
        return -1;
    };
    y * 2
}

#[corresponds(deferred)]
pub fn deferred_initialisation(c: u8) -> &'static str {
    let name: &str;
    let len;
    match c {
        0 => {
            name = "zero";
            len = 4;
        }
        _ if c % 2 == 0 => {
            name = "even";
            len = 4;
        }
        _ => {
            name = "odd";
            len = 3;
        }
    }
    assert_eq!(name.len(), len);
    name
}

#[corresponds(shadow)]
pub fn shadowing(x: i32) -> String {
    let x = x * 2;
    let x = x.to_string();
    let x = format!("<{x}>");
    {
        let x = 1;
        assert_eq!(x, 1);
    }
    x
}

#[corresponds(stmt_items)]
pub fn items_among_statements(n: u32) -> u32 {
    let a = twice(n);
    fn twice(x: u32) -> u32 {
        x * 2
    }
    const K: u32 = 3;
    static S: u32 = 4;
    struct Local(u32);
    impl Local {
        fn get(&self) -> u32 {
            self.0 + K
        }
    }
    use std::ops::Add;
    a.add(Local(S).get())
}

macro_rules! push_all {
    ($v:ident, $($e:expr),* $(,)?) => {
        $($v.push($e);)*
    };
}

macro_rules! bump {
    ($v:ident) => {
        $v += 1
    };
}

#[corresponds(macro_statements)]
#[rustfmt::skip]
pub fn macro_statements() -> Vec<i32> {
    let mut v = Vec::new();
    push_all!(v, 1, 2);
    push_all![v, 3];
    push_all! { v, 4, }
    push_all!{v, 5};
    let n = vec![6].len() as i32 + 5;
    push_all!(v, n);
    assert!(v.len() == 6);
    debug_assert_eq! { v[0], 1 }
    v
}

#[corresponds(brace_statement)]
#[rustfmt::skip]
pub fn brace_macro_ends_statement() -> i32 {
    let mut n = 1;
    bump! { n }
    -n
}

#[corresponds(paren_macro_continues)]
#[rustfmt::skip]
pub fn paren_macro_continues_expression() -> i32 {
    let mut v = vec![3, 1, 2];
    v.sort();
    vec![10, 20].iter().sum::<i32>() - v.len() as i32 + vec! {4}.len() as i32
}

#[corresponds(block_like_statement)]
#[rustfmt::skip]
pub fn block_like_expression_ends_statement(c: bool) -> i32 {
    let mut n = 2;
    if c { n += 1 } else { n += 2 }
    -n
}

#[corresponds(match_statement)]
#[rustfmt::skip]
pub fn match_ends_statement(x: i32) -> i32 {
    let mut n = x;
    match x { 0 => n = 10, _ => n *= 3 }
    *&mut n
}

#[corresponds(block_method)]
pub fn method_on_block_like() -> (String, i32) {
    let s = if true { 1 } else { 2 }.to_string();
    let m = match s.len() {
        1 => 5,
        _ => 6,
    }
    .max(3);
    (s, m)
}

#[corresponds(stray_semicolons)]
#[rustfmt::skip]
pub fn stray_semicolons() -> i32 {
    #![allow(redundant_semicolons)]
    ;
    let a = 1;;
    fn inner() -> i32 { 2 };
    struct Unit;;
    let _ = Unit;
    ;;;
    a + inner()
}

#[corresponds(empty_body)]
pub fn empty_body() {}

#[corresponds(unit_tail)]
#[allow(clippy::unused_unit)]
pub fn unit_tail() -> () {
    ()
}

#[corresponds(semicolon_tail)]
pub fn semicolon_tail(v: &mut Vec<i32>) {
    v.push(1);
    return;
}

#[corresponds(attributed_statements)]
pub fn attributed_statements() -> i32 {
    #[allow(unused_variables)]
    let unused = 1;
    #[cfg(any())]
    let missing = compile_error!("configured out");
    #[allow(unused_mut)]
    let mut x = 2;
    #[cfg(all())]
    {
        x += 1;
    }
    #[allow(unused_parens)]
    (x = x * 2);
    #[cfg(any())]
    {
        x = 0;
    }
    // What the compiler parses and refuses only once code left out is
    // gone: a path keyword as a field's name, a static's safety outside an
    // extern block.
    #[cfg(any())]
    {
        x = x.self + x.super::<u8>();
        mod unsafe_statics {
            safe static A: u8 = 1;
            unsafe static B: u8 = 2;
        }
    }
    #[cfg(all())]
    x
}

#[corresponds(nested_blocks)]
pub fn nested_blocks(x: i32) -> i32 {
    #![allow(unused_braces)]
    let a = {
        let b = {
            let c = { x + 1 };
            c * 2
        };
        { b - 1 }
    };
    { a }
}

twin! {
    let_mix: fn let_mix_plain | let_mix(v: (i32, [i32; 3])) -> i32 {
        #![allow(redundant_semicolons)]
        let (a, [b, rest @ ..]) = v;
        let [c, d, ..] = rest[..] else { return 0 };
        let ref e = a;
        let mut f = *e;
        f -= b;;
        let (g, h): (i32, i32);
        (g, h) = (c * d, d - c);
        a * f + g - h
    }
}

twin! {
    statements_mix: fn statements_mix_plain | statements_mix(n: i32) -> i32 {
        #![allow(redundant_semicolons, unused_braces)]
        let mut acc = 0;
        macro_rules! add { ($e:expr) => { acc += $e; } }
        add!(n);
        add![n * 2];
        add! { 1 }
        { acc *= 2; };
        if acc > 10 { acc -= 1 }
        acc
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn lets() {
        // d = 1000; e = 2 + 5; f = 3 + 4; g = 7; h = 9; i = j = 10.
        let v = (1, [2, 0, 0, 5], Point { x: 3, y: 4 });
        assert_eq!(let_patterns(v), 1000 + 700 + 70 + 7 + 9 + 20);
        assert_eq!(let_types(), 6 + 5 + 2 + 0 + 5);
        assert_eq!(let_else("0xff"), 255);
        assert_eq!(let_else("0x1000"), 4096);
        assert_eq!(let_else("0x100"), -3);
        assert_eq!(let_else("0xg"), -2);
        assert_eq!(let_else("ff"), -1);
        assert_eq!(let_else_patterns(&[1, 2, 3]), 6);
        assert_eq!(let_else_patterns(&[0, 3]), -1);
        assert_eq!(let_else_patterns(&[]), 0);
        assert_eq!(deferred_initialisation(0), "zero");
        assert_eq!(deferred_initialisation(4), "even");
        assert_eq!(deferred_initialisation(5), "odd");
        assert_eq!(shadowing(21), "<42>");
        assert_eq!(items_among_statements(5), 17);
    }

    #[test]
    fn statement_boundaries() {
        assert_eq!(macro_statements(), [1, 2, 3, 4, 5, 6]);
        assert_eq!(brace_macro_ends_statement(), -2);
        assert_eq!(paren_macro_continues_expression(), 28);
        assert_eq!(block_like_expression_ends_statement(true), -3);
        assert_eq!(block_like_expression_ends_statement(false), -4);
        assert_eq!(match_ends_statement(0), 10);
        assert_eq!(match_ends_statement(2), 6);
        assert_eq!(method_on_block_like(), ("1".to_string(), 5));
        assert_eq!(stray_semicolons(), 3);
        empty_body();
        unit_tail();
        let mut v = vec![];
        semicolon_tail(&mut v);
        assert_eq!(v, [1]);
        assert_eq!(attributed_statements(), 6);
        assert_eq!(nested_blocks(4), 9);
    }

    #[test]
    fn twins_agree() {
        for a in -5..5 {
            for b in [-3, 0, 7] {
                let v = (a, [b, a + 1, b - 2]);
                assert_eq!(let_mix(v), let_mix_plain(v));
            }
            assert_eq!(statements_mix(a), statements_mix_plain(a));
        }
        assert_eq!(let_mix((2, [1, 3, 4])), 2 + 12 - 1);
        assert_eq!(statements_mix(2), 13);
    }
}
