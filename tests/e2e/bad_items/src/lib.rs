//! Items that `#[corresponds]` refuses, each accepted by the compiler's own
//! parser so that it reaches the macro. The fault is at the first token that
//! cannot continue a function.
//!
//! rustfmt is kept out of every module: the expectations depend on the layout.
#![allow(dead_code, unused_macros)]

#[rustfmt::skip]
mod not_functions {
    use zarnick_macros::corresponds;

    #[corresponds(x)] struct S;
    //                ^ expected `fn`

    #[corresponds(x)] pub(crate) struct C;
    //                           ^ expected `fn`

    #[corresponds(x)] pub(in super::not_functions) struct P;
    //                                             ^ expected `fn`

    #[corresponds(x)] enum E {}
    //                ^ expected `fn`

    #[corresponds(x)] union U { a: u8 }
    //                ^ expected `fn`

    #[corresponds(x)] trait Tr {}
    //                ^ expected `fn`

    #[corresponds(x)] impl S {}
    //                ^ expected `fn`

    #[corresponds(x)] mod m {}
    //                ^ expected `fn`

    #[corresponds(x)] use std::fmt;
    //                ^ expected `fn`
    //                    ^ warning: unused import: `std::fmt`

    #[corresponds(x)] type T = u8;
    //                ^ expected `fn`

    #[corresponds(x)] static X: u8 = 0;
    //                ^ expected `fn`

    // `const` may begin a function, so the fault is at the name.
    #[corresponds(x)] const N: u8 = 1;
    //                      ^ expected `fn`

    // `extern "C"` may begin a function, so the fault is at the block.
    #[corresponds(x)] extern "C" { fn f(); }
    //                           ^ expected `fn`

    #[corresponds(x)] unsafe extern "C" {}
    //                                  ^ expected `fn`

    #[corresponds(x)] extern crate core;
    //                       ^ expected `fn`

    // Attribute macros expand before the macro call they are written on.
    macro_rules! nothing {
        () => {};
    }
    #[corresponds(x)] nothing!();
    //                ^ expected `fn`

    #[corresponds(x)] macro_rules! m { () => {} }
    //                ^ expected `fn`
}

// Declarations without a body are functions, but there is nothing to wrap.
#[rustfmt::skip]
mod without_body {
    use zarnick_macros::corresponds;

    // The compiler's own refusal of this one comes after expansion.
    #[corresponds(x)] fn free();
    //                         ^ expected curly braces
    //                ^ free function without a body

    pub trait Tr {
        #[corresponds(x)] fn f();
        //                      ^ expected curly braces
    }

    extern "C" {
        #[corresponds(x)] fn g();
        //                      ^ expected curly braces
    }
}

// The same refusals when the item was put together by macro_rules.
#[rustfmt::skip]
mod substituted {
    use zarnick_macros::corresponds;

    macro_rules! with_vis {
        ($v:vis $name:ident) => {
            #[corresponds(x)] $v struct $name;
            //                   ^ expected `fn`
            //                   ^ expected `fn`
        };
    }
    with_vis!(pub A);
    with_vis!(B);

    macro_rules! named {
        ($name:ident) => {
            #[corresponds(x)] struct $name;
            //                ^ expected `fn`
        };
    }
    named!(Named);

    // The item's tokens come from the call: so does the fault.
    macro_rules! whole {
        ($i:item) => {
            #[corresponds(x)] $i
        };
    }
    whole!(static Y: u8 = 0;);
    //     ^ expected `fn`
}
