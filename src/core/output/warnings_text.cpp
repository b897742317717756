/*
 * Walks WARNING_REGISTRY in its own order, and writes a heading and its detail lines only for the
 * keys that have details in the given registry.
 */
#include "core/output/warnings_text.hpp"

namespace morphalyst {

std::string get_warnings_text(const WarningsRegistry& registry) {
    std::string text;
    for (const WarningRegistryEntry& entry : WARNING_REGISTRY) {
        const auto& details = registry.details(entry.key);
        if (details.empty()) continue;
        if (!text.empty()) text += "\n\n";
        text += std::string(entry.heading) + ":";
        for (const std::string& detail : details) text += "\n" + detail;
    }
    return text;
}

}  // namespace morphalyst
