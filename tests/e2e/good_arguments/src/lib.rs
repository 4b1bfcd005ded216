//! Arguments that `#[corresponds]` accepts: the crate must build without a
//! single diagnostic, the added documentation attributes included.
#![deny(warnings)]

use zarnick_macros::corresponds;

#[corresponds(foo)]
pub fn plain() {}

// Raw identifiers: a keyword is fine as a C name when written raw.
#[corresponds(r#fn)]
pub fn raw_fn() {}

#[corresponds(r#type)]
pub fn raw_type() {}

#[corresponds(r#match)]
pub fn r#match() {}

// Weak keywords are ordinary identifiers.
#[corresponds(union)]
pub fn weak_union() {}

#[corresponds(default)]
pub fn weak_default() {}

#[corresponds(macro_rules)]
pub fn weak_macro_rules() {}

#[corresponds(SSL_CTX_new)]
pub fn capitals() {}

#[corresponds(X509_free)]
pub fn leading_capital_digits() {}

#[corresponds(sha256)]
pub fn digits() {}

#[corresponds(_exit)]
pub fn leading_underscore() {}

#[corresponds(größe)]
pub fn non_ascii() {}

// The function's own name: no alias, which the compiler would refuse.
#[corresponds(getpid)]
pub fn getpid() {}

pub mod substituted {
    use zarnick_macros::corresponds;

    macro_rules! wrap {
        ($name:ident, $f:ident) => {
            #[corresponds($name)]
            pub fn $f() {}
        };
    }

    wrap!(strlen, length);
    wrap!(r#fn, raw);
    wrap!(union, weak);
    wrap!(größe, non_ascii);
    // Same name, no alias, also when both come from the call.
    wrap!(abs, abs);

    // Fragments other than `ident` arrive in an invisible group, which is
    // looked through when it holds one identifier.
    macro_rules! expr {
        ($e:expr, $f:ident) => {
            #[corresponds($e)]
            pub fn $f() {}
        };
    }
    expr!(strlen, from_expr);

    macro_rules! ty {
        ($t:ty, $f:ident) => {
            #[corresponds($t)]
            pub fn $f() {}
        };
    }
    ty!(clock_t, from_type);

    macro_rules! path {
        ($p:path, $f:ident) => {
            #[corresponds($p)]
            pub fn $f() {}
        };
    }
    path!(toupper, from_path);

    macro_rules! tt {
        ($($t:tt)*) => {
            #[corresponds($($t)*)]
            pub fn from_tt() {}
        };
    }
    tt!(gethostname);
}
