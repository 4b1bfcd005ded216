// Shared by the fixtures that compare functions with their plain copies:
// `include!("../../twin.rs");` in the crate root.

/// Writes a function twice from the same tokens: the first name plain, the
/// second through `#[corresponds(C)]`. Everything after the names passes as
/// single token trees, so the attribute reads the tokens as written rather
/// than the fragments macro_rules would wrap in invisible groups.
macro_rules! twin {
    ($(#[$($a:tt)*])* $c:ident: [$($q:tt)*] fn $plain:ident | $annotated:ident $($rest:tt)*) => {
        $(#[$($a)*])* $($q)* fn $plain $($rest)*
        $(#[$($a)*])*
        #[::zarnick_macros::corresponds($c)]
        $($q)* fn $annotated $($rest)*
    };
    ($(#[$($a:tt)*])* $c:ident: fn $plain:ident | $annotated:ident $($rest:tt)*) => {
        twin! { $(#[$($a)*])* $c: [] fn $plain | $annotated $($rest)* }
    };
}
