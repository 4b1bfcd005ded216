//! Substituted expressions wherever their bare tokens would bind
//! differently: operands, prefix and postfix operators, heads of `if`,
//! `match` and `for`, `break` values, casts, closures and ranges.

macro_rules! operands {
    ($sum:expr, $difference:expr, $negative:expr, $field:expr, $cast:expr, $closure:expr, $from:expr) => {
        twin!(times_three() -> i32 { $sum * 3 });
        twin!(subtracted() -> i32 { 10 - $difference });
        twin!(negated() -> i32 { -$difference });
        twin!(negated_twice() -> i32 { - -$negative });
        twin!(receiver() -> i32 { $negative.abs() });
        twin!(field_called() -> i32 { $field(2) });
        twin!(cast_compared() -> bool { $cast < 5 });
        twin!(cast_shifted() -> u8 { $cast << 1 });
        twin!(closure_called() -> i32 { $closure(2) });
        twin!(range_receiver() -> bool { $from.contains(&3) });
        twin!(assigned() -> i32 {
            let y;
            y = $sum;
            y
        });
    };
}
operands!(1 + 2, 2 - 3, -5i32, FIELD.f, X as u8, |x: i32| x + 1, 1..);

macro_rules! heads {
    ($n:expr, $literal:expr, $labelled:expr, $or:expr) => {
        twin!(for_head() -> i32 {
            let mut c = 0;
            for _ in 0..$n {
                c += 1;
            }
            c
        });
        twin!(match_head() -> usize {
            match 0..$n {
                r => r.len(),
            }
        });
        twin!(if_head() -> bool { if $literal == 3 { true } else { false } });
        twin!(break_value() -> i32 { loop { break $labelled } });
        twin!(let_scrutinee(c: bool) -> i32 { if let true = $or && c { 1 } else { 2 } });
    };
}
heads!({ 3 }, S { x: 3 }.x, 'a: { break 'a 7 }, B || U > 9);

macro_rules! attribute_value {
    ($e:expr) => {
        twin!(documented() -> i32 {
            #[doc = $e]
            fn inner() -> i32 {
                3
            }
            inner()
        });
    };
}
attribute_value!(concat!("a", "b"));

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn operands_keep_their_grouping() {
        assert_twins!(times_three(), 9);
        assert_twins!(subtracted(), 11);
        assert_twins!(negated(), 1);
        assert_twins!(negated_twice(), -5);
        assert_twins!(receiver(), 5);
        assert_twins!(field_called(), 102);
        assert_twins!(cast_compared(), false);
        assert_twins!(cast_shifted(), 10);
        assert_twins!(closure_called(), 3);
        assert_twins!(range_receiver(), true);
        assert_twins!(assigned(), 3);
    }

    #[test]
    fn heads_keep_their_grouping() {
        assert_twins!(for_head(), 3);
        assert_twins!(match_head(), 3);
        assert_twins!(if_head(), true);
        assert_twins!(break_value(), 7);
        assert_twins!(let_scrutinee(false), 2);
        assert_twins!(let_scrutinee(true), 1);
        assert_twins!(documented(), 3);
    }
}
