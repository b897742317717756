/*
 * Holds the two default arrangement records as separate function-local statics, each built once on
 * first use from the member defaults.
 */
#include "core/settings/arrangement_record.hpp"

namespace morphalyst {

const ArrangementRecord& DICT_ARRANGEMENT_DEFAULT() {
    static const ArrangementRecord record{};
    return record;
}

const ArrangementRecord& DICT_ARRANGEMENT_RAW_DEFAULT() {
    static const ArrangementRecord record{};
    return record;
}

}  // namespace morphalyst
