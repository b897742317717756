#pragma once
// Paints one frame of a viewer display with QPainter: the axis cross, the depth-sorted draw
// list (discs, thick lines, bonds in two colours, dashed deviations, cell corners, the model
// axis), the deviation texts and the captioned boxes, antialiased, on black.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QStaticText>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "gui/viewer/display_scene.hpp"
#include "gui/viewer/viewer_view.hpp"
#include "gui/viewer/visual_preferences.hpp"

namespace morphalyst::gui {

// Fonts of the viewer at a size given in points (pixels at 96 dpi, so that offscreen images
// and screens agree).
QFont get_viewer_font(double points, bool bold);
// Width of a box caption at the box font size of a canvas height.
MeasureText get_box_text_measure(int canvas_height);

// Laid-out texts of a scene, kept from frame to frame; rebuilt when the scene's texts change.
class DisplayTexts {
public:
    void invalidate() { is_valid_ = false; }
    void invalidate_model_coordinates() { model_coordinates_are_valid_ = false; }
    void refresh(const DisplayScene& scene);

    const QStaticText& point_text(PointSet set, int index, bool show_labels) const;
    const QStaticText& deviation_text(int index) const { return deviations_[static_cast<std::size_t>(index)]; }

private:
    struct SetTexts {
        std::vector<QStaticText> labels;
        std::vector<QStaticText> coordinates;
    };
    const SetTexts& texts(PointSet set) const;

    SetTexts real_;
    SetTexts model_;
    SetTexts voronoi_;
    std::vector<QStaticText> deviations_;
    bool is_valid_ = false;
    bool model_coordinates_are_valid_ = false;
};

// Antialiased discs drawn once per colour and radius and then copied: painting thousands of
// atoms costs a copy each instead of a path fill each.
class DiscSprites {
public:
    // A disc centred in a transparent square image of odd side.
    const QImage& get(Colour colour, double radius);

private:
    std::unordered_map<std::uint64_t, QImage> sprites_;
};

// What a display keeps from one painted frame to the next.
struct PaintCache {
    DisplayTexts texts;
    DiscSprites discs;
};

struct PaintInput {
    const DisplayScene& scene;
    const DisplayFrame& frame;
    const LayerStates& visibles;
    const ViewState& view;
    const std::vector<BoxData>& boxes;
};

// Paints the frame onto a canvas of the given size; nothing but black below 2 x 2 pixels.
void paint_display(QPainter& painter, const QSize& size, const PaintInput& input, PaintCache& cache);

}  // namespace morphalyst::gui
