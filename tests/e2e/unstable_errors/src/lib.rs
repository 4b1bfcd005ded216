//! What the stable compiler refuses even in code left out, and the tuple
//! indices it refuses, each in a function that `#[corresponds]` reads and
//! in a plain copy below it: the two copies draw the same diagnostics at the
//! same places (the stable parser gates these forms as it reads them, so a
//! crate cannot keep them under `#[cfg]`; the attribute passes them on).
//!
//! rustfmt is kept out: the expectations depend on the layout.
#![allow(dead_code, unused)]

#[rustfmt::skip]
mod gated {
    use zarnick_macros::corresponds;

    #[corresponds(gated)]
    fn gated(x: Option<u8>) -> u8 {
        #[cfg(any())]
        {
            let c = #[coroutine] static || yield 1;
                               //^ coroutine syntax is experimental
                                         //^ yield syntax is experimental
            let g = gen { yield 2 };
                  //^ gen blocks are experimental
                        //^ yield syntax is experimental
            let o = try bikeshed Option<u8> { 3 };
                  //^ `try bikeshed` expression is experimental
            do yeet 4;
          //^ `do yeet` expression is experimental
            become f(5);
          //^ `become` expression is experimental
            let f = for<'a> |v: &'a u8| -> &'a u8 { v };
                  //^ `for<...>` binders for closures are experimental
            let k = const || 6;
                  //^ const closures are experimental
            let m = x.match { _ => 7 };
                    //^ postfix match is experimental
            let u = x.use;
                    //^ ergonomic clones are experimental
            let p = &pin mut x;
                   //^ pinned reference syntax is experimental
            let b: unsafe<'a> &'a u8;
                 //^ unsafe binder types are experimental
            let t = builtin # offset_of(S, f);
                            //^ `builtin #` syntax is unstable
            match x { Some(!) => {} Some(y if y > 0) => {} }
                         //^ `!` patterns are experimental
                                            //^ guard patterns are experimental
            let mut ref r = 8;
                      //^ mutable by-reference bindings are experimental
            let <S as Tr>::A { a } = s;
              //^ usage of qualified paths in this context is experimental
            super let q = 9;
          //^ `super let` is experimental
            struct D { a: u8 = 10, unsafe b: u8 }
                          //^ default values on fields are experimental
                                 //^ `unsafe` fields are experimental
            const trait C {}
          //^ const trait impls are experimental
            impl const C for S {}
               //^ const trait impls are experimental
            trait F { final fn f() {} }
                    //^ `final` on trait functions is experimental
            fn bounded<T: [const] C + Tr<m(..): Send>>() {}
                        //^ const trait impls are experimental
                                        //^ return type notation is experimental
            reuse a::b;
          //^ functions delegation is not yet fully implemented
        }
        0
    }

    fn gated_plain(x: Option<u8>) -> u8 {
        #[cfg(any())]
        {
            let c = #[coroutine] static || yield 1;
                               //^ coroutine syntax is experimental
                                         //^ yield syntax is experimental
            let g = gen { yield 2 };
                  //^ gen blocks are experimental
                        //^ yield syntax is experimental
            let o = try bikeshed Option<u8> { 3 };
                  //^ `try bikeshed` expression is experimental
            do yeet 4;
          //^ `do yeet` expression is experimental
            become f(5);
          //^ `become` expression is experimental
            let f = for<'a> |v: &'a u8| -> &'a u8 { v };
                  //^ `for<...>` binders for closures are experimental
            let k = const || 6;
                  //^ const closures are experimental
            let m = x.match { _ => 7 };
                    //^ postfix match is experimental
            let u = x.use;
                    //^ ergonomic clones are experimental
            let p = &pin mut x;
                   //^ pinned reference syntax is experimental
            let b: unsafe<'a> &'a u8;
                 //^ unsafe binder types are experimental
            let t = builtin # offset_of(S, f);
                            //^ `builtin #` syntax is unstable
            match x { Some(!) => {} Some(y if y > 0) => {} }
                         //^ `!` patterns are experimental
                                            //^ guard patterns are experimental
            let mut ref r = 8;
                      //^ mutable by-reference bindings are experimental
            let <S as Tr>::A { a } = s;
              //^ usage of qualified paths in this context is experimental
            super let q = 9;
          //^ `super let` is experimental
            struct D { a: u8 = 10, unsafe b: u8 }
                          //^ default values on fields are experimental
                                 //^ `unsafe` fields are experimental
            const trait C {}
          //^ const trait impls are experimental
            impl const C for S {}
               //^ const trait impls are experimental
            trait F { final fn f() {} }
                    //^ `final` on trait functions is experimental
            fn bounded<T: [const] C + Tr<m(..): Send>>() {}
                        //^ const trait impls are experimental
                                        //^ return type notation is experimental
            reuse a::b;
          //^ functions delegation is not yet fully implemented
        }
        0
    }
}

// The compiler reports a tuple index it refuses as it reads the annotated
// function, and the attribute, refusing it too, reports it again at the same
// place; the function, back after the report, goes on to its type error as
// the plain copy does.
#[rustfmt::skip]
mod tuple_indices {
    use zarnick_macros::corresponds;

    #[corresponds(suffixed)]
    fn suffixed(t: ((u8, u8), u8)) -> u8 { t.0u8 }
                                           //^ suffixes on a tuple index are invalid
                                           //^ suffixes on a tuple index are invalid
    //                                     ^ mismatched types

    fn suffixed_plain(t: ((u8, u8), u8)) -> u8 { t.0u8 }
                                               //^ mismatched types
                                                 //^ suffixes on a tuple index are invalid

    #[corresponds(suffixed_float)]
    fn suffixed_float(t: ((u8, u8), u8)) -> u8 { t.0.1f32 }
                                                 //^ suffixes on a tuple index are invalid
                                                 //^ suffixes on a tuple index are invalid

    fn suffixed_float_plain(t: ((u8, u8), u8)) -> u8 { t.0.1f32 }
                                                       //^ suffixes on a tuple index are invalid

    #[corresponds(spaced_suffix)]
    fn spaced_suffix(t: ((u8, u8), u8)) -> u8 { t.0. 1u8 }
                                                   //^ suffixes on a tuple index are invalid
                                                   //^ suffixes on a tuple index are invalid

    fn spaced_suffix_plain(t: ((u8, u8), u8)) -> u8 { t.0. 1u8 }
                                                         //^ suffixes on a tuple index are invalid

    #[corresponds(signed_exponent)]
    fn signed_exponent(t: ((u8, u8), u8)) -> u8 { t.1e+1 }
                                                  //^ expected one of `.`, `;`, `?`, `}`, or an operator, found `1e+1`
                                                  //^ unexpected token: `1e+1`
                                                  //^ unexpected token: `1e+1`

    fn signed_exponent_plain(t: ((u8, u8), u8)) -> u8 { t.1e+1 }
                                                        //^ expected one of `.`, `;`, `?`, `}`, or an operator, found `1e+1`
                                                        //^ unexpected token: `1e+1`

    // The index is read; the type has no such field.
    #[corresponds(hex)]
    fn hex(t: ((u8, u8), u8)) -> u8 { t.0x1 + t.1e1 }
                                      //^ no field `0x1` on type `((u8, u8), u8)`
                                              //^ no field `1e1` on type `((u8, u8), u8)`

    fn hex_plain(t: ((u8, u8), u8)) -> u8 { t.0x1 + t.1e1 }
                                            //^ no field `0x1` on type `((u8, u8), u8)`
                                                    //^ no field `1e1` on type `((u8, u8), u8)`
}
