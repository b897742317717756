/*
 * Builds each of the three displays by handing BaseDisplay::start a scene made once from the run
 * object, plus a first set of layer switches. The atoms layer always starts on. Labels,
 * coordinates, axes and, for fits, deviations copy the window's shared preferences. The cell
 * display also keeps the atoms of its cell, so that add_voronoi can extend the scene later, on
 * request.
 */
#include "gui/viewer/run_displays.hpp"

namespace morphalyst::gui {

FitDisplay::FitDisplay(QWidget* canvas, LayerStates& preferences, CommentLine* commentline,
                       const AtomArrangement& arrangement, const ModelFit& fit)
    : BaseDisplay(canvas, preferences, commentline) {
    LayerStates visibles{{LAYER_ATOMS, true}, {LAYER_MODEL, true}};
    // Fitted Voronoi vertices are the atoms themselves: no separate layer.
    if (!arrangement.context().fit_voronoi) visibles.set(LAYER_VORONOI, false);
    // Copying a preference that holds no value still adds the key, but without a state, so that
    // layer gets no box.
    for (const std::string& key : {LAYER_LABELS, LAYER_COORDINATES, LAYER_DEVIATIONS, LAYER_AXES}) {
        visibles.set(key, preferences.get(key));
    }
    start(build_fit_scene(arrangement, fit), std::move(visibles));
}

ArrangementDisplay::ArrangementDisplay(QWidget* canvas, LayerStates& preferences, CommentLine* commentline,
                                       const AtomArrangement& arrangement)
    : BaseDisplay(canvas, preferences, commentline) {
    LayerStates visibles{{LAYER_ATOMS, true},
                         {LAYER_LABELS, preferences.get(LAYER_LABELS)},
                         {LAYER_COORDINATES, preferences.get(LAYER_COORDINATES)},
                         {LAYER_AXES, preferences.get(LAYER_AXES)}};
    // An arrangement without Voronoi atoms gets no Voronoi key at all; otherwise the layer starts
    // on only when the Voronoi vertices were fitted.
    if (!arrangement.voronoi_atoms.empty()) visibles.set(LAYER_VORONOI, arrangement.context().fit_voronoi);
    start(build_arrangement_scene(arrangement), std::move(visibles));
}

CellDisplay::CellDisplay(QWidget* canvas, LayerStates& preferences, CommentLine* commentline, const Structure& structure)
    : BaseDisplay(canvas, preferences, commentline), voronoi_source_(get_cell_voronoi_source(structure)) {
    // The Voronoi layer starts off because its cells are not in the scene until add_voronoi builds
    // them.
    start(build_cell_scene(structure), {{LAYER_ATOMS, true},
                                        {LAYER_VORONOI, false},
                                        {LAYER_LABELS, preferences.get(LAYER_LABELS)},
                                        {LAYER_COORDINATES, preferences.get(LAYER_COORDINATES)},
                                        {LAYER_AXES, preferences.get(LAYER_AXES)}});
}

void CellDisplay::add_voronoi() {
    // On a refusal or failure the message goes to the comment line and the Voronoi switch is left
    // as it was.
    const std::string message = add_cell_voronoi(scene_, voronoi_source_);
    if (!message.empty()) {
        show_error(message);
        return;
    }
    dict_visibles_.set(LAYER_VORONOI, true);
    // The scene has just changed, so the cached texts are invalidated.
    paint_cache_.texts.invalidate();
}

}  // namespace morphalyst::gui
