//! Patterns: `box` patterns, never patterns with arms that have no body,
//! `mut ref` bindings, and qualified paths in patterns.

pub enum Shape {
    Leaf(i32),
    Node(Box<Shape>, Box<Shape>),
}

twin! {
    box_patterns: fn box_patterns_plain | box_patterns(s: Shape) -> i32 {
        match s {
            Shape::Leaf(n) => n,
            Shape::Node(box Shape::Leaf(0), right) => 100 + box_patterns(*right),
            Shape::Node(box left, box Shape::Node(box l, box Shape::Leaf(n @ 1..=9))) => {
                box_patterns(left) + box_patterns(l) * n
            }
            Shape::Node(left, right) => box_patterns(*left) - box_patterns(*right),
        }
    }
}

pub struct Wrapper {
    pub inner: Box<(u8, u8)>,
}

twin! {
    box_fields: fn box_fields_plain | box_fields(w: Wrapper) -> u8 {
        let Wrapper { inner: box (a, b) } = w;
        a * 10 + b
    }
}

twin! {
    never_patterns: fn never_patterns_plain | never_patterns(r: Result<u8, !>, o: Option<(u8, Result<u8, !>)>) -> u8 {
        let x = match r {
            Ok(x) => x,
            Err(!),
        };
        let y = match o {
            None => 0,
            Some((a, Ok(b))) => a + b,
            Some((_, Err(!)))
        };
        x * 10 + y
    }
}

twin! {
    mut_ref: fn mut_ref_plain | mut_ref(a: u8, b: u8) -> u8 {
        let mut ref x = a;
        let first = *x;
        x = &b;
        let (mut ref mut y, z) = (first, 1);
        *y += z;
        let before = *y;
        let mut other = 100;
        y = &mut other;
        *y += before;
        first * 10 + *x + *y
    }
}

pub trait Assoc {
    type Out;
}

pub struct Point {
    pub x: i32,
    pub y: i32,
}

impl Assoc for u8 {
    type Out = Point;
}

twin! {
    qualified_paths: fn qualified_paths_plain | qualified_paths(p: Point) -> i32 {
        let <u8 as Assoc>::Out { x, y: why } = p;
        let made = <u8 as Assoc>::Out { x: why, y: x };
        match made {
            <u8 as Assoc>::Out { x: 0, .. } => -1,
            <u8 as Assoc>::Out { x, y } => x * 10 + y,
        }
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn box_patterns_match() {
        let leaf = |n| Box::new(Shape::Leaf(n));
        let shapes = || {
            [
                Shape::Node(leaf(0), leaf(5)),
                Shape::Node(leaf(2), Box::new(Shape::Node(leaf(3), leaf(4)))),
                Shape::Node(leaf(7), leaf(2)),
            ]
        };
        assert_eq!(shapes().map(box_patterns), [105, 14, 5]);
        assert_eq!(shapes().map(box_patterns), shapes().map(box_patterns_plain));
        let w = || Wrapper { inner: Box::new((4, 2)) };
        assert_eq!(box_fields(w()), 42);
        assert_eq!(box_fields(w()), box_fields_plain(w()));
    }

    #[test]
    fn never_and_mut_ref_patterns() {
        assert_eq!(never_patterns(Ok(3), Some((1, Ok(2)))), 33);
        assert_eq!(never_patterns(Ok(1), None), never_patterns_plain(Ok(1), None));
        assert_eq!(mut_ref(4, 9), 154);
        assert_eq!(mut_ref(1, 2), mut_ref_plain(1, 2));
    }

    #[test]
    fn qualified_path_patterns() {
        assert_eq!(qualified_paths(Point { x: 1, y: 2 }), 21);
        assert_eq!(qualified_paths(Point { x: 5, y: 0 }), -1);
        let p = || Point { x: 3, y: 8 };
        assert_eq!(qualified_paths(p()), qualified_paths_plain(p()));
    }
}
