#pragma once
// Records of the model library: belt records, info records, relation maps, model records.
//
// How a built-in model is added
// -----------------------------
// 1. Its name must already stand in the vertex-count index (model_names_by_cn.cpp).
// 2. Write one ModelEntry {name, info, belts} in the section file that owns its family
//    (see model_sections.hpp: each section is one function in one .cpp file, owned by
//    whoever writes that family; add a model to your own section, never to another's):
//
//        {"trigonal_prism[-6m2]",
//         {.tags = {"#dynamic", "#hexagonal", "#prism"}, .point_group = "-6m2", .axis = "-6",
//          .n_vertices = 6, .n_variables = 2, .shape_type = "spherical"},
//         {{{"n", 3}, {"h_init", 1.0}, {"w", "w1"}, {"h", "h1"}},
//          {{"n", 3}, {"h_init", -1.0}, {"w", "w1"}, {"h", "-h1"}}}},
//
//    Belt keys keep the order written.  Counts (`n`, `..._frq`) are written as integers,
//    every other number as a double literal (1.0, not 1), texts as string literals;
//    `phi_init` is a double or "staggered".  Info fields follow the declaration order of
//    InfoRecord (designated initialisers); absent optional keys are simply left out.
// 3. Its synonyms and comment live in model_synonyms.cpp and model_comments.cpp, its
//    parents in model_relations.cpp.
// The library test (tests/library/test_model_library.cpp) checks every entry present.

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "library/ordered_map.hpp"

namespace morphalyst {

// One value of a belt record: a count (`n`, `~h_frq`, ...), a number (`h_init`, amplitudes,
// offsets, factors, `phi_init` in radians) or a text (a parameter name, or "staggered").
class BeltValue {
public:
    BeltValue(int value) : value_(value) {}
    BeltValue(double value) : value_(value) {}
    BeltValue(const char* text) : value_(std::string(text)) {}
    BeltValue(std::string text) : value_(std::move(text)) {}

    bool is_int() const { return std::holds_alternative<int>(value_); }
    bool is_double() const { return std::holds_alternative<double>(value_); }
    bool is_number() const { return !is_text(); }
    bool is_text() const { return std::holds_alternative<std::string>(value_); }

    // Each throws std::invalid_argument when the value is of another kind;
    // as_number accepts an integer too.
    int as_int() const;
    double as_number() const;
    const std::string& as_text() const;

    friend bool operator==(const BeltValue&, const BeltValue&) = default;

private:
    std::variant<int, double, std::string> value_;
};

// One belt (`belt_dict`): an ordered key/value map.  Key order decides the order in which
// parameters are first met, so it is kept exactly as written.
class BeltRecord {
public:
    using Entry = std::pair<std::string, BeltValue>;

    BeltRecord() = default;
    // Throws std::invalid_argument when a key is written twice.
    BeltRecord(std::initializer_list<Entry> entries);

    bool has(const std::string& key) const { return entries_.contains(key); }
    const BeltValue* find(const std::string& key) const { return entries_.find_value(key); }
    // Throws std::out_of_range naming the key when it is absent.
    const BeltValue& at(const std::string& key) const;
    // Replaces a present key in place, or appends the key at the end.
    void set(const std::string& key, BeltValue value) { entries_.insert_or_assign(key, std::move(value)); }
    bool erase(const std::string& key) { return entries_.erase(key); }

    // The number of vertices; throws when `n` is absent or not an integer.
    int n() const { return at("n").as_int(); }

    const OrderedMap<std::string, BeltValue>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }

    friend bool operator==(const BeltRecord&, const BeltRecord&) = default;

private:
    OrderedMap<std::string, BeltValue> entries_;
};

using BeltRecords = std::vector<BeltRecord>;

// Constrained parameter name -> formula text, in stored order.
using FormulaMap = OrderedMap<std::string, std::string>;
// Bundle variable -> its constrained parameters with their formulas.
using ParameterBundles = OrderedMap<std::string, FormulaMap>;

struct BundleDomain {
    double minimum = 0.0;
    double maximum = 0.0;
    double initial = 0.0;
    friend bool operator==(const BundleDomain&, const BundleDomain&) = default;
};

// Facts about one model (`dict_info`).  Optional keys: an empty `shape_type` means the key
// is absent (a general shape); a false flag means the flag is absent; empty bundle maps
// mean the model has no bundles.
struct InfoRecord {
    std::set<std::string> tags{};  // unordered in meaning; kept sorted for stable output
    std::string point_group{};
    std::string axis{};
    int n_vertices = 0;
    int n_variables = 0;
    std::string shape_type{};
    bool central_atom_is_assigned = false;
    bool mol_exclusive = false;
    bool centered_exclusive = false;
    bool chiral = false;
    ParameterBundles parameter_bundles{};
    OrderedMap<std::string, BundleDomain> bundle_domains{};
    OrderedMap<std::string, std::string> bundle_aux{};  // auxiliary name -> formula, evaluated in order

    friend bool operator==(const InfoRecord&, const InfoRecord&) = default;
};

// One way to lay a parent onto a child: per child belt, the 0-based parent vertices
// (flattened belt by belt) that become the belt's vertices.
using RelationMap = std::vector<std::vector<int>>;
// Parent name (possibly with a chiral suffix) -> its inequivalent relation maps.
using ParentRelations = OrderedMap<std::string, std::vector<RelationMap>>;

// A model record (`model_data`); synonyms are filled only for custom models.
struct ModelRecord {
    std::string name;
    InfoRecord info;
    BeltRecords belts;
    std::vector<std::string> synonyms;

    friend bool operator==(const ModelRecord&, const ModelRecord&) = default;
};

// One row of a section table: a built-in model's name, info record and belts.
struct ModelEntry {
    std::string name;
    InfoRecord info;
    BeltRecords belts;
};

}  // namespace morphalyst
