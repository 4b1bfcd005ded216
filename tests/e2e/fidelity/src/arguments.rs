//! Substituted fragments in the arguments of macro invocations in the body:
//! the invoked macro must see them as the fragments they are.

macro_rules! kind {
    ($i:ident) => {
        "ident"
    };
    ($e:expr) => {
        "expr"
    };
}

macro_rules! count_trees {
    () => { 0 };
    ($t:tt $($rest:tt)*) => { 1 + count_trees!($($rest)*) };
}

macro_rules! one_tree {
    ($t:tt) => {
        "one"
    };
    ($($t:tt)*) => {
        "several"
    };
}

macro_rules! arguments {
    ($neg:expr, $not:expr, $path:expr, $sum:expr, $reference:expr, $t:ty, $m:meta) => {
        // The receiver of a method call in `format!`'s arguments.
        twin!(abs_in_format() -> String { format!("{}", $neg.abs()) });
        twin!(count_ones_in_format() -> String { format!("{}", $not.count_ones()) });
        // What a matcher, `stringify!` and `assert!` see of an expression.
        twin!(matched_kind() -> &'static str { kind!($path) });
        twin!(stringified() -> &'static str { stringify!($sum, $reference, $sum * 3, /// doc
            x) });
        twin!(assert_message() -> String { panic_message(|| assert!($sum == 2)) });
        // A fragment is one token tree.
        twin!(trees() -> i32 { count_trees!($neg $sum) });
        twin!(single_tree() -> &'static str { one_tree!($neg) });
        // A type behind `&` in the arguments.
        twin!(size_in_vec() -> usize { vec![0u8; std::mem::size_of::<&$t>()].len() });
        // An attribute's content.
        twin!(cfg_content() -> i32 {
            #[cfg($m)]
            return 1;
            #[allow(unreachable_code)]
            2
        });
    };
}
arguments!(-X, !U, X, 1 + 2, &V, dyn std::fmt::Debug + Send, any());

// Receivers behind `*` and `&`, whose types tell them from `*(x.abs())`
// and `&(v.len())`.
macro_rules! receivers {
    ($deref:expr, $reference:expr) => {
        twin!(dereferenced() -> (i32, usize) { std::convert::identity(($deref.abs(), $reference.len())) });
    };
}
receivers!(*R, &V);

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn invoked_macros_see_the_fragments() {
        assert_twins!(abs_in_format(), "5");
        assert_twins!(count_ones_in_format(), "6");
        assert_twins!(matched_kind(), "expr");
        assert_twins!(stringified(), "1 + 2, &V, 1 + 2 * 3, #[doc = r\" doc\"] x");
        assert_twins!(assert_message(), "assertion failed: 1 + 2 == 2");
        assert_twins!(trees(), 2);
        assert_twins!(single_tree(), "one");
        assert_twins!(size_in_vec(), 2 * std::mem::size_of::<usize>());
        assert_twins!(cfg_content(), 2);
        assert_twins!(dereferenced(), (5, 2));
    }
}
