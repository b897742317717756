#pragma once
// The warnings of a run as rows of the window's warnings tab: each with the file and the
// arrangement that raised it (empty when the file or the run as a whole did), the warning's
// name and heading and its detail text, in the order structures, arrangements and fits were
// built. Free of the window toolkit.

#include <optional>
#include <string>
#include <vector>

#include "core/run/main_process.hpp"
#include "core/settings/arrangement_key.hpp"

namespace morphalyst::gui {

struct WarningRow {
    std::string file;
    std::string arrangement;
    std::string name;     // the registry name with blanks: "worse than parent"
    std::string heading;  // the registry's heading of the warning's group
    std::string detail;
    std::optional<ArrangementKey> key;  // the arrangement's key, when an arrangement raised it
};

std::vector<WarningRow> collect_warning_rows(const MainProcess& process);

}  // namespace morphalyst::gui
