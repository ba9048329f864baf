/*
 * Implements a tree of named text nodes: add builds it, get and Select find nodes by dotted path,
 * and the conversions turn stored text into typed values. Each node owns its children in a list
 * and keeps a name index pointing into it; get uses the index, while Select scans the list.
 */
#include "framework/property.h"

#include <iostream>

#include "clib/global_strings.h"
#include "framework/property_io.h"
#include "framework/tokenizer.h"

const int Property::IOindex = std::ios_base::xalloc();

Property::Property(const std::string& name, const std::string& value, const std::string& path)
    : _node_name(name), _node_value(value), _parent_path(path) {}

Property& Property::add(const std::string& name, const std::string& value) {
  // A child's path names its ancestors: children of node "b" with path "a" get "a.b", and those of
  // a nameless root get an empty path.
  std::string path = _parent_path;
  if (!path.empty()) path += ".";
  path += _node_name;

  _child_list.emplace_back(name, value, path);
  Property& child = _child_list.back();
  // A repeated name overwrites the entry, so get finds the last child of that name while Select
  // still returns all of them.
  _child_index[name] = &child;
  return child;
}

Property& Property::get(const std::string& key) {
  Tokenizer tok(key, ".");
  Tokenizer::iterator part = tok.begin();
  if (part == tok.end()) return *this;

  std::map<std::string, Property*>::iterator found = _child_index.find(*part);
  if (found == _child_index.end()) throw std::runtime_error("property not found: " + key);

  Property* node = found->second;
  // Each further part is looked up on its own, so if "b" is missing in "a.b.c" the error names
  // only "b"; a missing first part reports the whole key.
  for (++part; part != tok.end(); ++part) node = &node->get(*part);
  return *node;
}

bool Property::exists(const std::string& key) {
  try {
    get(key);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

std::list<Property*> Property::Select(const std::string& key) {
  Tokenizer tok(key, ".");
  std::list<Property*> selected;
  if (tok.begin() == tok.end()) return selected;

  selected.push_back(this);
  // Each pass replaces the selected nodes by their matching children; once a level matches
  // nothing, the result stays empty.
  for (Tokenizer::iterator part = tok.begin(); part != tok.end(); ++part) {
    std::list<Property*> next;
    for (Property* node : selected)
      for (Property& child : node->_child_list)
        if (wildcmp(part->c_str(), child._node_name.c_str())) next.push_back(&child);
    selected.swap(next);
  }
  return selected;
}

template <>
std::string Property::as<std::string>() const {
  // Works on a copy, so the stored value keeps its surrounding blanks.
  std::string text = _node_value;
  return trim(text);
}

template <>
std::vector<int> Property::as<std::vector<int>>() const {
  std::vector<int> values;
  Tokenizer tok(as<std::string>(), " ,\n\t");
  tok.ConvertToVector<int>(values);
  return values;
}

template <>
std::string Property::getAttribute<std::string>(const std::string& key) {
  std::map<std::string, std::string>::iterator it = _attribute_map.find(key);
  if (it == _attribute_map.end()) {
    // Prints the node first, since the exception text names only the attribute and not the
    // element.
    std::cerr << *this << std::endl;
    throw std::runtime_error("attribute " + key + " not found\n");
  }
  return lexical_cast<std::string>(it->second, "wrong type in attribute " + key + " of element " +
                                                   _parent_path + "." + _node_name + "\n");
}

template <>
void Property::setAttribute<const char*>(const std::string& key, const char* const& value) {
  _attribute_map[key] = lexical_cast<std::string>(value, "wrong type to set attribute");
}

template <>
void Property::setAttribute<std::string>(const std::string& key, const std::string& value) {
  _attribute_map[key] = lexical_cast<std::string>(value, "wrong type to set attribute");
}
