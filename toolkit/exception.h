#pragma once

#include <stdexcept>
#include <string>

#include "toolkit/platform/stack_trace.h"

namespace toolkit {

// An error with a message for the user; it remembers where it was raised so that the
// application's debug log can say how the program got there.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message)
      : std::runtime_error(message), trace_(StackTrace::Capture()) {}

  const StackTrace& Trace() const { return trace_; }

 private:
  StackTrace trace_;
};

// The layout description of a form is malformed or does not fit the form class.
class StreamError : public Exception {
 public:
  using Exception::Exception;
};

// A resource the program needs is not in the executable.
class ResourceNotFound : public Exception {
 public:
  using Exception::Exception;
};

// A file could not be opened.
class FileOpenError : public Exception {
 public:
  using Exception::Exception;
};

// A picture file cannot be read by any registered picture format.
class InvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// A programming error in the use of a control (an index out of range, say).
class ListIndexError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace toolkit
