/*
 * Provides one shared default StructureRecord, built once on first use.
 */
#include "core/settings/structure_record.hpp"

namespace morphalyst {

const StructureRecord& DICT_STRUCTURE_DEFAULT() {
    static const StructureRecord record{};
    return record;
}

}  // namespace morphalyst
