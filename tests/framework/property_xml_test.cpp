/*
 * Loads small XML files into a property tree and checks the resulting nodes and the text of the
 * errors. Tests that need a file write it into a temporary folder of their own, pass its path to
 * load_property_from_xml and inspect the root afterwards. The loader adds to the root it is given,
 * so some tests also pin down what happens to nodes that are already there. Failures arrive as
 * std::ios_base::failure, which load_error turns into text for comparison.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/property.h"
#include "run_capture.h"
#include "temp_dir.h"

namespace {

using tavro_test::TempDir;
using tavro_test::write_file;

// The attributes stand in the order name, id, a, so that a sorted result differs from the order in
// the file. In the text element, &#65; and &#x42; are the decimal and hexadecimal codes of A and
// B, and &who; is replaced by the entity declared in the DOCTYPE.
const char* const kDocument =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE options [<!ENTITY who \"world\">]>\n"
    "<!-- leading comment -->\n"
    "<options>\n"
    "  <molecule name=\"pentacene\" id=\"7\" a=\"x\">\n"
    "    <!-- inner comment --><orbitals>1 2 3</orbitals>\n"
    "    <text>a &amp; b &lt;c&gt; &#65;&#x42; &quot;q&quot; &who; <![CDATA[<raw>]]></text>\n"
    "  </molecule>\n"
    "  <?pi ignored?>\n"
    "  <empty/>\n"
    "</options>\n";

// What the loader threw, or "(no error)".
std::string load_error(Property& root, const std::string& file) {
  // Another exception type would leave the helper and fail the calling test.
  try {
    load_property_from_xml(root, file);
  } catch (const std::ios_base::failure& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(PropertyXml, LoadsElementsAttributesTextAndReferences) {
  TempDir dir;
  write_file(dir.file("doc.xml"), kDocument);
  Property root;
  EXPECT_TRUE(load_property_from_xml(root, dir.file("doc.xml")));

  // The document element is the root's only child: the declaration, the DOCTYPE and the comment
  // before it add no node.
  ASSERT_EQ(root.Select("*").size(), 1u);
  Property& molecule = root.get("options.molecule");
  EXPECT_EQ(molecule.path(), "options");
  EXPECT_EQ(molecule.get("orbitals").as<std::vector<int>>(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(molecule.get("text").value(), "a & b <c> AB \"q\" world <raw>");
  // Comments and processing instructions leave nothing; the character data
  // directly inside an element is kept untrimmed.
  EXPECT_EQ(molecule.value(), "\n    \n    \n  ");
  // One piece of white space from each gap: before the molecule, after it, after the processing
  // instruction and after the empty element, "\n  " three times and then "\n".
  EXPECT_EQ(root.get("options").value(), "\n  \n  \n  \n");
  EXPECT_EQ(root.get("options.empty").value(), "");
  EXPECT_FALSE(root.get("options.empty").HasChilds());

  std::string attributes;
  for (Property::AttributeIterator a = molecule.firstAttribute(); a != molecule.lastAttribute(); ++a)
    attributes += a->first + "=" + a->second + ";";
  EXPECT_EQ(attributes, "a=x;id=7;name=pentacene;");
}

// Loading does not clear the root: the node added by hand and both documents stay, in the order
// they came. Since get takes the last of equal names, "doc" then means the second document.
TEST(PropertyXml, ASecondDocumentIsAppended) {
  TempDir dir;
  write_file(dir.file("one.xml"), "<doc>one</doc>\n");
  write_file(dir.file("two.xml"), "<doc>two</doc>");  // no line feed at the end
  Property root;
  root.add("before", "0");
  load_property_from_xml(root, dir.file("one.xml"));
  load_property_from_xml(root, dir.file("two.xml"));

  std::vector<std::string> values;
  for (Property& child : root) values.push_back(child.name() + "=" + child.value());
  EXPECT_EQ(values, (std::vector<std::string>{"before=0", "doc=one", "doc=two"}));
  EXPECT_EQ(root.get("doc").value(), "two");
}

TEST(PropertyXml, FailuresNameTheFileAndLine) {
  TempDir dir;
  write_file(dir.file("mismatch.xml"), "<a>\n  <b>\n</a>\n");
  write_file(dir.file("empty.xml"), "");
  write_file(dir.file("unclosed.xml"), "<a>\n<b/>\n");
  write_file(dir.file("bad_entity.xml"), "<a>&nope;</a>\n");
  const std::pair<std::string, std::string> cases[] = {
      {"missing.xml", "Error on open xml file: " + dir.file("missing.xml")},
      {"mismatch.xml", dir.file("mismatch.xml") + ": Parse error at line 3\nmismatched tag"},
      {"empty.xml", dir.file("empty.xml") + ": Parse error at line 2\nno element found"},
      // The end of the file is read as one more (empty) line.
      {"unclosed.xml", dir.file("unclosed.xml") + ": Parse error at line 4\nno element found"},
      {"bad_entity.xml", dir.file("bad_entity.xml") + ": Parse error at line 1\nundefined entity"},
  };
  for (const auto& c : cases) {
    // A fresh root for each row, since a failed load may leave nodes behind.
    Property root;
    EXPECT_EQ(load_error(root, dir.file(c.first)), c.second) << c.first;
  }
}

TEST(PropertyXml, AMissingFileLeavesTheTreeAlone) {
  Property root;
  root.add("kept", "1");
  EXPECT_THROW(load_property_from_xml(root, "/nonexistent/file.xml"), std::ios_base::failure);
  EXPECT_EQ(root.Select("*").size(), 1u);
}

// There is no rollback, so a caller that catches the exception holds a partly filled tree. The
// error comes at </a>, while c is still open; by then a, b and c have been added, and c exists
// although its end tag never came.
TEST(PropertyXml, ElementsBeforeAParseErrorStay) {
  TempDir dir;
  write_file(dir.file("cut.xml"), "<a>\n  <b>kept</b>\n  <c>\n</a>\n");
  Property root;
  EXPECT_THROW(load_property_from_xml(root, dir.file("cut.xml")), std::ios_base::failure);
  EXPECT_EQ(root.get("a.b").value(), "kept");
  EXPECT_TRUE(root.exists("a.c"));
}

TEST(PropertyXml, ADirectoryFailsInsteadOfHanging) {
  TempDir dir;
  // In a child with an alarm, so that a regression shows as a failure and
  // not as a test that never ends.
  const tavro_test::RunResult r = tavro_test::run_in_child([&] {
    alarm(20);
    Property root;
    // The parent sees the outcome through the child's output: the message, then the number of
    // nodes under the root, which must be 0.
    std::cout << load_error(root, dir.path()) << "|" << root.Select("*").size();
  });
  EXPECT_TRUE(r.exited) << "signal " << r.signal;
  EXPECT_EQ(r.out, "Error on open xml file: " + dir.path() + "|0");
}

}  // namespace
