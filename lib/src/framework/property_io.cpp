#include "framework/property_io.h"

#include <unistd.h>

#include <algorithm>

// The manipulators inserted into one stream, the current one last. The
// stream's word under Property::IOindex points at its record, and the stream
// deletes the record when it is destroyed; each manipulator knows the records
// that list it and takes itself out of them when it is destroyed. So neither
// side ever holds a pointer to a dead object, whichever of the two dies first,
// and a short-lived manipulator hands the stream back to the one before it.
class ManipulatorStack {
 public:
  ManipulatorStack() = default;
  ManipulatorStack(const ManipulatorStack& other) : _stack(other._stack) {
    for (PropertyIOManipulator* m : _stack) m->_streams.push_back(this);
  }
  ManipulatorStack& operator=(const ManipulatorStack&) = delete;
  ~ManipulatorStack() {
    for (PropertyIOManipulator* m : _stack) erase_one(m->_streams, this);
  }

  PropertyIOManipulator* top() const { return _stack.empty() ? nullptr : _stack.back(); }

  void push(PropertyIOManipulator* m) {
    if (top() == m) return;
    if (!remove(m)) m->_streams.push_back(this);
    _stack.push_back(m);
  }

  // Called by the manipulator's destructor, which clears its own list.
  void forget(PropertyIOManipulator* m) { remove(m); }

  static ManipulatorStack* of(std::ios_base& stream) {
    return static_cast<ManipulatorStack*>(stream.pword(Property::getIOindex()));
  }

  static ManipulatorStack& attach_to(std::ios_base& stream) {
    void*& word = stream.pword(Property::getIOindex());
    if (!word) {
      word = new ManipulatorStack();
      stream.register_callback(&ManipulatorStack::on_stream_event, Property::getIOindex());
    }
    return *static_cast<ManipulatorStack*>(word);
  }

 private:
  template <typename T>
  static bool erase_one(std::vector<T*>& v, T* item) {
    typename std::vector<T*>::iterator it = std::find(v.begin(), v.end(), item);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
  }

  bool remove(PropertyIOManipulator* m) { return erase_one(_stack, m); }

  // erase_event: the stream dies, or copyfmt is about to overwrite its words.
  // copyfmt_event: the words now hold the source stream's record, which the
  // copy must not share.
  static void on_stream_event(std::ios_base::event event, std::ios_base& stream, int index) {
    void*& word = stream.pword(index);
    if (event == std::ios_base::erase_event) {
      delete static_cast<ManipulatorStack*>(word);
      word = nullptr;
    } else if (event == std::ios_base::copyfmt_event && word) {
      word = new ManipulatorStack(*static_cast<ManipulatorStack*>(word));
    }
  }

  std::vector<PropertyIOManipulator*> _stack;
};

PropertyIOManipulator::PropertyIOManipulator(Type type, int level, const std::string& indentation,
                                             ColorSchemeBase* scheme)
    : _type(type), _level(level), _indentation(indentation), _color_scheme(scheme) {}

PropertyIOManipulator::~PropertyIOManipulator() {
  for (ManipulatorStack* s : _streams) s->forget(this);
  delete _color_scheme;
}

std::ostream& operator<<(std::ostream& out, PropertyIOManipulator& manipulator) {
  ManipulatorStack::attach_to(out).push(&manipulator);
  return out;
}

PropertyIOManipulator* attached_manipulator(std::ios_base& stream) {
  ManipulatorStack* s = ManipulatorStack::of(stream);
  return s ? s->top() : nullptr;
}

std::ostream& operator<<(std::ostream& out, Property& node) {
  if (!out.good()) return out;
  std::ostream::sentry sentry(out);
  if (!sentry) return out;

  PropertyIOManipulator* m = attached_manipulator(out);
  std::string indentation;
  int level = 0;
  PropertyIOManipulator::Type type = PropertyIOManipulator::XML;
  if (m) {
    indentation = m->getIndentation();
    level = m->getLevel();
    type = m->getType();
    if (!(isatty(STDOUT_FILENO) && isatty(STDERR_FILENO))) m->setColorScheme<csDefault>();
  }

  switch (type) {
    case PropertyIOManipulator::HLP:
      PrintNodeHLP(out, node, level, 0, "", indentation);
      break;
    case PropertyIOManipulator::TEX:
      PrintNodeTEX(out, node, m, 0, "");
      break;
    case PropertyIOManipulator::TXT:
      PrintNodeTXT(out, node, level, 0, "", indentation);
      break;
    case PropertyIOManipulator::XML:
      PrintNodeXML(out, node, m, 0, "");
      break;
  }
  return out;
}

PropertyIOManipulator XML(PropertyIOManipulator::XML, 0, "");
PropertyIOManipulator TXT(PropertyIOManipulator::TXT, 0, "");
PropertyIOManipulator TEX(PropertyIOManipulator::TEX, 0, "");
PropertyIOManipulator HLP(PropertyIOManipulator::HLP, 0, "");
