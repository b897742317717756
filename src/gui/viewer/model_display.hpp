#pragma once
// A model in motion on a viewer canvas: every free parameter and bundle variable swings
// through its range; the boxes along the bottom edge stop and restart single parameters.
// ModelDisplayRelations numbers the vertices instead (the relations editor's view).

#include "core/models/model_precursor.hpp"
#include "gui/viewer/base_display.hpp"
#include "gui/viewer/model_animation.hpp"

namespace morphalyst::gui {

class ModelDisplay : public BaseDisplay {
    Q_OBJECT
public:
    // The precursor is copied; show_central_point adds the origin as a point (not for
    // molecules and models whose centre is a vertex anyway).
    ModelDisplay(QWidget* canvas, LayerStates& preferences, CommentLine* commentline, const ModelPrecursor& precursor,
                 bool show_central_point);

    // Stops or restarts a parameter where it stands.
    void toggle_param(const std::string& name) override;
    const ModelAnimation& animation() const { return animation_; }

protected:
    ModelDisplay(QWidget* canvas, LayerStates& preferences, CommentLine* commentline, const ModelPrecursor& precursor,
                 bool show_central_point, bool numbered_vertices);

    void update_vecs() override;
    std::vector<std::pair<std::string, bool>> get_parameter_states() const override;
    bool is_animated() const override { return animation_.has_moving_parameters(); }

private:
    ModelAnimation animation_;
};

class ModelDisplayRelations : public ModelDisplay {
    Q_OBJECT
public:
    ModelDisplayRelations(QWidget* canvas, LayerStates& preferences, CommentLine* commentline,
                          const ModelPrecursor& precursor, bool show_central_point);
};

}  // namespace morphalyst::gui
