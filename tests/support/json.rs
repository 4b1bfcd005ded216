//! Just enough JSON to read cargo's `--message-format=json` lines.

use std::collections::BTreeMap;

#[derive(Debug, Clone, PartialEq)]
pub enum Json {
    Null,
    Bool(bool),
    Number(f64),
    String(String),
    Array(Vec<Json>),
    Object(BTreeMap<String, Json>),
}

impl Json {
    pub fn get(&self, key: &str) -> &Json {
        match self {
            Json::Object(map) => map.get(key).unwrap_or(&Json::Null),
            _ => &Json::Null,
        }
    }

    pub fn str(&self) -> Option<&str> {
        match self {
            Json::String(s) => Some(s),
            _ => None,
        }
    }

    pub fn usize(&self) -> Option<usize> {
        match *self {
            Json::Number(n) if n >= 0.0 && n.fract() == 0.0 => Some(n as usize),
            _ => None,
        }
    }

    pub fn bool(&self) -> Option<bool> {
        match *self {
            Json::Bool(b) => Some(b),
            _ => None,
        }
    }

    pub fn array(&self) -> &[Json] {
        match self {
            Json::Array(items) => items,
            _ => &[],
        }
    }
}

pub fn parse(text: &str) -> Result<Json, String> {
    let mut p = Parser {
        chars: text.char_indices().peekable(),
        text,
    };
    let value = p.value()?;
    p.skip_ws();
    match p.chars.peek() {
        None => Ok(value),
        Some(&(at, _)) => Err(format!("trailing data at byte {at}")),
    }
}

struct Parser<'a> {
    chars: std::iter::Peekable<std::str::CharIndices<'a>>,
    text: &'a str,
}

impl Parser<'_> {
    fn skip_ws(&mut self) {
        while self
            .chars
            .next_if(|&(_, c)| c.is_ascii_whitespace())
            .is_some()
        {}
    }

    fn next(&mut self) -> Result<char, String> {
        self.chars
            .next()
            .map(|(_, c)| c)
            .ok_or_else(|| "unexpected end of JSON".to_string())
    }

    fn expect(&mut self, want: char) -> Result<(), String> {
        match self.next()? {
            c if c == want => Ok(()),
            c => Err(format!("expected `{want}`, found `{c}`")),
        }
    }

    fn word(&mut self, word: &str, value: Json) -> Result<Json, String> {
        for want in word.chars() {
            self.expect(want)?;
        }
        Ok(value)
    }

    fn value(&mut self) -> Result<Json, String> {
        self.skip_ws();
        let Some(&(start, c)) = self.chars.peek() else {
            return Err("unexpected end of JSON".into());
        };
        match c {
            'n' => self.word("null", Json::Null),
            't' => self.word("true", Json::Bool(true)),
            'f' => self.word("false", Json::Bool(false)),
            '"' => self.string().map(Json::String),
            '[' => {
                self.next()?;
                let mut items = Vec::new();
                self.skip_ws();
                if self.chars.next_if(|&(_, c)| c == ']').is_some() {
                    return Ok(Json::Array(items));
                }
                loop {
                    items.push(self.value()?);
                    self.skip_ws();
                    match self.next()? {
                        ',' => {}
                        ']' => return Ok(Json::Array(items)),
                        c => return Err(format!("expected `,` or `]`, found `{c}`")),
                    }
                }
            }
            '{' => {
                self.next()?;
                let mut map = BTreeMap::new();
                self.skip_ws();
                if self.chars.next_if(|&(_, c)| c == '}').is_some() {
                    return Ok(Json::Object(map));
                }
                loop {
                    self.skip_ws();
                    let key = self.string()?;
                    self.skip_ws();
                    self.expect(':')?;
                    map.insert(key, self.value()?);
                    self.skip_ws();
                    match self.next()? {
                        ',' => {}
                        '}' => return Ok(Json::Object(map)),
                        c => return Err(format!("expected `,` or `}}`, found `{c}`")),
                    }
                }
            }
            '-' | '0'..='9' => {
                let mut end = start;
                while let Some((at, c)) = self
                    .chars
                    .next_if(|&(_, c)| matches!(c, '-' | '+' | '.' | 'e' | 'E' | '0'..='9'))
                {
                    end = at + c.len_utf8();
                }
                let digits = &self.text[start..end];
                digits
                    .parse()
                    .map(Json::Number)
                    .map_err(|_| format!("bad number `{digits}`"))
            }
            c => Err(format!("unexpected `{c}` in JSON")),
        }
    }

    fn hex4(&mut self) -> Result<u32, String> {
        let mut n = 0;
        for _ in 0..4 {
            let c = self.next()?;
            n = n * 16
                + c.to_digit(16)
                    .ok_or_else(|| format!("bad hex digit `{c}`"))?;
        }
        Ok(n)
    }

    fn string(&mut self) -> Result<String, String> {
        self.expect('"')?;
        let mut s = String::new();
        loop {
            match self.next()? {
                '"' => return Ok(s),
                '\\' => {
                    let c = match self.next()? {
                        '"' => '"',
                        '\\' => '\\',
                        '/' => '/',
                        'b' => '\u{8}',
                        'f' => '\u{c}',
                        'n' => '\n',
                        'r' => '\r',
                        't' => '\t',
                        'u' => {
                            let mut code = self.hex4()?;
                            if (0xD800..0xDC00).contains(&code) {
                                self.expect('\\')?;
                                self.expect('u')?;
                                let low = self.hex4()?;
                                if !(0xDC00..0xE000).contains(&low) {
                                    return Err("unpaired surrogate".into());
                                }
                                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                            }
                            char::from_u32(code).ok_or("bad \\u escape")?
                        }
                        c => return Err(format!("bad escape `\\{c}`")),
                    };
                    s.push(c);
                }
                c => s.push(c),
            }
        }
    }
}
