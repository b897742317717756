#pragma once
// A shape map of a whole screening run, read from the batch's JSON Lines file without fitting
// anything again: per arrangement the best fits of the two models, taken from the line's
// "arrangements". Lines are parsed on all cores in blocks, so that a file of a hundred
// thousand lines takes seconds and memory holds one block at a time.
//
// An arrangement belongs on the map when it has a fit of some model of the two models'
// vertex count (the line does not record which models were tried). Lines cut short (a batch
// killed while writing) or unreadable are skipped and counted; a file with several lines (an
// interrupted and resumed screen) keeps its last one, as merge does; lines of a run with other
// fitting settings stop the reading with a message, since their measures are not comparable.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/shape_map/shape_map.hpp"
#include "library/model_tables.hpp"

namespace morphalyst::cli {

// A results file that cannot be mapped; the text is the complete message.
class MapResultsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MapResultsReport {
    std::size_t n_lines = 0;
    std::size_t n_files = 0;             // distinct files mapped
    std::size_t n_failed_files = 0;      // whose line holds an error: no arrangements
    std::size_t n_repeated_lines = 0;    // earlier lines of a file with a later one
    std::vector<std::size_t> skipped_lines;  // 1-based numbers of cut-short or unreadable lines
};

// Adds the arrangements of the file to the map (whose models, S_AB and threshold are set).
// Throws MapResultsError for a file that cannot be read, holds no batch line at all, or mixes
// fitting settings.
MapResultsReport read_map_results(const std::string& path, const ModelTables& tables, ShapeMap& map);

}  // namespace morphalyst::cli
