#include "framework/xml_feed.h"

#include "framework/io_failure.h"

bool feed_xml_lines(XML_Parser parser, std::istream& stream, const std::string& filename,
                    const std::function<void()>& after_parse) {
  std::string line;
  while (!stream.eof()) {
    std::getline(stream, line);
    if (stream.bad() || (stream.fail() && !stream.eof()))
      throw IOFailure("Error on open xml file: " + filename);
    line += "\n";
    const XML_Status status =
        XML_Parse(parser, line.c_str(), static_cast<int>(line.size()), stream.eof());
    if (after_parse) after_parse();
    if (status == XML_STATUS_ERROR) return false;
  }
  return true;
}
