// Types and paths, read as a whole stream: every form written back token for
// token, the places where the written tokens differ from the received ones
// (split `>>` and `&&`, lifetimes moved first with a call-site comma,
// substituted types in parentheses where they need them), and the refusals.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "parse/grammar.hpp"
#include "rule_fixture.hpp"

namespace zk::test {
namespace {

template <size_t N>
void check(const RuleCase (&cases)[N], Rule rule = parse_type, Shown shown = Shown::Written) {
  expect_rows(cases, rule, shown);
}

bool simple_path(Parser& p) { return parse_path(p, PathMode::Simple); }
bool expr_path(Parser& p) { return parse_path(p, PathMode::Expr); }
bool type_path(Parser& p) { return parse_path(p, PathMode::Type); }

// A type, then whatever follows it passed on token by token with its
// received spacing: shows where the type stopped and how it wrote its end.
bool type_then_rest(Parser& p) {
  if (!parse_type(p)) return false;
  while (!p.at_end()) {
    uint32_t i = p.cur();
    if (p.is_punct(i)) {
      p.out.punct(static_cast<char>(p.tok(i).ch), p.is_joint(i), p.span(i));
      p.pos = i + 1;
    } else {
      p.copy_tree();
    }
  }
  return true;
}

bool no_bounds_then_rest(Parser& p) {
  if (!parse_type_no_bounds(p)) return false;
  while (!p.at_end()) p.copy_tree();
  return true;
}

TEST(Types, EveryForm) {
  const RuleCase cases[] = {
      {"u8", "u8"},
      {"r#type", "r#type"},
      {"Self", "Self"},
      {"::std::vec::Vec<u8>", ": : std : : vec : : Vec < u8 >"},
      {"crate::a::B", "crate : : a : : B"},
      {"super::super::B", "super : : super : : B"},
      {"self::B", "self : : B"},
      {"Vec::<u8>", "Vec : : < u8 >"},
      {"a::B<u8>::C<i8>", "a : : B < u8 > : : C < i8 >"},
      {"<T as Trait>::Assoc", "< T as Trait > : : Assoc"},
      {"<T>::Assoc", "< T > : : Assoc"},
      {"<T as ::a::Tr<u8>>::A<'a>::B", "< T as : : a : : Tr < u8 > > : : A < ' a > : : B"},
      {"<<T as A>::B as C>::D", "< < T as A > : : B as C > : : D"},
      {"<Vec<T> as IntoIterator>::IntoIter", "< Vec < T > as IntoIterator > : : IntoIter"},
      {"&T", "& T"},
      {"&'a T", "& ' a T"},
      {"&'a mut T", "& ' a mut T"},
      {"&mut &mut T", "& mut & mut T"},
      {"&&'a mut T", "& & ' a mut T"},
      {"&&&T", "& & & T"},
      {"*const T", "* const T"},
      {"*mut *const [u8]", "* mut * const [ u8 ]"},
      {"[u8]", "[ u8 ]"},
      {"[u8; 3]", "[ u8 ; 3 ]"},
      {"[[u8; N]; 4]", "[ [ u8 ; N ] ; 4 ]"},
      {"()", "( )"},
      {"(u8,)", "( u8 , )"},
      {"(u8)", "( u8 )"},
      {"(u8, i8)", "( u8 , i8 )"},
      {"(u8, (i8,), [u8],)", "( u8 , ( i8 , ) , [ u8 ] , )"},
      {"!", "!"},
      {"_", "_"},
      {"fn()", "fn ( )"},
      {"fn(u8) -> u8", "fn ( u8 ) - > u8"},
      {"unsafe fn()", "unsafe fn ( )"},
      {"extern fn()", "extern fn ( )"},
      {"extern \"C\" fn(u8, ...)", "extern \"C\" fn ( u8 , . . . )"},
      {"for<'a> unsafe extern \"C\" fn(&'a u8) -> !",
       "for < ' a > unsafe extern \"C\" fn ( & ' a u8 ) - > !"},
      {"for<> fn()", "for < > fn ( )"},
      {"fn(a: u8, _: u8, #[attr] b: u8,)", "fn ( a : u8 , _ : u8 , # [ attr ] b : u8 , )"},
      // Patterns that the compiler reads before refusing them itself.
      {"fn(mut a: u8, &b: u8, &&c: u8)", "fn ( mut a : u8 , & b : u8 , & & c : u8 )"},
      {"fn(a: ...)", "fn ( a : . . . )"},
      {"fn(std::string::String)", "fn ( std : : string : : String )"},
      {"fn() -> fn() -> u8", "fn ( ) - > fn ( ) - > u8"},
      {"impl Trait", "impl Trait"},
      {"impl Trait + 'a + Send", "impl Trait + ' a + Send"},
      {"impl Fn() -> u8 + Send", "impl Fn ( ) - > u8 + Send"},
      {"impl for<'a> Fn(&'a u8)", "impl for < ' a > Fn ( & ' a u8 )"},
      {"impl Sized + use<'a, T, Self>", "impl Sized + use < ' a , T , Self >"},
      {"impl use<> + Sized", "impl use < > + Sized"},
      {"impl ?Sized", "impl ? Sized"},
      {"impl", "impl"},
      {"dyn Trait + Send", "dyn Trait + Send"},
      {"dyn for<'a> Fn(&'a u8) -> u8 + Send", "dyn for < ' a > Fn ( & ' a u8 ) - > u8 + Send"},
      {"dyn (Fn()) + Send", "dyn ( Fn ( ) ) + Send"},
      {"dyn 'static + Tr", "dyn ' static + Tr"},
      {"Box<dyn Error + Send + Sync + 'static>", "Box < dyn Error + Send + Sync + ' static >"},
      // Trait objects without `dyn`, which the compiler judges.
      {"Trait + Send", "Trait + Send"},
      {"Fn() -> u8 + Send", "Fn ( ) - > u8 + Send"},
      {"(Trait) + Send", "( Trait ) + Send"},
      {"for<'a> Tr<'a> + Send", "for < ' a > Tr < ' a > + Send"},
      {"?Sized + Tr", "? Sized + Tr"},
      {"'a + Tr", "' a + Tr"},
      // A modified bound, `async` only where no 2015 path can be meant.
      {"const Tr", "const Tr"},
      {"const ?Sized + Send", "const ? Sized + Send"},
      {"async Fn() + Send", "async Fn ( ) + Send"},
      {"&const Tr", "& const Tr"},
      {"Box<async Fn(), const Tr>", "Box < async Fn ( ) , const Tr >"},
      {"Fn(A, B) -> C", "Fn ( A , B ) - > C"},
      {"Fn(A,)", "Fn ( A , )"},
      {"Fn::(u8) -> u8", "Fn : : ( u8 ) - > u8"},
      {"FnMut() -> Box<dyn Fn() -> u8>", "FnMut ( ) - > Box < dyn Fn ( ) - > u8 >"},
      {"m!()", "m ! ( )"},
      {"a::m![x y, {z}]", "a : : m ! [ x y , { z } ]"},
      {"m! { , }", "m ! { , }"},
  };
  check(cases);
}

TEST(Types, NoBoundsStopsBeforePlus) {
  const RuleCase cases[] = {
      {"dyn A + B", "dyn A + B"},
      {"impl A + B", "impl A + B"},
      {"A + B", "A + B"},
      {"&dyn A + B", "& dyn A + B"},
      {"fn() -> dyn A + B", "fn ( ) - > dyn A + B"},
      {"(dyn A + B)", "( dyn A + B )"},
  };
  // The rest after the type is passed on as received: the written output is
  // the same, so what matters is that the no-bounds reader succeeds here
  // and the whole-type reader below takes the `+`.
  check(cases, no_bounds_then_rest);
  // A lifetime begins a trait object only before `+`; where `+` does not
  // belong to the type, the lifetime alone is the type.
  const RuleCase refused[] = {
      {"&dyn A + B", "", "unexpected token", "+", "3"},
      {"fn() -> dyn A + B", "", "unexpected token", "+", "6"},
      {"*const dyn A + B", "", "unexpected token", "+", "4"},
      {"'a", "", "lifetimes must be followed by `+` to form a trait object type", "'", "0"},
      {"⟪'a⟫", "", "lifetimes must be followed by `+` to form a trait object type", "⟪", "0("},
  };
  check(refused);
  const RuleCase no_bounds[] = {
      {"dyn A + B", "", "unexpected token", "+", "2"},
      {"A + B", "", "unexpected token", "+", "1"},
      {"'a", "", "expected type, found lifetime", "'", "0"},
      {"'a + B", "", "unexpected token", "+", "2"},
  };
  check(no_bounds, parse_type_no_bounds);
}

TEST(Types, SpacingAndSpans) {
  const RuleCase cases[] = {
      // `&&` is two references, each `&` with its own span and spacing.
      {"&&T", "&~@0 &@1 T@2"},
      {"&&'a mut T", "&~@0 &@1 '~@2 a@3 mut@4 T@5"},
      {"Vec<Vec<u8>>", "Vec@0 <@1 Vec@2 <@3 u8@4 >~@5 >@6"},
      {"<<T as A>::B as C>::D",
       "<~@0 <@1 T@2 as@3 A@4 >~@5 :~@6 :@7 B@8 as@9 C@10 >~@11 :~@12 :@13 D@14"},
      {"fn(...) -> u8", "fn@0 (@1 .~@2 .~@3 .@4 ) -~@5 >@6 u8@7"},
      {"[u8; 3]", "[@0 u8@1 ;@2 3@3 ]"},
      {"Vec<>", "Vec@0 <~@1 >@2"},
      {"a::m!(x  +  y)", "a@0 :~@1 :@2 m@3 !@4 ( x + y )@5"},
  };
  check(cases, parse_type, Shown::Detailed);
}

TEST(Types, ClosingAngleSplitsOperator) {
  // The first `>` ends the list, with the spacing it was received with; the
  // rest of the operator is left for the reader outside.
  const RuleCase cases[] = {
      {"Vec<u8>= v", "Vec@0 <@1 u8@2 >~@3 =@4 v@5"},
      {"Vec<Vec<u8>>= v", "Vec@0 <@1 Vec@2 <@3 u8@4 >~@5 >~@6 =@7 v@8"},
      {"Vec<u8>>= v", "Vec@0 <@1 u8@2 >~@3 >~@4 =@5 v@6"},
      {"Vec<u8>>", "Vec@0 <@1 u8@2 >~@3 >@4"},
      {"Box<dyn Fn() -> u8>>", "Box@0 <@1 dyn@2 Fn@3 (@4 ) -~@5 >@6 u8@7 >~@8 >@9"},
  };
  check(cases, type_then_rest, Shown::Detailed);
  // `<=` and `<<=` after a type are comparisons and assignments, not
  // generic arguments; `<-` opens them, as `<<` does.
  const RuleCase operators[] = {
      {"u8 <= x", "u8 < = x"},
      {"u8 <<= x", "u8 < < = x"},
      {"S<-1> x", "S < - 1 > x"},
  };
  check(operators, type_then_rest);
  const RuleCase split_ops[] = {
      {"u8 <= x", "u8@0 <~@1 =@2 x@3"},
  };
  check(split_ops, type_then_rest, Shown::Detailed);
}

TEST(Types, GenericArgumentForms) {
  const RuleCase cases[] = {
      {"Vec<>", "Vec < >"},
      {"Vec::<>", "Vec : : < >"},
      {"Foo<'a>", "Foo < ' a >"},
      {"Foo<'a, T,>", "Foo < ' a , T , >"},
      {"Iterator<Item = u8>", "Iterator < Item = u8 >"},
      {"Tr<Item: Copy + 'a>", "Tr < Item : Copy + ' a >"},
      {"Tr<Output: ?Sized>", "Tr < Output : ? Sized >"},
      {"Tr<Item:>", "Tr < Item : >"},
      {"Tr<Assoc<'a> = T>", "Tr < Assoc < ' a > = T >"},
      {"Tr<Assoc::<'a> = T>", "Tr < Assoc : : < ' a > = T >"},
      {"Tr<A<u8>=u8>", "Tr < A < u8 > = u8 >"},
      {"Tr<Assoc<u8>: Copy>", "Tr < Assoc < u8 > : Copy >"},
      // Names the compiler refuses only once it resolves them.
      {"Iterator<Self: Clone, self = u8, crate::A>",
       "Iterator < Self : Clone , self = u8 , crate : : A >"},
      {"Tr<A = impl Copy>", "Tr < A = impl Copy >"},
      {"Tr<A = 3>", "Tr < A = 3 >"},
      {"Tr<A = {N}>", "Tr < A = { N } >"},
      {"Foo<3, -1, -1.5, true, false, 'c', \"s\">",
       "Foo < 3 , - 1 , - 1.5 , true , false , 'c' , \"s\" >"},
      {"Foo<{ N + 1 }, {}>", "Foo < { N + 1 } , { } >"},
      // A bare path is read as a type; the compiler decides it is a const.
      {"Foo<N, a::M>", "Foo < N , a : : M >"},
      {"Foo<Self, crate::A, _, !, &u8, (), [u8; 2]>",
       "Foo < Self , crate : : A , _ , ! , & u8 , ( ) , [ u8 ; 2 ] >"},
      {"Foo<T::A, <T>::B>", "Foo < T : : A , < T > : : B >"},
      {"Foo<Fn(u8) -> u8>", "Foo < Fn ( u8 ) - > u8 >"},
      {"Foo<T + Send, 'a + Tr, ?Sized>", "Foo < T + Send , ' a + Tr , ? Sized >"},
      {"Foo<m!()>", "Foo < m ! ( ) >"},
      {"Foo<Vec<T>, HashMap<K, V>>", "Foo < Vec < T > , HashMap < K , V > >"},
  };
  check(cases);
}

// Lifetime arguments stay where they were written: after a type, the
// compiler refuses them.
TEST(Types, GenericArgumentsInTheirOrder) {
  const RuleCase cases[] = {
      {"Foo<'a, T>", "Foo@0 <@1 '~@2 a@3 ,@4 T@5 >@6"},
      {"Foo<'a, 'b>", "Foo@0 <@1 '~@2 a@3 ,@4 '~@5 b@6 >@7"},
      {"Foo<T, 'a>", "Foo@0 <@1 T@2 ,@3 '~@4 a@5 >@6"},
      {"Foo<T, 'a,>", "Foo@0 <@1 T@2 ,@3 '~@4 a@5 ,~@6 >@7"},
      {"Foo<T, 'a, U>", "Foo@0 <@1 T@2 ,@3 '~@4 a@5 ,@6 U@7 >@8"},
      {"Foo<'a, T, 'b, U, 'c>",
       "Foo@0 <@1 '~@2 a@3 ,@4 T@5 ,@6 '~@7 b@8 ,@9 U@10 ,@11 '~@12 c@13 >@14"},
      {"Tr<Item = u8, 'a>", "Tr@0 <@1 Item@2 =@3 u8@4 ,@5 '~@6 a@7 >@8"},
      {"Foo<Bar<T, 'b>, 'a>", "Foo@0 <@1 Bar@2 <@3 T@4 ,@5 '~@6 b@7 >~@8 ,@9 '~@10 a@11 >@12"},
  };
  check(cases, parse_type, Shown::Detailed);
  const RuleCase expr[] = {
      {"f::<T, 'a>", "f@0 :~@1 :~@2 <@3 T@4 ,@5 '~@6 a@7 >@8"},
  };
  check(expr, expr_path, Shown::Detailed);
}

TEST(Types, SubstitutedTypes) {
  // A type that arrives whole in an invisible group is written bare, but
  // for bounds where `+` does not belong to the type: parentheses with the
  // group's span.
  const RuleCase cases[] = {
      {"⟪u8⟫", "u8@1"},
      {"⟪a::B<u8>⟫", "a@1 :~@2 :@3 B@4 <@5 u8@6 >@7"},
      {"⟪&u8⟫", "&@1 u8@2"},
      {"&⟪dyn A + B⟫", "&@0 (@1 dyn@2 A@3 +@4 B@5 )"},
      {"&⟪&u8⟫", "&@0 &@2 u8@3"},
      {"⟪⟪&u8⟫⟫", "&@2 u8@3"},
      // Commas and `>` delimit a generic argument: no parentheses there.
      {"Vec<⟪&u8⟫>", "Vec@0 <@1 &@3 u8@4 >@5"},
      {"*const ⟪[u8]⟫", "*@0 const@1 [@3 u8@4 ]"},
      // A path may go on as a trait object or a macro's name.
      {"⟪a::B⟫ + Send", "a@1 :~@2 :@3 B@4 +@5 Send@6"},
      {"⟪m⟫!()", "m@1 !@2 ( )@3"},
      // Groups that are not a whole type are read through and not written.
      {"⟪&⟫ u8", "&@1 u8@2"},
      {"⟪&'a⟫ mut ⟪u8⟫", "&@1 '~@2 a@3 mut@4 u8@6"},
      {"Vec<⟪u8⟫, ⟪'a⟫>", "Vec@0 <@1 u8@3 ,@4 '~@6 a@7 >@8"},
      {"⟪⟫u8⟪⟫", "u8@1"},
      {"Vec<⟪⟫>", "Vec@0 <@1 >@3"},
      {"[⟪u8⟫; ⟪N⟫]", "[@0 u8@2 ;@3 N@5 ]"},
  };
  check(cases, parse_type, Shown::Detailed);
  // A const argument substituted whole: a literal or a block goes bare.
  const RuleCase consts[] = {
      {"Foo<⟪3⟫>", "Foo@0 <@1 3@3 >@4"},
      {"Foo<⟪-3⟫>", "Foo@0 <@1 -@3 3@4 >@5"},
      {"Foo<⟪{ N }⟫>", "Foo@0 <@1 {@3 N@4 } >@5"},
      {"Foo<⟪N⟫>", "Foo@0 <@1 N@3 >@4"},
      // Any other expression goes in braces with the group's span.
      {"Foo<⟪1 + 2⟫>", "Foo@0 <@1 {@2 1@3 +@4 2@5 } >@6"},
      {"Foo<⟪-x⟫>", "Foo@0 <@1 {@2 -@3 x@4 } >@5"},
      {"Tr<A = ⟪1 + 2⟫>", "Tr@0 <@1 A@2 =@3 {@4 1@5 +@6 2@7 } >@8"},
  };
  check(consts, parse_type, Shown::Detailed);
  const RuleCase defaults[] = {
      {"<const N: u8 = ⟪1 + 2⟫>", "<@0 const@1 N@2 :@3 u8@4 =@5 {@6 1@7 +@8 2@9 } >@10"},
      {"<const N: u8 = ⟪3⟫>", "<@0 const@1 N@2 :@3 u8@4 =@5 3@7 >@8"},
  };
  check(defaults, parse_generic_params, Shown::Detailed);
}

TEST(TypesPaths, Modes) {
  // Where a mode stops: a simple path takes no arguments and leaves a use
  // tree's `::{` and `::*`; an expression path takes `<` only after `::`.
  const RuleCase simple[] = {
      {"a", "a"},
      {"::a::b", ": : a : : b"},
      {"crate::x", "crate : : x"},
      {"self", "self"},
      {"super::super::x", "super : : super : : x"},
      {"r#try::r#match", "r#try : : r#match"},
      {"a<T>", "", "unexpected token", "<", "1"},
      {"a::<T>", "", "expected identifier", "<", "3"},
      // Left for a use tree to read.
      {"a::{b}", "", "unexpected token", ":", "1"},
      {"a::*", "", "unexpected token", ":", "1"},
      {"<T>::a", "", "expected identifier", "<", "0"},
  };
  check(simple, simple_path);
  const RuleCase expr[] = {
      {"a::b", "a : : b"},
      {"Vec::<u8>::new", "Vec : : < u8 > : : new"},
      {"f::<>", "f : : < >"},
      {"<T>::f", "< T > : : f"},
      {"<T as Tr>::f::<u8>", "< T as Tr > : : f : : < u8 >"},
      {"<Vec<u8>>::new", "< Vec < u8 > > : : new"},
      {"::a::B", ": : a : : B"},
      {"a<T>", "", "unexpected token", "<", "1"},
      // Parenthesized arguments, which the compiler refuses once it looks
      // the path up.
      {"Vec::(u8) -> u8", "Vec : : ( u8 ) - > u8"},
      {"TwoWay::()::new", "TwoWay : : ( ) : : new"},
      {"a::(1)", "", "expected type", "1", "4"},
  };
  check(expr, expr_path);
  const RuleCase type[] = {
      {"A<u8>::B::<i8>", "A < u8 > : : B : : < i8 >"},
      {"<[u8]>::len", "< [ u8 ] > : : len"},
  };
  check(type, type_path);
}

TEST(TypesPaths, DollarCrate) {
  // The host hands `$crate` over as one identifier.
  Lexed lexed = lex_or_throw("crate::a::B");
  lexed.toks[0].text = static_cast<uint32_t>(lexed.text.size());
  lexed.toks[0].len = 6;
  lexed.text += "$crate";
  for (Rule rule : {simple_path, expr_path, parse_type}) {
    RuleRun run = run_rule(lexed, rule);
    EXPECT_TRUE(run.ok) << run.message;
    EXPECT_EQ(run.detailed, "$crate@0 :~@1 :@2 a@3 :~@4 :@5 B@6");
  }
}

TEST(TypesGenerics, Parameters) {
  const RuleCase cases[] = {
      {"<T>", "< T >"},
      {"<T,>", "< T , >"},
      {"<'a, T: Copy, const N: usize>", "< ' a , T : Copy , const N : usize >"},
      {"<'a: 'b + 'c, 'b: 'c +, 'c>", "< ' a : ' b + ' c , ' b : ' c + , ' c >"},
      {"<T: Iterator<Item = u8>>", "< T : Iterator < Item = u8 > >"},
      {"<T: ?Sized + for<'a> Fn(&'a u8) -> u8 + 'static>",
       "< T : ? Sized + for < ' a > Fn ( & ' a u8 ) - > u8 + ' static >"},
      {"<T = u8, U: Copy = Vec<T>>", "< T = u8 , U : Copy = Vec < T > >"},
      {"<const N: usize = 3>", "< const N : usize = 3 >"},
      {"<const N: i8 = -1, const B: bool = true>",
       "< const N : i8 = - 1 , const B : bool = true >"},
      {"<const N: usize = { M + 1 }>", "< const N : usize = { M + 1 } >"},
      {"<const N: usize = M>", "< const N : usize = M >"},
      {"<#[a] 'a, #[b] #[c] T, #[d] const N: u8>",
       "< # [ a ] ' a , # [ b ] # [ c ] T , # [ d ] const N : u8 >"},
      {"<r#type>", "< r#type >"},
  };
  check(cases, parse_generic_params);
}

// Written as received, for the compiler to judge: empty angle brackets, a
// `:` with no bounds, lifetimes after types.
TEST(TypesGenerics, ParametersAsWritten) {
  const RuleCase cases[] = {
      {"<>", "<~@0 >@1"},
      {"<T:>", "<@0 T@1 :~@2 >@3"},
      {"<'a:>", "<@0 '~@1 a@2 :~@3 >@4"},
      {"<T: = u8>", "<@0 T@1 :@2 =@3 u8@4 >@5"},
      {"<T, 'a>", "<@0 T@1 ,@2 '~@3 a@4 >@5"},
      {"<T, 'a,>", "<@0 T@1 ,@2 '~@3 a@4 ,~@5 >@6"},
      {"<T, #[x] 'a: 'b, U, 'b>",
       "<@0 T@1 ,@2 #@3 [@4 x@5 ] '~@6 a@7 :@8 '~@9 b@10 ,@11 U@12 ,@13 '~@14 b@15 >@16"},
      {"<const N: u8, 'a>", "<@0 const@1 N@2 :@3 u8@4 ,@5 '~@6 a@7 >@8"},
      {"<'a, T>", "<@0 '~@1 a@2 ,@3 T@4 >@5"},
  };
  check(cases, parse_generic_params, Shown::Detailed);
  // No `<`: nothing read, nothing written.
  RuleRun run = run_rule("", parse_generic_params);
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.detailed, "");
}

TEST(TypesGenerics, WhereClauses) {
  const RuleCase cases[] = {
      {"where T: Copy", "where T : Copy"},
      {"where T: Copy,", "where T : Copy ,"},
      {"where T: Copy + 'a, U: ?Sized", "where T : Copy + ' a , U : ? Sized"},
      {"where 'a: 'b + 'c", "where ' a : ' b + ' c"},
      {"where T:, 'a:,", "where T : , ' a : ,"},
      {"where for<'a> F: Fn(&'a u8)", "where for < ' a > F : Fn ( & ' a u8 )"},
      {"where for<'a> &'a T: Tr", "where for < ' a > & ' a T : Tr"},
      {"where Vec<T>: Clone, <T as Tr>::A: Copy, T::B: Send",
       "where Vec < T > : Clone , < T as Tr > : : A : Copy , T : : B : Send"},
      {"where [T; 3]: Copy, (): Copy, fn(): Copy, dyn Tr: Sized, !: Copy",
       "where [ T ; 3 ] : Copy , ( ) : Copy , fn ( ) : Copy , dyn Tr : Sized , ! : Copy"},
      {"where F: Fn(u8) -> u8 + Send,", "where F : Fn ( u8 ) - > u8 + Send ,"},
      // Read so that the compiler refuses it with its own message.
      {"where T = u8", "where T = u8"},
      {"where", "where"},
      {"", ""},
  };
  check(cases, parse_where_clause);
}

bool where_then_rest(Parser& p) {
  if (!parse_where_clause(p)) return false;
  while (!p.at_end()) p.copy_tree();
  return true;
}

TEST(TypesGenerics, WhereClauseEnds) {
  // The clause ends before what cannot begin a predicate: a body, `;`, `=`.
  const RuleCase cases[] = {
      {"where T: Copy {}", "where T : Copy { }"},
      {"where T: Copy, {}", "where T : Copy , { }"},
      {"where {}", "where { }"},
      {"where ;", "where ;"},
      {"where T: Copy = u8;", "where T : Copy = u8 ;"},
  };
  check(cases, where_then_rest);
}

bool bounds_then_rest(Parser& p) {
  if (!parse_type_bounds(p)) return false;
  uint32_t mark = p.out.size();
  while (!p.at_end()) p.copy_tree();
  // `|` shows where the bounds stopped.
  uint32_t end = p.out.size();
  if (end > mark) {
    p.out.punct('|', false, ZK_CALL_SITE);
    p.out.rotate(mark, end, end + 1);
  }
  return true;
}

TEST(TypesGenerics, Bounds) {
  const RuleCase cases[] = {
      {"Copy", "Copy"},
      {"Copy + Send + 'a", "Copy + Send + ' a"},
      {"?Sized", "? Sized"},
      {"for<'a> Fn(&'a u8)", "for < ' a > Fn ( & ' a u8 )"},
      {"for<> Fn()", "for < > Fn ( )"},
      {"(Copy) + (?Sized) + (for<'a> Tr<'a>)",
       "( Copy ) + ( ? Sized ) + ( for < ' a > Tr < ' a > )"},
      {"use<'a, T> + Sized", "use < ' a , T > + Sized"},
      {"::a::Tr<u8> + crate::B", ": : a : : Tr < u8 > + crate : : B"},
      {"Iterator<Item: Iterator<Item = u8>>", "Iterator < Item : Iterator < Item = u8 > >"},
      {"Fn() -> u8 + Send", "Fn ( ) - > u8 + Send"},
      // Modifiers the compiler gates itself.
      {"~const Tr + const Tr + async Fn()", "~ const Tr + const Tr + async Fn ( )"},
      {"Copy +", "Copy +"},
      {"", ""},
  };
  check(cases, parse_type_bounds);
  // Nothing that is not a bound is taken.
  const RuleCase stops[] = {
      {"Copy, T", "Copy | , T"},
      {"Copy > x", "Copy | > x"},
      {"Copy {}", "Copy | { }"},
      {"Copy where", "Copy | where"},
      {"Copy += x", "Copy | + = x"},
      {", const N: u8", "| , const N : u8"},
      {"= u8", "| = u8"},
      {"'a 'b", "' a | ' b"},
      {"use", "| use"},
  };
  check(stops, bounds_then_rest);
}

TEST(Types, Refused) {
  const RuleCase cases[] = {
      {"", "", "unexpected end of input, expected type", "", "cs"},
      {"1", "", "expected type", "1", "0"},
      {",", "", "expected type", ",", "0"},
      {"typeof(u8)", "", "expected type", "typeof", "0"},
      {"⟪⟫", "", "unexpected end of input, expected type", "", "cs"},
      {"&", "", "unexpected end of input, expected type", "", "cs"},
      {"&mut", "", "unexpected end of input, expected type", "", "cs"},
      {"*u8", "", "expected `mut` or `const` keyword in raw pointer type", "u8", "1"},
      {"[u8 u16]", "", "unexpected token, expected `]`", "u16", "2"},
      {"[u8; ]", "", "unexpected end of input, expected expression", "]", "0)"},
      {"(u8 u16)", "", "expected `,`", "u16", "2"},
      {"(,)", "", "expected type", ",", "1"},
      {"Vec<u8", "", "expected `,` or `>`", "", "cs"},
      {"Vec<u8 u16>", "", "expected `,` or `>`", "u16", "3"},
      {"Vec<,>", "", "expected type", ",", "2"},
      {"Vec<u8,,>", "", "expected type", ",", "4"},
      {"Foo<-a>", "", "expected type", "-", "2"},
      {"Tr<A = >", "", "expected type", ">", "4"},
      {"Tr<A::B = u8>", "", "expected `,` or `>`", "=", "6"},
      {"Tr<'a: 'b>", "", "expected `,` or `>`", ":", "4"},
      // The compiler lexes `=>` as one token, which is no `=`.
      {"Tr<A=>u8>", "", "expected `,` or `>`", "=", "3"},
      {"<T as Tr>", "", "expected `::`", "", "cs"},
      {"<T as Tr", "", "expected `>`", "", "cs"},
      {"<T>", "", "expected `::`", "", "cs"},
      {"<T>::", "", "unexpected end of input, expected identifier", "", "cs"},
      {"a::", "", "unexpected end of input, expected identifier", "", "cs"},
      {"a::fn", "", "expected identifier, found keyword `fn`", "fn", "3"},
      {"a::_", "", "expected identifier, found reserved identifier `_`", "_", "3"},
      {"fn", "", "unexpected end of input, expected parentheses", "", "cs"},
      {"fn u8", "", "expected parentheses", "u8", "1"},
      {"unsafe", "", "unexpected end of input, expected `fn`", "", "cs"},
      {"extern \"C\" u8", "", "expected `fn`", "u8", "2"},
      {"fn(u8 u16)", "", "expected `,`", "u16", "3"},
      {"fn(a: )", "", "unexpected end of input, expected type", ")", "1)"},
      {"Fn(u8 u16)", "", "expected `,`", "u16", "3"},
      {"Fn() ->", "", "unexpected end of input, expected type", "", "cs"},
      {"m!", "", "unexpected end of input, expected one of `(`, `[`, or `{`", "", "cs"},
      {"m! x", "", "expected one of `(`, `[`, or `{`", "x", "2"},
      {"m! ⟪⟫", "", "unexpected end of input, expected one of `(`, `[`, or `{`", "", "cs"},
      {"for", "", "expected `<`", "", "cs"},
      {"for<T", "", "expected `,` or `>`", "", "cs"},
      {"impl Sized + use<1>", "", "expected lifetime or type parameter", "1", "5"},
      {"impl Sized + use<'a", "", "expected `>`", "", "cs"},
      {"impl ~Tr", "", "unexpected token", "~", "1"},
      {"impl ~const", "", "unexpected end of input, expected identifier", "", "cs"},
      {"dyn ?", "", "unexpected end of input, expected identifier", "", "cs"},
      {"Box<dyn Fn(u8) -> >", "", "expected type", ">", "8"},
      // The first fault is reported where it is, not after the type.
      {"(Vec<u8 u16>, ())", "", "expected `,` or `>`", "u16", "4"},
  };
  check(cases);
}

TEST(TypesGenerics, Refused) {
  const RuleCase params[] = {
      {"<,>", "", "expected one of `#`, `>`, `const`, identifier, or lifetime", ",", "1"},
      {"<1>", "", "expected one of `#`, `>`, `const`, identifier, or lifetime", "1", "1"},
      // A reserved word is named as the compiler names it.
      {"<fn>", "", "expected identifier, found keyword `fn`", "fn", "1"},
      {"<T, _>", "", "expected identifier, found reserved identifier `_`", "_", "3"},
      {"<Self>", "", "unexpected keyword `Self` in generic parameters", "Self", "1"},
      {"<T U>", "", "expected `,` or `>`", "U", "2"},
      {"<T", "", "expected `,` or `>`", "", "cs"},
      {"<", "",
       "unexpected end of input, expected one of `#`, `>`, `const`, identifier, or lifetime", "",
       "cs"},
      {"<const N>", "", "expected `:`", ">", "3"},
      {"<const fn: u8>", "", "expected identifier, found keyword `fn`", "fn", "2"},
      {"<const N: u8 = >", "", "expected const argument", ">", "6"},
      {"<T: Copy Send>", "", "expected `,` or `>`", "Send", "4"},
      {"<'a: 'b 'c>", "", "expected `,` or `>`", "'", "6"},
      {"<T = >", "", "expected type", ">", "3"},
      {"<T=>u8>", "", "expected `,` or `>`", "=", "2"},
      {"<const N: u8=>1>", "", "expected `,` or `>`", "=", "5"},
  };
  check(params, parse_generic_params);
  const RuleCase where[] = {
      {"where T", "", "expected `:`", "", "cs"},
      {"where T Copy", "", "expected `:`", "Copy", "2"},
      {"where 'a", "", "expected `:`", "", "cs"},
      {"where ,", "", "unexpected token", ",", "1"},
      {"where T: Copy,,", "", "unexpected token", ",", "5"},
      {"where T=>U", "", "expected `:`", "=", "2"},
      {"where for<'a>", "", "unexpected end of input, expected type", "", "cs"},
  };
  check(where, parse_where_clause);
}

TEST(Types, DeepNestingFailsCleanly) {
  // Deeper than the small stack holds even for the smallest frames (the
  // `<T as <T as ...>>` chain recurses through one small function).
  constexpr int kDepth = 50000;
  const std::pair<std::string, std::string> shapes[] = {
      {"A<", ">"},      {"&", ""},       {"(", ")"},           {"[", "]"},
      {"fn() -> ", ""}, {"A<B: ", ">"},  {"<T as ", ">::X"},   {"for<T: ", "> Tr"},
      {"Fn(", ")"},     {"*const ", ""}, {"dyn Fn() -> ", ""},
  };
  for (const auto& [open, close] : shapes) {
    SCOPED_TRACE(open);
    std::string source;
    for (int k = 0; k < kDepth; ++k) source += open;
    source += "u8";
    for (int k = 0; k < kDepth; ++k) source += close;
    Lexed lexed = lex_or_throw(source);
    RuleRun run;
    on_small_stack([&] { run = run_rule(lexed, parse_type); });
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.message, "nesting too deep");
  }
}

TEST(Types, LongFlatLists) {
  constexpr int kLength = 10000;
  std::string tuple = "(", args = "Foo<", bounds = "dyn A", path = "a", params = "<";
  for (int k = 0; k < kLength; ++k) {
    tuple += "u8, ";
    args += "T, 'a, ";
    bounds += " + 'a";
    path += "::a";
    params += "T, 'a, ";
  }
  tuple += ")";
  args += ">";
  params += ">";
  for (const std::string& source : {tuple, args, bounds, path}) {
    RuleRun run = run_rule(source, parse_type);
    EXPECT_TRUE(run.ok) << run.message;
  }
  EXPECT_TRUE(run_rule(params, parse_generic_params).ok);
}

}  // namespace
}  // namespace zk::test
