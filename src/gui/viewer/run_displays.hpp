#pragma once
// The displays of a run's objects: a fit over its atoms, an atom arrangement, a unit cell.
// Each copies what it draws when it is created; only the cell display keeps the atoms around
// its cell, to build Voronoi cells when they are asked for.

#include "core/fitting/atom_arrangement.hpp"
#include "core/fitting/model_fit.hpp"
#include "core/structures/structure.hpp"
#include "gui/viewer/base_display.hpp"
#include "gui/viewer/run_display_scenes.hpp"

namespace morphalyst::gui {

class FitDisplay : public BaseDisplay {
    Q_OBJECT
public:
    FitDisplay(QWidget* canvas, LayerStates& preferences, CommentLine* commentline, const AtomArrangement& arrangement,
               const ModelFit& fit);
};

class ArrangementDisplay : public BaseDisplay {
    Q_OBJECT
public:
    ArrangementDisplay(QWidget* canvas, LayerStates& preferences, CommentLine* commentline,
                       const AtomArrangement& arrangement);
};

class CellDisplay : public BaseDisplay {
    Q_OBJECT
public:
    CellDisplay(QWidget* canvas, LayerStates& preferences, CommentLine* commentline, const Structure& structure);

protected:
    void add_voronoi() override;

private:
    CellVoronoiSource voronoi_source_;
};

}  // namespace morphalyst::gui
