/*
 * Runs a Boost tokenizer over the object's own text.
 */
#include "framework/tokenizer.h"

Tokenizer::Tokenizer(const std::string& text, const char* separators) : _text(text) {
  // _text is declared after _splitter and so is initialised later; the splitter can only be built
  // here in the body.
  _splitter.reset(new tokenizer(_text, separator(separators)));
}

Tokenizer::~Tokenizer() = default;

void Tokenizer::ToVector(std::vector<std::string>& v) {
  for (iterator it = begin(); it != end(); ++it) v.push_back(*it);
}
