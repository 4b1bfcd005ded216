//! Substituted patterns after `&`, `@` and where no alternatives may stand
//! at the top.

macro_rules! patterns {
    ($v:ident, $binding:pat, $alternatives:pat, $range:pat, $all:pat) => {
        twin!(mutable_behind_reference() -> i32 {
            let &$binding = &5;
            $v += 1;
            $v
        });
        twin!(alternatives_behind_reference(e: E) -> i32 {
            match &e {
                &$alternatives => 1,
                _ => 2,
            }
        });
        twin!(range_behind_reference(x: i32) -> i32 {
            match &x {
                &$range => 1,
                _ => 2,
            }
        });
        twin!(bound_alternatives(e: E) -> bool {
            match e {
                _x @ $alternatives => true,
                _ => false,
            }
        });
        twin!(closure_parameter(e: E) -> i32 { (|$all: E| 1)(e) });
    };
}
patterns!(v, mut v, E::A(1) | E::B, 1..=5, E::A(_) | E::B);

#[cfg(test)]
mod tests {
    use super::*;
    use crate::E;

    #[test]
    fn patterns_keep_their_grouping() {
        assert_twins!(mutable_behind_reference(), 6);
        assert_twins!(alternatives_behind_reference(E::B), 1);
        assert_twins!(range_behind_reference(7), 2);
        assert_twins!(range_behind_reference(3), 1);
        assert_twins!(bound_alternatives(E::B), true);
        assert_twins!(bound_alternatives(E::A(0)), false);
        assert_twins!(closure_parameter(E::B), 1);
    }
}
