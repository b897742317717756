#pragma once
// Layer switches of the 3D viewer: one display's own switches (`dict_visibles`) and the
// preferences a window shares with every display it opens (`dict_visual_preferences`).
// A key whose state is no value gets no box; keys keep the order in which the boxes stand.
// Free of Qt so that tests and the window's own logic read it directly.

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morphalyst::gui {

inline const std::string LAYER_ATOMS = "atoms";
inline const std::string LAYER_MODEL = "model";
inline const std::string LAYER_VORONOI = "voronoi";
inline const std::string LAYER_LABELS = "labels";
inline const std::string LAYER_COORDINATES = "coords.";
inline const std::string LAYER_DEVIATIONS = "\u0394 / pm";
inline const std::string LAYER_AXES = "axes";

inline bool is_layer_key(const std::string& key) {
    return key == LAYER_ATOMS || key == LAYER_MODEL || key == LAYER_VORONOI || key == LAYER_LABELS ||
           key == LAYER_COORDINATES || key == LAYER_DEVIATIONS || key == LAYER_AXES;
}

class LayerStates {
public:
    using Entry = std::pair<std::string, std::optional<bool>>;

    LayerStates() = default;
    LayerStates(std::initializer_list<Entry> entries) : entries_(entries) {}

    // The state of a key; no value when the key is absent or holds no value.
    std::optional<bool> get(const std::string& key) const {
        const auto it = find(key);
        return it == entries_.end() ? std::nullopt : it->second;
    }
    bool is_on(const std::string& key) const { return get(key).value_or(false); }
    bool has(const std::string& key) const { return get(key).has_value(); }

    // Replaces a present key's state in place or appends the key.
    void set(const std::string& key, std::optional<bool> state) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
        if (it == entries_.end()) {
            entries_.emplace_back(key, state);
        } else {
            it->second = state;
        }
    }
    // Flips a key that has a state; a key without one stays as it is.
    void toggle(const std::string& key) {
        if (const auto state = get(key)) set(key, !*state);
    }

    const std::vector<Entry>& entries() const { return entries_; }
    friend bool operator==(const LayerStates&, const LayerStates&) = default;

private:
    std::vector<Entry>::const_iterator find(const std::string& key) const {
        return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    }

    std::vector<Entry> entries_;
};

// The main window's preferences when it opens.
inline LayerStates main_window_visual_preferences() {
    return {{LAYER_ATOMS, true},  {LAYER_MODEL, true},      {LAYER_VORONOI, false}, {LAYER_LABELS, false},
            {LAYER_COORDINATES, false}, {LAYER_DEVIATIONS, true}, {LAYER_AXES, true}};
}

// The relations editor keeps its own: numbered vertices and axes, no coordinates.
inline LayerStates relations_editor_visual_preferences() {
    return {{LAYER_LABELS, true}, {LAYER_COORDINATES, false}, {LAYER_AXES, true}};
}

}  // namespace morphalyst::gui
