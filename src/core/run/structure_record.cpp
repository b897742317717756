#include "core/run/structure_record.hpp"

namespace morphalyst {

const StructureRecord& DICT_STRUCTURE_DEFAULT() {
    static const StructureRecord record{};
    return record;
}

std::string get_file_ending(std::string_view filename) {
    for (std::string_view ending : {".cif", ".xyz"}) {
        if (filename.ends_with(ending)) return std::string(ending);
    }
    return "";
}

std::string abbreviate_filename(std::string_view filename) {
    const std::string ending = get_file_ending(filename);
    return std::string(filename.substr(0, filename.size() - ending.size()));
}

}  // namespace morphalyst
