//! Every pair of binary arithmetic and bit operators, `a OP b OP c`, each
//! written three times from one line of the table: plain, annotated, and
//! with the grouping Rust gives it spelled out in parentheses. Where the
//! precedence is equal the left operator groups first.
use zarnick_macros::corresponds;

macro_rules! pairs {
    (($a:ident, $b:ident, $c:ident); $($name:ident: [$($e:tt)+] => $grouped:expr;)*) => {
        pub mod plain {
            $(pub fn $name($a: i64, $b: i64, $c: i64) -> i64 { $($e)+ })*
        }
        pub mod annotated {
            use super::corresponds;
            $(#[corresponds($name)] pub fn $name($a: i64, $b: i64, $c: i64) -> i64 { $($e)+ })*
        }
        pub mod grouped {
            #![allow(unused_parens)]
            $(pub fn $name($a: i64, $b: i64, $c: i64) -> i64 { $grouped })*
        }
        pub const ALL: &[(&str, fn(i64, i64, i64) -> i64, fn(i64, i64, i64) -> i64, fn(i64, i64, i64) -> i64)] = &[
            $((stringify!($name), plain::$name, annotated::$name, grouped::$name),)*
        ];
    };
}

pairs! {
    (a, b, c);
    mul_mul: [a * b * c] => (a * b) * c;
    mul_div: [a * b / c] => (a * b) / c;
    mul_rem: [a * b % c] => (a * b) % c;
    mul_add: [a * b + c] => (a * b) + c;
    mul_sub: [a * b - c] => (a * b) - c;
    mul_shl: [a * b << c] => (a * b) << c;
    mul_shr: [a * b >> c] => (a * b) >> c;
    mul_and: [a * b & c] => (a * b) & c;
    mul_xor: [a * b ^ c] => (a * b) ^ c;
    mul_or: [a * b | c] => (a * b) | c;
    div_mul: [a / b * c] => (a / b) * c;
    div_div: [a / b / c] => (a / b) / c;
    div_rem: [a / b % c] => (a / b) % c;
    div_add: [a / b + c] => (a / b) + c;
    div_sub: [a / b - c] => (a / b) - c;
    div_shl: [a / b << c] => (a / b) << c;
    div_shr: [a / b >> c] => (a / b) >> c;
    div_and: [a / b & c] => (a / b) & c;
    div_xor: [a / b ^ c] => (a / b) ^ c;
    div_or: [a / b | c] => (a / b) | c;
    rem_mul: [a % b * c] => (a % b) * c;
    rem_div: [a % b / c] => (a % b) / c;
    rem_rem: [a % b % c] => (a % b) % c;
    rem_add: [a % b + c] => (a % b) + c;
    rem_sub: [a % b - c] => (a % b) - c;
    rem_shl: [a % b << c] => (a % b) << c;
    rem_shr: [a % b >> c] => (a % b) >> c;
    rem_and: [a % b & c] => (a % b) & c;
    rem_xor: [a % b ^ c] => (a % b) ^ c;
    rem_or: [a % b | c] => (a % b) | c;
    add_mul: [a + b * c] => a + (b * c);
    add_div: [a + b / c] => a + (b / c);
    add_rem: [a + b % c] => a + (b % c);
    add_add: [a + b + c] => (a + b) + c;
    add_sub: [a + b - c] => (a + b) - c;
    add_shl: [a + b << c] => (a + b) << c;
    add_shr: [a + b >> c] => (a + b) >> c;
    add_and: [a + b & c] => (a + b) & c;
    add_xor: [a + b ^ c] => (a + b) ^ c;
    add_or: [a + b | c] => (a + b) | c;
    sub_mul: [a - b * c] => a - (b * c);
    sub_div: [a - b / c] => a - (b / c);
    sub_rem: [a - b % c] => a - (b % c);
    sub_add: [a - b + c] => (a - b) + c;
    sub_sub: [a - b - c] => (a - b) - c;
    sub_shl: [a - b << c] => (a - b) << c;
    sub_shr: [a - b >> c] => (a - b) >> c;
    sub_and: [a - b & c] => (a - b) & c;
    sub_xor: [a - b ^ c] => (a - b) ^ c;
    sub_or: [a - b | c] => (a - b) | c;
    shl_mul: [a << b * c] => a << (b * c);
    shl_div: [a << b / c] => a << (b / c);
    shl_rem: [a << b % c] => a << (b % c);
    shl_add: [a << b + c] => a << (b + c);
    shl_sub: [a << b - c] => a << (b - c);
    shl_shl: [a << b << c] => (a << b) << c;
    shl_shr: [a << b >> c] => (a << b) >> c;
    shl_and: [a << b & c] => (a << b) & c;
    shl_xor: [a << b ^ c] => (a << b) ^ c;
    shl_or: [a << b | c] => (a << b) | c;
    shr_mul: [a >> b * c] => a >> (b * c);
    shr_div: [a >> b / c] => a >> (b / c);
    shr_rem: [a >> b % c] => a >> (b % c);
    shr_add: [a >> b + c] => a >> (b + c);
    shr_sub: [a >> b - c] => a >> (b - c);
    shr_shl: [a >> b << c] => (a >> b) << c;
    shr_shr: [a >> b >> c] => (a >> b) >> c;
    shr_and: [a >> b & c] => (a >> b) & c;
    shr_xor: [a >> b ^ c] => (a >> b) ^ c;
    shr_or: [a >> b | c] => (a >> b) | c;
    and_mul: [a & b * c] => a & (b * c);
    and_div: [a & b / c] => a & (b / c);
    and_rem: [a & b % c] => a & (b % c);
    and_add: [a & b + c] => a & (b + c);
    and_sub: [a & b - c] => a & (b - c);
    and_shl: [a & b << c] => a & (b << c);
    and_shr: [a & b >> c] => a & (b >> c);
    and_and: [a & b & c] => (a & b) & c;
    and_xor: [a & b ^ c] => (a & b) ^ c;
    and_or: [a & b | c] => (a & b) | c;
    xor_mul: [a ^ b * c] => a ^ (b * c);
    xor_div: [a ^ b / c] => a ^ (b / c);
    xor_rem: [a ^ b % c] => a ^ (b % c);
    xor_add: [a ^ b + c] => a ^ (b + c);
    xor_sub: [a ^ b - c] => a ^ (b - c);
    xor_shl: [a ^ b << c] => a ^ (b << c);
    xor_shr: [a ^ b >> c] => a ^ (b >> c);
    xor_and: [a ^ b & c] => a ^ (b & c);
    xor_xor: [a ^ b ^ c] => (a ^ b) ^ c;
    xor_or: [a ^ b | c] => (a ^ b) | c;
    or_mul: [a | b * c] => a | (b * c);
    or_div: [a | b / c] => a | (b / c);
    or_rem: [a | b % c] => a | (b % c);
    or_add: [a | b + c] => a | (b + c);
    or_sub: [a | b - c] => a | (b - c);
    or_shl: [a | b << c] => a | (b << c);
    or_shr: [a | b >> c] => a | (b >> c);
    or_and: [a | b & c] => a | (b & c);
    or_xor: [a | b ^ c] => a | (b ^ c);
    or_or: [a | b | c] => (a | b) | c;
}

/// Like `pairs!`, for hand-picked expressions with unary operators, casts,
/// method calls, comparisons and lazy booleans.
macro_rules! table {
    ($module:ident -> $t:ty; ($a:ident, $b:ident, $c:ident); $($name:ident: [$($e:tt)+] => $grouped:expr;)*) => {
        pub mod $module {
            use super::corresponds;
            pub mod plain {
                #![allow(unused_variables)]
                $(pub fn $name($a: i64, $b: i64, $c: i64) -> $t { $($e)+ })*
            }
            pub mod annotated {
                #![allow(unused_variables)]
                use super::corresponds;
                $(#[corresponds($name)] pub fn $name($a: i64, $b: i64, $c: i64) -> $t { $($e)+ })*
            }
            pub mod grouped {
                #![allow(unused_parens, unused_variables, clippy::all)]
                $(pub fn $name($a: i64, $b: i64, $c: i64) -> $t { $grouped })*
            }
            pub const ALL: &[(&str, fn(i64, i64, i64) -> $t, fn(i64, i64, i64) -> $t, fn(i64, i64, i64) -> $t)] = &[
                $((stringify!($name), plain::$name, annotated::$name, grouped::$name),)*
            ];
        }
    };
}

table! {
    unary -> i64;
    (a, b, c);
    neg_mul: [-a * b] => (-a) * b;
    neg_rem: [-a % 5 * b] => ((-a) % 5) * b;
    not_and: [!a & b] => (!a) & b;
    neg_not: [-!a + !-b] => (-(!a)) + (!(-b));
    sub_neg: [a - -b - c] => (a - (-b)) - c;
    neg_method: [-a.pow(2) + b] => (-(a.pow(2))) + b;
    neg_abs: [a * -b.abs()] => a * (-(b.abs()));
    paren_neg: [(-a).abs() - c] => ((-a).abs()) - c;
    neg_cast: [-a as u8 as i64] => (((-a) as u8) as i64);
    cast_add: [a as u8 as i64 + b] => ((a as u8) as i64) + b;
    add_cast: [a + b as u8 as i64 * c] => a + (((b as u8) as i64) * c);
    cast_shift: [a << b as u8 % 8] => a << ((b as u8) % 8);
    cast_neg_mul: [a as i32 as i64 * -b] => ((a as i32) as i64) * (-b);
    not_cast: [!a as u16 as i64 - c] => (((!a) as u16) as i64) - c;
    deref_ref: [*&a + *&b * c] => (*(&a)) + ((*(&b)) * c);
    methods: [a.min(b) + c.max(a) * b] => (a.min(b)) + ((c.max(a)) * b);
    method_shift: [a.wrapping_sub(b) << c as u8 % 3] => (a.wrapping_sub(b)) << ((c as u8) % 3);
    if_operand: [c * if a > b { a } else { b } - 1] => (c * (if a > b { a } else { b })) - 1;
    match_operand: [c + match a { 1 => b, _ => a } * 2] => c + ((match a { 1 => b, _ => a }) * 2);
    tuple_index: [a + (b, c).1 * 2] => a + (((b, c).1) * 2);
    array_index: [a * [b, c][1] - [a; 2][0]] => (a * ([b, c][1])) - ([a; 2][0]);
    block_operand: [a - { b } * { c }] => a - (b * c);
    closure_call: [a + (|x: i64| x * 2)(b) * c] => a + (((|x: i64| x * 2)(b)) * c);
    neg_group: [-(a - b) * c] => (-(a - b)) * c;
    unsafe_operand: [a + unsafe { std::ptr::read(&b) } * c] => a + (b * c);
    const_operand: [a * const { 3 } + b] => (a * 3) + b;
}

table! {
    logic -> bool;
    (a, b, c);
    add_lt: [a + b < c * a] => (a + b) < (c * a);
    and_eq: [a & b == c] => (a & b) == c;
    or_ne: [a | b != c ^ a] => (a | b) != (c ^ a);
    and_or: [a < b && b < c || a == c] => ((a < b) && (b < c)) || (a == c);
    or_and: [a < b || b < c && a == c] => (a < b) || ((b < c) && (a == c));
    not_and: [!(a < b) && c > 1] => (!(a < b)) && (c > 1);
    shl_gt: [a << 1 > b] => (a << 1) > b;
    shr_le: [a >> 1 <= b - c] => (a >> 1) <= (b - c);
    cast_gt: [a as u8 > b as u8] => (a as u8) > (b as u8);
    cast_lt: [(a as u8) < b as u8] => (a as u8) < (b as u8);
    cast_ge: [a as i8 >= c as i8 + 1] => (a as i8) >= ((c as i8) + 1);
    cast_shr: [(a as u32 >> 1) < b as u32] => ((a as u32) >> 1) < (b as u32);
    three_or: [a == b || a == c || b == c] => ((a == b) || (a == c)) || (b == c);
    three_and: [a != b && b != c && a != c] => ((a != b) && (b != c)) && (a != c);
    not_or_and: [!(a == b) || !(b == c) && a > 3] => (!(a == b)) || ((!(b == c)) && (a > 3));
    rem_logic: [a % 2 == 0 && b % 2 == 1 || c % 3 == 0] => (((a % 2) == 0) && ((b % 2) == 1)) || ((c % 3) == 0);
    neg_not_cmp: [-a < -b && !b < !a] => ((-a) < (-b)) && ((!b) < (!a));
    mul_ge_shl: [a * b >= c << 2] => (a * b) >= (c << 2);
    xor_and_cmp: [a ^ b > 0 || c & 1 == 1] => ((a ^ b) > 0) || ((c & 1) == 1);
    compare_bools: [(a < b) == (b < c) && (a < c) != (b > c)] => ((a < b) == (b < c)) && ((a < c) != (b > c));
    bool_bits: [(a < b) & (b < c) | (a == c) ^ true] => ((a < b) & (b < c)) | ((a == c) ^ true);
    range_contains: [(a..=b).contains(&c) || (..a).contains(&b)] => ((a..=b).contains(&c)) || ((..a).contains(&b));
    matches_operand: [matches!(a, 1..=3) && !matches!(b, 4 | 5)] => (matches!(a, 1..=3)) && (!matches!(b, 4 | 5));
    lazy_sides: [a > 3 || { crate::operators::panic_if(b == 100); b } > c] => (a > 3) || ((({ crate::operators::panic_if(b == 100); b })) > c);
}

/// Makes evaluation of a side that `||` must skip visible.
pub fn panic_if(c: bool) {
    assert!(!c, "evaluated a side that short-circuiting skips");
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn pairs_group_as_rust_groups_them() {
        assert_eq!(ALL.len(), 100);
        for &(name, plain, annotated, grouped) in ALL {
            for a in 1..=7 {
                for b in 1..=7 {
                    // `c <= b` keeps `b - c`, a shift amount in `a << b - c`, from going negative.
                    for c in 1..=b {
                        let want = grouped(a, b, c);
                        assert_eq!(plain(a, b, c), want, "{name}({a}, {b}, {c}) plain");
                        assert_eq!(annotated(a, b, c), want, "{name}({a}, {b}, {c})");
                    }
                }
            }
        }
    }

    fn check<T: PartialEq + std::fmt::Debug>(
        all: &[(
            &str,
            fn(i64, i64, i64) -> T,
            fn(i64, i64, i64) -> T,
            fn(i64, i64, i64) -> T,
        )],
    ) {
        for &(name, plain, annotated, grouped) in all {
            for a in -4..=7 {
                for b in -4..=7 {
                    for c in -4..=7 {
                        let want = grouped(a, b, c);
                        assert_eq!(plain(a, b, c), want, "{name}({a}, {b}, {c}) plain");
                        assert_eq!(annotated(a, b, c), want, "{name}({a}, {b}, {c})");
                    }
                }
            }
        }
    }

    #[test]
    fn unary_operators_and_casts_group_as_rust_groups_them() {
        check(unary::ALL);
    }

    #[test]
    fn comparisons_and_lazy_booleans_group_as_rust_groups_them() {
        check(logic::ALL);
        // Short-circuiting: the right side is not evaluated.
        assert!(logic::annotated::lazy_sides(4, 100, 0));
    }
}
