//! Faults in nightly syntax that `#[corresponds]` passes through, each in
//! an annotated function and in a plain copy below it: the compiler reports
//! them in both at the same places. The forms only nightly parses that the
//! attribute refuses, it refuses where nightly does.
//!
//! rustfmt is kept out: the expectations depend on the layout.
#![allow(incomplete_features, dead_code, unused)]
#![feature(
    coroutines,
    explicit_tail_calls,
    guard_patterns,
    never_patterns,
    never_type,
    specialization,
    try_blocks,
    yeet_expr,
    yield_expr
)]

// A parse fault that the compiler recovers from it reports as it reads the
// annotated function and, where its message differs in a detail, again as
// it reads what the attribute wrote back.
#[rustfmt::skip]
mod passed_through {
    use zarnick_macros::corresponds;

    #[corresponds(guarded)]
    fn guarded(x: u8) -> u8 { match x { (y if y > 0) => y, _ => 0 } }
                                      //^ unexpected parentheses surrounding `match` arm pattern
                                            //^ cannot find value `y` in this scope
                                                      //^ cannot find value `y` in this scope

    fn guarded_plain(x: u8) -> u8 { match x { (y if y > 0) => y, _ => 0 } }
                                            //^ unexpected parentheses surrounding `match` arm pattern
                                                  //^ cannot find value `y` in this scope
                                                            //^ cannot find value `y` in this scope

    #[corresponds(never)]
    fn never(r: Result<u8, !>) -> u8 { match r { Err(!) | Ok(_), } }
                                                             //^ unexpected `,` in pattern

    fn never_plain(r: Result<u8, !>) -> u8 { match r { Err(!) | Ok(_), } }
                                                                   //^ unexpected `,` in pattern

    #[corresponds(yeet)]
    fn yeet(n: u8) -> u8 { if n == 0 { do yeet; } n }
                                     //^ the trait bound `u8: FromResidual<Yeet<()>>` is not satisfied

    fn yeet_plain(n: u8) -> u8 { if n == 0 { do yeet; } n }
                                           //^ the trait bound `u8: FromResidual<Yeet<()>>` is not satisfied

    #[corresponds(tail)]
    fn tail(n: u8) -> u8 { become other(n, 1) }
                         //^ mismatched signatures

    fn tail_plain(n: u8) -> u8 { become other(n, 1) }
                               //^ mismatched signatures

    fn other(a: u8, b: u8) -> u8 { a + b }

    #[corresponds(yielding)]
    fn yielding() -> u8 { yield 1; 2 }
                        //^ `yield` can only be used in `#[coroutine]` closures, or `gen` blocks
                        //^ yield expression outside of coroutine literal

    fn yielding_plain() -> u8 { yield 1; 2 }
                              //^ `yield` can only be used in `#[coroutine]` closures, or `gen` blocks
                              //^ yield expression outside of coroutine literal

    #[corresponds(untyped)]
    fn untyped() { let v = try { 1 }; }
                     //^ type annotations needed

    fn untyped_plain() { let v = try { 1 }; }
                           //^ type annotations needed

    #[corresponds(defaulted)]
    default fn defaulted() {}
  //^ `default` is only allowed on items in trait impls

    default fn defaulted_plain() {}
  //^ `default` is only allowed on items in trait impls
}

// Refused by the attribute as by the compiler, which reports it first.
#[rustfmt::skip]
mod refused {
    use zarnick_macros::corresponds;

    #[corresponds(boxed)]
    fn boxed() -> Box<u8> { box 1 }
                          //^ `box_syntax` has been removed
                          //^ `box_syntax` has been removed

    fn boxed_plain() -> Box<u8> { box 1 }
                                //^ `box_syntax` has been removed

    #[corresponds(closure)]
    fn closure() { let f = |x if true| 1; }
                            //^ expected `|`
                            //^ expected one of `!`, `#`, `&`, `(`, `,`, `...`, `..=`, `..`, `:`, `@`, `[`, `_`, `box`, `mut`, `ref`, or `|`, found keyword `if`
                            //^ expected one of `,`, `:`, `@`, or `|`, found keyword `if`

    fn closure_plain() { let f = |x if true| 1; }
                                  //^ expected one of `!`, `#`, `&`, `(`, `,`, `...`, `..=`, `..`, `:`, `@`, `[`, `_`, `box`, `mut`, `ref`, or `|`, found keyword `if`
                                  //^ expected one of `,`, `:`, `@`, or `|`, found keyword `if`
}
