/*
 * Turns a GridPlacement into a QGridLayout entry: grid_of finds or makes the container's grid,
 * alignment_of reads the sticky letters, and place_in_grid wraps the widget in a margin-only cell
 * when any spacing is nonzero.
 */
#include "gui/kit/grid_placement.hpp"

namespace morphalyst::gui {
namespace {

Qt::Alignment alignment_of(const std::string& sticky) {
    const bool n = sticky.find('n') != std::string::npos;
    const bool s = sticky.find('s') != std::string::npos;
    const bool e = sticky.find('e') != std::string::npos;
    const bool w = sticky.find('w') != std::string::npos;
    Qt::Alignment alignment;
    // A side pair present together means stretching on that axis and adds no alignment: "nsew"
    // gives no alignment, so the widget fills its cell, while "n" gives top and horizontal centre.
    if (w && !e) alignment |= Qt::AlignLeft;
    if (e && !w) alignment |= Qt::AlignRight;
    if (!e && !w) alignment |= Qt::AlignHCenter;
    if (n && !s) alignment |= Qt::AlignTop;
    if (s && !n) alignment |= Qt::AlignBottom;
    if (!n && !s) alignment |= Qt::AlignVCenter;
    return alignment;
}

}  // namespace

QGridLayout* grid_of(QWidget* container) {
    if (auto* grid = qobject_cast<QGridLayout*>(container->layout())) return grid;
    auto* grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    return grid;
}

void place_in_grid(QWidget* container, QWidget* widget, const GridPlacement& p) {
    QGridLayout* grid = grid_of(container);
    const bool padded = p.padx.before || p.padx.after || p.pady.before || p.pady.after;
    QWidget* item = widget;
    if (padded) {
        item = new QWidget(container);
        auto* cell = new QGridLayout(item);
        cell->setContentsMargins(p.padx.before, p.pady.before, p.padx.after, p.pady.after);
        cell->setSpacing(0);
        // The sticky alignment goes to this inner cell and the outer grid gets none, so the
        // wrapper fills its grid cell while the widget sticks inside the margins.
        cell->addWidget(widget, 0, 0, alignment_of(p.sticky));
        // The cell stretches like the widget it holds, so that its spacing stays put.
        item->setSizePolicy(widget->sizePolicy());
    }
    grid->addWidget(item, p.row, p.column, p.row_span, p.column_span,
                    padded ? Qt::Alignment() : alignment_of(p.sticky));
}

}  // namespace morphalyst::gui
