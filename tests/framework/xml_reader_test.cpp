#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ios>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/parse_xml.h"
#include "run_capture.h"
#include "temp_dir.h"

using tavro_test::write_file;

namespace {

// Reads molecules and their atoms, skipping everything else; records every
// call it receives.
class MoleculeReader {
 public:
  explicit MoleculeReader(ParseXML& xml) : _xml(xml) {}

  void Root(const std::string& element, ParseXML::Attributes& attributes) {
    log("root:" + element, attributes);
    if (element == "molecules")
      _xml.NextHandler(this, &MoleculeReader::Molecules);
    else
      _xml.NextHandler(&_xml, &ParseXML::ParseIgnore);
  }
  void Molecules(const std::string& element, ParseXML::Attributes& attributes) {
    log("molecules:" + element, attributes);
    if (element == "molecule")
      _xml.NextHandler(this, &MoleculeReader::Molecule);
    else
      _xml.NextHandler(&_xml, &ParseXML::ParseIgnore);
  }
  void Molecule(const std::string& element, ParseXML::Attributes& attributes) {
    log("molecule:" + element, attributes);
    _xml.NextHandler(&_xml, &ParseXML::ParseIgnore);
  }
  // Breaks the rule: pushes nothing for its element.
  void Lazy(const std::string& element, ParseXML::Attributes& attributes) {
    log("lazy:" + element, attributes);
  }
  void Throwing(const std::string& element, ParseXML::Attributes&) {
    throw std::runtime_error("bad element " + element);
  }

  std::vector<std::string> calls;

 private:
  void log(std::string call, const ParseXML::Attributes& attributes) {
    for (const auto& a : attributes) call += " " + a.first + "=" + a.second;
    calls.push_back(call);
  }
  ParseXML& _xml;
};

const char* kNested =
    "<?xml version=\"1.0\"?>\n"
    "<molecules>\n"
    "  <molecule z=\"1\" name=\"a\" b=\"2\">\n"
    "    <atom id=\"1\"/><atom id=\"2\"><deep/></atom>\n"
    "  </molecule>\n"
    "  <!-- comment --><skip><molecule name=\"hidden\"/></skip>\n"
    "  <molecule name=\"b\">text</molecule>\n"
    "</molecules>\n";

TEST(ParseXML, HandlerStackReadsANestedFile) {
  tavro_test::TempDir tmp;
  write_file(tmp.file("mols.xml"), kNested);
  ParseXML xml;
  MoleculeReader reader(xml);
  xml.NextHandler(&reader, &MoleculeReader::Root);
  xml.Open(tmp.file("mols.xml"));
  // Attributes arrive in name order; ignored subtrees reach no handler of
  // the reader, and each end tag restores the enclosing handler.
  EXPECT_EQ(reader.calls, (std::vector<std::string>{
                              "root:molecules",
                              "molecules:molecule b=2 name=a z=1",
                              "molecule:atom id=1",
                              "molecule:atom id=2",
                              "molecules:skip",
                              "molecules:molecule name=b",
                          }));

  // The root handler is current again: a second document goes to it.
  write_file(tmp.file("other.xml"), "<other><molecule/></other>");
  xml.Open(tmp.file("other.xml"));
  EXPECT_EQ(reader.calls.back(), "root:other");
}

TEST(ParseXML, IgnoringTheDocumentElementCallsNoFurtherHandler) {
  tavro_test::TempDir tmp;
  write_file(tmp.file("mols.xml"), kNested);
  ParseXML xml;
  MoleculeReader reader(xml);
  xml.NextHandler(&xml, &ParseXML::ParseIgnore);
  xml.Open(tmp.file("mols.xml"));
  EXPECT_TRUE(reader.calls.empty());
}

TEST(ParseXML, FailuresAreReportedAsExceptions) {
  tavro_test::TempDir tmp;
  ParseXML xml;
  MoleculeReader reader(xml);
  xml.NextHandler(&reader, &MoleculeReader::Root);

  const std::string missing = tmp.file("missing.xml");
  try {
    xml.Open(missing);
    ADD_FAILURE() << "no exception";
  } catch (const std::ios_base::failure& e) {
    EXPECT_EQ(std::string(e.what()), "Error on open xml file: " + missing);
  }
  EXPECT_TRUE(reader.calls.empty());

  const std::string bad = tmp.file("bad.xml");
  write_file(bad, "<molecules>\n<molecule>\n</molecules>\n");
  try {
    xml.Open(bad);
    ADD_FAILURE() << "no exception";
  } catch (const std::ios_base::failure& e) {
    EXPECT_EQ(std::string(e.what()),
              bad + ": Parse error in " + bad + " at line 3\nmismatched tag");
  }
  // The handlers called before the error have done their work.
  EXPECT_EQ(reader.calls.size(), 2u);
}

TEST(ParseXML, ADirectoryFailsInsteadOfReadingForever) {
  tavro_test::TempDir tmp;
  const auto r = tavro_test::run_in_child([&] {
    alarm(20);  // a read loop that never ends dies here instead of hanging the suite
    ParseXML xml;
    xml.NextHandler(&xml, &ParseXML::ParseIgnore);
    try {
      xml.Open(tmp.path());
    } catch (const std::ios_base::failure& e) {
      std::printf("%s", e.what());
      std::exit(3);
    }
  });
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "Error on open xml file: " + tmp.path());
}

TEST(ParseXML, BrokenHandlerChainsStayDefined) {
  tavro_test::TempDir tmp;
  write_file(tmp.file("a.xml"), "<a><b/><c/></a>\n");

  {  // No handler at all: an error instead of a call through a null pointer.
    ParseXML xml;
    EXPECT_THROW(xml.Open(tmp.file("a.xml")), std::runtime_error);
  }
  {  // A handler that pushes nothing empties the stack before the last end
     // tag; the next start tag then has no handler.
    ParseXML xml;
    MoleculeReader reader(xml);
    xml.NextHandler(&reader, &MoleculeReader::Lazy);
    try {
      xml.Open(tmp.file("a.xml"));
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "no handler for the xml element <c>");
    }
    EXPECT_EQ(reader.calls, (std::vector<std::string>{"lazy:a", "lazy:b"}));
  }
  {  // A handler's own exception comes out of Open unchanged.
    ParseXML xml;
    MoleculeReader reader(xml);
    xml.NextHandler(&reader, &MoleculeReader::Throwing);
    try {
      xml.Open(tmp.file("a.xml"));
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "bad element a");
    }
  }
  {  // End tags beyond the handlers do nothing.
    ParseXML xml;
    xml.EndElemHndl("x");
    xml.EndElemHndl("y");
  }
}

}  // namespace
