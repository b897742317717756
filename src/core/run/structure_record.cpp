/*
 * Provides one shared default StructureRecord, value-initialised on first use.
 */
#include "core/run/structure_record.hpp"

namespace morphalyst {

const StructureRecord& DICT_STRUCTURE_DEFAULT() {
    static const StructureRecord record{};
    return record;
}

}  // namespace morphalyst
