/*
 * Binds a ModelAnimation to a viewer canvas. Construction copies the precursor into the animation
 * and starts the base display with a scene built from it; the model layer is switched on, and
 * labels, coordinates and axes follow the preferences. On each frame, update_vecs steps the
 * animation and copies its points into the scene, rebuilding the coordinate texts only while that
 * layer is visible. Parameter toggles go to the animation, and the display is then marked as
 * moved. ModelDisplayRelations differs only in passing numbered_vertices as true.
 */
#include "gui/viewer/model_display.hpp"

#include "core/base/text_forms.hpp"

namespace morphalyst::gui {

ModelDisplay::ModelDisplay(QWidget* canvas, LayerStates& preferences, CommentLine* commentline,
                           const ModelPrecursor& precursor, bool show_central_point)
    : ModelDisplay(canvas, preferences, commentline, precursor, show_central_point, false) {}

ModelDisplay::ModelDisplay(QWidget* canvas, LayerStates& preferences, CommentLine* commentline,
                           const ModelPrecursor& precursor, bool show_central_point, bool numbered_vertices)
    : BaseDisplay(canvas, preferences, commentline), animation_(precursor, show_central_point) {
    start(build_model_scene(animation_, numbered_vertices),
          {{LAYER_MODEL, true},
           {LAYER_LABELS, preferences.get(LAYER_LABELS)},
           {LAYER_COORDINATES, preferences.get(LAYER_COORDINATES)},
           {LAYER_AXES, preferences.get(LAYER_AXES)}});
}

void ModelDisplay::update_vecs() {
    if (scene_.model_vecs_copy.empty()) return;  // refused: nothing to animate
    animation_.step();
    scene_.model_vecs_copy = animation_.points();
    if (dict_visibles_.is_on(LAYER_COORDINATES)) {
        // The loop is bounded by both sizes, so if the scene has fewer point records than the
        // animation has points, the extra points get no coordinate text and nothing is written out
        // of range.
        for (std::size_t i = 0; i < scene_.model_points.size() && i < scene_.model_vecs_copy.size(); ++i) {
            scene_.model_points[i].coordinates = rounded_vec_string(scene_.model_vecs_copy[i], 4);
        }
        paint_cache_.texts.invalidate_model_coordinates();
    }
}

std::vector<std::pair<std::string, bool>> ModelDisplay::get_parameter_states() const {
    std::vector<std::pair<std::string, bool>> states;
    for (const auto& [name, movement] : animation_.dict_param_movements()) states.emplace_back(name, movement.is_moving);
    return states;
}

void ModelDisplay::toggle_param(const std::string& name) {
    animation_.toggle_param(name);
    mark_moved();
}

ModelDisplayRelations::ModelDisplayRelations(QWidget* canvas, LayerStates& preferences, CommentLine* commentline,
                                             const ModelPrecursor& precursor, bool show_central_point)
    : ModelDisplay(canvas, preferences, commentline, precursor, show_central_point, true) {}

}  // namespace morphalyst::gui
