//! clippy's lints on substituted operands: the same ones, at the same
//! tokens, with the attribute as without.

macro_rules! assignments {
    ($v:ident, $x:expr, $e:expr, $one:expr) => {
        one!(self_assigned(mut $v: (i32, i32)) -> (i32, i32) {
            $x = $e;
            $v
        });
        one!(operator_assigned(mut $v: (i32, i32)) -> (i32, i32) {
            $x = $x + $one;
            $v
        });
    };
}
assignments!(a, a.0, a.0, 1);
