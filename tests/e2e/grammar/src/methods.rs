//! Methods with every receiver form, associated functions and consts, trait
//! default methods (async ones, ones returning `impl Trait`, generic ones),
//! and methods of generic impls.
use crate::{block_on, yield_once};
use std::fmt::Display;
use std::pin::Pin;
use std::rc::Rc;
use std::sync::Arc;
use zarnick_macros::corresponds;

#[derive(Debug, Clone, PartialEq, Default)]
pub struct Counter {
    pub n: u32,
    pub log: Vec<&'static str>,
}

impl Counter {
    pub const ZERO: u32 = 0;

    #[corresponds(counter_new)]
    pub fn new(n: u32) -> Self {
        Self { n, log: Vec::new() }
    }

    #[corresponds(counter_get)]
    pub fn get(&self) -> u32 {
        self.n
    }

    #[corresponds(counter_get_explicit)]
    pub fn get_explicit<'a>(&'a self) -> &'a u32 {
        &self.n
    }

    #[corresponds(counter_inc)]
    pub fn inc(&mut self) -> &mut Self {
        self.n += 1;
        self.log.push("inc");
        self
    }

    #[corresponds(counter_add)]
    pub fn add_explicit<'b>(&'b mut self, k: u32) -> &'b mut u32 {
        self.n += k;
        &mut self.n
    }

    #[corresponds(counter_into)]
    pub fn into_n(self) -> u32 {
        self.n
    }

    #[corresponds(counter_double)]
    pub fn doubled(mut self) -> Self {
        self.n *= 2;
        self
    }

    #[corresponds(counter_boxed)]
    pub fn boxed(self: Box<Self>) -> u32 {
        self.n + 100
    }

    #[corresponds(counter_boxed_mut)]
    pub fn boxed_mut(mut self: Box<Self>) -> Box<Self> {
        self.n += 5;
        self
    }

    #[corresponds(counter_rc)]
    pub fn shared(self: Rc<Self>) -> usize {
        Rc::strong_count(&self)
    }

    #[corresponds(counter_arc)]
    pub fn atomic(self: &Arc<Self>) -> u32 {
        self.n * 3
    }

    #[corresponds(counter_pin)]
    pub fn pinned(self: Pin<&mut Self>) -> u32 {
        let this = self.get_mut();
        this.n += 7;
        this.n
    }

    #[corresponds(counter_typed_ref)]
    pub fn typed_ref(self: &Self, other: &Self) -> bool {
        self.n == other.n
    }

    #[corresponds(counter_typed_mut)]
    pub fn typed_mut(self: &mut Self) {
        self.log.clear();
    }

    #[corresponds(counter_typed_value)]
    pub fn typed_value(self: Self) -> Vec<&'static str> {
        self.log
    }

    #[corresponds(counter_async)]
    pub async fn async_get(&self) -> u32 {
        yield_once().await;
        self.n
    }

    #[corresponds(counter_const)]
    pub const fn const_assoc(n: u32) -> u32 {
        n + Self::ZERO + 1
    }

    #[corresponds(counter_generic)]
    pub fn map<F: FnOnce(u32) -> T, T>(&self, f: F) -> T {
        f(self.n)
    }
}

pub trait Describe {
    const PREFIX: &'static str = "item";
    type Out: Display;

    fn value(&self) -> Self::Out;

    #[corresponds(describe_default)]
    fn describe(&self) -> String {
        format!("{}: {}", Self::PREFIX, self.value())
    }

    #[corresponds(describe_twice)]
    fn twice(&self) -> String
    where
        Self: Sized,
    {
        let s = self.describe();
        format!("{s}; {s}")
    }

    #[corresponds(describe_static)]
    fn kind() -> &'static str
    where
        Self: Sized,
    {
        "describable"
    }

    #[allow(async_fn_in_trait)]
    #[corresponds(describe_async)]
    async fn fetch(&self) -> String {
        yield_once().await;
        self.value().to_string()
    }

    #[corresponds(describe_iter)]
    fn chars(&self) -> impl Iterator<Item = char> {
        self.value()
            .to_string()
            .chars()
            .collect::<Vec<_>>()
            .into_iter()
    }

    #[corresponds(describe_generic)]
    fn with<T: Display>(&self, extra: T) -> String {
        format!("{}{extra}", self.value())
    }

    #[corresponds(describe_boxed)]
    fn into_boxed(self: Box<Self>) -> String {
        self.describe()
    }
}

impl Describe for Counter {
    type Out = u32;

    #[corresponds(counter_value)]
    fn value(&self) -> u32 {
        self.n
    }
}

impl Describe for &str {
    const PREFIX: &'static str = "text";
    type Out = String;

    #[corresponds(str_value)]
    fn value(&self) -> String {
        self.to_uppercase()
    }

    #[corresponds(str_kind)]
    fn kind() -> &'static str {
        "string"
    }
}

pub struct Stack<T> {
    items: Vec<T>,
}

impl<T: Clone> Stack<T> {
    #[corresponds(stack_new)]
    pub fn new() -> Self {
        Stack { items: Vec::new() }
    }

    #[corresponds(stack_push)]
    pub fn push(mut self, t: T) -> Self {
        self.items.push(t);
        self
    }

    #[corresponds(stack_peek)]
    pub fn peek(&self) -> Option<&T> {
        self.items.last()
    }
}

impl<T: Clone> Default for Stack<T> {
    #[corresponds(stack_default)]
    fn default() -> Self {
        Self::new()
    }
}

impl<T> Iterator for Stack<T> {
    type Item = T;

    #[corresponds(stack_next)]
    fn next(&mut self) -> Option<T> {
        self.items.pop()
    }
}

pub trait Lending {
    type Item<'a>
    where
        Self: 'a;

    fn lend(&mut self) -> Self::Item<'_>;
}

impl Lending for Vec<u8> {
    type Item<'a> = &'a mut u8;

    #[corresponds(lend)]
    fn lend<'a>(&'a mut self) -> Self::Item<'a> {
        &mut self[0]
    }
}

impl Counter {
    twin! {
        counter_twin: fn step_plain | step(&mut self, k: u32) -> u32 {
            self.n = self.n * k + 1;
            self.log.push(if self.n % 2 == 0 { "even" } else { "odd" });
            self.n
        }
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn receivers() {
        let mut c = Counter::new(1);
        assert_eq!(c.get(), 1);
        assert_eq!(*c.get_explicit(), 1);
        c.inc().inc();
        *c.add_explicit(10) += 1;
        assert_eq!(c.get(), 14);
        assert_eq!(c.clone().into_n(), 14);
        assert_eq!(c.clone().doubled().n, 28);
        assert_eq!(Box::new(c.clone()).boxed(), 114);
        assert_eq!(Box::new(c.clone()).boxed_mut().n, 19);
        let rc = Rc::new(c.clone());
        let _other = Rc::clone(&rc);
        assert_eq!(rc.shared(), 2);
        assert_eq!(Arc::new(c.clone()).atomic(), 42);
        let mut p = c.clone();
        assert_eq!(Pin::new(&mut p).pinned(), 21);
        assert!(c.typed_ref(&Counter::new(14)));
        assert_eq!(c.clone().typed_value(), ["inc", "inc"]);
        c.typed_mut();
        assert!(c.log.is_empty());
        assert_eq!(block_on(c.async_get()), 14);
        assert_eq!(Counter::const_assoc(4), 5);
        assert_eq!(Counter::ZERO, 0);
        assert_eq!(c.map(|n| n.to_string()), "14");
        let mut v = vec![5u8];
        *v.lend() += 1;
        assert_eq!(v, [6]);
    }

    #[test]
    fn trait_methods() {
        let c = Counter::new(3);
        assert_eq!(c.describe(), "item: 3");
        assert_eq!(c.twice(), "item: 3; item: 3");
        assert_eq!(Counter::kind(), "describable");
        assert_eq!(<&str>::kind(), "string");
        assert_eq!("ab".describe(), "text: AB");
        assert_eq!(block_on("ab".fetch()), "AB");
        assert_eq!(block_on(c.fetch()), "3");
        assert_eq!(c.chars().collect::<String>(), "3");
        assert_eq!("xy".with(1), "XY1");
        assert_eq!(Box::new(Counter::new(9)).into_boxed(), "item: 9");
        let s = Stack::default().push(1).push(2);
        assert_eq!(s.peek(), Some(&2));
        assert_eq!(s.collect::<Vec<_>>(), [2, 1]);
    }

    #[test]
    fn twins_agree() {
        let (mut a, mut b) = (Counter::new(1), Counter::new(1));
        for k in [0, 1, 2, 3, 7] {
            assert_eq!(a.step(k), b.step_plain(k));
        }
        assert_eq!(a, b);
    }
}
