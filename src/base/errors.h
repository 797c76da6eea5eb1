#pragma once

#include <stdexcept>
#include <string>

namespace tessaly {

// A file that cannot be read, cannot be written, or holds something this program cannot accept.
// The message names the file and what is wrong with it.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace tessaly
