#include "framework/parse_xml.h"

#include <exception>
#include <fstream>
#include <stdexcept>

#include "framework/xml_feed.h"

namespace {

// What the callbacks reach through the parser's user data. An exception must
// not unwind through the C parser: the callbacks keep it here, stop the
// parser, and Open throws it once XML_Parse has returned.
struct ParseContext {
  ParseXML* reader;
  std::exception_ptr error;
};

ParseContext& context_of(void* parser) {
  return *static_cast<ParseContext*>(XML_GetUserData(static_cast<XML_Parser>(parser)));
}

void stop_with_current_exception(void* parser, ParseContext& context) {
  context.error = std::current_exception();
  XML_StopParser(static_cast<XML_Parser>(parser), XML_FALSE);
}

}  // namespace

void start_hndl(void* parser, const char* name, const char** attributes) {
  ParseContext& context = context_of(parser);
  if (context.error) return;  // the parser may still report an event after a stop
  try {
    ParseXML::Attributes map;
    for (int i = 0; attributes[i]; i += 2) map[attributes[i]] = attributes[i + 1];
    context.reader->StartElemHndl(name, map);
  } catch (...) {
    stop_with_current_exception(parser, context);
  }
}

void end_hndl(void* parser, const char* name) {
  ParseContext& context = context_of(parser);
  if (context.error) return;
  try {
    context.reader->EndElemHndl(name);
  } catch (...) {
    stop_with_current_exception(parser, context);
  }
}

ParseXML::~ParseXML() {
  while (!_handler_stack.empty()) {
    delete _handler_stack.top();
    _handler_stack.pop();
  }
}

void ParseXML::Open(const std::string& filename) {
  XmlParserPtr parser = create_xml_parser();

  XML_UseParserAsHandlerArg(parser.get());
  XML_SetElementHandler(parser.get(), start_hndl, end_hndl);

  std::ifstream stream(filename.c_str());
  if (!stream.is_open()) throw_xml_open_error(filename);

  ParseContext context{this, nullptr};
  XML_SetUserData(parser.get(), &context);

  // A handler's exception, kept while the parser stopped, comes out first.
  feed_xml_lines(parser.get(), stream, filename, filename + ": Parse error in " + filename, [&] {
    if (context.error) std::rethrow_exception(context.error);
  });
}

void ParseXML::ParseIgnore(const std::string&, Attributes&) {
  NextHandler(this, &ParseXML::ParseIgnore);
}

void ParseXML::StartElemHndl(const std::string& element, Attributes& attributes) {
  if (_current == nullptr)
    throw std::runtime_error("no handler for the xml element <" + element + ">");
  (*_current)(element, attributes);
}

void ParseXML::EndElemHndl(const std::string&) {
  if (_handler_stack.empty()) {
    _current = nullptr;
    return;
  }
  delete _handler_stack.top();
  _handler_stack.pop();
  _current = _handler_stack.empty() ? nullptr : _handler_stack.top();
}
