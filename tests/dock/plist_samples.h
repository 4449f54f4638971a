#pragma once
// Property lists of hostile shapes, built byte by byte.

#include <cstddef>
#include <string>

namespace dock_test {

// XML: the preference VelnaroAppIcon holding DEPTH nested arrays.
std::string xmlNestedArrays(std::size_t depth);

// Binary: a dictionary whose VelnaroAppIcon holds DEPTH nested arrays; with
// TWICE each array holds the next one twice (its expansion doubles per level),
// with CYCLE the innermost array holds the outermost.
struct NestedShape {
    std::size_t depth;
    bool twice = false;
    bool cycle = false;
};
std::string binaryNestedArrays(NestedShape shape);

}  // namespace dock_test
