#pragma once
// White frames from a frame layout table: a group box with the row's caption, or a plain
// frame when the row says label false. display() places them in the container's grid.

#include <QWidget>
#include <vector>

#include "gui/kit/layout_tables.hpp"

namespace morphalyst::gui {

class FrameArray {
public:
    FrameArray(QWidget* container, const std::vector<FrameRow>& table, int padx = 4, int pady = 4);

    // The frame of row i (a QGroupBox, or a QFrame when unlabelled).
    QWidget* frame(std::size_t i) const { return frames_.at(i); }
    const std::vector<QWidget*>& frames() const { return frames_; }
    // Places every frame at its cell, stretching to all sides, and sets its inner weights.
    void display();

private:
    QWidget* container_;
    std::vector<FrameRow> table_;
    int padx_;
    int pady_;
    std::vector<QWidget*> frames_;
};

}  // namespace morphalyst::gui
