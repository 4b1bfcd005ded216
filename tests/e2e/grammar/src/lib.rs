//! Functions of every syntactic shape of stable Rust, each written back by
//! `#[corresponds]`. The crate must build under `#![deny(warnings)]`, and its
//! tests check what each function computes: against known answers, and,
//! for the functions `twin!` writes twice from the same tokens, against the
//! copy the attribute never saw.
#![deny(warnings)]
#![allow(dead_code)]

// `twin!`: a function written twice from the same tokens, plain and
// through `#[corresponds]`.
include!("../../twin.rs");

pub mod closures;
pub mod control;
pub mod edges;
pub mod expressions;
pub mod generics;
pub mod items;
pub mod literals;
pub mod macros;
pub mod methods;
pub mod operators;
pub mod paths;
pub mod patterns;
pub mod qualifiers;
pub mod statements;
pub mod structs;
pub mod traits;
pub mod types;

use std::future::Future;
use std::pin::pin;
use std::task::{Context, Poll, Waker};

/// Polls `future` to completion on this thread. Nothing here waits on I/O, so
/// a future that is pending is simply polled again.
pub fn block_on<F: Future>(future: F) -> F::Output {
    let mut future = pin!(future);
    let mut cx = Context::from_waker(Waker::noop());
    loop {
        if let Poll::Ready(value) = future.as_mut().poll(&mut cx) {
            return value;
        }
    }
}

/// A future that is pending on its first poll, so that an `.await` on it
/// really suspends.
pub struct YieldOnce(pub bool);

impl Future for YieldOnce {
    type Output = ();

    fn poll(mut self: std::pin::Pin<&mut Self>, _cx: &mut Context<'_>) -> Poll<()> {
        if self.0 {
            Poll::Ready(())
        } else {
            self.0 = true;
            Poll::Pending
        }
    }
}

pub fn yield_once() -> YieldOnce {
    YieldOnce(false)
}
