#pragma once
// How map shows a shape map: a readable table, CSV and the JSON form. Every form lists the
// arrangements lacking one of the two fits after (CSV: among) the mapped ones.

#include <ostream>

#include "cli/json_writer.hpp"
#include "core/shape_map/shape_map.hpp"

namespace morphalyst::cli {

void write_map_table(std::ostream& out, const ShapeMap& map);
// Columns filename, identifier, S_A, S_B, path_deviation, interconversion_coordinate, lacking
// (empty, "A", "B" or "A B"); values a row lacks are empty.
void write_map_csv(std::ostream& out, const ShapeMap& map);
Json map_json(const ShapeMap& map);

}  // namespace morphalyst::cli
