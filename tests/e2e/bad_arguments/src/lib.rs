//! Arguments that `#[corresponds]` refuses; each expectation comment marks
//! where the compiler must put the error and what it must say.
//!
//! rustfmt is kept out of every module: the expectations depend on the layout.
#![allow(dead_code)]

#[rustfmt::skip]
mod written {
    use zarnick_macros::corresponds;

    // At the call site, which the compiler spreads over the whole attribute.
    #[corresponds()]
//  ^ unexpected end of input, expected identifier
    fn empty() {}

    #[corresponds(foo bar)]
    //                ^ unexpected token
    fn two_names() {}

    #[corresponds(fn)]
    //            ^ expected identifier, found keyword `fn`
    fn keyword_fn() {}

    #[corresponds(Self)]
    //            ^ expected identifier, found keyword `Self`
    fn keyword_self_type() {}

    #[corresponds(self)]
    //            ^ expected identifier, found keyword `self`
    fn keyword_self() {}

    #[corresponds(crate)]
    //            ^ expected identifier, found keyword `crate`
    fn keyword_crate() {}

    #[corresponds(super)]
    //            ^ expected identifier, found keyword `super`
    fn keyword_super() {}

    #[corresponds(true)]
    //            ^ expected identifier, found keyword `true`
    fn keyword_true() {}

    #[corresponds(_)]
    //            ^ expected identifier, found keyword `_`
    fn underscore() {}

    #[corresponds("strlen")]
    //            ^ expected identifier
    fn string() {}

    #[corresponds(1)]
    //            ^ expected identifier
    fn number() {}

    #[corresponds('a)]
    //            ^ expected identifier
    fn lifetime() {}

    #[corresponds(a::b)]
    //             ^ unexpected token
    fn path() {}

    #[corresponds(foo,)]
    //               ^ unexpected token
    fn trailing_comma() {}

    #[corresponds((foo))]
    //            ^ expected identifier
    fn parenthesized() {}

    #[corresponds(foo())]
    //               ^ unexpected token
    fn call() {}
}

// The argument is read first: a bad one is the only fault reported, whatever
// the item is.
#[rustfmt::skip]
mod argument_before_item {
    use zarnick_macros::corresponds;

    #[corresponds(1)] struct S;
    //            ^ expected identifier

    #[corresponds(fn)] extern "C" {}
    //            ^ expected identifier, found keyword `fn`

    #[corresponds(a b)] fn no_body();
    //              ^ unexpected token
    //                  ^ free function without a body
}

// `ident` fragments are substituted as the bare identifier, so the fault is
// where the macro was called.
#[rustfmt::skip]
mod ident_fragment {
    use zarnick_macros::corresponds;

    // The item comes back after the report, so each call's function stands
    // in a block of its own, where the same name does not clash.

    macro_rules! wrap {
        ($name:ident) => {
            const _: () = {
            #[corresponds($name)]
            fn f() {}
            };
        };
    }

    wrap!(fn);
    //    ^ expected identifier, found keyword `fn`
    wrap!(Self);
    //    ^ expected identifier, found keyword `Self`
    wrap!(crate);
    //    ^ expected identifier, found keyword `crate`

    // Nothing substituted: the fault is at the attribute, which the
    // macro's own definition wrote, once per call.
    macro_rules! maybe {
        ($($name:ident)?) => {
            const _: () = {
            #[corresponds($($name)?)]
//          ^ unexpected end of input, expected identifier
//          ^ unexpected end of input, expected identifier
            fn g() {}
            };
        };
    }

    maybe!();
    maybe!();
}

// Other fragments arrive wrapped in an invisible group. A fault at the
// group itself is put at its delimiter, which the compiler places at the
// metavariable in the macro's definition (as it does for its own errors
// about a metavariable); a fault inside it is at the token where the macro
// was called.
#[rustfmt::skip]
mod invisible_groups {
    use zarnick_macros::corresponds;

    macro_rules! expr {
        ($e:expr) => {
            const _: () = {
            #[corresponds($e)]
            //            ^ expected identifier
            //            ^ expected identifier, found keyword `self`
            //            ^ expected identifier
            fn f() {}
            };
        };
    }
    expr!(1);
    expr!(self);
    expr!((foo));
    expr!(a + b);
    //      ^ unexpected token
    expr!(foo());
    //       ^ unexpected token

    macro_rules! ty {
        ($t:ty) => {
            const _: () = {
            #[corresponds($t)]
            //            ^ expected identifier, found keyword `Self`
            //            ^ expected identifier
            fn f() {}
            };
        };
    }
    ty!(Self);
    ty!(&str);
    ty!(Vec<u8>);
    //     ^ unexpected token

    macro_rules! literal {
        ($l:literal) => {
            const _: () = {
            #[corresponds($l)]
            //            ^ expected identifier
            fn f() {}
            };
        };
    }
    literal!("strlen");

    macro_rules! path {
        ($p:path) => {
            const _: () = {
            #[corresponds($p)]
            fn f() {}
            };
        };
    }
    path!(a::b);
    //     ^ unexpected token

    macro_rules! after {
        ($e:expr) => {
            const _: () = {
            #[corresponds(foo $e)]
            fn f() {}
            };
        };
    }
    after!(bar);
    //     ^ unexpected token
}

// Not refused, but warned about: the added lines carry the argument's span,
// so that what the compiler says of them it says at the argument.
#[rustfmt::skip]
mod warned_at_the_argument {
    use zarnick_macros::corresponds;

    #[doc(alias = "strlen")]
    #[corresponds(strlen)]
    //            ^ warning: doc alias is duplicated
    fn length() {}
}
