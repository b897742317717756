#pragma once
// Whether a custom relation can stand in the relation table: both models exist, have the
// same vertex count, the child has more degrees of freedom (so relations never form a cycle)
// and the map lays every parent vertex onto exactly one vertex of the child's belts. Free of
// the window toolkit; the relation proof by fitting is the relations editor's.

#include <string>

#include "core/models/model_catalogue.hpp"

namespace morphalyst::gui {

// The first problem as a message for the user, or the empty text when there is none.
std::string check_custom_relation(const ModelTables& tables, const CustomRelation& relation);

// The checks of the two models alone (they exist, equal vertex counts, more degrees of
// freedom for the child), in that order; the empty text when they pass.
std::string check_relation_models(const ModelTables& tables, const std::string& parent, const std::string& child);

// "Index map invalid! Must contain each integer from 1 to {count} ...": the message of a map
// that is no permutation of the parent's vertices.
std::string invalid_map_message(int count, const std::string& parent, const std::string& child);

}  // namespace morphalyst::gui
