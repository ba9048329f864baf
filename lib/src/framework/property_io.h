// Writing a Property tree to a stream. What `out << node` writes is chosen by
// the PropertyIOManipulator last inserted into that stream: XML (also when
// none was inserted), a coloured help table (HLP), a TeX longtable (TEX) or
// "path = value" lines (TXT).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "framework/colors.h"
#include "framework/property.h"

class ManipulatorStack;

class PropertyIOManipulator {
 public:
  enum Type { XML = 0, HLP = 1, TEX = 2, TXT = 3 };

  // Takes ownership of `scheme` (may be null: DEFAULT_COLORS is used).
  explicit PropertyIOManipulator(Type type = XML, int level = 0,
                                 const std::string& indentation = "",
                                 ColorSchemeBase* scheme = nullptr);
  // Streams that still use this manipulator go back to the one inserted
  // before it (or to none).
  ~PropertyIOManipulator();

  // Owns its scheme and is known to the streams it was inserted into.
  PropertyIOManipulator(const PropertyIOManipulator&) = delete;
  PropertyIOManipulator& operator=(const PropertyIOManipulator&) = delete;

  Type& getType() { return _type; }
  int& getLevel() { return _level; }
  std::string& getIndentation() { return _indentation; }
  const ColorSchemeBase* getColorScheme() const {
    return _color_scheme ? _color_scheme : &DEFAULT_COLORS;
  }

  template <typename CS>
  ColorSchemeBase* setColorScheme() {
    delete _color_scheme;
    _color_scheme = new Color<CS>();
    return _color_scheme;
  }

 private:
  friend class ManipulatorStack;

  Type _type;
  int _level;
  std::string _indentation;
  ColorSchemeBase* _color_scheme;
  std::vector<ManipulatorStack*> _streams;  // per-stream records that list this manipulator
};

// Attaches the manipulator to the stream until another one is inserted or
// it is destroyed, whichever comes first.
std::ostream& operator<<(std::ostream& out, PropertyIOManipulator& manipulator);

// Writes the node and its subtree as chosen by the stream's manipulator.
std::ostream& operator<<(std::ostream& out, Property& node);

// The manipulator currently attached to the stream, or null.
PropertyIOManipulator* attached_manipulator(std::ios_base& stream);

void PrintNodeXML(std::ostream& out, Property& node, PropertyIOManipulator* manipulator, int depth,
                  std::string prefix);
void PrintNodeTXT(std::ostream& out, Property& node, int level, int depth, std::string prefix,
                  std::string indentation);
void PrintNodeTEX(std::ostream& out, Property& node, PropertyIOManipulator* manipulator, int depth,
                  std::string prefix);
void PrintNodeHLP(std::ostream& out, Property& node, int level, int depth, std::string prefix,
                  std::string indentation);

extern PropertyIOManipulator XML;
extern PropertyIOManipulator TXT;
extern PropertyIOManipulator TEX;
extern PropertyIOManipulator HLP;
