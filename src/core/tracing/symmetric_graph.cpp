/*
 * Builds symmetry-aware cluster sets for tracing in a crystal excerpt. Atoms are indexed by
 * quantized fractional position, so a symmetry matrix plus a translation can map a cluster onto
 * atoms that exist. install_component_clusters builds every symmetry copy of each component's seed
 * clusters and registers them by centroid key, using atom signatures to tell apart clusters that
 * share a centroid, and files them in a spatial subdivision. connect_component_clusters then links
 * unique clusters to nearby copies and either connects around a centre or propagates the links to
 * every copy. accept_cluster drops congruent repeats and moves kept clusters home, while
 * test_overload refuses searches estimated to be too large.
 */
#include "core/tracing/symmetric_graph.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

#include "core/structures/binomial_coefficient.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/combination_generators.hpp"
#include "core/structures/symmetry_matrix_ops.hpp"
#include "core/tracing/graph_instruction_table.hpp"
#include "core/tracing/graph_tracing_errors.hpp"

namespace morphalyst {

namespace {

// Integer cell offsets as a fractional vector, so they can be added to positions.
Vec3 as_vec(int x, int y, int z) { return {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)}; }

// The translation that brings a fractional position (with the excerpt's cell shift) into the
// home cell.
Vec3 get_home_correction(const Vec3& v_fract, const Vec3& cell_shift) {
    // Negating each cell index gives a whole-cell translation: indices (1, 0, -2) give (-1, 0, 2).
    const auto cells = get_cell_indices(add_vec(v_fract, cell_shift));
    return as_vec(-cells[0], -cells[1], -cells[2]);
}

// For doublets and centred strategies, links start from the first component's seed clusters
// themselves, so only the second component gets symmetry copies (see install_component_clusters).
bool links_on_unique_clusters(const std::string& strategy) {
    return strategy == "doublet" || is_centered_graph_tracing_strategy(strategy);
}

}  // namespace

// Virtual calls made from a base constructor would not reach the overrides here. Construction is
// therefore deferred: the members below, including the atom index the overrides use, are set
// first, and construct() is called last.
SymmetricGraph::SymmetricGraph(std::vector<Atom*> atoms, std::vector<Atom*> unique_atoms, std::string final_name,
                               const GraphInstructionGetter& getter, std::vector<SymmetryMatrix> matrices,
                               const TranslationTuples& tuples, const Vec3& cell_shift, const Mat3& to_cart,
                               const Mat3& to_fract, const BoolTriplet& infinite_directions)
    : BasicGraph(DeferConstruction{}, std::move(atoms), std::move(unique_atoms), std::move(final_name), getter,
                 to_cart, to_fract),
      symmetry_matrices(std::move(matrices)),
      vec_cell_shift_fract(cell_shift) {
    // Copies repeat along infinite axes; along finite ones the extra translations only help
    // to find a copy inside the excerpt.
    for (std::size_t k = 0; k < 3; ++k) {
        // Example, infinite only along a: translation_tuples = (tuples[0], (), ()) and size_tuples
        // = ((), tuples[1], tuples[2]).
        translation_tuples[k] = infinite_directions[k] ? tuples[k] : TranslationTuple{};
        size_tuples[k] = infinite_directions[k] ? TranslationTuple{} : tuples[k];
    }
    dict_atoms_by_rounded_vec_fract.reserve(atom_objects.size());
    // Atoms are keyed by their quantized position, and find_atom quantizes moved positions the
    // same way, so an image matches the atom whose key it shares. With duplicate keys, emplace
    // keeps the first atom.
    for (Atom* atom : atom_objects) dict_atoms_by_rounded_vec_fract.emplace(quantize(atom->vec_fract), atom);
    construct();
}

Atom* SymmetricGraph::find_atom(const Vec3& vec_fract) const {
    const auto found = dict_atoms_by_rounded_vec_fract.find(quantize(vec_fract));
    return found == dict_atoms_by_rounded_vec_fract.end() ? nullptr : found->second;
}

std::vector<Atom*> SymmetricGraph::get_transformed_atoms(const Cluster& cluster, const SymmetryMatrix& matrix) const {
    std::vector<Atom*> atoms;
    atoms.reserve(cluster.atom_objects.size());
    for (const Atom* atom : cluster.atom_objects) {
        Atom* image = find_atom(apply_symmetry_matrix(atom->vec_fract, matrix));
        // A single position without an atom means the image leaves the excerpt; callers take the
        // empty result as "no copy here".
        if (image == nullptr) return {};
        atoms.push_back(image);
    }
    return atoms;
}

// The centroid comes from the caller rather than from the atoms. store_cluster takes ownership,
// and the reference stays with the graph.
Cluster& SymmetricGraph::make_cluster(std::vector<Atom*> atoms, const Vec3& centroid_fract) {
    Cluster cluster(take_cluster_index(), atoms);
    cluster.vec_fract = centroid_fract;
    cluster.vec_cart = coordinate_transformation(centroid_fract, matrix_to_cart);
    return store_cluster(std::move(cluster));
}

std::vector<Cluster*> SymmetricGraph::generate_equivalent_clusters(Cluster& seed) {
    std::vector<Cluster*> copies;
    // An empty seed has no copies.
    if (seed.empty()) return copies;
    // Sorted atom lists already produced. A matrix that maps the seed onto the same atoms as an
    // earlier one (site symmetry) adds nothing.
    std::set<std::vector<Atom*>> produced;
    for (const SymmetryMatrix& matrix : symmetry_matrices) {
        const Vec3 moved = apply_symmetry_matrix(seed.vec_fract, matrix);
        const Vec3 home = get_home_correction(moved, vec_cell_shift_fract);
        bool placed = false;
        Vec3 correction = ZERO_VEC;
        std::vector<Atom*> atoms;
        // Tries whole-cell offsets along the finite axes, starting from the home correction. It
        // records the first translation under which every moved atom lands on an atom and returns
        // false to stop there.
        iterate_cuboidal_combinations(size_tuples[0], size_tuples[1], size_tuples[2], [&](int x, int y, int z) {
            const Vec3 trial = add_vec(home, as_vec(x, y, z));
            atoms = get_transformed_atoms(seed, translate_symmetry_matrix(matrix, trial));
            if (atoms.empty()) return true;
            placed = true;
            correction = trial;
            return false;
        });
        // The image fits nowhere inside the excerpt, so this matrix yields no copy.
        if (!placed) continue;
        // Sorted by atom index, with ties broken by pointer, so the same atom set always gives the
        // same vector for the duplicate test.
        std::sort(atoms.begin(), atoms.end(), [](const Atom* a, const Atom* b) {
            return a->index != b->index ? a->index < b->index : std::less<const Atom*>()(a, b);
        });
        if (!produced.insert(atoms).second) continue;
        // One copy per infinite-axis translation, offset from the placing correction. Translations
        // whose image leaves the excerpt are skipped, and each copy's centroid is the moved seed
        // centroid plus that translation.
        iterate_cuboidal_combinations(
            translation_tuples[0], translation_tuples[1], translation_tuples[2], [&](int x, int y, int z) {
                const Vec3 translation = add_vec(correction, as_vec(x, y, z));
                std::vector<Atom*> images = get_transformed_atoms(seed, translate_symmetry_matrix(matrix, translation));
                if (!images.empty()) copies.push_back(&make_cluster(std::move(images), add_vec(moved, translation)));
            });
    }
    return copies;
}

// Reduces each moved atom position to one number, a weighted sum of its coordinates rounded to 8
// decimals. Sorting makes the result independent of atom order, so it can be compared with a
// stored cluster's get_atom_signature().
std::vector<double> SymmetricGraph::get_moved_signature(const Cluster& base, const SymmetryMatrix& matrix,
                                                        const Vec3& translation) const {
    std::vector<double> signature;
    signature.reserve(base.atom_objects.size());
    for (const Atom* atom : base.atom_objects) {
        const Vec3 v = add_vec(apply_symmetry_matrix(atom->vec_fract, matrix), translation);
        signature.push_back(round_to_decimals(47.0 * v[0] + 67.0 * v[1] + 97.0 * v[2], 8));
    }
    std::sort(signature.begin(), signature.end());
    return signature;
}

Cluster* SymmetricGraph::get_cluster_by_centroid_fract(const Vec3& centroid_fract, const Cluster& base,
                                                       const SymmetryMatrix& matrix, const Vec3& translation) const {
    const PositionKey key = quantize(centroid_fract);
    const auto plain = dict_clusters_by_rounded_centroid_fract.find(key);
    const auto degenerate = dict_degenerate_clusters.find(key);
    // A key without degenerate entries has at most one cluster, and no signature is needed.
    if (degenerate == dict_degenerate_clusters.end()) {
        return plain == dict_clusters_by_rounded_centroid_fract.end() ? nullptr : plain->second;
    }
    const std::vector<double> signature = get_moved_signature(base, matrix, translation);
    const auto found = degenerate->second.find(signature);
    if (found != degenerate->second.end()) return found->second;
    // While components are being installed, the first cluster of a shared centroid still
    // stands in the plain registry.
    if (plain != dict_clusters_by_rounded_centroid_fract.end() && plain->second->get_atom_signature() == signature) {
        return plain->second;
    }
    return nullptr;
}

// The first cluster at a key goes into the plain registry. A second one opens a degenerate entry
// holding only itself; the first stays plain until install_component_clusters moves it over at its
// end.
void SymmetricGraph::register_cluster(Cluster* cluster) {
    const PositionKey key = quantize(cluster->vec_fract);
    const auto degenerate = dict_degenerate_clusters.find(key);
    if (degenerate != dict_degenerate_clusters.end()) {
        degenerate->second.emplace(cluster->get_atom_signature(), cluster);
    } else if (dict_clusters_by_rounded_centroid_fract.contains(key)) {
        dict_degenerate_clusters[key].emplace(cluster->get_atom_signature(), cluster);
    } else {
        dict_clusters_by_rounded_centroid_fract.emplace(key, cluster);
    }
}

void SymmetricGraph::install_component_clusters(const GraphInstruction& record) {
    const std::string& k1 = record.component_clusters[0];
    // With a single component, both keys name it.
    const std::string& k2 = record.component_clusters.size() > 1 ? record.component_clusters[1] : k1;
    std::vector<std::string> names;
    if (links_on_unique_clusters(record.strategy)) {
        dict_unique_clusters_by_name[k1] = clusters_of(dict_seed_clusters_by_name, k1);
        names.push_back(k2);
    } else {
        names.push_back(k1);
        if (k2 != k1) names.push_back(k2);
    }
    for (const std::string& name : names) {
        // A name is built only once and then reused by later records that use it as a component.
        if (dict_clusters_by_name.contains(name)) continue;
        std::vector<Cluster*>& copies = dict_clusters_by_name[name];
        const std::vector<Cluster*> seeds = clusters_of(dict_seed_clusters_by_name, name);
        for (Cluster* seed : seeds) {
            for (Cluster* copy : generate_equivalent_clusters(*seed)) {
                copies.push_back(copy);
                register_cluster(copy);
            }
        }
        std::vector<Cluster*> uniques;
        double largest_radius = 0.0;
        for (Cluster* seed : seeds) {
            // A seed's unique cluster is the copy at its own centroid that holds the seed's own
            // atoms (identity matrix, zero translation). Seeds without such a copy are left out.
            Cluster* home = get_cluster_by_centroid_fract(seed->vec_fract, *seed, IDENTITY_SYMMETRY_MATRIX, ZERO_VEC);
            if (home == nullptr) continue;
            uniques.push_back(home);
            largest_radius = std::max(largest_radius, home->get_radius());
        }
        dict_unique_clusters_by_name[name] = std::move(uniques);
        dict_largest_unique_radius[name] = largest_radius;
        // emplace would not replace an existing subdivision, so the old one is removed first.
        dict_subdivisions.erase(name);
        // Cells are twice the largest unique radius, or 1.0 when that radius is 0 (for example,
        // with no unique clusters).
        const double cell_size = largest_radius > 0.0 ? 2.0 * largest_radius : 1.0;
        auto& subdivision = dict_subdivisions.emplace(name, CellSubdivision<Cluster>(cell_size)).first->second;
        subdivision.fill_subcells(copies);
    }
    // A shared centroid is only found through the atom signatures from now on.
    for (auto& [key, by_signature] : dict_degenerate_clusters) {
        const auto plain = dict_clusters_by_rounded_centroid_fract.find(key);
        if (plain == dict_clusters_by_rounded_centroid_fract.end()) continue;
        // The plain cluster joins its key's signature map, so it can no longer be found by the
        // plain lookup alone.
        by_signature.emplace(plain->second->get_atom_signature(), plain->second);
        dict_clusters_by_rounded_centroid_fract.erase(plain);
    }
}

std::vector<Cluster*> SymmetricGraph::prepare_component_clusters(const GraphInstruction& record) {
    // Connecting needs the unique clusters, radii and subdivisions that installing sets up, so the
    // order matters. The first component's unique clusters are returned.
    install_component_clusters(record);
    connect_component_clusters(record);
    return clusters_of(dict_unique_clusters_by_name, record.component_clusters[0]);
}

void SymmetricGraph::connect_component_clusters(const GraphInstruction& record) {
    const std::string& k1 = record.component_clusters[0];
    const std::string& k2 = record.component_clusters.size() > 1 ? record.component_clusters[1] : k1;
    // Links live on seeds, unique clusters and copies alike; clear them all for every name a
    // dropped pairing involved.
    std::vector<std::string> names{k1, k2};
    bool involved = false;
    // Removes every earlier pairing that touches k1 or k2 from both lists and collects all names
    // these pairings involved.
    for (auto* keys : {&local_connection_keys, &global_connection_keys}) {
        std::erase_if(*keys, [&](const std::pair<std::string, std::string>& key) {
            if (key.first != k1 && key.first != k2 && key.second != k1 && key.second != k2) return false;
            involved = true;
            names.push_back(key.first);
            names.push_back(key.second);
            return true;
        });
    }
    if (involved) {
        for (const std::string& name : names) {
            for (const ClustersByName* map :
                 {&dict_seed_clusters_by_name, &dict_unique_clusters_by_name, &dict_clusters_by_name}) {
                for (Cluster* cluster : clusters_of(*map, name)) cluster->neighbors.clear();
            }
        }
    }
    // Without unique clusters of the second component, nothing is linked and no pairing is
    // recorded.
    if (clusters_of(dict_unique_clusters_by_name, k2).empty()) return;
    const double reach = dict_largest_unique_radius[k2];
    const CellSubdivision<Cluster>& subdivision = dict_subdivisions.at(k2);
    const std::vector<Cluster*> firsts = clusters_of(dict_unique_clusters_by_name, k1);
    for (Cluster* c1 : firsts) {
        // Searches within c1's radius plus the largest unique radius of k2. Example: radii 1.5 and
        // 2.0 search 3.5 around c1's Cartesian centroid.
        const std::vector<Cluster*> nearby = subdivision.generate_neighborhood(c1->vec_cart, c1->get_radius() + reach);
        link_clusters(*c1, nearby, record);
    }
    // Doublets keep links local. Centred strategies also connect the first cluster's neighbours
    // among each other and record the (k2, k2) pairing. All other strategies copy the links to
    // every symmetry copy.
    if (record.strategy == "doublet") {
        local_connection_keys.emplace_back(k1, k2);
    } else if (is_centered_graph_tracing_strategy(record.strategy)) {
        for (Cluster* c1 : firsts) c1->connect_neighbors(record.set_overlaps, record.dict_atom_degrees_doublet);
        local_connection_keys.emplace_back(k1, k2);
        local_connection_keys.emplace_back(k2, k2);
    } else {
        propagate_cluster_connections(k1);
        global_connection_keys.emplace_back(k1, k2);
    }
}

// For each unique cluster and each matrix, it maps the cluster into the home cell and notes where
// the matrix sends its neighbours. It then adds the matching links to the copy at each
// infinite-axis translation. handled stops an image from being processed twice, while an image
// that is not registered still goes through the translation loop.
void SymmetricGraph::propagate_cluster_connections(const std::string& k1) {
    std::unordered_set<const Cluster*> handled;
    std::vector<std::pair<Vec3, Cluster*>> noted;
    for (Cluster* unique : std::vector<Cluster*>(clusters_of(dict_unique_clusters_by_name, k1))) {
        for (const SymmetryMatrix& matrix : symmetry_matrices) {
            const Vec3 moved = apply_symmetry_matrix(unique->vec_fract, matrix);
            const Vec3 correction = get_home_correction(moved, vec_cell_shift_fract);
            const SymmetryMatrix home_matrix = translate_symmetry_matrix(matrix, correction);
            const Vec3 home = add_vec(moved, correction);
            const Cluster* image = get_cluster_by_centroid_fract(home, *unique, home_matrix, ZERO_VEC);
            if (image != nullptr && !handled.insert(image).second) continue;
            noted.clear();
            for (Cluster* neighbor : unique->neighbors) {
                // Neighbour positions are quantized here; they are looked up again after adding
                // each translation.
                noted.emplace_back(quantize(apply_symmetry_matrix(neighbor->vec_fract, home_matrix)), neighbor);
            }
            iterate_cuboidal_combinations(
                translation_tuples[0], translation_tuples[1], translation_tuples[2], [&](int x, int y, int z) {
                    const Vec3 t = as_vec(x, y, z);
                    Cluster* target = get_cluster_by_centroid_fract(add_vec(home, t), *unique, home_matrix, t);
                    // The unique cluster keeps the links that link_clusters gave it.
                    if (target == nullptr || target == unique) return;
                    for (const auto& [key, neighbor] : noted) {
                        // The neighbour serves as the signature base, so a shared centroid
                        // resolves to the copy made of the neighbour's moved atoms.
                        Cluster* partner = get_cluster_by_centroid_fract(add_vec(key, t), *neighbor, home_matrix, t);
                        // Skips self-links and links that already exist.
                        if (partner != nullptr && partner != target && !target->has_neighbor(partner)) {
                            target->add_neighbor(*partner);
                        }
                    }
                });
        }
    }
}

void SymmetricGraph::test_overload(const GraphInstruction& record, std::size_t n_start_vertices,
                                   std::size_t n_neighbor_entries) {
    // Doublets and meshes are never refused. Zero start vertices skip the test, which also keeps
    // the division below from dividing by zero.
    if (record.strategy == "doublet" || record.strategy == "mesh" || n_start_vertices == 0) return;
    const double n_unique = static_cast<double>(n_start_vertices);
    // Average neighbour entries per start vertex, rounded: 47 entries over 10 vertices give
    // floor(4.7 + 0.5) = 5.
    const long degree = static_cast<long>(std::floor(0.5 + static_cast<double>(n_neighbor_entries) / n_unique));
    const int n = record.get_n_vertices();
    const std::string head =
        "target cluster: " + final_instruction_key + " | overload occured at component: " + record.graph_name;
    // Centred strategies choose n-1 neighbours around each centre. With degree 5 and n = 4,
    // binomial_coefficient(5, 3) = 10, times 10 centres gives 100.
    if (is_centered_graph_tracing_strategy(record.strategy) &&
        binomial_coefficient(degree, n - 1) * static_cast<unsigned long>(n_start_vertices) > MAX_ESTIMATED_COMBINATIONS) {
        fail_overload(head + " | number of unique central vertices: " + std::to_string(n_start_vertices) +
                      " | estimated avg. degree of central vertices: " + std::to_string(degree));
    }
    // Paths through vertices of this degree grow as degree^(0.75 n); infinity also overloads.
    const double paths = std::floor(std::pow(static_cast<double>(degree), 0.75 * n));
    // Continuing the example: floor(5^3) = 125 paths, times 10 vertices gives 1250, below the
    // limit.
    if (n_unique * paths > MAX_ESTIMATED_COMBINATIONS) {
        fail_overload(head + " | number of unique vertices: " + std::to_string(n_start_vertices) +
                      " | estimated avg. degree: " + std::to_string(degree));
    }
}

// Writes the text to standard output, then throws; it never returns.
void SymmetricGraph::fail_overload(const std::string& text) const {
    std::cout << text << std::endl;
    throw GraphOverload(text);
}

// Fingerprints are cleared per record, so congruent repeats are dropped only within one record.
void SymmetricGraph::begin_record(const GraphInstruction&) { kept_fingerprints_.clear(); }

Cluster* SymmetricGraph::accept_cluster(const GraphInstruction& record, Cluster&& candidate) {
    if (!candidate.check_validity(record)) return nullptr;
    const bool is_mesh = record.strategy == "mesh";
    // Meshes skip the congruence check; all other strategies compare get_pds() values.
    const double fingerprint = is_mesh ? 0.0 : candidate.get_pds();
    if (!is_mesh && kept_fingerprints_.contains(fingerprint)) return nullptr;
    candidate.set_centroid(matrix_to_cart);
    // Move the cluster into the home cell along axes that repeat over more than two cells.
    const auto cells = get_cell_indices(add_vec(candidate.vec_fract, vec_cell_shift_fract));
    Vec3 shift = ZERO_VEC;
    bool shifted = false;
    for (std::size_t k = 0; k < 3; ++k) {
        // Only axes whose translation tuple has more than two entries are moved, and finite axes
        // have empty tuples. Example: cells (0, -1, 2) with only the c tuple that long give shift
        // (0, 0, -2).
        if (cells[k] != 0 && translation_tuples[k].size() > 2) {
            shift[k] = -static_cast<double>(cells[k]);
            shifted = true;
        }
    }
    Cluster* kept = nullptr;
    if (!shifted) {
        kept = &store_cluster(std::move(candidate));
    } else {
        std::vector<Atom*> atoms = get_transformed_atoms(candidate, translate_symmetry_matrix(IDENTITY_SYMMETRY_MATRIX, shift));
        // Atoms missing after the shift mean the cluster cannot be represented inside the excerpt,
        // which ends the tracing.
        if (atoms.empty()) {
            throw UnwieldyCluster("target cluster: " + final_instruction_key +
                                  " | unwieldy cluster type: " + record.graph_name);
        }
        kept = &make_cluster(std::move(atoms), add_vec(candidate.vec_fract, shift));
    }
    // The fingerprint is recorded only once the cluster is kept.
    if (!is_mesh) kept_fingerprints_.insert(fingerprint);
    return kept;
}

const SymmetricGraph& ZERO_GRAPH() {
    // A function-local static, built on first call, with no atoms, no matrices and no infinite
    // axes.
    static const SymmetricGraph graph({}, {}, "", ZERO_INSTRUCTION_GETTER(), {}, ZERO_TRANSLATION_TUPLES, ZERO_VEC,
                                      IDENTITY_MATRIX, IDENTITY_MATRIX, FALSE_TRIPLET);
    return graph;
}

}  // namespace morphalyst
