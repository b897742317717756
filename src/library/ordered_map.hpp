#pragma once
// A small map that keeps its entries in insertion order, for records whose key order
// shows in results (belt keys, bundle formulas, the relation table, the vertex-count index).
// Lookups are linear: every such map here holds at most a few hundred entries.

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace morphalyst {

template <class Key, class Value>
class OrderedMap {
public:
    using value_type = std::pair<Key, Value>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = typename std::vector<value_type>::iterator;

    OrderedMap() = default;
    // A key written twice keeps its first position and takes the later value.
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& [key, value] : entries) insert_or_assign(key, value);
    }

    bool contains(const Key& key) const { return find(key) != end(); }
    const_iterator find(const Key& key) const {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    iterator find(const Key& key) {
        return std::find_if(entries_.begin(), entries_.end(), [&](const value_type& e) { return e.first == key; });
    }
    const Value* find_value(const Key& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    const Value& at(const Key& key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("no entry for this key");
        return it->second;
    }
    Value& at(const Key& key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("no entry for this key");
        return it->second;
    }
    // Replaces the value in place, or appends a new entry at the end.
    Value& insert_or_assign(const Key& key, Value value) {
        auto it = find(key);
        if (it != end()) {
            it->second = std::move(value);
            return it->second;
        }
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }
    bool erase(const Key& key) {
        auto it = find(key);
        if (it == end()) return false;
        entries_.erase(it);
        return true;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const std::vector<value_type>& entries() const { return entries_; }

    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

private:
    std::vector<value_type> entries_;
};

}  // namespace morphalyst
