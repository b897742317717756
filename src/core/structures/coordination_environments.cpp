#include "core/structures/coordination_environments.hpp"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "core/structures/vector_ops.hpp"

namespace morphalyst {

namespace {

std::string to_lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The ligand atoms within the structure's generation radius of the central atom, nearest
// first (stable, so the grid's order decides ties).
std::vector<std::pair<double, const Atom*>> get_ligand_candidates(const Structure& structure, const Atom& centre) {
    std::vector<std::pair<double, const Atom*>> candidates;
    structure.subdivision_all_atoms.visit_neighborhood(
        centre.vec_cart, structure.buffer_atom_generation, [&](const Atom* atom) {
            if (atom == &centre || !structure.set_ligand_names.contains(atom->name)) return;
            candidates.emplace_back(get_distance(atom->vec_cart, centre.vec_cart), atom);
        });
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return candidates;
}

bool is_target(const std::vector<int>& targets, int count) {
    return std::find(targets.begin(), targets.end(), count) != targets.end();
}

int largest_target(const std::vector<int>& targets) {
    return targets.empty() ? 0 : *std::max_element(targets.begin(), targets.end());
}

}  // namespace

bool check_and_condition(const std::vector<const Atom*>& atoms, const std::vector<std::set<std::string>>& and_criteria) {
    for (const std::set<std::string>& keys : and_criteria) {
        std::unordered_set<std::string> lowered;
        for (const std::string& key : keys) lowered.insert(to_lower(key));
        const bool met = std::any_of(atoms.begin(), atoms.end(), [&](const Atom* atom) {
            return lowered.contains(to_lower(atom->name)) || lowered.contains(to_lower(atom->element));
        });
        if (!met) return false;
    }
    return true;
}

void connect_atoms(Structure& structure) {
    const RunSettings& settings = structure.dict_process;
    const std::string& connectivity = settings.connectivity;
    if (connectivity != "radii" && connectivity != "distance") return;
    for (Atom* atom : structure.atoms) atom->neighbors.clear();
    if (connectivity == "radii") {
        double r_max = 0.0;
        for (const Atom* atom : structure.unique_atoms) r_max = std::max(r_max, atom->radius);
        for (Atom* a : structure.atoms) {
            structure.subdivision_all_atoms.visit_neighborhood(a->vec_cart, a->radius + r_max, [&](Atom* b) {
                if (b != a && get_distance(a->vec_cart, b->vec_cart) <= a->radius + b->radius) a->neighbors.push_back(b);
            });
        }
        return;
    }
    for (Atom* a : structure.atoms) {
        structure.subdivision_all_atoms.visit_neighborhood(a->vec_cart, settings.d_max, [&](Atom* b) {
            if (b == a) return;
            const double distance = get_distance(a->vec_cart, b->vec_cart);
            if (distance >= settings.d_min && distance <= settings.d_max) a->neighbors.push_back(b);
        });
    }
}

bool generate_concentric_ligand_shells(const Structure& structure, const std::vector<const Atom*>& central_atoms,
                                       const LigandSetVisitor& visitor) {
    const std::vector<int>& targets = structure.dict_process.coordination_spheres;
    const int top = largest_target(targets);
    std::unordered_set<const Atom*> visited(central_atoms.begin(), central_atoms.end());
    std::vector<const Atom*> previous = central_atoms;
    int count = 1;
    while (true) {
        std::vector<const Atom*> current;
        for (const Atom* atom : previous) {
            for (const Atom* neighbor : atom->neighbors) {
                if (visited.insert(neighbor).second) current.push_back(neighbor);
            }
        }
        if (current.empty()) return true;
        previous = current;

        // Copies of the shell's ligand atoms, bonded only within the shell.
        auto copies = std::make_shared<std::deque<Atom>>();
        std::unordered_map<const Atom*, Atom*> copy_of;
        for (const Atom* atom : current) {
            if (!structure.set_ligand_names.contains(atom->name)) continue;
            Atom& copy = copies->emplace_back(*atom);
            copy.neighbors.clear();
            copy_of.emplace(atom, &copy);
        }
        if (copies->empty()) continue;  // not a sphere: the walk goes on with the same count
        for (const auto& [original, copy] : copy_of) {
            for (const Atom* neighbor : original->neighbors) {
                if (const auto found = copy_of.find(neighbor); found != copy_of.end()) {
                    copy->neighbors.push_back(found->second);
                }
            }
        }
        if (is_target(targets, count) && check_and_condition(current, structure.dict_process.ligand_and_criteria)) {
            LigandSet set;
            for (const Atom& copy : *copies) set.ligands.push_back(&copy);
            set.owned = std::move(copies);
            if (!visitor(std::move(set))) return false;
        }
        if (count >= top) return true;
        ++count;
    }
}

bool generate_coordination_spheres(const Structure& structure, const Atom& central_atom,
                                   const LigandSetVisitor& visitor) {
    // Ligand graphs are accepted as they are until clusters can be traced and reduced.
    return generate_concentric_ligand_shells(structure, {&central_atom}, visitor);
}

bool generate_coordination_spheres_by_gap(const Structure& structure, const Atom& central_atom,
                                          const LigandSetVisitor& visitor) {
    const auto candidates = get_ligand_candidates(structure, central_atom);
    if (candidates.empty()) return true;
    const RunSettings& settings = structure.dict_process;
    const std::vector<int>& targets = settings.coordination_spheres;
    const int top = largest_target(targets);
    const double step = settings.gap_ratio * candidates.front().first;
    int count = 1;
    LigandSet sphere;
    double previous = candidates.front().first;
    const auto offer = [&]() {
        if (!is_target(targets, count) || !check_and_condition(sphere.ligands, settings.ligand_and_criteria)) return true;
        return visitor(sphere);
    };
    for (const auto& [distance, atom] : candidates) {
        if (!sphere.ligands.empty() && distance - previous > step) {
            if (!offer()) return false;
            if (count >= top) return true;
            ++count;
            sphere.ligands.clear();
        }
        sphere.ligands.push_back(atom);
        previous = distance;
    }
    return offer();
}

bool generate_coordination_spheres_by_fixed_number(const Structure& structure, const Atom& central_atom,
                                                   const LigandSetVisitor& visitor) {
    const RunSettings& settings = structure.dict_process;
    if (settings.n_ligands <= 0) return true;
    LigandSet set;
    for (const auto& [distance, atom] : get_ligand_candidates(structure, central_atom)) {
        if (distance < settings.d_min) continue;
        set.ligands.push_back(atom);
        if (static_cast<int>(set.ligands.size()) == settings.n_ligands) break;
    }
    if (static_cast<int>(set.ligands.size()) < settings.n_ligands) return true;
    if (!check_and_condition(set.ligands, settings.ligand_and_criteria)) return true;
    return visitor(std::move(set));
}

SphereGenerator get_coordination_sphere_generator(const std::string& connectivity) {
    if (connectivity == "gap") return &generate_coordination_spheres_by_gap;
    if (connectivity == "fixed_number") return &generate_coordination_spheres_by_fixed_number;
    return &generate_coordination_spheres;
}

}  // namespace morphalyst
