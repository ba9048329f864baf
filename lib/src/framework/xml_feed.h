// Feeding an XML file to Expat, shared by the readers of the framework.
#pragma once

#include <expat.h>

#include <functional>
#include <istream>
#include <memory>
#include <string>

struct XmlParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
// Frees the parser on every way out, exceptions included.
typedef std::unique_ptr<XML_ParserStruct, XmlParserFree> XmlParserPtr;

// Passes `stream` to `parser` one line at a time, each with its line feed
// and with the final flag on the read that reaches the end of the stream.
// A read that fails before the end (a directory, an I/O error) throws
// IOFailure "Error on open xml file: " + filename instead of repeating
// forever. `after_parse`, when given, runs after every XML_Parse call.
// Returns false at the first parse error (the parser keeps its code and
// line for the message), true at the end of the stream.
bool feed_xml_lines(XML_Parser parser, std::istream& stream, const std::string& filename,
                    const std::function<void()>& after_parse = nullptr);
