/*
 * Produces the raw arrangement records of a molecule run. generate_molecule_records walks the
 * contiguous groups and their selected sections from the molecule grouping code. It copies each
 * section of two or more atoms into a deque owned by the record and attaches Voronoi data when the
 * structure has a diagram. With fitted ligands it emits one record per ligand shell, otherwise a
 * single record; the visitor's return value can stop the walk at any step. get_voronoi_data merges
 * the Voronoi faces of the original section atoms into one polyhedron.
 */
#include "core/structures/molecule_arrangements.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/structures/coordination_environments.hpp"
#include "core/structures/molecule_groups.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/structures/structure_tracing.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

namespace {

// Copies of the section's atoms, each bonded to the copies of its neighbours in the section.
std::shared_ptr<std::deque<Atom>> copy_section(const std::vector<Atom*>& section) {
    // A deque keeps earlier copies at fixed addresses while more are appended, so the pointers
    // stored in copy_of and in neighbour lists stay valid.
    auto copies = std::make_shared<std::deque<Atom>>();
    std::unordered_map<const Atom*, Atom*> copy_of;
    for (const Atom* atom : section) {
        Atom& copy = copies->emplace_back(unbonded_copy(*atom));
        copy_of.emplace(atom, &copy);
    }
    for (const Atom* atom : section) {
        Atom* copy = copy_of.at(atom);
        for (const Atom* neighbor : atom->neighbors) {
            // Bonds to atoms outside the section are dropped, so the copies form a closed graph.
            if (const auto found = copy_of.find(neighbor); found != copy_of.end()) copy->neighbors.push_back(found->second);
        }
    }
    return copies;
}

}  // namespace

VoronoiCellData get_voronoi_data(const Structure& structure, const std::vector<const Atom*>& central_atoms) {
    VoronoiCellData data;
    const std::unordered_set<int> central_indices = [&] {
        std::unordered_set<int> indices;
        for (const Atom* atom : central_atoms) indices.insert(atom->index);
        return indices;
    }();
    std::unordered_map<PositionKey, int, PositionKeyHash> vertex_numbers;
    std::set<IndexPair> seen_edges;
    for (const Atom* a : central_atoms) {
        structure.subdivision_all_atoms.visit_neighborhood(
            a->vec_cart, structure.dict_process.buffer_atom_generation, [&](const Atom* b) {
                if (b == a) return;
                const VoronoiFace face = structure.get_voronoi_face(*a, *b);
                // Only faces that have `a` as one of their axis atoms are counted; the
                // negative-index test filters out the rest before that comparison.
                if (face.axis_atoms[0].index < 0) return;
                if (face.axis_atoms[0].index != a->index && face.axis_atoms[1].index != a->index) return;
                // The volume takes every face pyramid, inner ones included, so it is the volume of
                // the joined cells; the area takes outer faces only.
                data.volume += face.pyramid_volume;
                if (central_indices.contains(b->index)) return;  // an inner face
                data.surface_area += face.surface_area;
                std::vector<int> numbers;
                for (const Vec3& vertex : face.voronoi_vertices) {
                    // Vertices are merged by their quantized position, so a corner shared by faces
                    // of different central atoms gets a single number.
                    const auto [entry, is_new] =
                        vertex_numbers.emplace(quantize(vertex), static_cast<int>(data.voronoi_vertices.size()));
                    if (is_new) data.voronoi_vertices.push_back(vertex);
                    numbers.push_back(entry->second);
                }
                // Each face gives the edges between consecutive vertices, closing from the last
                // back to the first; e.g. numbers {3, 7, 5} give (3,7), (5,7) and (3,5). Edges
                // seen before and edges collapsed to one vertex by quantizing are skipped.
                for (std::size_t i = 0; i < numbers.size(); ++i) {
                    const int u = numbers[i == 0 ? numbers.size() - 1 : i - 1];
                    const int v = numbers[i];
                    const IndexPair edge{std::min(u, v), std::max(u, v)};
                    if (u != v && seen_edges.insert(edge).second) data.edges.push_back(edge);
                }
            });
    }
    return data;
}

bool generate_molecule_records(Structure& structure, const MoleculeRecordVisitor& visitor) {
    StructureTracingState state;
    const RunSettings& settings = structure.dict_process;
    return generate_contiguous_atoms(structure, state, [&](const ContiguousAtoms& group) {
        return generate_selected_sections(structure, state, group, [&](const std::vector<Atom*>& section) {
            // Returning true skips a one-atom section without stopping the walk.
            if (section.size() < 2) return true;
            const std::shared_ptr<std::deque<Atom>> owned = copy_section(section);
            MoleculeRecord molecule{DICT_ARRANGEMENT_RAW_DEFAULT(), {owned}};
            for (const Atom& copy : *owned) molecule.record.central_atoms.push_back(&copy);
            if (structure.has_voronoi) {
                // The Voronoi faces are looked up for the original atoms in the structure, while
                // the record itself points at the copies.
                const std::vector<const Atom*> originals(section.begin(), section.end());
                molecule.owned_atoms.push_back(fill_voronoi_keys(
                    molecule.record, get_voronoi_data(structure, originals), structure.matrix_to_fract));
            }
            if (!settings.fit_ligands) return visitor(std::move(molecule));
            const std::vector<const Atom*> own_atoms(section.begin(), section.end());
            return generate_concentric_ligand_shells(structure, own_atoms, [&](LigandSet shell) {
                // Each shell gets its own copy of the base record, so the shells' ligands and
                // owned atoms never mix across records.
                MoleculeRecord with_shell = molecule;
                with_shell.record.ligand_atoms = std::move(shell.ligands);
                if (shell.owned) with_shell.owned_atoms.push_back(std::move(shell.owned));
                return visitor(std::move(with_shell));
            });
        });
    });
}

}  // namespace morphalyst
