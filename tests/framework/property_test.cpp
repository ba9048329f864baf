/*
 * Builds small property trees in memory and checks how nodes are found, converted, given
 * attributes and moved. The lookup tests share the Tree fixture: its constructor keeps the address
 * of each node it adds, and the tests compare those addresses with what get and Select return, so
 * an equal node in another place would not pass. The conversion and attribute tests work on single
 * nodes instead. Table-driven tests stream the input on a mismatch, which tells the failing row.
 */
#include "framework/property.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <type_traits>

namespace {

// root
//   molecules
//     molecule = "first"   (name = " A ")
//     molecule = "second"  (name = "B")
//     mol = "third"
//   options = "\n  word\n"
struct Tree {
  // The pointers below refer to nodes inside this tree and own nothing; they rely on add leaving
  // earlier siblings where they are.
  Property root;
  Property* molecules;
  Property* first;
  Property* first_name;
  Property* second;
  Property* second_name;
  Property* mol;
  Property* options;

  // The order of the add calls matters: get is expected to return the last of the siblings named
  // "molecule", and Select to list children in the order they were added.
  Tree() {
    molecules = &root.add("molecules", "");
    first = &molecules->add("molecule", "first");
    first_name = &first->add("name", " A ");
    second = &molecules->add("molecule", "second");
    second_name = &second->add("name", "B");
    mol = &molecules->add("mol", "third");
    options = &root.add("options", "\n  word\n");
  }
};

// Turns the outcome of get into a string, so that a table can compare messages. Only
// std::runtime_error and types derived from it are caught; anything else leaves the helper and
// fails the test.
std::string error_of(Property& node, const std::string& key) {
  try {
    node.get(key);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no error)";
}

// Each part of the key goes one level down and empty parts are skipped, so
// ".molecules..molecule.name." means the same as "molecules.molecule.name". A key without any part
// gives the node itself. Where siblings share a name the last one wins: "molecules.molecule" is
// second, not first.
TEST(Property, GetFollowsDottedPathsToTheLastChildOfEachName) {
  Tree t;
  const std::pair<std::string, Property*> cases[] = {
      {"", &t.root},
      {"...", &t.root},
      {"molecules", t.molecules},
      {"molecules.molecule", t.second},
      {"molecules.molecule.name", t.second_name},
      {".molecules..molecule.name.", t.second_name},
      {"options", t.options},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(&t.root.get(c.first), c.second) << c.first;
    EXPECT_TRUE(t.root.exists(c.first)) << c.first;
  }
  // A key is relative to the node it is asked of, so here it needs no "molecules" part.
  EXPECT_EQ(&t.molecules->get("mol"), t.mol);
}

// The message depends on how far the lookup got. With "nope.molecule" the first part fails and the
// whole key is reported; with "molecules.nope" the first part is found and only "nope" appears.
// Names are case-sensitive, so "Molecules" is missing.
TEST(Property, GetNamesTheWholeKeyOnlyWhenTheFirstPartIsMissing) {
  Tree t;
  const std::pair<std::string, std::string> cases[] = {
      {"nope", "property not found: nope"},
      {"nope.molecule", "property not found: nope.molecule"},
      {"molecules.nope", "property not found: nope"},
      {"molecules.molecule.name.deeper", "property not found: deeper"},
      {"Molecules", "property not found: Molecules"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(t.root, c.first), c.second) << c.first;
    EXPECT_FALSE(t.root.exists(c.first)) << c.first;
  }
}

// Every part is a pattern for one level, and all matching nodes go on to the next. "*.*" first
// takes molecules and options, then their children; options has none, so first, second and mol
// remain. "*.*.*.*" asks for a fourth level in a tree of three and gives an empty list. Unlike
// get, Select returns nothing for a key without parts, and a missing name is no error.
TEST(Property, SelectMatchesWildcardsLevelByLevelInDocumentOrder) {
  Tree t;
  const std::pair<std::string, std::list<Property*>> cases[] = {
      {"", {}},
      {"...", {}},
      {"*", {t.molecules, t.options}},
      {"molecules", {t.molecules}},
      {"molecules.molecule", {t.first, t.second}},
      {"molecules.molecul?", {t.first, t.second}},
      {"molecules.?ol", {t.mol}},
      {"molecules.mol*", {t.first, t.second, t.mol}},
      {"*.*", {t.first, t.second, t.mol}},
      {"molecules.*.name", {t.first_name, t.second_name}},
      {"*.*.*.*", {}},
      {"molecules.Molecule", {}},
      {"nothing.*", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(t.root.Select(c.first), c.second) << c.first;
}

// A star stands for any run of characters, even an empty one, and a question mark for exactly one.
// The pattern must cover the text to its end, so a star may have to take more than its first fit:
// for "*a*a" and "banana" the second star cannot stop after "n", which would leave "na" over; it
// must take "nan".
TEST(Property, WildcmpMatchesTheWholeText) {
  struct Case {
    const char* pattern;
    const char* text;
    int match;
  };
  const Case cases[] = {
      {"", "", 1},        {"", "a", 0},         {"a", "", 0},          {"*", "", 1},
      {"**", "x", 1},     {"?", "", 0},         {"?", "x", 1},         {"a?c", "abc", 1},
      {"a?c", "ac", 0},   {"ab", "abc", 0},     {"abc", "ab", 0},      {"a*b", "ab", 1},
      {"a*b", "axxb", 1}, {"a*b", "axxbc", 0},  {"*b*", "abc", 1},     {"*a*a", "banana", 1},
      {"*x", "banana", 0}, {"b*n?n*", "banana", 1}, {"A*", "abc", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(wildcmp(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
}

// A path holds the names of the ancestors without the node's own. The fixture's root has no name
// and adds nothing, so molecules has an empty path; a named root does count, which gives "top.a"
// for b.
TEST(Property, AddRecordsTheDottedPathOfTheParent) {
  Tree t;
  EXPECT_EQ(t.molecules->path(), "");
  EXPECT_EQ(t.first->path(), "molecules");
  EXPECT_EQ(t.first_name->path(), "molecules.molecule");
  Property named("top", "", "");
  EXPECT_EQ(named.add("a", "").add("b", "").path(), "top.a");
}

// In "\n  word\n" the first line feed stops the leading trim, so the two blanks behind it stay as
// well.
TEST(Property, AsStringTrimsBlanksTabsAndTrailingLineEnds) {
  const std::pair<std::string, std::string> cases[] = {
      {"\n  word\n", "\n  word"},  // a leading line feed is kept
      {" \t a b \r\n", "a b"},
      {" \t ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Property("n", c.first, "").as<std::string>(), c.second) << c.first;
}

TEST(Property, AsIntVectorSplitsAtBlanksCommasLineFeedsAndTabs) {
  const std::pair<std::string, std::vector<int>> cases[] = {
      {" 1, 2,,3\n", {1, 2, 3}},
      {"-7\t8\n9", {-7, 8, 9}},
      {"", {}},
      {"\n", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Property("n", c.first, "").as<std::vector<int>>(), c.second) << c.first;

  // One bad entry fails the whole conversion, even after a good one as in "1 x". 2147483648 is one
  // more than a 32-bit int can hold.
  for (const char* bad : {"1.5", "1 x", "2147483648"})
    EXPECT_THROW(Property("n", bad, "").as<std::vector<int>>(), boost::bad_lexical_cast) << bad;
}

TEST(Property, AttributesComeBackInNameOrder) {
  Property node("molecule", "first", "molecules");
  node.setAttribute<const char*>("z", "3");
  node.setAttribute<const char*>("a", "1");
  node.setAttribute<std::string>("m", "old");
  // Setting a name again replaces its value, so "old" must not show up below.
  node.setAttribute<std::string>("m", "2");

  std::vector<std::pair<std::string, std::string>> seen;
  for (Property::AttributeIterator it = node.firstAttribute(); it != node.lastAttribute(); ++it)
    seen.push_back(*it);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"m", "2"}, {"z", "3"}}));

  EXPECT_TRUE(node.hasAttribute("m"));
  EXPECT_FALSE(node.hasAttribute("q"));
  // lastAttribute is the position past the end, so a failed find is recognised by comparing with
  // it.
  EXPECT_TRUE(node.findAttribute("q") == node.lastAttribute());
  EXPECT_EQ(node.getAttribute<std::string>("z"), "3");
}

TEST(Property, AMissingAttributeWritesTheNodeToStandardErrorAndThrows) {
  Property node("molecule", "first", "molecules");
  node.setAttribute<const char*>("a", "1");

  std::ostringstream err;
  // The old buffer has to be put back before err goes out of scope, or std::cerr would be left
  // with a destroyed one.
  std::streambuf* saved = std::cerr.rdbuf(err.rdbuf());
  // Stays empty if nothing is thrown, so the comparison below also catches a missing exception.
  std::string message;
  try {
    node.getAttribute<std::string>("q");
  } catch (const std::runtime_error& e) {
    message = e.what();
  }
  std::cerr.rdbuf(saved);

  EXPECT_EQ(message, "attribute q not found\n");
  EXPECT_EQ(err.str(), "<molecule a=\"1\">first</molecule>\n\n");
}

TEST(Property, LexicalCastReportsItsMessage) {
  EXPECT_EQ(lexical_cast<std::string>("text", "unused"), "text");
  try {
    lexical_cast<int>(std::string("x"), "wrong type to set attribute");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "invaid type: wrong type to set attribute");
  }
}

// A move must hand over the nodes themselves: pointers taken before it are compared with lookups
// after it, first for construction, then for assignment.
TEST(Property, MovingATreeKeepsItsNodesAndIndex) {
  static_assert(!std::is_copy_constructible<Property>::value, "a copy would point into the original");
  static_assert(!std::is_copy_assignable<Property>::value, "");

  Tree t;
  Property moved(std::move(t.root));
  EXPECT_EQ(&moved.get("molecules.molecule.name"), t.second_name);
  EXPECT_EQ(moved.Select("*.*").size(), 3u);

  Property assigned;
  assigned = std::move(moved);
  EXPECT_EQ(&assigned.get("molecules"), t.molecules);
  EXPECT_EQ(assigned.get("options").value(), "\n  word\n");
}

}  // namespace
