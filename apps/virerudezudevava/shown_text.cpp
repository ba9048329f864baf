/*
 * Shortens and masks input text for messages: 45 characters become the first 40 plus "...".
 */
#include "shown_text.h"

#include <cctype>

namespace vv {

std::string shown(const std::string& text) {
  std::string out = text.substr(0, 40);
  for (char& c : out)
    if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
  return text.size() > out.size() ? out + "..." : out;
}

}  // namespace vv
