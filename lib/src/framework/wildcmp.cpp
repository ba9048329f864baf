#include "framework/wildcmp.h"

int wildcmp(const char* pattern, const char* text) {
  // Up to the first star every character must match on its own.
  while (*text && *pattern != '*') {
    if (*pattern != *text && *pattern != '?') return 0;
    ++pattern;
    ++text;
  }

  // After a star, retry from the character after the last star, one text
  // position further each time.
  const char* pattern_mark = nullptr;
  const char* text_mark = nullptr;
  while (*text) {
    if (*pattern == '*') {
      if (!*++pattern) return 1;
      pattern_mark = pattern;
      text_mark = text + 1;
    } else if (*pattern == *text || *pattern == '?') {
      ++pattern;
      ++text;
    } else {
      pattern = pattern_mark;
      text = text_mark++;
    }
  }

  while (*pattern == '*') ++pattern;
  return *pattern ? 0 : 1;
}
