#pragma once
// Warnings: problems that do not stop a run. Every driver, structure, arrangement and fit
// keeps its own list of (key, detail text); the registry fixes the keys, their order, the
// heading of a group of warnings of one key and, for the keys a fit raises, the sentence
// its own reports print.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

enum class WarningKey {
    writing_permission_denied,
    voronoi,
    coinciding_atoms,
    oversized_arrangement,
    graph_overload,
    unwieldy_cluster,
    unpopulated_number_of_vertices,
    convex_hull_arrangement,
    convex_hull_model,
    worse_than_parent,
    fit_deteriorated,
    slow_convergence,
    input_file,
};

inline constexpr std::size_t N_WARNING_KEYS = 13;

struct Warning {
    WarningKey key;
    std::string detail;

    friend bool operator==(const Warning&, const Warning&) = default;
};

struct WarningRegistryEntry {
    WarningKey key;
    std::string_view name;
    std::string_view heading;
    std::string_view fit_sentence;  // empty for keys that no fit raises
};

// The registry, in key order.
extern const std::array<WarningRegistryEntry, N_WARNING_KEYS> WARNING_REGISTRY;

const WarningRegistryEntry& get_registry_entry(WarningKey key);

// The detail texts of all warnings grouped by key: every key present, in registry order.
class WarningsRegistry {
public:
    void add(const Warning& warning) { details_[static_cast<std::size_t>(warning.key)].push_back(warning.detail); }
    const std::vector<std::string>& details(WarningKey key) const { return details_[static_cast<std::size_t>(key)]; }
    std::size_t total() const;
    bool empty() const { return total() == 0; }

private:
    std::array<std::vector<std::string>, N_WARNING_KEYS> details_;
};

// The detail texts, one function per key, so that every raiser writes the same fields.
// Vectors are fractional centroids; a cycle counter is written plus one.
std::string writing_permission_denied_detail(std::string_view name, std::string_view ending,
                                             std::string_view output_dir);
std::string coinciding_atoms_detail(std::string_view filename, std::string_view label1, std::string_view label2,
                                    double distance);
std::string oversized_arrangement_detail(std::string_view filename, std::string_view central_atoms,
                                         std::size_t n_atoms, int largest_model);
// graph_overload and unwieldy_cluster.
std::string graph_tracing_detail(std::string_view filename, std::string_view composition, const Vec3& centroid,
                                 std::string_view failure_text);
std::string unpopulated_number_of_vertices_detail(std::string_view filename, std::string_view composition,
                                                  int n_fitted_atoms, const Vec3& centroid);
std::string convex_hull_arrangement_detail(std::string_view filename, std::string_view composition,
                                           const Vec3& centroid);
std::string convex_hull_model_detail(std::string_view filename, std::string_view identifier, const Vec3& centroid,
                                     std::string_view model_name);
std::string worse_than_parent_detail(std::string_view filename, std::string_view identifier, const Vec3& centroid,
                                     std::string_view child_model, double delta_child, std::string_view parent_model,
                                     double delta_parent);
std::string fit_deteriorated_detail(std::string_view filename, std::string_view identifier, const Vec3& centroid,
                                    std::string_view model_name, int cycle_counter, double previous_delta,
                                    double current_delta);
std::string slow_convergence_detail(std::string_view filename, std::string_view identifier, const Vec3& centroid,
                                    std::string_view model_name, int cycle_counter, double delta);
// What the structure file reader assumed or left out for one structure.
std::string input_file_detail(std::string_view filename, std::string_view reader_text);

}  // namespace morphalyst
