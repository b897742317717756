#pragma once
// The black drawing area a window gives its 3D viewer: it asks for its preferred size, yet is
// willing to shrink to the minimum on small screens. Displays place themselves inside it.

#include <QPalette>
#include <QSize>
#include <QWidget>

namespace morphalyst::gui {

class ViewerCanvas : public QWidget {
public:
    ViewerCanvas(QWidget* parent, QSize preferred, QSize minimum)
        : QWidget(parent), preferred_(preferred), minimum_(minimum) {
        setAutoFillBackground(true);
        QPalette black = palette();
        black.setColor(QPalette::Window, Qt::black);
        setPalette(black);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override { return preferred_; }
    QSize minimumSizeHint() const override { return minimum_; }

private:
    QSize preferred_;
    QSize minimum_;
};

}  // namespace morphalyst::gui
