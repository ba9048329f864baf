/*
 * Creates Expat parsers and drives them from a stream, turning allocation, read and parse failures
 * into exceptions. A caller creates the parser and sets its handlers before feeding, because the
 * handlers run inside XML_Parse.
 */
#include "framework/xml_feed.h"

#include <stdexcept>

#include "framework/io_failure.h"

XmlParserPtr create_xml_parser() {
  XmlParserPtr parser(XML_ParserCreate(nullptr));
  if (!parser) throw std::runtime_error("Couldn't allocate memory for xml parser");
  return parser;
}

void throw_xml_open_error(const std::string& filename) {
  throw IOFailure("Error on open xml file: " + filename);
}

void feed_xml_lines(XML_Parser parser, std::istream& stream, const std::string& filename,
                    const std::string& parse_error_head, const std::function<void()>& after_parse) {
  std::string line;
  while (!stream.eof()) {
    std::getline(stream, line);
    // When the text ends with a line feed, the last read finds no characters and sets fail and eof
    // together. That is the normal end: a lone line feed then goes to the parser with the final
    // flag.
    if (stream.bad() || (stream.fail() && !stream.eof())) throw_xml_open_error(filename);
    line += "\n";
    const XML_Status status =
        XML_Parse(parser, line.c_str(), static_cast<int>(line.size()), stream.eof());
    if (after_parse) after_parse();
    if (status == XML_STATUS_ERROR) {
      throw IOFailure(parse_error_head + " at line " +
                      std::to_string(XML_GetCurrentLineNumber(parser)) + "\n" +
                      XML_ErrorString(XML_GetErrorCode(parser)));
    }
  }
}
