#pragma once
// Parameterised cases print as their names. gtest prints a parameter it has
// no printer for as its raw bytes (pointers included, so the test list
// changes from build to build); a case struct with a `name` prints that.
//
// In the unnamed namespace that holds a file's case structs:
//   using vantor::test::PrintTo;
// so that gtest's printer, which looks only in the struct's own namespace,
// finds it.

#include <ostream>
#include <string_view>

namespace vantor::test {

template <class Case>
  requires requires(const Case& c) { std::string_view(c.name); }
void PrintTo(const Case& c, std::ostream* os) {
  *os << std::string_view(c.name);
}

}  // namespace vantor::test
