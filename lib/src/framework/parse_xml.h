// Event-driven XML reading: each start tag goes, with its attributes, to the
// current handler, a member function of any object. A handler pushes exactly
// one handler for the subtree of the element it receives (its own handler
// for the children, or ParseIgnore to skip them); the element's end tag
// removes that handler and brings back the one before.
//
//   reader.NextHandler(&my_object, &MyObject::ParseRoot);
//   reader.Open("input.xml");
#pragma once

#include <map>
#include <stack>
#include <string>

class ParseXML {
 public:
  typedef std::map<std::string, std::string> Attributes;

  class Functor {
   public:
    virtual void operator()(const std::string& element, Attributes& attributes) = 0;
    virtual ~Functor() {}
  };

  template <typename T>
  class FunctorMember : public Functor {
   public:
    typedef void (T::*Method)(const std::string&, Attributes&);
    FunctorMember(T* object, Method method) : _object(object), _method(method) {}
    void operator()(const std::string& element, Attributes& attributes) override {
      (_object->*_method)(element, attributes);
    }

   private:
    T* _object;  // not owned
    Method _method;
  };

  ParseXML() = default;
  // Deletes the handlers still on the stack (the root handler after a
  // complete read).
  ~ParseXML();
  ParseXML(const ParseXML&) = delete;
  ParseXML& operator=(const ParseXML&) = delete;

  // Makes object->method the handler of the next start tag.
  template <typename T>
  void NextHandler(T* object, void (T::*method)(const std::string&, Attributes&)) {
    _current = new FunctorMember<T>(object, method);
    _handler_stack.push(_current);
  }

  // Reads and parses the whole file, calling the handlers. Throws
  // IOFailure (a std::ios_base::failure) when the file cannot be opened or
  // read or is malformed, std::runtime_error when the parser cannot be
  // created or a start tag finds no handler; an exception thrown by a
  // handler leaves Open unchanged.
  void Open(const std::string& filename);

  // Skips a whole subtree.
  void ParseIgnore(const std::string& element, Attributes& attributes);

  void StartElemHndl(const std::string& element, Attributes& attributes);
  // Removes the handler of the element that ends; nothing when none is left.
  void EndElemHndl(const std::string& element);

 private:
  std::stack<Functor*> _handler_stack;  // owned, current on top
  Functor* _current = nullptr;
};

// Expat callbacks; the parser's user data leads to the ParseXML object.
void start_hndl(void* parser, const char* name, const char** attributes);
void end_hndl(void* parser, const char* name);
