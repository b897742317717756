#pragma once
// The values that appear in records and configuration files: integers, doubles, truth
// values, texts, fixed sequences, lists, unordered sets and maps that keep insertion order.
// One small recursive value type, so that every writer and reader handles them alike.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace morphalyst {

class Value;

// A fixed sequence: written in parentheses, (1,) for one item.
struct Tuple {
    std::vector<Value> items;
};

// A list: written in square brackets.
struct List {
    std::vector<Value> items;
};

// An unordered set: items are unique; equality ignores their order. The stored order is
// the insertion order, which keeps written texts reproducible.
struct Set {
    std::vector<Value> items;
};

// A map keeping insertion order; keys are unique. Lookups are linear: the maps held as
// values are small (records of a few keys), the large tables live in typed containers.
struct Map {
    std::vector<std::pair<Value, Value>> entries;
};

// Raised when a value is read as a kind it does not hold, or a key is missing.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Value {
public:
    enum class Kind { integer, real, boolean, text, tuple, list, set, map };

    Value() : data_(std::int64_t{0}) {}
    Value(bool b) : data_(b) {}
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    Value(T i) : data_(static_cast<std::int64_t>(i)) {}
    Value(double x) : data_(x) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(Tuple t) : data_(std::move(t)) {}
    Value(List l) : data_(std::move(l)) {}
    Value(Set s);  // removes duplicate items
    Value(Map m);  // later entries of a repeated key replace the earlier value in place

    static Value tuple(std::initializer_list<Value> items) { return Tuple{items}; }
    static Value list(std::initializer_list<Value> items) { return List{items}; }
    static Value set(std::initializer_list<Value> items) { return Set{items}; }
    static Value map(std::initializer_list<std::pair<Value, Value>> entries) { return Map{entries}; }

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool is_int() const { return kind() == Kind::integer; }
    bool is_double() const { return kind() == Kind::real; }
    bool is_number() const { return is_int() || is_double(); }
    bool is_bool() const { return kind() == Kind::boolean; }
    bool is_text() const { return kind() == Kind::text; }
    bool is_tuple() const { return kind() == Kind::tuple; }
    bool is_list() const { return kind() == Kind::list; }
    bool is_sequence() const { return is_tuple() || is_list(); }
    bool is_set() const { return kind() == Kind::set; }
    bool is_map() const { return kind() == Kind::map; }

    std::int64_t as_int() const;
    double as_double() const;  // also converts an integer
    bool as_bool() const;
    const std::string& as_text() const;
    const Tuple& as_tuple() const;
    const List& as_list() const;
    const Set& as_set() const;
    const Map& as_map() const;
    // The items of a fixed sequence or a list.
    const std::vector<Value>& sequence_items() const;

    // Map access.
    const Value* find(const Value& key) const;
    const Value& at(const Value& key) const;
    bool contains(const Value& key) const { return find(key) != nullptr; }
    void insert_or_assign(Value key, Value value);  // keeps the key's position when present
    // Set access.
    bool has_item(const Value& item) const;
    void add_item(Value item);

    std::size_t size() const;  // items of a container, entries of a map

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::int64_t, double, bool, std::string, Tuple, List, Set, Map> data_;
};

// Doubles compare numerically (0.0 == -0.0), except that not-a-number equals itself so that
// values survive a round trip. Kinds never compare equal across (1 is not 1.0 nor True).
bool operator==(const Value& a, const Value& b);

const char* kind_name(Value::Kind kind);

}  // namespace morphalyst
