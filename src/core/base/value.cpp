/*
 * Implements Value as a variant whose index is the Kind. Its accessors check the kind and throw
 * ValueError through wrong_kind. Set items and map keys are kept unique by a linear search with
 * operator==. The Set and Map constructors rebuild their input through those same checks, so
 * repeated items are dropped and repeated keys merged. Equality is recursive: sequences compare
 * item by item in order, while sets and maps compare by content regardless of order.
 */
#include "core/base/value.hpp"

#include <algorithm>
#include <cmath>

namespace morphalyst {
namespace {

// Takes quadratic time in the item count; the size test lets sets of different sizes fail at once.
bool same_items_unordered(const std::vector<Value>& a, const std::vector<Value>& b) {
    if (a.size() != b.size()) return false;
    // Items of a set are unique, so containment both ways reduces to one way.
    return std::all_of(a.begin(), a.end(),
                       [&](const Value& x) { return std::find(b.begin(), b.end(), x) != b.end(); });
}

// Marked noreturn so that sequence_items can end in a call to it without a return statement.
[[noreturn]] void wrong_kind(Value::Kind expected, Value::Kind held) {
    throw ValueError(std::string("expected a value of kind ") + kind_name(expected) + ", found " + kind_name(held));
}

}  // namespace

const char* kind_name(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::integer: return "integer";
        case Value::Kind::real: return "double";
        case Value::Kind::boolean: return "truth value";
        case Value::Kind::text: return "text";
        case Value::Kind::tuple: return "fixed sequence";
        case Value::Kind::list: return "list";
        case Value::Kind::set: return "unordered set";
        case Value::Kind::map: return "map";
    }
    return "unknown";
}

// Keeps the first of equal items, in its first position: {1, 2, 1} becomes {1, 2}. By contrast 1,
// 1.0 and True all stay, since their kinds differ.
Value::Value(Set s) : data_(Set{}) {
    auto& items = std::get<Set>(data_).items;
    items.reserve(s.items.size());
    for (auto& item : s.items) {
        if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(std::move(item));
    }
}

// Goes through insert_or_assign, so {a: 1, b: 2, a: 3} stores a: 3 and then b: 2.
Value::Value(Map m) : data_(Map{}) {
    for (auto& [key, value] : m.entries) insert_or_assign(std::move(key), std::move(value));
}

std::int64_t Value::as_int() const {
    if (!is_int()) wrong_kind(Kind::integer, kind());
    return std::get<std::int64_t>(data_);
}

double Value::as_double() const {
    // Integers are converted with no check, and beyond 2^53 the conversion can round. The reverse
    // does not hold: as_int refuses a double.
    if (is_int()) return static_cast<double>(std::get<std::int64_t>(data_));
    if (!is_double()) wrong_kind(Kind::real, kind());
    return std::get<double>(data_);
}

bool Value::as_bool() const {
    if (!is_bool()) wrong_kind(Kind::boolean, kind());
    return std::get<bool>(data_);
}

const std::string& Value::as_text() const {
    if (!is_text()) wrong_kind(Kind::text, kind());
    return std::get<std::string>(data_);
}

const Tuple& Value::as_tuple() const {
    if (!is_tuple()) wrong_kind(Kind::tuple, kind());
    return std::get<Tuple>(data_);
}

const List& Value::as_list() const {
    if (!is_list()) wrong_kind(Kind::list, kind());
    return std::get<List>(data_);
}

const Set& Value::as_set() const {
    if (!is_set()) wrong_kind(Kind::set, kind());
    return std::get<Set>(data_);
}

const Map& Value::as_map() const {
    if (!is_map()) wrong_kind(Kind::map, kind());
    return std::get<Map>(data_);
}

const std::vector<Value>& Value::sequence_items() const {
    if (is_tuple()) return std::get<Tuple>(data_).items;
    if (is_list()) return std::get<List>(data_).items;
    // A value that is neither a tuple nor a list throws, naming the tuple kind as expected.
    wrong_kind(Kind::tuple, kind());
}

// Throws through as_map when the value is not a map. Otherwise it scans linearly and returns a
// pointer into the entries, which stays valid only until the map is changed.
const Value* Value::find(const Value& key) const {
    for (const auto& [k, v] : as_map().entries) {
        if (k == key) return &v;
    }
    return nullptr;
}

const Value& Value::at(const Value& key) const {
    if (const Value* v = find(key)) return *v;
    throw ValueError("missing key in map");
}

// A key already present keeps its slot and only its value is replaced; a new key is appended,
// which preserves insertion order.
void Value::insert_or_assign(Value key, Value value) {
    if (!is_map()) wrong_kind(Kind::map, kind());
    auto& entries = std::get<Map>(data_).entries;
    for (auto& [k, v] : entries) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    entries.emplace_back(std::move(key), std::move(value));
}

bool Value::has_item(const Value& item) const {
    const auto& items = as_set().items;
    return std::find(items.begin(), items.end(), item) != items.end();
}

void Value::add_item(Value item) {
    // has_item already throws for a value that is not a set, so the std::get below cannot fail.
    if (has_item(item)) return;
    std::get<Set>(data_).items.push_back(std::move(item));
}

// A text's size is its length in bytes; integers, doubles and truth values throw.
std::size_t Value::size() const {
    switch (kind()) {
        case Kind::tuple: return std::get<Tuple>(data_).items.size();
        case Kind::list: return std::get<List>(data_).items.size();
        case Kind::set: return std::get<Set>(data_).items.size();
        case Kind::map: return std::get<Map>(data_).entries.size();
        case Kind::text: return std::get<std::string>(data_).size();
        default: throw ValueError(std::string("a ") + kind_name(kind()) + " has no size");
    }
}

bool operator==(const Value& a, const Value& b) {
    // Kinds are compared first, so the as_ accessors below cannot throw, and 1, 1.0 and True stay
    // unequal.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Value::Kind::integer: return a.as_int() == b.as_int();
        case Value::Kind::real: {
            const double x = a.as_double(), y = b.as_double();
            // NaN equals NaN here, unlike with the built-in ==, and 0.0 equals -0.0.
            return x == y || (std::isnan(x) && std::isnan(y));
        }
        case Value::Kind::boolean: return a.as_bool() == b.as_bool();
        case Value::Kind::text: return a.as_text() == b.as_text();
        // Vector equality compares item by item, in order, through this operator recursively.
        case Value::Kind::tuple: return a.as_tuple().items == b.as_tuple().items;
        case Value::Kind::list: return a.as_list().items == b.as_list().items;
        case Value::Kind::set: return same_items_unordered(a.as_set().items, b.as_set().items);
        case Value::Kind::map: {
            // Equal maps hold equal keys with equal values; their order does not matter.
            const auto& ea = a.as_map().entries;
            // Keys are unique, so equal sizes plus every key of a found in b with an equal value
            // leave nothing extra in b.
            if (ea.size() != b.as_map().entries.size()) return false;
            return std::all_of(ea.begin(), ea.end(), [&](const auto& entry) {
                const Value* other = b.find(entry.first);
                return other != nullptr && *other == entry.second;
            });
        }
    }
    return false;
}

}  // namespace morphalyst
