//! Syntax that only the nightly compiler parses, each form written back by
//! `#[corresponds]` and built with `cargo +nightly` (tests/nightly.rs). The
//! crate must build under `#![deny(warnings)]`, and its tests check what
//! the functions compute: against known answers, and, for the functions
//! `twin!` writes twice from the same tokens, against the copy the
//! attribute never saw. Forms the compiler parses but cannot compile yet
//! stand under `#[cfg(any())]` in unfinished.rs, as stable crates keep
//! their nightly code.
#![deny(warnings)]
#![allow(incomplete_features, internal_features)]
#![feature(
    async_for_loop,
    async_iterator,
    auto_traits,
    box_patterns,
    builtin_syntax,
    closure_lifetime_binder,
    const_closures,
    const_trait_impl,
    coroutine_trait,
    coroutines,
    decl_macro,
    default_field_values,
    ergonomic_clones,
    explicit_tail_calls,
    final_associated_functions,
    fn_delegation,
    gen_blocks,
    generic_const_items,
    guard_patterns,
    impl_restriction,
    min_generic_const_args,
    more_qualified_paths,
    mut_ref,
    negative_bounds,
    negative_impls,
    never_patterns,
    never_type,
    pin_ergonomics,
    postfix_match,
    return_type_notation,
    specialization,
    stmt_expr_attributes,
    super_let,
    trait_alias,
    try_blocks,
    try_blocks_heterogeneous,
    unsafe_binders,
    unsafe_fields,
    yeet_expr,
    yield_expr
)]

// `twin!`: a function written twice from the same tokens, plain and
// through `#[corresponds]`.
include!("../../twin.rs");

pub mod expressions;
pub mod items;
pub mod patterns;
pub mod qualifiers;
pub mod unfinished;

use std::async_iter::AsyncIterator;
use std::ops::{Coroutine, CoroutineState};
use std::pin::Pin;

/// Every value a coroutine yields, then the one it returns.
pub fn drain<C: Coroutine<Return = i32, Yield = i32> + Unpin>(mut c: C) -> Vec<i32> {
    let mut out = Vec::new();
    loop {
        match Pin::new(&mut c).resume(()) {
            CoroutineState::Yielded(x) => out.push(x),
            CoroutineState::Complete(x) => {
                out.push(x);
                return out;
            }
        }
    }
}

/// Every item of an async iterator that is never pending.
pub fn poll_all(s: impl AsyncIterator<Item = u8>) -> Vec<u8> {
    use std::task::{Context, Poll, Waker};
    let mut s = std::pin::pin!(s);
    let mut cx = Context::from_waker(Waker::noop());
    let mut out = Vec::new();
    while let Poll::Ready(Some(x)) = s.as_mut().poll_next(&mut cx) {
        out.push(x);
    }
    out
}
