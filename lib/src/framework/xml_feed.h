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

// A parser that takes the encoding the document declares. Throws
// std::runtime_error "Couldn't allocate memory for xml parser".
XmlParserPtr create_xml_parser();

// Throws IOFailure "Error on open xml file: " + filename.
[[noreturn]] void throw_xml_open_error(const std::string& filename);

// Passes `stream` to `parser` one line at a time, each with its line feed
// and with the final flag on the read that reaches the end of the stream.
// A read that fails before the end (a directory, an I/O error) throws the
// open error of `filename` instead of repeating forever. `after_parse`,
// when given, runs after every XML_Parse call, before its status is looked
// at. At the first parse error throws IOFailure with `parse_error_head` +
// " at line " + the parser's line + "\n" + Expat's message: each reader
// words the head in its own way.
void feed_xml_lines(XML_Parser parser, std::istream& stream, const std::string& filename,
                    const std::string& parse_error_head,
                    const std::function<void()>& after_parse = nullptr);
