//! Struct, enum and union values: struct literals with shorthand fields, a
//! base, numbered fields and generic paths, unit and tuple structs, enum
//! variants with explicit discriminants, unions read through patterns, and
//! arrays with repeat expressions.
use zarnick_macros::corresponds;

#[derive(Debug, Clone, PartialEq, Default)]
pub struct Config {
    pub name: String,
    pub level: u8,
    pub verbose: bool,
    pub r#type: char,
}

#[derive(Debug, Clone, Copy, PartialEq)]
pub struct Pair(pub i32, pub i32);

#[derive(Debug, PartialEq)]
pub struct Unit;

#[derive(Debug, PartialEq, Default)]
pub struct Generic<T> {
    pub value: T,
    pub count: usize,
}

#[derive(Debug, Clone, PartialEq)]
pub enum Event {
    Key { code: u32, shift: bool },
    Click(i32, i32),
    Quit,
}

#[corresponds(literals_shorthand)]
pub fn struct_literals(name: &str, level: u8) -> (Config, Config, Config) {
    let name = name.to_string();
    let verbose = level > 2;
    let a = Config {
        name,
        level,
        verbose,
        r#type: 'a',
    };
    let b = Config {
        level: 9,
        ..a.clone()
    };
    let c = Config {
        r#type: 'c',
        ..Default::default()
    };
    (a, b, c)
}

#[corresponds(numbered_fields)]
pub fn numbered_fields(x: i32) -> (Pair, Pair, i32) {
    // Names of other bases the compiler reads too, and judges once the
    // attribute is done; left out, they never reach that judgement.
    let p = Pair {
        0: x,
        #[cfg(any())]
        0x1: x,
        1: x * 2,
    };
    let q = Pair { 1: 5, ..p };
    let Pair {
        0: first,
        #[cfg(any())]
        0b1: _,
        1: _,
    } = q;
    (p, q, first)
}

#[corresponds(unit_and_generic)]
#[allow(clippy::init_numbered_fields)]
pub fn unit_and_generic_literals() -> (
    Unit,
    Unit,
    Generic<u8>,
    Generic<&'static str>,
    Generic<Vec<u8>>,
) {
    (
        Unit,
        Unit {},
        Generic::<u8> { value: 3, count: 1 },
        Generic {
            value: "s",
            ..Default::default()
        },
        Generic::<Vec<u8>> {
            value: vec![1],
            count: 2,
        },
    )
}

#[corresponds(enum_literals)]
pub fn enum_literals(n: i32) -> Vec<Event> {
    let code = n as u32;
    vec![
        Event::Key { code, shift: n < 0 },
        Event::Click(n, -n),
        Event::Quit,
        if n == 0 {
            Event::Quit
        } else {
            Event::Key {
                shift: true,
                code: 0,
            }
        },
    ]
}

#[corresponds(self_literals)]
pub fn self_literals(v: i32) -> (i32, i32, i32) {
    #[derive(Clone, Copy)]
    struct Local(i32, i32);
    impl Local {
        fn swapped(self) -> Self {
            Self(self.1, self.0)
        }
        fn with_first(self, a: i32) -> Self {
            Self { 0: a, ..self }
        }
        fn diff(&self) -> i32 {
            let Self(a, b) = *self;
            a - b
        }
    }
    let p = Local(v, 1).swapped().with_first(10);
    (p.0, p.1, p.diff())
}

#[corresponds(nested_literals)]
pub fn nested_literals(x: i32) -> Generic<(Pair, [Event; 2])> {
    Generic {
        value: (
            Pair { 0: x, 1: 0 },
            [
                Event::Click(x, x),
                Event::Key {
                    code: 7,
                    shift: false,
                },
            ],
        ),
        count: [Pair(1, 2), Pair(3, 4)].len(),
    }
}

#[repr(i16)]
#[derive(Debug, Clone, Copy, PartialEq)]
pub enum Level {
    Low = -1,
    Mid = 1 << 3,
    High = Level::Mid as i16 * 2 + 1,
}

#[corresponds(discriminants)]
pub fn discriminants() -> [i16; 3] {
    [Level::Low as i16, Level::Mid as i16, Level::High as i16]
}

#[repr(u8)]
#[derive(Debug, PartialEq)]
pub enum Tagged {
    A(u8) = 2,
    B { x: u16 } = 5,
    C = 9,
}

#[corresponds(tagged_discriminant)]
pub fn tagged_discriminant(t: &Tagged) -> u8 {
    // SAFETY: a `repr(u8)` enum starts with its `u8` tag.
    unsafe { *(t as *const Tagged as *const u8) }
}

#[repr(C)]
#[derive(Clone, Copy)]
pub union Word {
    pub int: u32,
    pub bytes: [u8; 4],
    pub halves: [u16; 2],
}

#[corresponds(union_patterns)]
pub fn union_patterns(w: Word) -> (u32, u8) {
    let n = Word {
        bytes: [1, 0, 0, 0],
    };
    // SAFETY: every field is plain data of the same size.
    unsafe {
        let kind = match w {
            Word { int: 0 } => 0,
            Word { bytes: [1, ..] } => 1,
            Word { halves: [_, 0] } => 2,
            _ => 3,
        };
        (u32::from_le(n.int), kind)
    }
}

#[corresponds(arrays)]
#[rustfmt::skip]
pub fn arrays(n: usize) -> ([u8; 4], [[i32; 2]; 3], usize, Vec<u8>, [Pair; 2]) {
    const K: usize = 2;
    let a = [7u8; 4];
    let mut m = [[0; K]; 3];
    m[2][1] = 5;
    let empty: [u8; 0] = [];
    let v = vec![1u8; n];
    let pairs = [Pair(1, 2); K];
    let trailing = [1, 2, 3,];
    (a, m, empty.len() + trailing.len() + [(); 8].len(), v, pairs)
}

#[corresponds(array_of_callables)]
pub fn array_of_callables(x: i32) -> [i32; 3] {
    let fs: [&dyn Fn(i32) -> i32; 3] = [&|v| v + 1, &|v| v * v, &move |v| v - x];
    let mut out = [0; 3];
    for (o, f) in out.iter_mut().zip(fs) {
        *o = f(x);
    }
    out
}

#[corresponds(array_compare)]
pub fn array_compare(a: [u8; 3], b: [u8; 3]) -> (bool, bool, [u8; 6]) {
    let mut joined = [0; 6];
    joined[..3].copy_from_slice(&a);
    joined[3..].copy_from_slice(&b);
    (a < b, a == [a[0]; 3], joined)
}

twin! {
    structs_twin: fn structs_twin_plain | structs_twin(n: i32) -> (Config, Pair, Vec<Event>, [i32; 3]) {
        let level = (n.rem_euclid(5)) as u8;
        let c = Config { level, ..Config { name: format!("n{n}"), verbose: n > 0, ..Default::default() } };
        let p = Pair { 1: n, 0: -n };
        let e = vec![Event::Click(p.0, p.1); (n.rem_euclid(3)) as usize];
        (c, p, e, [n; 3])
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn struct_values() {
        let (a, b, c) = struct_literals("x", 3);
        assert_eq!(
            a,
            Config {
                name: "x".into(),
                level: 3,
                verbose: true,
                r#type: 'a'
            }
        );
        assert_eq!((b.level, b.name.as_str(), b.verbose), (9, "x", true));
        assert_eq!(
            c,
            Config {
                r#type: 'c',
                ..Config::default()
            }
        );
        assert_eq!(numbered_fields(4), (Pair(4, 8), Pair(4, 5), 4));
        let (u, v, g, h, k) = unit_and_generic_literals();
        assert_eq!((u, v), (Unit, Unit));
        assert_eq!(g, Generic { value: 3, count: 1 });
        assert_eq!(
            h,
            Generic {
                value: "s",
                count: 0
            }
        );
        assert_eq!(k.value, [1]);
        assert_eq!(
            enum_literals(-2),
            [
                Event::Key {
                    code: u32::MAX - 1,
                    shift: true
                },
                Event::Click(-2, 2),
                Event::Quit,
                Event::Key {
                    code: 0,
                    shift: true
                },
            ]
        );
        assert_eq!(enum_literals(0)[3], Event::Quit);
        assert_eq!(self_literals(4), (10, 4, 6));
        let n = nested_literals(3);
        assert_eq!(n.value.0, Pair(3, 0));
        assert_eq!(n.value.1[0], Event::Click(3, 3));
        assert_eq!(n.count, 2);
    }

    #[test]
    fn enum_and_union_values() {
        assert_eq!(discriminants(), [-1, 8, 17]);
        assert_eq!(tagged_discriminant(&Tagged::A(0)), 2);
        assert_eq!(tagged_discriminant(&Tagged::B { x: 0 }), 5);
        assert_eq!(tagged_discriminant(&Tagged::C), 9);
        assert_eq!(union_patterns(Word { int: 0 }), (1, 0));
        assert_eq!(
            union_patterns(Word {
                bytes: [1, 2, 3, 4]
            }),
            (1, 1)
        );
        assert_eq!(union_patterns(Word { halves: [7, 0] }), (1, 2));
        assert_eq!(union_patterns(Word { halves: [7, 1] }), (1, 3));
    }

    #[test]
    fn array_values() {
        let (a, m, lens, v, pairs) = arrays(2);
        assert_eq!(a, [7; 4]);
        assert_eq!(m, [[0, 0], [0, 0], [0, 5]]);
        assert_eq!(lens, 11);
        assert_eq!(v, [1, 1]);
        assert_eq!(pairs, [Pair(1, 2), Pair(1, 2)]);
        assert_eq!(array_of_callables(5), [6, 25, 0]);
        assert_eq!(
            array_compare([1, 2, 3], [1, 2, 4]),
            (true, false, [1, 2, 3, 1, 2, 4])
        );
        assert_eq!(array_compare([2, 2, 2], [1, 2, 4]).1, true);
    }

    #[test]
    fn twins_agree() {
        for n in -4..6 {
            assert_eq!(structs_twin(n), structs_twin_plain(n));
        }
    }
}
