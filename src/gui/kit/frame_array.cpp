/*
 * The constructor only creates the frames, one per table row in table order, each white and
 * holding an empty grid; display() later puts them into the container's grid, so frames_[i]
 * belongs to table_[i].
 */
#include "gui/kit/frame_array.hpp"

#include <QFrame>
#include <QGroupBox>

#include "gui/kit/grid_placement.hpp"
#include "gui/kit/kit_style.hpp"

namespace morphalyst::gui {

FrameArray::FrameArray(QWidget* container, const std::vector<FrameRow>& table, int padx, int pady)
    : container_(container), table_(table), padx_(padx), pady_(pady) {
    for (const FrameRow& row : table) {
        QWidget* frame = row.label ? static_cast<QWidget*>(new QGroupBox(QString::fromStdString(row.caption), container))
                                   : static_cast<QWidget*>(new QFrame(container));
        // The caption names the frame's object even when the frame is an unlabelled QFrame.
        frame->setObjectName(QString::fromStdString(row.caption));
        paint_white(frame);
        // The inner grid exists from here on, without margins or spacing.
        grid_of(frame);
        frames_.push_back(frame);
    }
}

void FrameArray::display() {
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const FrameRow& row = table_[i];
        place_in_grid(container_, frames_[i],
                      {row.row, row.column, row.r_span, row.c_span, "nsew", Spacing(padx_), Spacing(pady_)});
        // The weights index the frame's inner grid, not the container's; rows and columns not
        // listed keep QGridLayout's stretch of 0.
        QGridLayout* inner = grid_of(frames_[i]);
        for (const auto& [index, weight] : row.row_weights) inner->setRowStretch(index, weight);
        for (const auto& [index, weight] : row.column_weights) inner->setColumnStretch(index, weight);
    }
}

}  // namespace morphalyst::gui
