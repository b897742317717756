#include "core/structures/structure_tracing.hpp"

#include "core/fitting/composition.hpp"
#include "core/run/warnings.hpp"
#include "core/tracing/graph_tracing_errors.hpp"
#include "core/tracing/symmetric_graph.hpp"

namespace morphalyst {

namespace {

std::unique_ptr<BasicGraph> make_empty_graph() {
    return std::make_unique<SymmetricGraph>(std::vector<Atom*>{}, std::vector<Atom*>{}, "", ZERO_INSTRUCTION_GETTER(),
                                            std::vector<SymmetryMatrix>{}, ZERO_TRANSLATION_TUPLES, ZERO_VEC,
                                            IDENTITY_MATRIX, IDENTITY_MATRIX, FALSE_TRIPLET);
}

Vec3 get_mean_fract(const std::vector<Atom*>& atoms) {
    Vec3 sum = ZERO_VEC;
    for (const Atom* atom : atoms) sum = add_vec(sum, atom->vec_fract);
    return atoms.empty() ? ZERO_VEC : scale(sum, 1.0 / static_cast<double>(atoms.size()));
}

}  // namespace

std::unique_ptr<BasicGraph> get_graph(Structure& structure, const std::vector<Atom*>& atoms,
                                      const std::vector<Atom*>& unique_atoms, const std::string& instruction_name,
                                      const CellPlacement& placement, const BoolTriplet& infinite_directions,
                                      bool with_symmetry) {
    const auto warn = [&](WarningKey key, const char* text) {
        structure.warnings.push_back(
            {key, graph_tracing_detail(structure.filename, get_composition_of_atoms(atoms), get_mean_fract(atoms), text)});
        return make_empty_graph();
    };
    try {
        if (!with_symmetry) {
            return std::make_unique<BasicGraph>(atoms, instruction_name, structure.graph_instruction_getter,
                                                structure.matrix_to_cart, structure.matrix_to_fract);
        }
        return std::make_unique<SymmetricGraph>(atoms, unique_atoms, instruction_name,
                                                structure.graph_instruction_getter, structure.symmetry_matrices,
                                                placement.translation_tuples, placement.cell_shift_vector,
                                                structure.matrix_to_cart, structure.matrix_to_fract,
                                                infinite_directions);
    } catch (const GraphOverload& overload) {
        return warn(WarningKey::graph_overload, overload.what());
    } catch (const UnwieldyCluster& unwieldy) {
        return warn(WarningKey::unwieldy_cluster, unwieldy.what());
    }
}

bool check_ligand_graph(Structure& structure, const std::vector<Atom*>& shell) {
    if (shell.empty()) return false;
    const auto decides = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            const GraphInstruction record = structure.graph_instruction_getter.get_target_dict(name);
            if (!record.n_atoms || static_cast<std::size_t>(*record.n_atoms) != shell.size()) continue;
            const auto graph = get_graph(structure, shell, shell, name, {}, FALSE_TRIPLET, false);
            if (!graph->get_seed_clusters(name).empty()) return true;
        }
        return false;
    };
    if (decides(structure.blocking_keys)) return false;
    if (decides(structure.selection_keys)) return true;
    return structure.selection_keys.empty();
}

}  // namespace morphalyst
