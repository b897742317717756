/*
 * Builds for tests the surroundings an AtomArrangement needs: model tables, a symmetry tree made
 * from them, lazily created precursors and the name sets, all reached by an ArrangementContext
 * through pointers and lambdas into this object. A test adds atoms with atom(), then calls build()
 * with central and ligand atoms, and reads the outcome through fit() and reported(). Because the
 * context points into the object's own members and its lambdas capture this, the object must stay
 * where it was constructed.
 */
#pragma once
// Shared by the arrangement tests: hand-made atoms with a run around them (tables,
// precursors, relation tree), as the main process would set it up.

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/fitting/atom_arrangement.hpp"
#include "core/models/general_symmetree.hpp"

namespace morphalyst::testing {

// An arrangement of hand-made atoms with the run around it: tables, precursors, tree.
class ArrangementRun {
public:
    explicit ArrangementRun(ModelTables model_tables = builtin_model_tables()) : tables(std::move(model_tables)) {
        tree = construct_symmetrees(tables.dict_model_names_by_cn, tables.dict_model_relations);
        context.dict_model_names_by_cn = &tables.dict_model_names_by_cn;
        context.dict_model_bits_n_bobs = &tables.dict_model_bits_n_bobs;
        context.dict_symmetry_relations = &tables.dict_model_relations;
        context.set_all_model_names = &all_names;
        context.set_auxiliary_model_names = &auxiliary_names;
        // Precursors are made on first request and kept in the map, so each name is built once and
        // the returned pointer stays valid for the object's life.
        context.find_precursor = [this](const std::string& name) -> const ModelPrecursor* {
            auto it = precursors.find(name);
            if (it == precursors.end()) {
                it = precursors.emplace(name, std::make_unique<ModelPrecursor>(get_model_record(tables, name))).first;
            }
            return it->second.get();
        };
        // Names of the nodes that generate_child_nodes yields under the named model, in that
        // order.
        context.generate_descendant_names = [this](const std::string& name) {
            std::vector<std::string> names;
            for (const TreeNode* node : tree.get_node(name).generate_child_nodes()) names.push_back(node->get_name());
            return names;
        };
    }

    const Atom* atom(const std::string& name, const Vec3& position) {
        // A deque keeps earlier atoms in place when new ones are added, so returned pointers stay
        // valid; indices count from 1, the first atom getting 1.
        Atom& a = atoms.emplace_back();
        a.index = static_cast<int>(atoms.size());
        a.name = name;
        // The element is the name up to its first digit: "Na1" gives "Na", and a name without
        // digits is kept whole.
        a.element = name.substr(0, name.find_first_of("0123456789"));
        a.vec_cart = position;
        // The fractional coordinates are set to the same values as the Cartesian ones.
        a.vec_fract = position;
        return &a;
    }

    AtomArrangement& build(const std::vector<const Atom*>& central, const std::vector<const Atom*>& ligands) {
        ArrangementRecord record;
        record.central_atoms = central;
        record.ligand_atoms = ligands;
        // Each call replaces the previous arrangement, while all_names keeps gathering matching
        // model names across calls.
        arrangement = std::make_unique<AtomArrangement>(context, structure, record);
        all_names.insert(arrangement->matching_model_names.begin(), arrangement->matching_model_names.end());
        return *arrangement;
    }

    // Both need build() first; fit() returns whatever find_stored_fit gives for the name, and
    // reported() asks whether the name is among model_objects.
    const ModelFit* fit(const std::string& full_name) const { return arrangement->find_stored_fit(full_name); }
    bool reported(const std::string& full_name) const {
        return std::any_of(arrangement->model_objects.begin(), arrangement->model_objects.end(),
                           [&](const ModelFit* f) { return f->full_name() == full_name; });
    }

    ModelTables tables;
    GeneralSymmetree tree;
    std::map<std::string, std::unique_ptr<ModelPrecursor>> precursors;
    std::set<std::string> all_names;
    std::set<std::string> auxiliary_names;
    ArrangementContext context;
    StructureRecord structure;
    std::deque<Atom> atoms;
    std::unique_ptr<AtomArrangement> arrangement;
};

}  // namespace morphalyst::testing
