#pragma once
// Precursors of built-in models built once each on first use; a chiral name ("[dextro]",
// "[laevo]") gets its hand of the one precursor of its base model.

#include <map>
#include <memory>
#include <string>

#include "core/fitting/relation_proof.hpp"
#include "core/models/general_symmetree.hpp"
#include "core/models/model_precursor.hpp"
#include "library/model_tables.hpp"

namespace morphalyst {

class BuiltinPrecursorCache {
public:
    const ModelPrecursor& get(const std::string& name) {
        const std::string base = strip_chiral_suffix(name);
        auto found = precursors_.find(base);
        if (found == precursors_.end()) {
            auto precursor = std::make_unique<ModelPrecursor>(get_model_record(builtin_model_tables(), base));
            found = precursors_.emplace(base, std::move(precursor)).first;
        }
        return select_precursor_version(*found->second, name);
    }

private:
    std::map<std::string, std::unique_ptr<ModelPrecursor>> precursors_;
};

}  // namespace morphalyst
