//! Control flow: `if` and `if let` with `else if` and let chains, `match`
//! with guards (`if let` guards included), loops with labels, `break` with a
//! value out of loops and labelled blocks, `continue`, `return`.
use zarnick_macros::corresponds;

#[corresponds(classify)]
pub fn if_else_chain(n: i32) -> &'static str {
    if n < 0 {
        "negative"
    } else if n == 0 {
        "zero"
    } else if n % 2 == 0 {
        "even"
    } else {
        "odd"
    }
}

#[corresponds(if_let_else)]
pub fn if_let_else(a: Option<i32>, b: Result<i32, &str>) -> i32 {
    if let Some(x) = a {
        x
    } else if let Ok(y) | Err(y @ 1..) = b.map_err(|e| e.len() as i32) {
        y * 10
    } else {
        -1
    }
}

#[corresponds(let_chain)]
pub fn let_chains(a: Option<i32>, b: Option<i32>) -> i32 {
    if let Some(x) = a
        && let Some(y) = b
        && x < y
    {
        y - x
    } else if let Some(x) = a
        && (x > 100 || b.is_none())
    {
        -1
    } else {
        0
    }
}

#[corresponds(while_chain)]
pub fn while_let_chain(mut v: Vec<i32>) -> (i32, usize) {
    let mut sum = 0;
    while let Some(x) = v.pop()
        && x > 0
    {
        sum += x;
    }
    (sum, v.len())
}

#[corresponds(chain_bindings)]
pub fn let_chain_bindings(s: &str) -> Option<u32> {
    if let Some((k, v)) = s.split_once('=')
        && !k.is_empty()
        && let Ok(n) = v.parse::<u32>()
        && let n2 = n * 2
        && n2 < 100
    {
        Some(n2 + k.len() as u32)
    } else {
        None
    }
}

#[corresponds(guards)]
pub fn match_guards(x: Option<i32>) -> i32 {
    match x {
        Some(n) if n < 0 => -1,
        Some(n)
            if let Some(m) = n.checked_mul(1000)
                && m > 5000 =>
        {
            m
        }
        Some(0) | None => 0,
        Some(n) if n % 2 == 0 => 2,
        Some(_) => 1,
    }
}

#[corresponds(if_let_guard)]
pub fn if_let_guard(v: &[&str]) -> i32 {
    match v {
        [a, ..] if let Ok(n) = a.parse::<i32>() => n,
        [_, b]
            if let Some(c) = b.chars().next()
                && c.is_ascii_digit() =>
        {
            c as i32 - '0' as i32
        }
        _ => -1,
    }
}

#[corresponds(labelled_loops)]
pub fn labelled_loops(limit: u32) -> (u32, u32) {
    let mut count = 0;
    let mut last = 0;
    'outer: for i in 0..limit {
        'inner: for j in 0..limit {
            if j > i {
                continue 'outer;
            }
            if (i + j) % 3 == 0 {
                continue 'inner;
            }
            if i * j > 20 {
                break 'outer;
            }
            count += 1;
            last = i * 10 + j;
        }
    }
    (count, last)
}

#[corresponds(loop_value)]
pub fn loop_break_value(start: u64) -> (u64, u64) {
    let mut n = start;
    let mut steps = 0;
    let top = loop {
        if n == 1 {
            break steps;
        }
        n = if n % 2 == 0 { n / 2 } else { 3 * n + 1 };
        steps += 1;
    };
    let nested = 'a: loop {
        loop {
            break 'a top * 2;
        }
    };
    (nested, steps)
}

#[corresponds(labelled_block)]
pub fn labelled_block(v: &[i32], target: i32) -> Option<usize> {
    let found = 'search: {
        for (i, &x) in v.iter().enumerate() {
            if x == target {
                break 'search Some(i);
            }
        }
        if target < 0 {
            break 'search Some(usize::MAX);
        }
        None
    };
    found
}

#[corresponds(while_loops)]
pub fn while_loops(mut n: u32) -> (u32, u32) {
    let mut digits = 0;
    while n > 0 {
        n /= 10;
        digits += 1;
    }
    let mut stack = vec![1, 2, 3];
    let mut total = 0;
    while let Some(top) = stack.pop() {
        total += top;
    }
    let mut k = 0;
    'w: while k < 100 {
        k += 7;
        if k > 30 {
            break 'w;
        }
    }
    (digits, total + k)
}

#[corresponds(for_patterns)]
pub fn for_patterns(pairs: &[(i32, i32)]) -> i32 {
    let mut acc = 0;
    for &(a, b) in pairs {
        acc += a * b;
    }
    for (i, (a, _)) in pairs.iter().enumerate() {
        acc += i as i32 * a;
    }
    for _ in 0..2 {
        acc += 1;
    }
    for x in (1..=3).rev() {
        acc = acc * 10 + x;
    }
    acc
}

#[corresponds(returns)]
pub fn early_returns(v: &[i32]) -> i32 {
    if v.is_empty() {
        return 0;
    }
    for &x in v {
        if x < 0 {
            return x;
        }
    }
    let f = |x: i32| -> i32 {
        if x > 10 {
            return 10;
        }
        x
    };
    f(v.iter().sum())
}

#[corresponds(unit_return)]
pub fn unit_return(log: &mut Vec<&'static str>, stop: bool) {
    log.push("start");
    if stop {
        return;
    }
    log.push("end")
}

#[corresponds(break_unit)]
pub fn break_without_value() -> u32 {
    let mut i = 0;
    loop {
        i += 1;
        if i == 5 {
            break;
        }
    }
    'done: {
        if i == 5 {
            break 'done;
        }
        i = 0;
    }
    i
}

#[corresponds(match_forms)]
#[rustfmt::skip]
pub fn match_forms(x: u8) -> u8 {
    let a = match x { 0 => 1, _ => 2 };
    let b = match x {
        | 1
        | 2 => 10,
        3 => { 30 }
        4 => {
            40
        },
        _ => 0,
    };
    let c = match (x, a) {
        (0, _) => match a { 1 => 7, _ => 8 },
        _ => 9
    };
    a + b + c
}

#[corresponds(never_arms)]
pub fn never_in_arms(v: Option<u8>) -> u8 {
    let x = match v {
        Some(x) => x,
        None => return 0,
    };
    let y = match x {
        0 => panic!("zero"),
        1..=100 => x,
        _ => loop {
            break 100;
        },
    };
    y
}

twin! {
    control_mix: fn control_mix_plain | control_mix(a: i32, b: i32) -> i32 {
        let mut r = 0;
        'a: for i in a..b {
            let v = 'b: {
                if i % 3 == 0 { break 'b i * 2; }
                if let x @ 5..=9 = i && x != 7 { break 'b -x; }
                match i { ..=-5 => continue 'a, 20.. => break 'a, _ => i }
            };
            r += v;
        }
        while let Some(x) = (r > 50).then_some(r) && x % 2 == 0 { r -= 13; }
        r
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn conditionals() {
        let names = [-3, 0, 4, 7].map(if_else_chain);
        assert_eq!(names, ["negative", "zero", "even", "odd"]);
        assert_eq!(if_let_else(Some(3), Ok(1)), 3);
        assert_eq!(if_let_else(None, Ok(2)), 20);
        assert_eq!(if_let_else(None, Err("four")), 40);
        assert_eq!(if_let_else(None, Err("")), -1);
        assert_eq!(let_chains(Some(1), Some(5)), 4);
        assert_eq!(let_chains(Some(5), Some(1)), 0);
        assert_eq!(let_chains(Some(500), Some(1)), -1);
        assert_eq!(let_chains(None, None), 0);
        assert_eq!(let_chains(Some(5), None), -1);
        assert_eq!(let_chains(None, Some(2)), 0);
        assert_eq!(while_let_chain(vec![-1, 2, 3]), (5, 0));
        assert_eq!(while_let_chain(vec![4, 0, 2]), (2, 1));
        assert_eq!(let_chain_bindings("ab=7"), Some(16));
        assert_eq!(let_chain_bindings("=7"), None);
        assert_eq!(let_chain_bindings("a=70"), None);
        assert_eq!(let_chain_bindings("a=x"), None);
    }

    #[test]
    fn matches() {
        let got = [Some(-4), Some(6), Some(0), None, Some(4), Some(3)].map(match_guards);
        assert_eq!(got, [-1, 6000, 0, 0, 2, 1]);
        assert_eq!(if_let_guard(&["12", "x"]), 12);
        assert_eq!(if_let_guard(&["a", "7x"]), 7);
        assert_eq!(if_let_guard(&["a", "x"]), -1);
        assert_eq!(if_let_guard(&[]), -1);
        assert_eq!([0, 1, 2, 3, 4, 5].map(match_forms), [8, 21, 21, 41, 51, 11]);
        assert_eq!(never_in_arms(None), 0);
        assert_eq!(never_in_arms(Some(42)), 42);
        assert_eq!(never_in_arms(Some(200)), 100);
    }

    #[test]
    fn loops() {
        assert_eq!(labelled_loops(10), (13, 53));
        assert_eq!(loop_break_value(6), (16, 8));
        assert_eq!(loop_break_value(1), (0, 0));
        assert_eq!(labelled_block(&[4, 5, 6], 6), Some(2));
        assert_eq!(labelled_block(&[4, 5, 6], -1), Some(usize::MAX));
        assert_eq!(labelled_block(&[4, 5, 6], 7), None);
        assert_eq!(while_loops(12345), (5, 6 + 35));
        assert_eq!(for_patterns(&[(1, 2), (3, 4)]), (14 + 3 + 2) * 1000 + 321);
        assert_eq!(early_returns(&[]), 0);
        assert_eq!(early_returns(&[1, -2, 3]), -2);
        assert_eq!(early_returns(&[1, 2, 3]), 6);
        assert_eq!(early_returns(&[10, 20]), 10);
        let mut log = vec![];
        unit_return(&mut log, true);
        unit_return(&mut log, false);
        assert_eq!(log, ["start", "start", "end"]);
        assert_eq!(break_without_value(), 5);
    }

    #[test]
    fn twins_agree() {
        for a in -12..25 {
            for b in [a - 1, a + 3, 30] {
                assert_eq!(control_mix(a, b), control_mix_plain(a, b), "{a} {b}");
            }
        }
    }
}
