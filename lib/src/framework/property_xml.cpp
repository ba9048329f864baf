/*
 * Builds a Property tree from XML through Expat callbacks. A stack holds the open elements with
 * the target at the bottom: an opening tag adds a child to the top node and pushes it, text goes
 * to the top node, and a closing tag pops it. The document's root element therefore becomes a
 * child of the target.
 */
#include <fstream>
#include <stack>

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
  node.set_line(static_cast<int>(XML_GetCurrentLineNumber(static_cast<XML_Parser>(parser))));
  // Expat passes names and values in turn and ends the list with a null pointer.
  for (int i = 0; attributes[i]; i += 2) node.setAttribute<const char*>(attributes[i], attributes[i + 1]);
  nodes.push(&node);
}

void end_element(void* parser, const XML_Char*) { nodes_of(parser).pop(); }

// Expat may deliver one text in several pieces, none null-terminated, hence the append with a
// length.
void character_data(void* parser, const XML_Char* text, int length) {
  nodes_of(parser).top()->value().append(text, length);
}

}  // namespace

bool load_property_from_xml(Property& target, std::string filename) {
  std::ifstream stream(filename.c_str());
  if (!stream.is_open()) throw_xml_open_error(filename);
  return load_property_from_xml(target, stream, filename);
}

bool load_property_from_xml(Property& target, std::istream& stream, const std::string& filename) {
  XmlParserPtr parser = create_xml_parser();

  NodeStack nodes;
  nodes.push(&target);
  // The callbacks receive the parser and reach the node stack through it.
  XML_SetUserData(parser.get(), &nodes);
  XML_UseParserAsHandlerArg(parser.get());
  XML_SetElementHandler(parser.get(), start_element, end_element);
  XML_SetCharacterDataHandler(parser.get(), character_data);

  // Failures leave by exception, and nodes added before a parse error stay in target.
  feed_xml_lines(parser.get(), stream, filename, filename + ": Parse error");
  return true;
}
