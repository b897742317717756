#pragma once
// Fitting every matching model to a bare set of points, as the shape command does for an
// .xyz file and the Python module for an array: the whole set is one arrangement, or one
// labelled point is the central atom and the others its ligands.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/fitting/atom_arrangement.hpp"
#include "core/settings/run_settings.hpp"
#include "core/structures/raw_atom_record.hpp"

namespace morphalyst::cli {

// One point set with everything its fits point at; it stays where it was made.
struct ShapeRun {
    std::string filename;
    std::optional<std::string> error;
    RunSettings settings;
    StructureRecord structure;
    std::deque<Atom> atoms;
    ArrangementContext context;
    std::unique_ptr<AtomArrangement> arrangement;
};

// Fits the points (Cartesian, in Å) under run.settings, whose model criteria choose the
// models. Throws InputFileError when `center` names no point.
void fit_shape_points(ShapeRun& run, const std::vector<RawAtomRecord>& points, const std::optional<std::string>& center);

}  // namespace morphalyst::cli
