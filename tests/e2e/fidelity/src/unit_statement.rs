//! A substituted expression statement without `;` before more statements
//! must be of type `()`, with the attribute as without.

macro_rules! statements {
    ($a:ident, $s:stmt) => {
        one!(non_unit($a: i32) -> i32 { $s $a });
    };
}
statements!(a, a + 1);
