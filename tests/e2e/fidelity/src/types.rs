//! Substituted types after `as` before `<` and `<<`, and with bounds where
//! `+` does not belong to the type.

macro_rules! types {
    ($int:ty, $object:ty) => {
        twin!(cast_then_less() -> bool { X as $int < 5 });
        twin!(cast_then_shift() -> u8 { X as $int << 1 });
        twin!(behind_reference(x: &$object) -> String { format!("{x:?}") });
        twin!(behind_pointer(x: *const $object) -> bool { x.is_null() });
        twin!(returned_by_pointer() -> String {
            fn five() -> &'static (dyn std::fmt::Debug + Send) {
                &5
            }
            let f: fn() -> &'static $object = five;
            format!("{:?}", f())
        });
    };
}
types!(u8, dyn std::fmt::Debug + Send);

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn types_keep_their_grouping() {
        assert_twins!(cast_then_less(), false);
        assert_twins!(cast_then_shift(), 10);
        assert_twins!(behind_reference(&7), "7");
        assert_twins!(behind_pointer(std::ptr::null::<u8>()), true);
        assert_twins!(returned_by_pointer(), "5");
    }
}
