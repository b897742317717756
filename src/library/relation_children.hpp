#pragma once
// The children of the relation table, in the table's order: the relation generator writes
// rows in this order and the tests check the table against it.

#include <string>
#include <vector>

namespace morphalyst {

const std::vector<std::string>& LIST_RELATION_CHILDREN();

}  // namespace morphalyst
