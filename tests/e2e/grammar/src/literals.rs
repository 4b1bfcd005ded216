//! Literals of every kind: integers in each base with suffixes and
//! separators, floats, characters and bytes with escapes, strings, raw
//! strings, byte strings and C strings.
use std::ffi::CStr;
use zarnick_macros::corresponds;

#[corresponds(integers)]
pub fn integers() -> [i128; 10] {
    [
        0x_FF,
        0o777,
        0b1010_1010u8 as i128,
        1_000_000i64 as i128,
        0xdead_BEEF_u32 as i128,
        -0x80i8 as i128,
        170_141_183_460_469_231_731_687_303_715_884_105_727,
        u64::MAX as i128 + 1,
        1__2_i128,
        0usize as i128,
    ]
}

#[corresponds(floats)]
#[allow(clippy::excessive_precision)]
pub fn floats() -> [f64; 8] {
    [
        1e3,
        1.5e-3,
        2.,
        0.1 + 0.2,
        1E+2_f64,
        3_000.000_1,
        2.5f32 as f64,
        1f64 / 4.0,
    ]
}

#[corresponds(literal_methods)]
pub fn literal_receivers() -> (i32, f64, u32, f64, bool) {
    (
        1.max(2),
        2.0_f64.sqrt().powi(2).round(),
        7u32.pow(2),
        1.0f64.max(0.5),
        2.5.gt(&1.0),
    )
}

#[corresponds(chars)]
pub fn chars() -> [char; 9] {
    [
        'a',
        '\n',
        '\t',
        '\\',
        '\'',
        '"',
        '\x41',
        '\u{263A}',
        '\u{10FFFF}',
    ]
}

#[corresponds(bytes)]
pub fn bytes() -> [u8; 7] {
    [b'a', b'\n', b'\\', b'\'', b'\x7f', b'\xff', b'\0']
}

#[corresponds(strings)]
pub fn strings() -> [&'static str; 7] {
    [
        "plain",
        "tab\there \"quoted\" \\ \u{e9}",
        "line\
         continued",
        r"raw \n stays",
        r#"a "quoted" raw"#,
        r##"with "# inside"##,
        "multi
line",
    ]
}

#[corresponds(byte_strings)]
pub fn byte_strings() -> [&'static [u8]; 4] {
    [
        b"bytes\x00\xff",
        br"raw\x00",
        br#"a "raw" one"#,
        b"esc \n \\ \"",
    ]
}

#[corresponds(c_strings)]
pub fn c_strings() -> [&'static CStr; 4] {
    [
        c"hello",
        c"esc\t\u{e9}\x7f",
        cr"raw\n",
        cr#"quote " inside"#,
    ]
}

#[corresponds(bools)]
#[allow(clippy::nonminimal_bool)]
pub fn bools() -> (bool, bool, u8) {
    (true, !false && true, false as u8 + true as u8)
}

#[corresponds(unicode_names)]
pub fn unicode_identifiers(café: i32) -> i32 {
    let ñ = café * 2;
    let große = ñ + 1;
    große
}

#[corresponds(raw_identifiers)]
pub fn raw_identifiers(r#type: i32, r#match: i32) -> i32 {
    let r#fn = r#type * r#match;
    let r#loop = 'r#async: loop {
        break 'r#async r#fn + 1;
    };
    r#loop
}

twin! {
    literal_mix: fn literal_mix_plain | literal_mix(n: u8) -> (u32, String, usize, bool) {
        let s = format!("{n:#04x}|{:>3}|{:<3}|{n:b}|{}", 'x', "é", r#"\"#);
        (0xFF_u32 ^ n as u32 | 0o17 & 0b101, s, b"\x01\x02".len() + c"ab".to_bytes().len() + br"\\".len(), 1e2 > n as f64)
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn numbers() {
        assert_eq!(
            integers(),
            [
                255,
                511,
                170,
                1_000_000,
                0xdeadbeef,
                -128,
                i128::MAX,
                1 << 64,
                12,
                0
            ]
        );
        let f = floats();
        assert_eq!(f[..3], [1000.0, 0.0015, 2.0]);
        assert!((f[3] - 0.3).abs() < 1e-12);
        assert_eq!(f[4..], [100.0, 3000.0001, 2.5, 0.25]);
        assert_eq!(literal_receivers(), (2, 2.0, 49, 1.0, true));
        assert_eq!(bools(), (true, true, 1));
    }

    #[test]
    fn text() {
        assert_eq!(
            chars(),
            [
                'a',
                '\u{a}',
                '\u{9}',
                '\u{5c}',
                '\u{27}',
                '\u{22}',
                'A',
                '☺',
                char::MAX
            ]
        );
        assert_eq!(bytes(), [97, 10, 92, 39, 127, 255, 0]);
        let s = strings();
        assert_eq!(s[0], "plain");
        assert_eq!(s[1], "tab\u{9}here \u{22}quoted\u{22} \u{5c} é");
        assert_eq!(s[2], "linecontinued");
        assert_eq!(s[3].len(), 12);
        assert_eq!(s[4], "a \u{22}quoted\u{22} raw");
        assert_eq!(s[5], "with \u{22}# inside");
        assert_eq!(s[6], "multi\u{a}line");
        let b = byte_strings();
        assert_eq!(b[0], [98, 121, 116, 101, 115, 0, 255]);
        assert_eq!(b[1], [114, 97, 119, 92, 120, 48, 48]);
        assert_eq!(b[2].len(), 11);
        assert_eq!(b[3], [101, 115, 99, 32, 10, 32, 92, 32, 34]);
        let c = c_strings();
        assert_eq!(c[0].to_bytes(), [104, 101, 108, 108, 111]);
        assert_eq!(c[1].to_bytes(), [101, 115, 99, 9, 0xc3, 0xa9, 127]);
        assert_eq!(c[2].to_bytes(), [114, 97, 119, 92, 110]);
        assert_eq!(c[3].to_bytes().len(), 14);
    }

    #[test]
    fn identifiers() {
        assert_eq!(unicode_identifiers(4), 9);
        assert_eq!(raw_identifiers(3, 4), 13);
    }

    #[test]
    fn twins_agree() {
        for n in [0, 1, 7, 99, 100, 101, 255] {
            assert_eq!(literal_mix(n), literal_mix_plain(n));
        }
        assert_eq!(
            literal_mix(5),
            (255, "0x05|  x|é  |101|\\".to_string(), 6, true)
        );
    }
}
