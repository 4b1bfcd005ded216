// Substituted fragments (invisible groups, `⟪ … ⟫`) in each position where
// the compiler reads them as one unit: bare where their tokens bind the same
// on their own, else with the grouping that keeps their meaning; and the
// group that goes out as received when nothing in it changed. Every row is
// the contents of a block.
#include "parse/grouping.hpp"

#include <gtest/gtest.h>

#include <iterator>

#include "parse/grammar.hpp"
#include "rule_fixture.hpp"

namespace zk::test {
namespace {

using Case = RuleCase;

template <size_t N>
void check(const Case (&cases)[N], Shown shown = Shown::Written) {
  expect_rows(cases, parse_statements, shown);
}

// One row for each rule of kMendRules, in its order: a fragment at the
// rule's place with the rule's shape.
TEST(Grouping, EachRule) {
  const Case rules[] = {
      // At a statement's start.
      {"⟪{ 1 }⟫ - 2", "{ 1 } - 2"},
      {"⟪{ 1 } + 2⟫;", "( { 1 } + 2 ) ;"},
      {"⟪a⟫.b();", "( a ) . b ( ) ;"},
      {"if x == ⟪S { a: 1 }⟫ {}", "if x = = ( S { a : 1 } ) { }"},
      {"if ⟪return⟫ {}", "if ( return ) { }"},
      {"for _ in 0..⟪{ 3 }⟫ {}", "for _ in 0 . . ( { 3 } ) { }"},
      // After `break` a label is the break's, a labelled block its value.
      {"loop { break ⟪'a: { 7 }⟫ }", "loop { break ( ' a : { 7 } ) }"},
      {"1 - ⟪2 - 3⟫;", "1 - ( 2 - 3 ) ;"},
      {"let x: &⟪dyn A + B⟫ = y;", "let x : & ( dyn A + B ) = y ;"},
      // Bounds after `as` are in parentheses once.
      {"x as ⟪dyn A + B⟫ < 5;", "x as ( dyn A + B ) < 5 ;"},
      {"x as ⟪u8⟫ < 5;", "x as ( u8 ) < 5 ;"},
      {"let ⟪A | B⟫ = r;", "let ( A | B ) = r ;"},
      {"let &⟪1..=5⟫ = r;", "let & ( 1 . . = 5 ) = r ;"},
      // The `let` ends with its fragment, not in what follows it.
      {"⟪let b = a⟫ -a", "let b = a ; - a"},
      {"⟪f()⟫ ⟪g()⟫", "{ f ( ) } g ( )"},
      {"count::<⟪3⟫>();", "count : : < 3 > ( ) ;"},
      {"count::<⟪1 + 2⟫>();", "count : : < { 1 + 2 } > ( ) ;"},
  };
  static_assert(std::size(rules) == std::size(kMendRules), "a row for each rule");
  check(rules);
}

// Each rule marked as reaching the signature, in the order of kMendRules,
// shaping what the expansion writes: in a return type, or inside the
// braces added for a const argument there. The function's groups go out
// as received, grouping added inside them with them.
TEST(Grouping, SignatureRulesShapeTheExpansion) {
  const Case rules[] = {
      {"A<⟪⟪a⟫ + 1⟫>", "A < { ( a ) + 1 } >"},
      {"A<⟪match ⟪S { a: 1 }⟫ { _ => 1 }⟫>", "A < { match ( S { a : 1 } ) { _ = > 1 } } >"},
      {"A<⟪if ⟪return⟫ { 1 } else { 2 }⟫>", "A < { if ( return ) { 1 } else { 2 } } >"},
      {"A<⟪match 0..⟪{ 3 }⟫ { _ => 1 }⟫>", "A < { match 0 . . ( { 3 } ) { _ = > 1 } } >"},
      {"A<⟪|| break ⟪'a: { 7 }⟫⟫>", "A < { | | break ( ' a : { 7 } ) } >"},
      {"A<⟪1 - ⟪2 - 3⟫⟫>", "A < { 1 - ( 2 - 3 ) } >"},
      {"&⟪dyn A + B⟫", "& ( dyn A + B )"},
      {"A<⟪x as ⟪dyn A + B⟫ < 5⟫>", "A < { x as ( dyn A + B ) < 5 } >"},
      {"A<⟪x as ⟪u8⟫ < 5⟫>", "A < { x as ( u8 ) < 5 } >"},
      {"A<⟪|⟪B | C⟫| 1⟫>", "A < { | ( B | C ) | 1 } >"},
      {"A<⟪|&⟪mut v⟫| 1⟫>", "A < { | & ( mut v ) | 1 } >"},
      {"A<⟪3⟫>", "A < 3 >"},
      {"A<⟪1 + 2⟫>", "A < { 1 + 2 } >"},
  };
  constexpr size_t reaching = [] {
    size_t n = 0;
    for (const MendRule& r : kMendRules) n += r.reach == Reach::Signature;
    return n;
  }();
  static_assert(std::size(rules) == reaching, "a row for each rule that reaches the signature");
  for (const Case& c : rules) {
    SCOPED_TRACE(c.source);
    ExpandRun run = run_expand("foo", std::string("fn f() -> ") + c.source + " {}");
    std::string returns = std::string("- > ") + c.written + " { }";
    EXPECT_NE(run.written.find(returns), std::string::npos) << run.written;
  }
}

// The operand of an operator or a postfix operator after it: always in
// parentheses, which carry the span the compiler gives the enclosing
// expression's start (its bare tokens would bind the same here).
TEST(Grouping, OperandsOfWhatFollows) {
  const Case cases[] = {
      {"⟪1 + 2⟫ * 3;", "( 1 + 2 ) * 3 ;"},
      {"⟪2 * 3⟫ + 1;", "( 2 * 3 ) + 1 ;"},
      {"⟪a⟫ = ⟪b⟫;", "( a ) = b ;"},
      {"⟪-5⟫.abs();", "( - 5 ) . abs ( ) ;"},
      {"⟪x as u8⟫ < 5;", "( x as u8 ) < 5 ;"},
      {"⟪a.f⟫(1);", "( a . f ) ( 1 ) ;"},
      {"⟪a.0⟫(1);", "( a . 0 ) ( 1 ) ;"},
      {"⟪a⟫[1]?;", "( a ) [ 1 ] ? ;"},
      {"⟪|x| x⟫(1);", "( | x | x ) ( 1 ) ;"},
      {"⟪1 + || 2⟫ == 3;", "( 1 + | | 2 ) = = 3 ;"},
      {"⟪return 1⟫ + 2;", "( return 1 ) + 2 ;"},
      {"⟪1..⟫.len();", "( 1 . . ) . len ( ) ;"},
      // A path's struct literal and macro call are its own, not operators.
      {"⟪S⟫ { a: 1 };", "S { a : 1 } ;"},
      {"⟪m⟫!(x);", "m ! ( x ) ;"},
      // A fragment never continues what stands before it.
      {"⟪a⟫ ⟪-b⟫", "{ a } - b"},
  };
  check(cases);
}

// Elsewhere in parentheses only where the operator before it binds more
// strongly than its own, or as strongly where it does not associate left.
TEST(Grouping, OperandsOfWhatPrecedes) {
  const Case cases[] = {
      {"1 + ⟪2 * 3⟫;", "1 + 2 * 3 ;"},
      {"a == ⟪b < c⟫;", "a = = ( b < c ) ;"},
      {"x = ⟪a + 1⟫;", "x = a + 1 ;"},
      {"x += ⟪a = b⟫;", "x + = ( a = b ) ;"},
      {"0..⟪a + 1⟫;", "0 . . a + 1 ;"},
      {"0..⟪a..b⟫;", "0 . . ( a . . b ) ;"},
      {"-⟪-5⟫;", "- - 5 ;"},
      {"-⟪a * b⟫;", "- ( a * b ) ;"},
      {"-⟪x as u8⟫;", "- ( x as u8 ) ;"},
      {"-⟪a.b()⟫;", "- a . b ( ) ;"},
      {"f(⟪|| 1⟫, ⟪a + b⟫);", "f ( | | 1 , a + b ) ;"},
      {"x + ⟪|| 1⟫;", "x + | | 1 ;"},
      // The scrutinee of `let` in a condition stops before `&&`.
      {"if let x = ⟪a || b⟫ && c {}", "if let x = ( a | | b ) & & c { }"},
  };
  check(cases);
}

TEST(Grouping, ConditionsAndScrutinees) {
  const Case cases[] = {
      // A struct literal outside the fragment's own groups.
      {"if ⟪S { a: 1 }.a⟫ == 1 {}", "if ( S { a : 1 } . a ) = = 1 { }"},
      {"if x == ⟪(S { a: 1 }).a⟫ {}", "if x = = ( S { a : 1 } ) . a { }"},
      {"match ⟪S { a: 1 }⟫ {}", "match ( S { a : 1 } ) { }"},
      // A `{` at a range's end or after `break` would end the head.
      {"for _ in ..⟪{ 3 }⟫ {}", "for _ in . . ( { 3 } ) { }"},
      {"match 0..⟪{ 3 }⟫ {}", "match 0 . . ( { 3 } ) { }"},
      {"while break ⟪{ 3 }⟫ {}", "while break ( { 3 } ) { }"},
      {"for _ in ⟪{ v }⟫ {}", "for _ in { v } { }"},
      // A group that is no whole expression is read through: its `{` is the
      // body.
      {"for _ in 1..⟪{ 3 } ; x⟫", "for _ in 1 . . { 3 } ; x"},
      {"while break ⟪{ 3 } ; x⟫", "while break { 3 } ; x"},
      // After `break` a label is the break's, a labelled block its value.
      {"'a: loop { break ⟪'a⟫ }", "' a : loop { break ' a }"},
  };
  check(cases);
}

TEST(Grouping, StatementStart) {
  const Case cases[] = {
      // A block-like fragment ends the statement either way; one that only
      // begins with a block would end it early.
      {"⟪match x {}⟫.len()", "match x { } . len ( )"},
      {"⟪x⟫ - 1", "( x ) - 1"},
      // So does a macro call in braces, except in a match arm.
      {"⟪m! { 1 } - 1⟫;", "( m ! { 1 } - 1 ) ;"},
      {"⟪::a::m! { 1 } as u8⟫;", "( : : a : : m ! { 1 } as u8 ) ;"},
      {"⟪m!(1) - 1⟫;", "m ! ( 1 ) - 1 ;"},
      {"⟪!{ x } - 1⟫;", "! { x } - 1 ;"},
      {"match 0 { _ => ⟪m! {} + 1⟫ }", "match 0 { _ = > m ! { } + 1 }"},
      // Attribute values are expressions with nothing around them.
      {"#[doc = ⟪concat!(\"a\")⟫] fn f() {}", "# [ doc = concat ! ( \"a\" ) ] fn f ( ) { }"},
  };
  check(cases);
}

// A statement that was one whole fragment is complete where the fragment
// ends: a `let` gets its `;`, an expression goes in braces, where like the
// compiler's statement it must be of type `()`.
TEST(Grouping, StatementFragments) {
  const Case cases[] = {
      {"⟪let x = 5⟫ ⟪let y = x⟫ ⟪x + y⟫", "let x = 5 ; let y = x ; x + y"},
      {"⟪a += 1⟫ ⟪a *= 3⟫ a", "{ a + = 1 } { a * = 3 } a"},
      {"⟪m!()⟫ ⟪n!()⟫", "{ m ! ( ) } n ! ( )"},
      {"⟪if a {}⟫ ⟪b⟫", "if a { } b"},
      {"⟪let a = 1⟫; a", "let a = 1 ; a"},
      {"⟪let a = 3⟫", "let a = 3 ;"},
      {"a + b c", "", "unexpected token, expected `;`", "c"},
  };
  check(cases);
}

TEST(Grouping, Patterns) {
  const Case cases[] = {
      // After `&`: alternatives, a range or `mut` would bind to it.
      {"let &⟪mut v⟫ = r;", "let & ( mut v ) = r ;"},
      {"let &mut ⟪v⟫ = r;", "let & mut v = r ;"},
      {"let &⟪&x⟫ = r;", "let & & x = r ;"},
      {"let &⟪ref x⟫ = r;", "let & ref x = r ;"},
      {"let &⟪A | B⟫ = r;", "let & ( A | B ) = r ;"},
      {"let &⟪x @ 1..=5⟫ = r;", "let & ( x @ 1 . . = 5 ) = r ;"},
      // Alternatives where none may stand at the top.
      {"fn f(⟪A | B⟫: u8) {}", "fn f ( ( A | B ) : u8 ) { }"},
      {"|⟪A | B⟫| 1;", "| ( A | B ) | 1 ;"},
      {"match x { y @ ⟪A | B⟫ => {} }", "match x { y @ ( A | B ) = > { } }"},
      {"match x { y @ ⟪1..=5⟫ => {} }", "match x { y @ 1 . . = 5 = > { } }"},
      {"let (⟪A | B⟫, c) = r;", "let ( A | B , c ) = r ;"},
      {"match x { ⟪A | B⟫ | C => {} }", "match x { A | B | C = > { } }"},
  };
  check(cases);
}

TEST(Grouping, Types) {
  const Case cases[] = {
      // Bounds where `+` does not belong to the type.
      {"let x: *const ⟪dyn A + B⟫ = y;", "let x : * const ( dyn A + B ) = y ;"},
      {"let x: &⟪impl A + B⟫ = y;", "let x : & ( impl A + B ) = y ;"},
      {"let x: fn() -> ⟪dyn A + B⟫ = y;", "let x : fn ( ) - > ( dyn A + B ) = y ;"},
      {"let x: impl Fn() -> ⟪dyn A + B⟫ = y;", "let x : impl Fn ( ) - > ( dyn A + B ) = y ;"},
      {"x as ⟪dyn A + B⟫;", "x as ( dyn A + B ) ;"},
      // A trailing `+` too.
      {"let x: &⟪dyn A +⟫ = y;", "let x : & ( dyn A + ) = y ;"},
      {"x as ⟪dyn A +⟫;", "x as ( dyn A + ) ;"},
      {"let x: Box<⟪dyn A + B⟫> = y;", "let x : Box < dyn A + B > = y ;"},
      {"let x: ⟪[u8; 2]⟫ = y;", "let x : [ u8 ; 2 ] = y ;"},
      // After `as`, `<` and `<<` would open generic arguments.
      {"x as ⟪u8⟫ << 1;", "x as ( u8 ) < < 1 ;"},
      {"x as ⟪u8⟫ <= 5;", "x as u8 < = 5 ;"},
      {"x as ⟪u8⟫ + 5;", "x as u8 + 5 ;"},
  };
  check(cases);
}

// Added grouping has the span of the fragment's invisible group (`@N`).
TEST(Grouping, AddedGroupingTakesTheFragmentsSpan) {
  const Case cases[] = {
      {"⟪1 + 2⟫ * 3", "(@0 1@1 +@2 2@3 ) *@4 3@5"},
      {"let x: &⟪dyn A + B⟫;", "let@0 x@1 :@2 &@3 (@4 dyn@5 A@6 +@7 B@8 ) ;@9"},
      {"f::<⟪1 + 2⟫>()", "f@0 :~@1 :~@2 <@3 {@4 1@5 +@6 2@7 } >@8 (@9 )"},
      {"let &⟪mut v⟫ = r;", "let@0 &@1 (@2 mut@3 v@4 ) =@5 r@6 ;@7"},
      {"⟪let x = 5⟫ ⟪f()⟫ x", "let@1 x@2 =@3 5@4 ;@0 {@5 f@6 (@7 ) } x@8"},
  };
  check(cases, Shown::Detailed);
}

TEST(Grouping, ConstArguments) {
  const Case cases[] = {
      {"count::<⟪-x⟫>();", "count : : < { - x } > ( ) ;"},
      {"count::<⟪{ 3 }⟫>();", "count : : < { 3 } > ( ) ;"},
      // Outside any group nothing can go out as received: a type.
      {"count::<⟪N⟫>();", "count : : < N > ( ) ;"},
  };
  check(cases);
}

// A group goes out as the group received when what the reader wrote for its
// contents is unchanged: substituted fragments, grouping added for them and
// invisible groups read through count as unchanged, since the received
// group still holds the fragments themselves. Else it is a new group, and
// so is every group around it.
TEST(Grouping, UnchangedGroupsGoOutAsReceived) {
  const Case cases[] = {
      {"{ ⟪1 + 2⟫ * count::<⟪N⟫>() }", "{ ⟪ 1 + 2 ⟫ * count : : < ⟪ N ⟫ > ( ) }@0"},
      {"{ ⟪let x = 5⟫ ⟪x⟫ ⟪⟫ }", "{ ⟪ let x = 5 ⟫ ⟪ x ⟫ ⟪ ⟫ }@0"},
      {"{ match x { 1...2 => {} } } f::<T, 'a>(⟪a⟫)",
       "{ match x { 1 . . . 2 = > { } } }@0 f@12 :~@13 :~@14 <@15 T@16 ,@17 '~@18 a@19 >@20 ( ⟪ a "
       "⟫ "
       ")@21"},
      // Outside every group, what the reader writes goes out.
      {"⟪a⟫ ⟪-b⟫", "{@0 a@1 } -@3 b@4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(run_rule(c.source, parse_statements, Groups::KeptWhenUnchanged).detailed, c.written);
  }
  // Each `x` rewritten as a new `y`, every other token copied.
  Rule rename_x = [](Parser& p) {
    auto contents = [](Parser& q, auto& self) -> bool {
      while (!q.at_end()) {
        uint32_t i = q.cur();
        if (q.is_group(i)) {
          if (!q.group([&] { return self(q, self); })) return false;
        } else if (q.is_ident(i) && q.text(i) == "x") {
          q.out.ident("y", false, q.span(i));
          q.pos = i + 1;
        } else {
          q.copy_token();
        }
      }
      return true;
    };
    return contents(p, contents);
  };
  const Case renamed[] = {
      {"a (b) [c (x)] {d}", "a@0 ( b )@1 [@3 c@4 (@5 y@6 ) ] { d }@7"},
      {"((x) (z))", "(@0 (@1 y@2 ) ( z )@3 )"},
  };
  for (const Case& c : renamed) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(run_rule(c.source, rename_x, Groups::KeptWhenUnchanged).detailed, c.written);
  }
  // In the signature, the parameter list is one group.
  ExpandRun run = run_expand("foo", "fn f(x: Foo<⟪N⟫>) -> Bar<⟪M⟫> {}");
  EXPECT_NE(run.detailed.find("f@1 ( x : Foo < ⟪ N ⟫ > )@2 -~@10 >@11 Bar@12 <@13 M@15 >@16"),
            std::string::npos)
      << run.detailed;
}

}  // namespace
}  // namespace zk::test
