//! Paths in every role (absolute, `crate`, `super`, `Self`, qualified, with
//! generic arguments before `::`, raw identifiers), empty and trailing-comma
//! lists, inner attributes in statement blocks, and attributes on fields,
//! arguments and patterns.
use std::borrow::Cow;
use zarnick_macros::corresponds;

pub const BASE: u8 = 10;

pub mod nested {
    pub mod deeper {
        use zarnick_macros::corresponds;

        #[corresponds(deeper_up)]
        pub fn up() -> u8 {
            super::super::BASE + super::one() + crate::paths::BASE + self::local()
        }

        fn local() -> u8 {
            100
        }
    }

    pub fn one() -> u8 {
        1
    }
}

#[corresponds(absolute_paths)]
pub fn absolute_paths() -> (usize, u8, u8, String) {
    let v = ::std::vec::Vec::<u8>::with_capacity(2);
    let m = ::core::primitive::u8::MAX.min(3);
    let n = crate::paths::nested::deeper::up();
    let s = <::std::string::String as ::core::convert::From<&str>>::from("s");
    (v.len(), m, n, s)
}

#[corresponds(qualified_expr_paths)]
pub fn qualified_expression_paths() -> (u8, usize, (u8, bool), String, usize) {
    let a = <Vec<u8> as IntoIterator>::Item::default();
    let b = <[u8]>::len(&[1, 2, 3]) + <str>::len("ab") + <[u8; 1]>::map([1u8], usize::from)[0];
    let c = <(u8, bool) as Default>::default();
    let d = <&str as Into<String>>::into("d");
    let e = <Vec<u8>>::new().capacity() + Vec::<u8>::new().len();
    (a, b, c, d, e)
}

#[corresponds(generic_segments)]
#[rustfmt::skip]
pub fn generic_segments() -> (Option<u8>, Result<u8, ()>, Cow<'static, str>, u8) {
    let a = Option::<u8>::Some(1);
    let b = Result::<u8, ()>::Ok(2);
    let c = Cow::<'static, str>::Borrowed("c");
    let d = match a {
        Option::<u8>::Some(x) => x,
        Option::None::<u8> => 0,
    };
    (a, b, c, d + u8::default::<>())
}

#[corresponds(empty_lists)]
#[rustfmt::skip]
#[allow(clippy::unused_unit)]
pub fn empty_lists<>() -> (u8, (), [u8; 0], usize) where {
    fn none<>() where {}
    none::<>();
    let t = ();
    let a: [u8; 0] = [];
    (std::convert::identity::<u8>(4), t, a, Vec::<()>::new().len())
}

#[corresponds(trailing_commas)]
#[rustfmt::skip]
pub fn trailing_commas<T: Copy,>(a: T, b: u8,) -> (T, (u8,), [u8; 2],)
where
    T: Default,
{
    struct S { x: u8, }
    let s = S { x: b, };
    let S { x, } = s;
    let (one,) = (x,);
    let f = |p: u8, q: u8,| p + q;
    let r = match one { 0 => 0, _ => 1, };
    (a, (f(one, r,),), [one, r,],)
}

#[corresponds(raw_names)]
pub fn raw_names(v: Vec<u8>) -> (usize, u8) {
    struct R {
        r#type: u8,
        r#in: u8,
    }
    impl R {
        fn r#match(&self) -> u8 {
            self.r#type + self.r#in
        }
    }
    let r = R { r#type: 1, r#in: 2 };
    (v.r#len(), r.r#match())
}

#[corresponds(statement_inner_attributes)]
pub fn inner_attributes_in_statement_blocks(x: u8) -> u8 {
    let mut t = 0;
    {
        #![allow(unused_variables)]
        let unused = 1;
        t += x;
    }
    // SAFETY: a read of a live local.
    unsafe {
        #![allow(unused_unsafe)]
        t += std::ptr::read(&x);
    }
    t
}

#[corresponds(field_and_argument_attributes)]
pub fn field_and_argument_attributes(s: (u8, u8)) -> u8 {
    struct S {
        a: u8,
        b: u8,
    }
    let v = S { a: s.0, b: s.1 };
    let S {
        #[allow(unused_variables)]
        a,
        b,
    } = v;
    u8::max(
        #[cfg(all())]
        b,
        2,
    ) + u8::min(
        #[cfg(all())]
        200,
        a,
    )
}

#[corresponds(brace_macro_method)]
#[rustfmt::skip]
pub fn brace_macro_then_method() -> usize {
    vec! {1, 2}.len()
}

#[corresponds(let_else_parenthesised)]
pub fn let_else_parenthesised(x: Option<u8>, c: bool) -> u8 {
    let Some(y) = (if c { x } else { None }) else {
        return 0;
    };
    let true = (y > 1 && y < 5) else { return 1 };
    y
}

#[corresponds(bare_return)]
#[rustfmt::skip]
pub fn bare_return(log: &mut Vec<u8>) {
    log.push(1);
    return
}

#[corresponds(for_alternatives)]
#[allow(unused_parens)]
pub fn for_alternatives(v: &[Result<u8, u8>]) -> u8 {
    let mut t = 0;
    for (Ok(x) | Err(x)) in v {
        t += x;
    }
    t
}

#[corresponds(ref_in_reference)]
pub fn ref_in_reference(x: u8) -> u8 {
    let f = |&ref y: &u8| *y;
    let g = |&mut ref mut z: &mut u8| {
        *z += 1;
        *z
    };
    let mut w = x;
    f(&x) + g(&mut w)
}

#[corresponds(item_macros)]
pub fn item_macros() -> u8 {
    use std::cell::Cell;
    thread_local! {
        static X: Cell<u8> = const { Cell::new(3) };
    }
    X.with(|x| x.set(x.get() + 1));
    X.with(Cell::get)
}

#[corresponds(const_block_argument)]
pub fn const_block_argument() -> u8 {
    const fn g<const N: u8>() -> u8 {
        N
    }
    g::<
        {
            let x = 2;
            x * 2
        },
    >() + g::<BASE>()
        + g::<7>()
}

#[corresponds(never_fn_pointer)]
pub fn never_fn_pointer(fail: bool) -> u8 {
    let f: fn() -> ! = || panic!("never");
    if fail { f() } else { 1 }
}

#[corresponds(impl_in_generic_position)]
pub fn impl_in_generic_position(
    x: Box<impl std::fmt::Display>,
    y: &mut impl Iterator<Item = u8>,
) -> String {
    format!("{x}{:?}", y.next())
}

#[corresponds(turbofish_in_type)]
#[rustfmt::skip]
pub fn turbofish_in_type_position() -> Option::<Vec::<u8>> {
    let v: Vec::<u8> = Vec::from([1]);
    Some(v)
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn paths() {
        assert_eq!(absolute_paths(), (0, 3, 121, "s".to_string()));
        assert_eq!(
            qualified_expression_paths(),
            (0, 6, (0, false), "d".to_string(), 0)
        );
        assert_eq!(generic_segments(), (Some(1), Ok(2), Cow::Borrowed("c"), 1));
        assert_eq!(raw_names(vec![1, 2]), (2, 3));
        assert_eq!(turbofish_in_type_position(), Some(vec![1]));
    }

    #[test]
    fn lists_and_attributes() {
        assert_eq!(empty_lists(), (4, (), [], 0));
        assert_eq!(trailing_commas('t', 5), ('t', (6,), [5, 1]));
        assert_eq!(trailing_commas('t', 0), ('t', (0,), [0, 0]));
        assert_eq!(inner_attributes_in_statement_blocks(4), 8);
        assert_eq!(field_and_argument_attributes((9, 1)), 2 + 9);
        assert_eq!(brace_macro_then_method(), 2);
    }

    #[test]
    fn statements_and_patterns() {
        assert_eq!(let_else_parenthesised(Some(3), true), 3);
        assert_eq!(let_else_parenthesised(Some(3), false), 0);
        assert_eq!(let_else_parenthesised(Some(7), true), 1);
        let mut log = vec![];
        bare_return(&mut log);
        assert_eq!(log, [1]);
        assert_eq!(for_alternatives(&[Ok(1), Err(2)]), 3);
        assert_eq!(ref_in_reference(5), 11);
        assert_eq!(item_macros(), 4);
        assert_eq!(const_block_argument(), 21);
        assert_eq!(never_fn_pointer(false), 1);
        assert!(std::panic::catch_unwind(|| never_fn_pointer(true)).is_err());
        let mut it = [7u8].into_iter();
        assert_eq!(impl_in_generic_position(Box::new(1), &mut it), "1Some(7)");
    }
}
