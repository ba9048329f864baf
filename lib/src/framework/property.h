// One node of a configuration tree read from XML: a name, a text value,
// text attributes and an ordered list of children, addressed by dotted paths.
#pragma once

#include <boost/lexical_cast.hpp>
#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/wildcmp.h"

// boost::lexical_cast whose failure is a std::runtime_error carrying `message`.
template <typename T, typename U>
T lexical_cast(const U& value, const std::string& message) {
  try {
    return boost::lexical_cast<T>(value);
  } catch (const std::exception&) {
    throw std::runtime_error("invaid type: " + message);
  }
}

class Property {
 public:
  typedef std::list<Property>::iterator iterator;
  typedef std::list<Property>::const_iterator const_iterator;
  typedef std::map<std::string, std::string>::iterator AttributeIterator;

  Property() = default;
  Property(const std::string& name, const std::string& value, const std::string& path);

  // Children are owned by value and _child_index points at them, so a copy
  // would point into the original. Moves keep every pointer valid because
  // list elements never change their address.
  Property(Property&&) = default;
  Property& operator=(Property&&) = default;
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  // Appends a child; the name index then finds this child for `name`.
  Property& add(const std::string& name, const std::string& value);

  // The node at a dotted path below this one ("" gives this node); throws
  // std::runtime_error "property not found: ..." when a part is missing.
  Property& get(const std::string& key);
  bool exists(const std::string& key);

  // All nodes matching a dotted pattern whose parts may hold '*' and '?',
  // level by level, children in document order. "" gives an empty list.
  std::list<Property*> Select(const std::string& key);

  // The value trimmed (std::string) or split into integers at blanks,
  // commas, line feeds and tabs (std::vector<int>).
  template <typename T>
  T as() const;

  std::string& value() { return _node_value; }
  const std::string& value() const { return _node_value; }
  std::string name() const { return _node_name; }
  const std::string& path() const { return _parent_path; }
  // The line of the element's start tag in the file it was loaded from (0
  // for a node made otherwise), for messages that point into the file.
  int line() const { return _line; }
  void set_line(int line) { _line = line; }

  bool HasChilds() const { return !_child_list.empty(); }
  iterator begin() { return _child_list.begin(); }
  iterator end() { return _child_list.end(); }
  const_iterator begin() const { return _child_list.begin(); }
  const_iterator end() const { return _child_list.end(); }

  bool hasAttribute(const std::string& key) const { return _attribute_map.count(key) != 0; }
  AttributeIterator findAttribute(const std::string& key) { return _attribute_map.find(key); }
  AttributeIterator firstAttribute() { return _attribute_map.begin(); }
  AttributeIterator lastAttribute() { return _attribute_map.end(); }

  // Throws std::runtime_error "attribute <key> not found\n" when absent,
  // after writing the node to standard error.
  template <typename T>
  T getAttribute(const std::string& key);
  template <typename T>
  void setAttribute(const std::string& key, const T& value);

  static int getIOindex() { return IOindex; }

 private:
  std::map<std::string, Property*> _child_index;
  std::map<std::string, std::string> _attribute_map;
  std::list<Property> _child_list;
  std::string _node_name;
  std::string _node_value;
  std::string _parent_path;
  int _line = 0;

  static const int IOindex;
};

template <>
std::string Property::as<std::string>() const;
template <>
std::vector<int> Property::as<std::vector<int>>() const;

template <>
std::string Property::getAttribute<std::string>(const std::string& key);

template <>
void Property::setAttribute<const char*>(const std::string& key, const char* const& value);
template <>
void Property::setAttribute<std::string>(const std::string& key, const std::string& value);

// Reads an XML file into `target`: its document element becomes a new child
// of `target`. Returns true; throws on failure (IOFailure, an
// std::ios_base::failure, when the file cannot be read or is malformed).
bool load_property_from_xml(Property& target, std::string filename);
// The same for a file's text already in `stream` (`filename` names it in
// messages).
bool load_property_from_xml(Property& target, std::istream& stream, const std::string& filename);
