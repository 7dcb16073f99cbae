#pragma once
// Where inside a field a scene reader is, for error messages. Internal to the
// engine's scene loading.

#include <string>

namespace vantor {

class FieldPathScope {
 public:
  explicit FieldPathScope(std::string part);
  ~FieldPathScope();
  FieldPathScope(const FieldPathScope&) = delete;
  FieldPathScope& operator=(const FieldPathScope&) = delete;
};

std::string currentFieldPath();

}  // namespace vantor
