#pragma once

// Whole-text match of `text` against `pattern`, case-sensitive: '*' matches
// any run of characters (also none), '?' exactly one. Returns 1 or 0.
int wildcmp(const char* pattern, const char* text);
