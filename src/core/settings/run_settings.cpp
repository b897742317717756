#include "core/settings/run_settings.hpp"

namespace morphalyst {

const RunSettings& DICT_INPUT_DEFAULT() {
    static const RunSettings defaults{};
    return defaults;
}

}  // namespace morphalyst
