#pragma once
// Which models of the vertex-count index can be fitted to an arrangement of n fitted atoms.

#include <string>
#include <vector>

#include "library/model_tables.hpp"

namespace morphalyst {

// With the central atom fitted and a single centre, the models of n vertices that take the
// central atom as a vertex come first, then those of n - 1 vertices that compare it with
// their centre instead. A name without an info record is skipped.
std::vector<std::string> get_matching_model_names(int n_atoms_to_fit, bool central_atoms_are_fitted,
                                                  bool has_single_center, const NamesByCount& names_by_cn,
                                                  const ModelBitsNBobs& bits_n_bobs);

}  // namespace morphalyst
