/*
 * Maps each centred strategy and arm count m to the in-tuple degree counts it requires; unknown
 * strategies get an empty map.
 */
#include "core/tracing/tuple_generators.hpp"

namespace morphalyst {

DegreeCounts get_centered_degrees(std::string_view strategy, int m) {
    if (strategy == "star") return DegreeCounts{{1, m}, {m, 1}};
    if (strategy == "complete_graph") return DegreeCounts{{m, m + 1}};
    if (strategy == "propeller") return DegreeCounts{{2, m}, {m, 1}};
    // At m = 3 the centre's degree is 3 as well, hence {2: 2, 3: 2}.
    if (strategy == "slice") return m == 3 ? DegreeCounts{{2, 2}, {3, 2}} : DegreeCounts{{2, 2}, {3, m - 2}, {m, 1}};
    if (strategy == "wheel") return m == 3 ? DegreeCounts{{3, 4}} : DegreeCounts{{3, m}, {m, 1}};
    if (strategy == "hourglass") return DegreeCounts{{3, m}, {m, 1}};
    return {};
}

}  // namespace morphalyst
