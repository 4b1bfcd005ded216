//! Macros inside annotated functions: macro_rules definitions with every
//! fragment kind, repetition and delimiter, their uses in expression,
//! statement, pattern, type and item position, arbitrary tokens in
//! invocations, and the standard library's macros.
use std::fmt::Write;
use zarnick_macros::corresponds;

#[corresponds(fragments)]
#[rustfmt::skip]
pub fn fragment_kinds() -> Vec<String> {
    #![allow(redundant_semicolons)]
    macro_rules! describe {
        (ident $i:ident) => { format!("ident {}", stringify!($i)) };
        (expr $e:expr) => { format!("expr {}", $e) };
        (ty $t:ty) => { format!("ty {}", std::mem::size_of::<$t>()) };
        (pat $p:pat) => { format!("pat {}", matches!(Some(3), $p)) };
        (pat_param $p:pat_param | $q:pat_param) => { format!("pat_param {}", matches!(4, $p | $q)) };
        (path $p:path) => { format!("path {}", $p(2)) };
        (block $b:block) => { format!("block {}", $b) };
        (stmt $s:stmt) => { { $s; "stmt".to_string() } };
        (item $i:item) => { { $i; format!("item {}", made()) } };
        (literal $l:literal) => { format!("literal {}", $l) };
        (lifetime $l:lifetime) => { { fn f<$l>(x: &$l str) -> &$l str { x } format!("lifetime {}", f("ok")) } };
        (meta $m:meta) => { { #[$m] fn g() -> u8 { 1 } format!("meta {}", g()) } };
        (tt $t:tt) => { format!("tt {}", stringify!($t)) };
        (vis $v:vis) => { { mod m { $v fn h() -> u8 { 2 } pub fn call() -> u8 { h() } } format!("vis {}", m::call()) } };
        (expr_2021 $e:expr_2021) => { format!("expr_2021 {}", $e) };
    }
    fn doubled(x: i32) -> i32 {
        x * 2
    }
    vec![
        describe!(ident foo),
        describe!(expr 1 + 2),
        describe!(ty [u16; 3]),
        describe!(pat Some(1..=5) | None),
        describe!(pat_param 4 | 5),
        describe!(path doubled),
        describe!(block { 6 }),
        describe!(stmt let _x = 1),
        describe!(item fn made() -> u8 { 7 }),
        describe!(literal -8),
        describe!(lifetime 'a),
        describe!(meta inline),
        describe!(tt [a b]),
        describe!(vis pub(crate)),
        describe!(expr_2021 "nine"),
    ]
}

#[corresponds(edition_expr)]
pub fn edition_2024_expr_fragment() -> (bool, bool, u8) {
    macro_rules! is_underscore {
        (_) => {
            true
        };
        ($e:expr) => {
            false
        };
    }
    macro_rules! value {
        ($e:expr) => {
            $e
        };
    }
    (
        is_underscore!(_),
        is_underscore!(1),
        value!(const { 2 + 3 }),
    )
}

#[corresponds(repetitions)]
pub fn repetitions() -> (i32, Vec<(i32, i32)>, usize, &'static str) {
    macro_rules! sum {
        () => { 0 };
        ($head:expr $(, $tail:expr)* $(,)?) => { $head + sum!($($tail),*) };
    }
    macro_rules! pairs {
        ($($a:literal => [$($b:literal);*]),+) => { vec![$($(($a, $b)),*),+] };
    }
    macro_rules! count {
        (@unit $x:tt) => { () };
        ($($x:tt)*) => { <[()]>::len(&[$(count!(@unit $x)),*]) };
    }
    macro_rules! optional {
        ($a:ident $(= $b:literal)?) => { concat!(stringify!($a) $(, "=", $b)?) };
    }
    (
        sum!(1, 2, 3,),
        pairs!(1 => [10; 11], 2 => [20]),
        count!(a b [c d] (e)),
        optional!(k = "v"),
    )
}

#[corresponds(delimiters)]
#[rustfmt::skip]
pub fn macro_delimiters() -> [i32; 6] {
    macro_rules! one { () => { 1 } }
    macro_rules! two ( () => ( 2 ) );
    macro_rules! three [ () => [ 3 ] ];
    let a = one!();
    let b = two![];
    let c = three! {};
    let d = { one! {} } + one![];
    let mut e;
    macro_rules! set { ($v:expr) => { e = $v; } }
    set! { 5 }
    set!(e + 0);
    let f = vec! { 6 }[0];
    [a, b, c, d, e, f]
}

#[corresponds(macro_positions)]
pub fn macro_positions(x: u8) -> (u8, usize, u8) {
    macro_rules! small_range {
        () => {
            0..=9
        };
    }
    macro_rules! byte {
        () => {
            u8
        };
    }
    macro_rules! make_fn {
        ($name:ident, $v:expr) => {
            fn $name() -> u8 {
                $v
            }
        };
    }
    make_fn!(forty, 40);
    let kind = match x {
        small_range!() => 1,
        _ => 2,
    };
    let v: Vec<byte!()> = vec![x; 2];
    (kind, v.len() + std::mem::size_of::<byte!()>(), forty())
}

#[corresponds(custom_syntax)]
pub fn custom_syntax() -> (i32, String) {
    macro_rules! calc {
        (add $a:literal to $b:literal) => { $a + $b };
        ($a:literal times $b:literal) => { $a * $b };
        (@ $a:literal # $($rest:tt)*) => { $a - calc!($($rest)*) };
        (=> $a:tt <= $b:tt) => { $a.min($b) };
    }
    macro_rules! tokens {
        ($($t:tt)*) => { stringify!($($t)*) };
    }
    let n = calc!(add 1 to 2) + calc!(3 times 4) + calc!(@ 100 # add 1 to 1) + calc!(=> 7 <= 8);
    (
        n,
        tokens!(a => b; $c @ 'd' 'life #[x] ! ? :: ..= r#type).to_string(),
    )
}

#[corresponds(dollar_crate)]
pub fn dollar_crate() -> u8 {
    macro_rules! call_const {
        () => {
            $crate::qualifiers::const_fn(3) as u8
        };
    }
    call_const!()
}

#[corresponds(std_macros)]
pub fn std_macros(v: &[u8]) -> String {
    let mut s = String::new();
    write!(s, "{}", v.len()).unwrap();
    writeln!(s, "|{:?}", v).unwrap();
    s += &format!("{}{}", concat!("a", 1, 'b', true), stringify!(x + y));
    s += if matches!(v, [1, ..]) { "m" } else { "n" };
    s += if cfg!(unix) || cfg!(not(unix)) {
        "c"
    } else {
        ""
    };
    s += &line!().min(1).to_string();
    s += &module_path!().len().min(1).to_string();
    s += env!("CARGO_PKG_NAME");
    assert!(v.len() < 100, "too long: {}", v.len());
    assert_eq!(v.len(), v.iter().count());
    assert_ne!(s.len(), 0);
    debug_assert!(true);
    if v.is_empty() {
        return s;
    }
    s + &std::fmt::format(format_args!("{}", v[0]))
}

#[corresponds(macro_items)]
pub fn macro_generated_items() -> u32 {
    macro_rules! constants {
        ($($name:ident = $v:expr;)*) => { $(const $name: u32 = $v;)* };
    }
    macro_rules! annotated {
        ($name:ident) => {
            #[corresponds(macro_made)]
            fn $name() -> u32 {
                100
            }
        };
    }
    constants! {
        A = 1;
        B = A * 2;
    }
    annotated!(generated);
    A + B + generated()
}

macro_rules! arithmetic_twin {
    ($($name:ident / $plain:ident $params:tt => $e:tt;)*) => {
        $(twin! { $name: fn $plain | $name $params -> i64 $e })*
    };
}

arithmetic_twin! {
    rep_sum / rep_sum_plain (a: i64, b: i64) => { a + b * 2 - (a - b) };
    rep_bits / rep_bits_plain (a: i64, b: i64) => { a & b | a ^ b << 1 };
    rep_cmp / rep_cmp_plain (a: i64, b: i64) => { (a < b) as i64 - (a >= b) as i64 * 2 };
    rep_neg / rep_neg_plain (a: i64, b: i64) => { -a * -b - !a };
}

twin! {
    macro_twin: fn macro_twin_plain | macro_twin(n: usize) -> String {
        macro_rules! rep { ($s:expr; $n:expr) => { $s.repeat($n) }; }
        let mut out = rep!("ab"; n % 3);
        out.push_str(&format!("{n:>4}|{:<2}|", n % 7));
        out += stringify!(x @ y);
        out
    }
}

/// A brace macro call ends a statement but not a match arm body.
#[corresponds(arms)]
#[rustfmt::skip]
pub fn brace_macro_arms(x: u8) -> i32 {
    macro_rules! five { () => { 5 } }
    match x {
        0 => five! {} + 1,
        1 => five! {} as i32 * 2,
        2 => vec! {1, 7}[1],
        _ => five! {},
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn brace_macro_calls_in_arms() {
        assert_eq!([0, 1, 2, 3].map(brace_macro_arms), [6, 10, 7, 5]);
    }

    #[test]
    fn macro_rules_in_bodies() {
        assert_eq!(
            fragment_kinds(),
            [
                "ident foo",
                "expr 3",
                "ty 6",
                "pat true",
                "pat_param true",
                "path 4",
                "block 6",
                "stmt",
                "item 7",
                "literal -8",
                "lifetime ok",
                "meta 1",
                "tt [a b]",
                "vis 2",
                "expr_2021 nine",
            ]
        );
        assert_eq!(edition_2024_expr_fragment(), (true, false, 5));
        assert_eq!(
            repetitions(),
            (6, vec![(1, 10), (1, 11), (2, 20)], 4, "k=v")
        );
        assert_eq!(macro_delimiters(), [1, 2, 3, 2, 5, 6]);
        assert_eq!(macro_positions(3), (1, 3, 40));
        assert_eq!(macro_positions(30), (2, 3, 40));
        let (n, t) = custom_syntax();
        assert_eq!(n, 3 + 12 + 98 + 7);
        assert_eq!(t, "a => b; $c @ 'd' 'life #[x] ! ? :: ..= r#type");
        assert_eq!(dollar_crate(), 7);
        assert_eq!(macro_generated_items(), 103);
    }

    #[test]
    fn standard_macros() {
        assert_eq!(
            std_macros(&[1, 2]),
            "2|[1, 2]\na1btruex + ymc11e2e_grammar1"
        );
        assert_eq!(std_macros(&[]), "0|[]\na1btruex + ync11e2e_grammar");
    }

    #[test]
    fn twins_agree() {
        for a in -6..6 {
            for b in -6..6 {
                assert_eq!(rep_sum(a, b), rep_sum_plain(a, b));
                assert_eq!(rep_bits(a, b), rep_bits_plain(a, b));
                assert_eq!(rep_cmp(a, b), rep_cmp_plain(a, b));
                assert_eq!(rep_neg(a, b), rep_neg_plain(a, b));
            }
        }
        for n in [0, 1, 2, 5, 1234, 99999] {
            assert_eq!(macro_twin(n), macro_twin_plain(n));
        }
        assert_eq!(macro_twin(4), "ab   4|4 |x @ y");
    }
}
