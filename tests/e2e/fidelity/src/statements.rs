//! Substituted statements, each complete without a `;` after it.

macro_rules! statements {
    ($a:ident, $let_x:stmt, $let_y:stmt, $sum:stmt, $add:stmt, $triple:stmt, $push:stmt, $let_b:stmt, $unused:stmt) => {
        twin!(lets() -> i32 { $let_x $let_y $sum });
        twin!(expression_statements() -> i32 {
            let mut $a = 1;
            $add $triple
            $a
        });
        twin!(method_call() -> usize {
            let mut $a = vec![1];
            $push
            $a.len()
        });
        twin!(let_then_negation($a: i32) -> i32 { $let_b -$a });
        twin!(let_at_the_end() { $unused });
    };
}
statements!(a, let x = 5, let y = x + 1, x + y, a += 1, a *= 3, a.push(2), let _b = a, let _c = 1);

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn statements_are_complete() {
        assert_twins!(lets(), 11);
        assert_twins!(expression_statements(), 6);
        assert_twins!(method_call(), 2);
        assert_twins!(let_then_negation(2), -2);
        let_at_the_end::plain::let_at_the_end();
        let_at_the_end::annotated::let_at_the_end();
    }
}
