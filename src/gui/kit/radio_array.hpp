#pragma once
// A group of radio buttons bound to one run settings key: the option whose value the
// settings hold starts selected; read() gives {key: selected value}.

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <vector>

#include "core/base/value.hpp"
#include "gui/kit/form_context.hpp"
#include "gui/kit/grid_placement.hpp"
#include "gui/kit/layout_tables.hpp"

namespace morphalyst::gui {

struct RadioArrayOptions {
    int columns = 1;
    GridPlacement placement{0, 0, 1, 1, "nsew", Spacing(0), Spacing(0)};
    Spacing box_padx{5, 5};
    Spacing box_pady{0, 2};
};

class RadioArray : public QFrame {
    Q_OBJECT
public:
    RadioArray(const FormContext* context, QWidget* container, const RadioGroup& group,
               const RadioArrayOptions& options = {});

    // In option order.
    const std::vector<QRadioButton*>& boxes() const { return boxes_; }
    QRadioButton* box(std::string_view value) const;
    // The selected value (empty when none is selected).
    std::string variable() const;
    void set_variable(std::string_view value);
    Value read() const;

signals:
    // A click chose an option.
    void selected(const QString& value);

private:
    RadioGroup group_;
    QButtonGroup* buttons_;
    std::vector<QRadioButton*> boxes_;
};

}  // namespace morphalyst::gui
