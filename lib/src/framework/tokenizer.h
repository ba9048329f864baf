// Splits a text at any of a set of separator characters; empty tokens are
// dropped and separators are not returned.
#pragma once

#include <boost/lexical_cast.hpp>
#include <boost/tokenizer.hpp>
#include <memory>
#include <string>
#include <vector>

class Tokenizer {
 public:
  typedef boost::char_separator<char> separator;
  typedef boost::tokenizer<separator> tokenizer;
  typedef tokenizer::iterator iterator;

  // Keeps its own copy of `text`, so the caller's string may change or die.
  Tokenizer(const std::string& text, const char* separators);
  ~Tokenizer();

  // The splitter runs over iterators into _text: a copy or a move would
  // leave it pointing into the other object.
  Tokenizer(const Tokenizer&) = delete;
  Tokenizer& operator=(const Tokenizer&) = delete;

  iterator begin() { return _splitter->begin(); }
  iterator end() { return _splitter->end(); }

  // Appends every token to v (v is not cleared).
  void ToVector(std::vector<std::string>& v);

  // Afterwards v holds one converted value per token. A token that does not
  // convert completely throws boost::bad_lexical_cast; v is then already
  // resized and the elements before the bad token are set.
  template <typename T>
  void ConvertToVector(std::vector<T>& v) {
    std::vector<std::string> tokens;
    ToVector(tokens);
    v.resize(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) v[i] = boost::lexical_cast<T>(tokens[i]);
  }

 private:
  std::unique_ptr<tokenizer> _splitter;
  std::string _text;
};
