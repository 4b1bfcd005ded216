//! Substituted paths as generic arguments, a type or a constant as their
//! fragment kind says.

macro_rules! generic_arguments {
    ($constant:expr, $ty:ty, $block:expr) => {
        twin!(constant() -> usize { count::<$constant>() });
        twin!(ty() -> usize { size::<$ty>() });
        twin!(both() -> usize { count::<$constant>() * 10 + size::<$ty>() + count::<$block>() });
        twin!(in_a_parameter(_x: [u8; count::<$constant>()]) -> usize { size::<$ty>() });
    };
}
generic_arguments!(Size, Size, { 1 + 2 });

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn the_fragment_kind_decides() {
        assert_twins!(constant(), 4);
        assert_twins!(ty(), 3);
        assert_twins!(both(), 46);
        assert_twins!(in_a_parameter([0; 4]), 3);
    }
}
