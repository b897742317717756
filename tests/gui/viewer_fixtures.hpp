#pragma once
// Real run objects for the viewer tests: the rock salt octahedra fitted, the C60 cage of the
// fullerene crystal fitted, unit cells, and model precursors of each kind.

#include <QColor>
#include <QImage>
#include <filesystem>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/models/model_precursor.hpp"
#include "core/run/library_run_objects.hpp"
#include "core/run/main_process.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/structure.hpp"
#include "gui/viewer/display_colours.hpp"
#include "library/model_tables.hpp"

namespace morphalyst::gui::testing {

inline std::string data_path(const std::string& filename) {
    return (std::filesystem::path(MORPHALYST_TEST_DATA) / filename).string();
}

inline RunSettings settings_for(const std::string& filename, const std::string& model_word) {
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.input_dir = MORPHALYST_TEST_DATA;
    settings.input_filenames = {filename};
    settings.dict_input_file_data = {{filename, InputFileParser(filename, data_path(filename)).get_file_data()}};
    settings.model_criteria.or_criteria = std::vector<std::string>{model_word};
    return settings;
}

// A finished run and the first arrangement of its first structure with the fit of one model.
struct FittedRun {
    std::unique_ptr<MainProcess> process;
    const AtomArrangement* arrangement = nullptr;
    const ModelFit* fit = nullptr;
};

inline FittedRun run_and_find(const RunSettings& settings, const std::string& model_name) {
    FittedRun run;
    run.process = std::make_unique<MainProcess>(settings);
    run.process->run();
    for (const auto& structure : run.process->structures) {
        for (const ArrangementView* view : structure->arrangement_objects()) {
            const auto* arrangement = dynamic_cast<const RunArrangement*>(view);
            if (arrangement == nullptr) continue;
            const ModelFit* fit = arrangement->arrangement->find_stored_fit(model_name);
            if (fit == nullptr) continue;
            run.arrangement = arrangement->arrangement.get();
            run.fit = fit;
            return run;
        }
    }
    throw std::runtime_error("no arrangement was fitted with " + model_name);
}

// Na and Cl each in a perfect octahedron; the first arrangement is fitted with its ligands
// only (the default), so the central atom is compared with the model centre.
inline FittedRun rock_salt_octahedron_fit(bool fit_central_atoms = true) {
    RunSettings settings = settings_for("NaCl_rocksalt.cif", "octahedron");
    settings.fit_central_atoms = fit_central_atoms;
    return run_and_find(settings, "octahedron[platonic]");
}

// The C60 molecule of the fullerene crystal, traced as a cage and fitted as a truncated icosahedron.
inline FittedRun c60_cage_fit() {
    RunSettings settings = settings_for("C60_fullerene_Fm-3.cif", "truncated_icosahedron");
    settings.fit_central_atoms = true;
    settings.fit_ligands = false;
    settings.fit_voronoi = false;
    settings.create_molecules = true;
    settings.connectivity = "radii";
    settings.dict_graph_tracing_keys.select = {"fullerenes"};
    settings.central_atom_criteria.or_criteria = std::vector<std::string>{"C"};
    return run_and_find(settings, "truncated_icosahedron[archimedean]");
}

// A structure of one file with default settings, as the main window builds for its cell view.
struct CellStructure {
    RunSettings settings = DICT_INPUT_DEFAULT();
    std::unique_ptr<Structure> structure;
};

inline CellStructure cell_structure(const std::string& filename) {
    CellStructure cell;
    const InputFileData data = InputFileParser(filename, data_path(filename)).get_file_data();
    cell.structure = std::make_unique<Structure>(cell.settings, "cell_for_visualization", data.symmetry_matrices,
                                                 data.cell_parameters, data.atom_data);
    return cell;
}

// A cubic P1 cell of side `side` Å with n carbon atoms on a grid (n <= 27 000).
inline CellStructure grid_cell_structure(int n, double side) {
    CellStructure cell;
    int per_edge = 1;
    while (per_edge * per_edge * per_edge < n) ++per_edge;
    std::vector<RawAtomRecord> atoms;
    for (int i = 0; i < n; ++i) {
        const Vec3 fract{(i % per_edge + 0.5) / per_edge, (i / per_edge % per_edge + 0.5) / per_edge,
                         (i / (per_edge * per_edge) + 0.5) / per_edge};
        atoms.push_back(RawAtomRecord{"C" + std::to_string(i + 1), "C", fract});
    }
    cell.structure = std::make_unique<Structure>(cell.settings, "grid.cif", std::vector<SymmetryMatrix>{IDENTITY_SYMMETRY_MATRIX},
                                                 CellParameters{side, side, side, std::numbers::pi / 2,
                                                                std::numbers::pi / 2, std::numbers::pi / 2},
                                                 atoms);
    return cell;
}

inline ModelPrecursor builtin_precursor(const std::string& name) {
    return ModelPrecursor(get_model_record(builtin_model_tables(), name));
}

// Pixels of one colour in a disc of the image (exact colour: the inside of a filled disc is
// painted without blending).
inline int count_colour(const QImage& image, double x, double y, double radius, Colour colour) {
    int count = 0;
    const QRgb wanted = static_cast<QRgb>(colour) | 0xff000000u;
    for (int px = static_cast<int>(x - radius); px <= static_cast<int>(x + radius); ++px) {
        for (int py = static_cast<int>(y - radius); py <= static_cast<int>(y + radius); ++py) {
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
            if ((px - x) * (px - x) + (py - y) * (py - y) > radius * radius) continue;
            if ((image.pixel(px, py) | 0xff000000u) == wanted) ++count;
        }
    }
    return count;
}

inline int count_colour(const QImage& image, Colour colour) {
    int count = 0;
    const QRgb wanted = static_cast<QRgb>(colour) | 0xff000000u;
    for (int py = 0; py < image.height(); ++py) {
        for (int px = 0; px < image.width(); ++px) {
            if ((image.pixel(px, py) | 0xff000000u) == wanted) ++count;
        }
    }
    return count;
}

}  // namespace morphalyst::gui::testing
