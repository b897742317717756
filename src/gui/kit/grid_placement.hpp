#pragma once
// Placing a widget into a cell of its container's grid, the way every layout table of the
// kit describes it: a cell with spans, the sides it sticks to ("nsew"), and spacing before
// and after it horizontally and vertically (pixels).

#include <QGridLayout>
#include <QWidget>
#include <string>

namespace morphalyst::gui {

struct Spacing {
    int before = 0;
    int after = 0;
    Spacing() = default;
    Spacing(int both) : before(both), after(both) {}
    Spacing(int b, int a) : before(b), after(a) {}
};

struct GridPlacement {
    int row = 0;
    int column = 0;
    int row_span = 1;
    int column_span = 1;
    std::string sticky = "nsew";
    Spacing padx{};
    Spacing pady{};
};

// The container's grid, created without margins or spacing when it has none yet.
QGridLayout* grid_of(QWidget* container);

// Puts the widget into the container's grid. Spacing is kept by a transparent cell around
// the widget; a side the widget does not stick to leaves it at its natural size there.
void place_in_grid(QWidget* container, QWidget* widget, const GridPlacement& placement);

}  // namespace morphalyst::gui
