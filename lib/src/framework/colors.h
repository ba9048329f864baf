// Colour schemes for terminal output: a scheme of empty codes and one of
// ANSI escape codes.
#pragma once

// Interface through which output code asks for a colour without knowing the scheme. Each method
// returns a C string to write to the stream ahead of the text it should affect. The schemes below
// return string literals, so those pointers stay valid for the whole run.
class ColorSchemeBase {
 public:
  virtual const char* Reset() const = 0;
  virtual const char* Black() const = 0;
  virtual const char* Red() const = 0;
  virtual const char* Green() const = 0;
  virtual const char* Yellow() const = 0;
  virtual const char* Blue() const = 0;
  virtual const char* Magenta() const = 0;
  virtual const char* Cyan() const = 0;
  virtual const char* White() const = 0;
  virtual ~ColorSchemeBase() = default;
};

// Code table; held by value inside Color, never deleted through this type.
class ColorScheme {
 public:
  virtual const char* _reset() const = 0;
  virtual const char* _black() const = 0;
  virtual const char* _red() const = 0;
  virtual const char* _green() const = 0;
  virtual const char* _yellow() const = 0;
  virtual const char* _blue() const = 0;
  virtual const char* _magenta() const = 0;
  virtual const char* _cyan() const = 0;
  virtual const char* _white() const = 0;

 protected:
  // Protected and not virtual: deleting through a ColorScheme pointer does not compile, while the
  // derived tables can still be destroyed as members.
  ~ColorScheme() = default;
};

// Writing these codes adds no bytes, so the same output code yields plain text.
class csDefault : public ColorScheme {
 public:
  const char* _reset() const override { return ""; }
  const char* _black() const override { return ""; }
  const char* _red() const override { return ""; }
  const char* _green() const override { return ""; }
  const char* _yellow() const override { return ""; }
  const char* _blue() const override { return ""; }
  const char* _magenta() const override { return ""; }
  const char* _cyan() const override { return ""; }
  const char* _white() const override { return ""; }
};

// In each code the 0 first clears attributes such as bold, then the second number picks the
// foreground, from 30 for black to 37 for white. Red, for example, is ESC [0;31m.
class csRGB : public ColorScheme {
 public:
  // 39 selects the terminal's default foreground instead of a fixed colour.
  const char* _reset() const override { return "\033[0;39m"; }
  const char* _black() const override { return "\033[0;30m"; }
  const char* _red() const override { return "\033[0;31m"; }
  const char* _green() const override { return "\033[0;32m"; }
  const char* _yellow() const override { return "\033[0;33m"; }
  const char* _blue() const override { return "\033[0;34m"; }
  const char* _magenta() const override { return "\033[0;35m"; }
  const char* _cyan() const override { return "\033[0;36m"; }
  const char* _white() const override { return "\033[0;37m"; }
};

// Adapts a code table to the ColorSchemeBase interface by forwarding each call to the underscore
// method of the same colour. CS must be a concrete class with all of these methods, so a new
// scheme needs only a new table.
template <typename CS>
class Color : public ColorSchemeBase {
 public:
  const char* Reset() const override { return _codes._reset(); }
  const char* Black() const override { return _codes._black(); }
  const char* Red() const override { return _codes._red(); }
  const char* Green() const override { return _codes._green(); }
  const char* Yellow() const override { return _codes._yellow(); }
  const char* Blue() const override { return _codes._blue(); }
  const char* Magenta() const override { return _codes._magenta(); }
  const char* Cyan() const override { return _codes._cyan(); }
  const char* White() const override { return _codes._white(); }

 private:
  CS _codes;
};

// Used wherever a manipulator has no scheme of its own.
extern const Color<csDefault> DEFAULT_COLORS;
