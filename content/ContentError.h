#pragma once
// The one error type of the asset-making programs: a bad input file, a missing field or a file that
// cannot be written. The message already names the file and the field; the programs print it and exit 1.

#include <stdexcept>
#include <string>

namespace content {

class ContentError : public std::runtime_error {
 public:
  explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace content
