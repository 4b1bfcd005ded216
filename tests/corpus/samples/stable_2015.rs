// Code of the 2015 edition: the words that are keywords only from 2018 on
// (`async`, `await`, `dyn`, `try`) as identifiers wherever they may stand,
// `dyn` also as the start of a trait object, and trait methods with
// parameters written as a type alone. It compiles with rustc 1.95 as a
// library of the 2015 edition:
//   rustc --edition 2015 --crate-type lib --emit=metadata stable_2015.rs
#![allow(warnings)]

use std::fmt::Debug;

pub mod async {
    pub const await: u8 = 1;
    pub fn try() -> u8 {
        2
    }
    pub struct dyn;
}

mod await {}

use async::{dyn as Unit, try as attempt};

pub struct try {
    pub async: u8,
    pub await: u8,
    pub dyn: u8,
}

pub struct Pair(pub u8, pub u8);

pub enum Word {
    async,
    await(u8),
    dyn { try: u8 },
}

pub trait Anonymous {
    fn declared(&self, u8, &str);
    fn defaulted(&self, u8, &'static str, [u8; 4], (i32, i32), Vec<u8>) -> usize {
        0
    }
    fn paths(&self, ::std::string::String, Option<Box<Debug>>, *const u8, fn(u8) -> u8) {}
    fn named_too(&self, x: u8, _: (u8, u8), mut d: u8) -> u8 {
        x + d
    }
    fn async(&self) -> u8 {
        3
    }
    fn dyn(&self) {}
}

pub mod items {
    pub trait dyn {}
    pub trait async {}
    pub type await<async> = Option<async>;
    pub static try: u8 = 4;
}

macro_rules! try_twice {
    ($e:expr) => {
        try!(try!($e))
    };
}

macro_rules! async {
    () => {
        5
    };
}

fn nested() -> Result<Result<u8, ()>, ()> {
    Ok(Ok(6))
}

pub fn words(t: try) -> u8 {
    let async = t.async;
    let await = t.await + async;
    let dyn = await * 2;
    let try = |async: u8, dyn| async + dyn;
    let try { async: a, await: ref w, dyn: _ } = t;
    let word = Word::dyn { try: a };
    let r = match word {
        Word::async => 0,
        Word::await(async) if async > 1 => async,
        Word::dyn { try } => try,
        _ => 9,
    };
    'try: loop {
        break 'try;
    }
    let s = try { async: 1, await: 2, dyn };
    async + await + dyn + try(1, 2) + *w + r + s.dyn + ::async::try() + async::await + async!()
}

pub fn with_try() -> Result<u8, ()> {
    let x = try_twice!(nested());
    let y = try!(Ok::<u8, ()>(x));
    Ok(y)
}

pub fn async<T>(x: T) -> T {
    x
}

// Where no struct literal may stand, the braces after the word are a body.
pub fn conditions(async: bool, try: Option<u8>, dyn: &[u8]) -> u8 {
    let n = if async { 1 } else { 0 };
    for await in dyn {
        if let Some(x) = try {
            return x + await;
        }
    }
    while async {
        break;
    }
    match async {
        true => self::async(n),
        false => n,
    }
}

pub fn types<dyn: Copy, async>(x: dyn, y: Box<dyn>, z: items::await<dyn>) -> dyn {
    let a: Box<Debug> = Box::new(1);
    let b: Box<dyn Debug + Send> = Box::new(2);
    let c: &(dyn Debug) = &3;
    let d: Option<&dyn Fn(u8) -> u8> = None;
    x
}

pub fn unit() -> Unit {
    let u: async::dyn = async::dyn;
    attempt();
    u
}

pub fn methods(p: Pair, w: &Anonymous) -> u8 {
    p.0 + p.1 + w.async()
}

pub fn bounds<T: items::async + ?Sized>(x: &T) -> &T
where
    T: items::dyn,
{
    x
}
