#pragma once
// Check boxes bound to run settings keys: each starts checked when the settings hold a true
// value under its key; read() gives key -> checked.

#include <QCheckBox>
#include <QFrame>
#include <vector>

#include "core/base/value.hpp"
#include "gui/kit/form_context.hpp"
#include "gui/kit/grid_placement.hpp"
#include "gui/kit/layout_tables.hpp"

namespace morphalyst::gui {

struct CheckArrayOptions {
    int columns = 1;
    GridPlacement placement{0, 0, 1, 1, "nsew", Spacing(0), Spacing(0)};  // of the array in its container
    Spacing box_padx{5};
    Spacing box_pady{0, 2};
};

class CheckArray : public QFrame {
    Q_OBJECT
public:
    CheckArray(const FormContext* context, QWidget* container, const std::vector<CheckRow>& table,
               const CheckArrayOptions& options = {});

    const std::vector<QCheckBox*>& boxes() const { return boxes_; }
    QCheckBox* box(std::string_view key) const;
    // {settings key: True/False} for every row, in table order.
    Value read() const;

private:
    std::vector<CheckRow> table_;
    std::vector<QCheckBox*> boxes_;
};

// Whether the run settings hold a true value (non-empty, non-zero) under a key; false for a
// key they do not hold.
bool setting_is_set(const RunSettings* settings, std::string_view key);

}  // namespace morphalyst::gui
