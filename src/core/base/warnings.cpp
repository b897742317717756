/*
 * Holds the fixed table of warning keys, names, group headings and fit sentences, and builds the
 * one-line detail text stored with each raised warning. A raiser calls the detail function for its
 * key and stores a (key, detail) pair. WarningsRegistry::add files each detail under its key's
 * slot, and get_registry_entry fetches the matching heading when a group is printed. Both the
 * table and the registry class index by the integer value of WarningKey, so the enum order,
 * N_WARNING_KEYS and the table order must change together. Every detail text is built by plain
 * concatenation and starts with four spaces.
 */
#include "core/base/warnings.hpp"

#include "core/base/text_forms.hpp"

namespace morphalyst {

// Entry i must carry the key whose integer value is i, because get_registry_entry reads
// WARNING_REGISTRY[key] without searching; adding a key to the enum without adding its entry at
// the same place would pair keys with the wrong headings. Too many initialisers fail to compile,
// but too few would leave the trailing entries value-initialised with empty texts. Only
// convex_hull_model, worse_than_parent, fit_deteriorated and slow_convergence carry a non-empty
// fit sentence.
const std::array<WarningRegistryEntry, N_WARNING_KEYS> WARNING_REGISTRY{{
    {WarningKey::writing_permission_denied, "writing_permission_denied",
     "One or more output files could not be written, for the reason given with each (skipped writing these files)",
     ""},
    {WarningKey::voronoi, "voronoi",
     "Failed to compute the Voronoi diagram of the following structures (skipped these structures)", ""},
    {WarningKey::coinciding_atoms, "coinciding_atoms",
     "The following structures have atoms closer than 0.5 Å to each other that do not share a site. This is probably "
     "a duplicated or misplaced atom (kept both atoms)",
     ""},
    {WarningKey::oversized_arrangement, "oversized_arrangement",
     "The following coordination environments have more atoms than any model has vertices. This is probably due to oversized "
     "atomic radii or distance limits, or to a cell far too small (skipped these arrangements)",
     ""},
    {WarningKey::graph_overload, "graph_overload",
     "The atoms in one or more molecules or clusters are too highly connected for a tracing operation. This is "
     "probably due to oversized atomic radii. Carrying out the operation could take a very long time. (skipped "
     "tracing operations, attempted to evaluate full molecules or clusters instead)",
     ""},
    {WarningKey::unwieldy_cluster, "unwieldy_cluster",
     "Could not transfer a traced cluster to the unit cell. This is probably due to that cluster stretching across "
     "more than two unit cells in one dimension without translational symmetry. (skipped tracing operations, "
     "attempted to evaluate full molecules or clusters instead)",
     ""},
    {WarningKey::unpopulated_number_of_vertices, "unpopulated_number_of_vertices",
     "The number of atoms to be assigned to the following atom arrangements does not match the number of vertices "
     "of any model",
     ""},
    {WarningKey::convex_hull_arrangement, "convex_hull_arrangement",
     "Encountered an error when constructing the convex hull of the following atom arrangements (surface area and "
     "volume of these arrangements unknown)",
     ""},
    {WarningKey::convex_hull_model, "convex_hull_model",
     "Encountered an error when constructing the convex hull of the following models (surface area and volume of "
     "these model unknown)",
     "Encountered an error when constructing the convex hull of the model vertices (surface area and volume "
     "unknown)."},
    {WarningKey::worse_than_parent, "worse_than_parent",
     "When fitting one or more models to their respective atom arrangement, the resulting fit was worse than that "
     "of at least one respective parent model. This probably indicates errors in the assignment process, as the "
     "underlying assumptions do not necessarily hold if a model fits very badly (fits are most likely invalid)",
     "When fitting this model, the resulting delta value was greater than that of at least one parent model. This "
     "probably indicates an error in the assignment process, as the underlying assumptions do not necessarily hold "
     "if a model fits very badly (fit is most likely invalid)."},
    {WarningKey::fit_deteriorated, "fit_deteriorated",
     "The delta value of one or more models increased during optimization. This may occur if a negative width is "
     "encountered. In this case, the fitted model will also have an incorrect shape. Should only occur if a model "
     "fits very badly (In most cases, multiple fit attempts with different vertex assignments are made per model "
     "and this warning is often raised by one of the suboptimal attempts)",
     "The delta value increased during the fitting process. This may occur if a negative w parameter is "
     "encountered. In this case, the fitted model will also have an incorrect shape (fit is invalid)."},
    {WarningKey::slow_convergence, "slow_convergence",
     "Slow convergence encountered when fitting one or more models to their respective atom arrangement. This "
     "behavior is to be expected if a range of orientations is very close to optimal, e.g. when fitting a "
     "trapezoid model to a tetrahedron (delta value should be close to correct, model shape and orientation may be "
     "far from optimal)",
     "Slow convergence encountered when fitting this model. This is to be expected if a range of orientations is "
     "very close to optimal, e.g. when fitting a trapezoid model to a tetrahedron (delta value should be "
     "approximately correct, model shape and orientation may not be)."},
    {WarningKey::input_file, "input_file",
     "Some input files lack data the analysis needs, or leave a choice open (elements derived from atom labels, "
     "atoms without coordinates or dummy sites left out, an assumed origin choice, rows written more than once read "
     "once)",
     ""},
}};

// Constant-time lookup by the enum's integer value with no bounds check, so key must be one of the
// 13 enumerators.
const WarningRegistryEntry& get_registry_entry(WarningKey key) { return WARNING_REGISTRY[static_cast<std::size_t>(key)]; }

std::size_t WarningsRegistry::total() const {
    // Adds up the stored details over every key, and a detail added twice counts twice; empty()
    // calls this, so it walks all key slots each time.
    std::size_t n = 0;
    for (const auto& details : details_) n += details.size();
    return n;
}

namespace {

// "    filename: {file} | composition: {composition}", the start of most detail texts.
std::string file_and_composition(std::string_view filename, std::string_view composition) {
    // Shared by the arrangement and fit detail texts so their filename and composition fields read
    // alike; callers append further fields, each starting with " | ".
    return "    filename: " + std::string(filename) + " | composition: " + std::string(composition);
}

}  // namespace

std::string writing_permission_denied_detail(std::string_view name, std::string_view ending,
                                             std::string_view output_dir) {
    // name and ending are joined with no separator, so the caller supplies any dot: name "summary"
    // with ending ".csv" gives "name output file: summary.csv".
    return "    name output file: " + std::string(name) + std::string(ending) + " | directory: " + std::string(output_dir);
}

std::string coinciding_atoms_detail(std::string_view filename, std::string_view label1, std::string_view label2,
                                    double distance) {
    // The distance goes through rounded_string with 4 and is followed by the Å sign, the unit the
    // heading uses for its threshold.
    return "    filename: " + std::string(filename) + " | atoms: " + std::string(label1) + ", " + std::string(label2) +
           " | distance: " + rounded_string(distance, 4) + " Å";
}

std::string oversized_arrangement_detail(std::string_view filename, std::string_view central_atoms,
                                         std::size_t n_atoms, int largest_model) {
    // Puts the arrangement's atom count beside the vertex count of the largest model, so a reader
    // can see how far it exceeds every model.
    return "    filename: " + std::string(filename) + " | central atoms: " + std::string(central_atoms) +
           " | number of atoms: " + std::to_string(n_atoms) + " | largest model: " + std::to_string(largest_model) +
           " vertices";
}

std::string graph_tracing_detail(std::string_view filename, std::string_view composition, const Vec3& centroid,
                                 std::string_view failure_text) {
    // One function serves both graph_overload and unwieldy_cluster; the two differ only in the
    // failure_text the raiser passes, which is appended as the last field.
    return file_and_composition(filename, composition) + " | centroid: " + rounded_vec_string(centroid) + " | " +
           std::string(failure_text);
}

std::string unpopulated_number_of_vertices_detail(std::string_view filename, std::string_view composition,
                                                  int n_fitted_atoms, const Vec3& centroid) {
    // The count written is of the fitted atoms, the number that matched no model's vertex count.
    return file_and_composition(filename, composition) + " | number of atoms: " + std::to_string(n_fitted_atoms) +
           " | centroid: " + rounded_vec_string(centroid);
}

std::string convex_hull_arrangement_detail(std::string_view filename, std::string_view composition,
                                           const Vec3& centroid) {
    // No model is involved in this failure, so the arrangement is identified only by file,
    // composition and centroid.
    return file_and_composition(filename, composition) + " | centroid: " + rounded_vec_string(centroid);
}

std::string convex_hull_model_detail(std::string_view filename, std::string_view identifier, const Vec3& centroid,
                                     std::string_view model_name) {
    // identifier fills the composition slot of the shared prefix, so its label reads "composition"
    // whatever identifier holds.
    return file_and_composition(filename, identifier) + " | centroid: " + rounded_vec_string(centroid) +
           " | model: " + std::string(model_name);
}

std::string worse_than_parent_detail(std::string_view filename, std::string_view identifier, const Vec3& centroid,
                                     std::string_view child_model, double delta_child, std::string_view parent_model,
                                     double delta_parent) {
    // Only here does the centroid get a second argument of 5, while the other detail texts use
    // rounded_vec_string's default; both deltas are passed 3 so child and parent compare on one
    // line.
    return file_and_composition(filename, identifier) + " | centroid: " + rounded_vec_string(centroid, 5) +
           " | child model: " + std::string(child_model) + " | delta child: " + rounded_string(delta_child, 3) +
           " | parent model: " + std::string(parent_model) + " | delta parent: " + rounded_string(delta_parent, 3);
}

std::string fit_deteriorated_detail(std::string_view filename, std::string_view identifier, const Vec3& centroid,
                                    std::string_view model_name, int cycle_counter, double previous_delta,
                                    double current_delta) {
    // cycle_counter is written plus one: a counter of 0 prints "cycle: 1". The labels here
    // ("coordinates :", "model_name:") appear in the output exactly as written, so changing them
    // changes every report that carries this warning.
    return file_and_composition(filename, identifier) + " | coordinates : " + rounded_vec_string(centroid) +
           " | model_name: " + std::string(model_name) + " | cycle: " + std::to_string(cycle_counter + 1) +
           " | previous_delta: " + rounded_string(previous_delta, 3) +
           " | current_delta: " + rounded_string(current_delta, 3);
}

std::string slow_convergence_detail(std::string_view filename, std::string_view identifier, const Vec3& centroid,
                                    std::string_view model_name, int cycle_counter, double delta) {
    // Same layout as fit_deteriorated_detail, with one delta in place of the previous and current
    // pair.
    return file_and_composition(filename, identifier) + " | coordinates : " + rounded_vec_string(centroid) +
           " | model: " + std::string(model_name) + " | cycle: " + std::to_string(cycle_counter + 1) +
           " | delta: " + rounded_string(delta, 3);
}

std::string input_file_detail(std::string_view filename, std::string_view reader_text) {
    // reader_text is the reader's own account of what it assumed or dropped, appended whole after
    // the filename.
    return "    filename: " + std::string(filename) + " | " + std::string(reader_text);
}

}  // namespace morphalyst
