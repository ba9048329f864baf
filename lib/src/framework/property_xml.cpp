#include <fstream>
#include <stack>

#include "framework/io_failure.h"
#include "framework/property.h"
#include "framework/xml_feed.h"

namespace {

typedef std::stack<Property*> NodeStack;

NodeStack& nodes_of(void* parser) {
  return *static_cast<NodeStack*>(XML_GetUserData(static_cast<XML_Parser>(parser)));
}

void start_element(void* parser, const XML_Char* name, const XML_Char** attributes) {
  NodeStack& nodes = nodes_of(parser);
  Property& node = nodes.top()->add(name, "");
  for (int i = 0; attributes[i]; i += 2) node.setAttribute<const char*>(attributes[i], attributes[i + 1]);
  nodes.push(&node);
}

void end_element(void* parser, const XML_Char*) { nodes_of(parser).pop(); }

void character_data(void* parser, const XML_Char* text, int length) {
  nodes_of(parser).top()->value().append(text, length);
}

}  // namespace

bool load_property_from_xml(Property& target, std::string filename) {
  std::ifstream stream(filename.c_str());
  if (!stream.is_open()) throw IOFailure("Error on open xml file: " + filename);

  XmlParserPtr parser(XML_ParserCreate(nullptr));
  if (!parser) throw std::runtime_error("Couldn't allocate memory for xml parser");

  NodeStack nodes;
  nodes.push(&target);
  // The callbacks receive the parser and reach the node stack through it.
  XML_SetUserData(parser.get(), &nodes);
  XML_UseParserAsHandlerArg(parser.get());
  XML_SetElementHandler(parser.get(), start_element, end_element);
  XML_SetCharacterDataHandler(parser.get(), character_data);

  if (!feed_xml_lines(parser.get(), stream, filename)) {
    throw IOFailure(filename + ": Parse error at line " +
                    std::to_string(XML_GetCurrentLineNumber(parser.get())) + "\n" +
                    XML_ErrorString(XML_GetErrorCode(parser.get())));
  }
  return true;
}
