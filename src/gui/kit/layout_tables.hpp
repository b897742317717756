#pragma once
// The rows of the layout tables from which every window is built. Each window keeps its
// tables as constants (captions, keys, widths in characters, grid cells), so that texts and
// sizes live in one place; the kit builds frames, entries, boxes and buttons from them.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morphalyst::gui {

// One frame of a FrameArray: captioned (a group box) unless `label` is false.
struct FrameRow {
    std::string caption{};  // caption, or a plain name when unlabelled
    int row = 0;
    int column = 0;
    int r_span = 1;
    int c_span = 1;
    bool label = true;
    std::vector<std::pair<int, int>> row_weights{};     // (row index, weight) inside the frame
    std::vector<std::pair<int, int>> column_weights{};  // (column index, weight) inside the frame
};

// One field of an EntryArray. The key is the field's type keyword (typed entry reading),
// the key it is read under and its hint key.
struct EntryRow {
    std::string key{};
    std::string label{};         // shown above the field; empty: no label
    std::string initial_text{};  // put into the field when it is built
    int w = 12;                // width in characters
    std::optional<int> c_span{};
    int s = 1;                                    // span when c_span is absent
    std::optional<std::vector<std::string>> combo{};  // suggestion list: the field becomes an ImprovedCombobox
    std::string box_type = "prefix";              // box type of that combobox
};

// One check box of a CheckArray, bound to a run settings key.
struct CheckRow {
    std::string key{};
    std::string label{};
};

struct RadioOption {
    std::string value{};
    std::string label{};
    int position = 0;  // grid position: row = position div columns, column = position mod columns
};

// A radio group of a RadioArray, bound to one run settings key. With a caption the caption
// takes grid row 0, so such groups number their positions from 1.
struct RadioGroup {
    std::string name{};
    std::string key{};
    std::string caption{};
    std::vector<RadioOption> options{};
};

// One button of a ButtonArray; with an entry action it becomes a ButtonEntry whose entry
// runs that action on Return.
struct ButtonRow {
    std::string hint_key{};
    std::string label{};
    std::function<void()> action{};
    int w = 20;
    std::function<void()> entry{};
};

}  // namespace morphalyst::gui
