#pragma once
// The element an atom label begins with, for files whose atom tables give no type symbols
// (mineral databases leave them out): "Ca1" is Ca, "C1A" is C, "OW2" is O.

#include <string>
#include <string_view>

namespace morphalyst {

// The two leading letters when they form an element symbol, else the first letter when it
// does; letter case is ignored and the symbol comes back in its usual case ("CA1" gives
// "Ca"). "" when the label begins with no element symbol.
std::string get_element_from_label(std::string_view label);

}  // namespace morphalyst
