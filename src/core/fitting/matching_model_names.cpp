/*
 * Picks the model names listed for a vertex count whose info records suit the arrangement: whether
 * the central atom is fitted and whether there is a single centre decide which flags rule a model
 * out.
 */
#include "core/fitting/matching_model_names.hpp"

namespace morphalyst {

namespace {

// Keeps the index's order; a count missing from the index adds nothing.
template <class Accept>
void append_names(std::vector<std::string>& names, int n, const NamesByCount& names_by_cn,
                  const ModelBitsNBobs& bits_n_bobs, Accept accept) {
    const std::vector<std::string>* candidates = find_model_names_by_cn(names_by_cn, n);
    if (candidates == nullptr) return;
    for (const std::string& name : *candidates) {
        const auto it = bits_n_bobs.find(name);
        if (it != bits_n_bobs.end() && accept(it->second)) names.push_back(name);
    }
}

}  // namespace

std::vector<std::string> get_matching_model_names(int n, bool central_atoms_are_fitted, bool has_single_center,
                                                  const NamesByCount& names_by_cn, const ModelBitsNBobs& bits_n_bobs) {
    std::vector<std::string> names;
    if (central_atoms_are_fitted && !has_single_center) {
        // With several centres, only centred-exclusive models are left out.
        append_names(names, n, names_by_cn, bits_n_bobs, [](const InfoRecord& i) { return !i.centered_exclusive; });
    } else if (!central_atoms_are_fitted) {
        // Without the central atom fitted, models that assign it, molecule-exclusive ones and
        // centred-exclusive ones are all left out.
        append_names(names, n, names_by_cn, bits_n_bobs, [](const InfoRecord& i) {
            return !i.central_atom_is_assigned && !i.mol_exclusive && !i.centered_exclusive;
        });
    } else {
        append_names(names, n, names_by_cn, bits_n_bobs, [](const InfoRecord& i) { return i.central_atom_is_assigned; });
        // One vertex fewer, since these models do not take the central atom as a vertex.
        append_names(names, n - 1, names_by_cn, bits_n_bobs,
                     [](const InfoRecord& i) { return !i.central_atom_is_assigned && !i.mol_exclusive; });
    }
    return names;
}

}  // namespace morphalyst
