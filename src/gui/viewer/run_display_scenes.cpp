/*
 * Builds the DisplayScene for three views: a model fitted to an atom arrangement, the arrangement
 * on its own, and a crystal's unit cell, to which a Voronoi wireframe can be added afterwards.
 * Each builder stores positions relative to a centre in a *_vecs_copy vector and a parallel record
 * (colour, label, fractional coordinate text) in the matching points vector, then adds edges as
 * index pairs into those vectors. RealPoints remembers each real point's bond colour and atom so
 * that bonds can be found and coloured later. Too many atoms give a refused scene that carries
 * only its kind, a base scale and an error message.
 */
#include "gui/viewer/run_display_scenes.hpp"

#include <cmath>
#include <exception>
#include <unordered_map>
#include <unordered_set>

#include "core/geometry/voronoi_atoms.hpp"
#include "core/geometry/voronoi_diagram.hpp"
#include "core/base/text_forms.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/vector_ops.hpp"
#include "gui/viewer/model_animation.hpp"

namespace morphalyst::gui {

namespace {

constexpr double FIT_BASE_SCALE = 0.4;
constexpr double ARRANGEMENT_BASE_SCALE = 0.4;
constexpr double CELL_BASE_SCALE = 0.6;
constexpr int COORDINATE_DECIMALS = 4;
const std::string VORONOI_ELEMENT = "Vor";

std::string coordinate_text(const Vec3& v) { return rounded_vec_string(v, COORDINATE_DECIMALS); }

// Deviation of a pair in picometres with one decimal.
std::string deviation_text(const Vec3& real, const Vec3& model) {
    // A distance of 0.0234 gives 2.34 after scaling, which is shown as "2.3".
    return rounded_string(100.0 * get_distance(real, model), 1);
}

// The real points of a display and the colour each one's bond halves take.
struct RealPoints {
    std::vector<Colour> bond_colours;
    std::vector<const Atom*> atoms;

    // All four vectors grow together, so index i in bond_colours and atoms describes real point i
    // of the scene, as long as every real point goes through add.
    void add(DisplayScene& scene, const Vec3& position, const Atom& atom, Colour bond_colour) {
        scene.real_vecs_copy.push_back(position);
        scene.real_points.push_back({get_element_colour(atom.element), atom.name, coordinate_text(atom.vec_fract)});
        bond_colours.push_back(bond_colour);
        atoms.push_back(&atom);
    }
};

void set_bonds(DisplayScene& scene, const RealPoints& real, const EdgeIndices& edges) {
    for (const auto& [first, second] : edges) {
        // Each bond is drawn as two halves, each in the colour of its own end; both indices must
        // lie below the number of points added.
        scene.real_bonds.push_back({first, second, real.bond_colours[static_cast<std::size_t>(first)],
                                    real.bond_colours[static_cast<std::size_t>(second)]});
    }
}

// Bonds between the first `count` real points whose atoms are neighbours, in point order.
EdgeSet get_neighbour_bonds(const RealPoints& real, std::size_t count) {
    std::unordered_map<const Atom*, int> positions;
    // emplace keeps the first index if an atom appears twice.
    for (std::size_t i = 0; i < count; ++i) positions.emplace(real.atoms[i], static_cast<int>(i));
    EdgeIndices edges;
    for (std::size_t i = 0; i < count; ++i) {
        for (const Atom* neighbour : real.atoms[i]->neighbors) {
            const auto it = positions.find(neighbour);
            // Only partners with a higher index are kept, so each bond is recorded once:
            // neighbours 2 and 5 give (2,5) when point 2 is visited and are skipped at point 5.
            // Atoms outside the first count points are ignored.
            if (it == positions.end() || it->second <= static_cast<int>(i)) continue;
            edges.emplace_back(static_cast<int>(i), it->second);
        }
    }
    return limit_edges(std::move(edges));
}

// Real edges: the hull of a single centre's atoms, otherwise the bonds among the atoms.
void add_real_edges(DisplayScene& scene, const RealPoints& real, bool has_single_center, std::size_t bonded_count) {
    // The hull is taken over every real point, including unpaired atoms added after the pairs,
    // while bonds only consider the first bonded_count points.
    const EdgeSet edges =
        has_single_center ? get_hull_edges(scene.real_vecs_copy) : get_neighbour_bonds(real, bonded_count);
    // A refused edge set is reported but still passed on, so whatever edges it holds are drawn.
    if (edges.is_refused) scene.error_message = TOO_MANY_EDGES_TEXT;
    set_bonds(scene, real, edges.edges);
}

void add_voronoi_points(DisplayScene& scene, const AtomArrangement& arrangement, const Vec3& centroid) {
    const auto& atoms = arrangement.voronoi_atoms;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        scene.voronoi_vecs_copy.push_back(diff(atoms[i]->vec_cart, centroid));
        scene.voronoi_points.push_back(
            {VORONOI_POINT_COLOUR, VORONOI_ELEMENT + std::to_string(i + 1), coordinate_text(atoms[i]->vec_fract)});
    }
    const int n = static_cast<int>(atoms.size());
    for (const auto& [first, second] : arrangement.dict_arrangement.voronoi_edges) {
        // Edge ends outside 0 to n−1 drop the whole edge rather than being clamped.
        if (first >= 0 && second >= 0 && first < n && second < n) scene.voronoi_edges.emplace_back(first, second);
    }
}

DisplayScene refused_scene(DisplayKind kind, double base_scale) {
    DisplayScene scene;
    scene.kind = kind;
    scene.base_scale_factor = base_scale;
    scene.error_message = TOO_MANY_ATOMS_TEXT;
    return scene;
}

std::vector<std::string> get_fit_model_labels(const InfoRecord& info, bool central_point_is_shown, std::size_t n) {
    std::vector<std::string> labels;
    labels.reserve(n);
    if (info.mol_exclusive) {
        for (std::size_t i = 0; i < n; ++i) labels.push_back("A" + std::to_string(i + 1));
        return labels;
    }
    const bool has_centre = central_point_is_shown || info.central_atom_is_assigned;
    // Numbering continues after Z without a gap: with a centre and n = 4 the labels are Z, L1, L2,
    // L3; without one they are L1 to L4.
    if (has_centre && n > 0) labels.push_back("Z");
    while (labels.size() < n) labels.push_back("L" + std::to_string(labels.size() + (has_centre ? 0 : 1)));
    return labels;
}

}  // namespace

DisplayScene build_fit_scene(const AtomArrangement& arrangement, const ModelFit& fit) {
    const std::vector<const Atom*>& fitted = arrangement.fitted_atoms;
    if (fitted.size() > MAX_DISPLAYED_ATOMS) return refused_scene(DisplayKind::fit, FIT_BASE_SCALE);
    DisplayScene scene;
    scene.kind = DisplayKind::fit;
    const ArrangementContext& context = arrangement.context();
    const StructureRecord& structure = arrangement.structure();
    const InfoRecord& info = fit.dict_info();
    const Vec3& centroid_fract = arrangement.fitted_centroid_fract;
    const bool central_point_is_shown = context.fit_central_atoms;
    // The central atoms count as assigned when the model has exactly one vertex per fitted atom.
    const bool central_atoms_are_assigned = static_cast<std::size_t>(info.n_vertices) == fitted.size();

    RealPoints real;
    auto add_pair = [&](const Vec3& real_vec, const Vec3& model_vec, const Atom& atom) {
        real.add(scene, real_vec, atom, atom.element == VORONOI_ELEMENT ? VORONOI_EDGE_COLOUR : get_element_colour(atom.element));
        scene.model_vecs_copy.push_back(model_vec);
        const Vec3 model_fract = add_vec(centroid_fract, coordinate_transformation(model_vec, structure.matrix_to_fract));
        scene.model_points.push_back({MODEL_POINT_COLOUR, "", coordinate_text(model_fract)});
        scene.deviation_texts.push_back(deviation_text(real_vec, model_vec));
    };

    // An unassigned central atom is compared with the model's centre.
    const bool has_central_pair =
        central_point_is_shown && !central_atoms_are_assigned && !arrangement.central_atoms.empty();
    if (has_central_pair) {
        // The central pair compares the real central atom's offset from the centroid with the
        // model's origin, and it becomes index 0 of both point lists.
        add_pair(arrangement.geometry.vec_from_centroid_to_central_atom, ZERO_VEC, *arrangement.central_atoms.front());
    }
    std::vector<const Atom*> available(fitted.begin(), fitted.end());
    // Otherwise the first fitted atom is removed, so map_belts indices count only the remaining
    // atoms.
    if (!central_atoms_are_assigned && !available.empty()) available.erase(available.begin());
    const auto belts_model = fit.belts_model();
    const auto belts_real = fit.belts_real();
    const auto map_belts = fit.map_belts();
    // The three belt lists are walked together and stop at the shortest one, so uneven lengths
    // drop trailing vertices instead of reading past an end.
    for (std::size_t b = 0; b < belts_model.size() && b < belts_real.size() && b < map_belts.size(); ++b) {
        for (std::size_t v = 0; v < belts_model[b].size() && v < belts_real[b].size() && v < map_belts[b].size(); ++v) {
            const int index = map_belts[b][v];
            const bool is_paired = index >= 0 && static_cast<std::size_t>(index) < available.size();
            // An index that is negative or beyond the available atoms pairs the vertex with
            // ZERO_ATOM, which keeps the real and model lists the same length.
            add_pair(belts_real[b][v], belts_model[b][v], is_paired ? *available[static_cast<std::size_t>(index)] : ZERO_ATOM);
        }
    }
    // Paired real points end here; only these take part in neighbour bonds.
    const std::size_t n_pairs = scene.real_vecs_copy.size();

    // Voronoi atoms get their own points only when they were not fitted, because fitted ones
    // already appear as pairs.
    if (!arrangement.voronoi_atoms.empty() && !context.fit_voronoi) {
        add_voronoi_points(scene, arrangement, arrangement.geometry.fitted_centroid_cart);
    }

    // Atoms of the arrangement that no vertex was paired with stand alone.
    const std::unordered_set<const Atom*> fitted_set(fitted.begin(), fitted.end());
    auto add_unpaired = [&](const std::vector<const Atom*>& atoms) {
        for (const Atom* atom : atoms) {
            if (fitted_set.contains(atom)) continue;
            real.add(scene, diff(atom->vec_cart, arrangement.geometry.fitted_centroid_cart), *atom,
                     get_element_colour(atom->element));
        }
    };
    // Central atoms are shown separately only when there are several of them and they were left
    // out of the fit.
    if (arrangement.central_atoms.size() > 1 && !context.fit_central_atoms) add_unpaired(arrangement.central_atoms);
    if (!arrangement.ligand_atoms.empty() && !context.fit_ligands) add_unpaired(arrangement.ligand_atoms);

    add_real_edges(scene, real, arrangement.has_single_center, n_pairs);

    // The offset moves prototype indices past the central pair, so prototype edge (0,1) becomes
    // (1,2).
    const int offset = has_central_pair ? 1 : 0;
    EdgeSet model_edges;
    if (info.central_atom_is_assigned || info.mol_exclusive) {
        model_edges = get_connections(fit.precursor().get_flat_prototype());
        for (auto& [first, second] : model_edges.edges) {
            first += offset;
            second += offset;
        }
    } else if (info.centered_exclusive && has_central_pair) {
        // The edges form a star from the central point 0 to every other model point.
        for (std::size_t i = 1; i < scene.model_vecs_copy.size(); ++i) model_edges.edges.emplace_back(0, static_cast<int>(i));
    } else {
        model_edges = get_model_hull_edges(fit.precursor(), has_central_pair);
    }
    if (model_edges.is_refused) scene.error_message = TOO_MANY_EDGES_TEXT;
    const int n_model = static_cast<int>(scene.model_vecs_copy.size());
    for (const auto& edge : model_edges.edges) {
        // Edges that refer to more vertices than model points were made are dropped.
        if (edge.first < n_model && edge.second < n_model) scene.model_edges.push_back(edge);
    }

    const auto labels = get_fit_model_labels(info, central_point_is_shown, scene.model_points.size());
    for (std::size_t i = 0; i < labels.size(); ++i) scene.model_points[i].label = labels[i];

    // The scale is taken over real, model and Voronoi points together, so all three fit on one
    // canvas.
    scene.base_scale_factor = get_base_scale_factor(
        FIT_BASE_SCALE, {&scene.real_vecs_copy, &scene.model_vecs_copy, &scene.voronoi_vecs_copy});
    scene.model_axis_copy = fit.model_axis();
    scene.coordinate_system_real_copy = get_cell_axis_directions(structure.matrix_to_cart);
    return scene;
}

DisplayScene build_arrangement_scene(const AtomArrangement& arrangement) {
    std::vector<const Atom*> atoms;
    // Voronoi atoms are removed before the size check and are drawn from voronoi_atoms instead.
    for (const Atom* atom : arrangement.fitted_atoms) {
        if (atom->element != VORONOI_ELEMENT) atoms.push_back(atom);
    }
    if (atoms.size() > MAX_DISPLAYED_ATOMS) return refused_scene(DisplayKind::arrangement, ARRANGEMENT_BASE_SCALE);
    DisplayScene scene;
    scene.kind = DisplayKind::arrangement;
    const Vec3& centroid = arrangement.geometry.fitted_centroid_cart;
    RealPoints real;
    for (const Atom* atom : atoms) real.add(scene, diff(atom->vec_cart, centroid), *atom, get_element_colour(atom->element));
    if (!arrangement.voronoi_atoms.empty()) add_voronoi_points(scene, arrangement, centroid);
    add_real_edges(scene, real, arrangement.has_single_center, atoms.size());
    scene.base_scale_factor =
        get_base_scale_factor(ARRANGEMENT_BASE_SCALE, {&scene.real_vecs_copy, &scene.voronoi_vecs_copy});
    scene.coordinate_system_real_copy = get_cell_axis_directions(arrangement.structure().matrix_to_cart);
    return scene;
}

DisplayScene build_cell_scene(const Structure& structure) {
    DisplayScene scene;
    scene.kind = DisplayKind::cell;
    // Positions are measured from the cell's midpoint, fractional (0.5, 0.5, 0.5) in Cartesian
    // form, so the cell sits around the origin.
    const Vec3 centre = coordinate_transformation({0.5, 0.5, 0.5}, structure.matrix_to_cart);
    for (const Atom* atom : structure.atoms) {
        // Only atoms inside the unit cell are shown; this scene has no bonds.
        if (!is_in_unit_cell(atom->vec_fract)) continue;
        scene.real_vecs_copy.push_back(diff(atom->vec_cart, centre));
        scene.real_points.push_back({get_element_colour(atom->element), atom->name, coordinate_text(atom->vec_fract)});
    }
    for (const double x : {0.0, 1.0}) {
        for (const double y : {0.0, 1.0}) {
            for (const double z : {0.0, 1.0}) {
                // The corners come with z varying fastest, so a corner's index is 4x+2y+z; for
                // example, (1,0,1) is corner 5.
                scene.corner_vecs_copy.push_back(diff(coordinate_transformation({x, y, z}, structure.matrix_to_cart), centre));
            }
        }
    }
    // The two corners of each pair differ in exactly one bit of that index, which gives the twelve
    // edges of the cell.
    scene.cell_edges = {{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {2, 3}, {2, 6}, {3, 7}, {4, 5}, {4, 6}, {5, 7}, {6, 7}};
    scene.base_scale_factor = get_base_scale_factor(CELL_BASE_SCALE, {&scene.real_vecs_copy});
    scene.coordinate_system_real_copy = get_cell_axis_directions(structure.matrix_to_cart);
    return scene;
}

CellVoronoiSource get_cell_voronoi_source(const Structure& structure) {
    // The centre is computed as in build_cell_scene, so the wireframe and the atoms share one
    // origin.
    return {to_voronoi_atoms(structure.get_atoms_in_buffered_cell()), structure.matrix_to_fract,
            coordinate_transformation({0.5, 0.5, 0.5}, structure.matrix_to_cart)};
}

std::string add_cell_voronoi(DisplayScene& scene, const CellVoronoiSource& source) {
    // Failures come back as text instead of an exception, and an empty string means success. The
    // limit is checked against the real points already in the cell scene.
    if (scene.real_points.size() >= MAX_VORONOI_CELL_ATOMS) return TOO_MANY_VORONOI_ATOMS_TEXT;
    VoronoiWireframe wireframe;
    try {
        wireframe = VoronoiDiagram(source.atoms).get_voronoi_vertices_and_edges_around_cell();
    } catch (const std::exception& error) {
        // The scene has not been touched yet at this point, so a failure leaves it as it was.
        return std::string("The Voronoi diagram of this cell could not be built: ") + error.what();
    }
    // Flat tetrahedra have no circumcentre: their vertices and edges are left out.
    std::vector<int> positions(wireframe.vertices.size(), -1);
    for (std::size_t i = 0; i < wireframe.vertices.size(); ++i) {
        const Vec3& vertex = wireframe.vertices[i];
        if (!std::isfinite(vertex[0]) || !std::isfinite(vertex[1]) || !std::isfinite(vertex[2])) continue;
        positions[i] = static_cast<int>(scene.voronoi_vecs_copy.size());
        scene.voronoi_vecs_copy.push_back(diff(vertex, source.centre));
        scene.voronoi_points.push_back({VORONOI_POINT_COLOUR, VORONOI_ELEMENT + std::to_string(positions[i] + 1),
                                        coordinate_text(coordinate_transformation(vertex, source.matrix_to_fract))});
    }
    for (const auto& [first, second] : wireframe.edges) {
        const int a = positions[static_cast<std::size_t>(first)];
        const int b = positions[static_cast<std::size_t>(second)];
        // An edge that touches a skipped vertex is dropped.
        if (a >= 0 && b >= 0) scene.voronoi_edges.emplace_back(a, b);
    }
    return {};
}

}  // namespace morphalyst::gui
