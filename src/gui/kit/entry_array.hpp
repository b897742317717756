#pragma once
// Labelled text entries from an entry layout table, laid out in n columns (label above
// field), read back through typed entry reading: read() gives key -> value, leaves empty
// fields out (or takes their default) and stops at the first invalid field with the red
// message "Entry for {label} is invalid!".

#include <QFrame>
#include <QLabel>
#include <optional>
#include <string>
#include <vector>

#include "core/base/value.hpp"
#include "gui/kit/entry_field.hpp"
#include "gui/kit/form_context.hpp"
#include "gui/kit/grid_placement.hpp"
#include "gui/kit/improved_combobox.hpp"
#include "gui/kit/layout_tables.hpp"

namespace morphalyst::gui {

struct EntryArrayOptions {
    Value defaults = Value::map({});  // key -> value taken for an empty field
    int columns = 2;
    GridPlacement placement{0, 0, 1, 1, "nsew", Spacing(0), Spacing(0)};  // of the array in its container
    std::string field_sticky = "ew";
};

class EntryArray : public QFrame {
    Q_OBJECT
public:
    EntryArray(const FormContext* context, QWidget* container, const std::string& name,
               const std::vector<EntryRow>& table, const EntryArrayOptions& options = {});

    const std::string& name() const { return name_; }
    // In table order.
    const std::vector<EntryField*>& fields() const { return fields_; }
    const std::vector<ImprovedCombobox*>& comboxes() const { return comboxes_; }
    EntryField* field(std::string_view key) const;
    QLabel* label(std::string_view key) const;

    // Clears every field, then shows the map's value for each field whose key it holds with
    // a value that is not empty, zero or false.
    void fill(const Value& values);
    // key -> value of every field, or nullopt (and the red message) at the first invalid one.
    std::optional<Value> read() const;

private:
    const FormContext* context_;
    std::string name_;
    std::vector<EntryRow> table_;
    Value defaults_;
    std::vector<EntryField*> fields_;
    std::vector<QLabel*> labels_;
    std::vector<ImprovedCombobox*> comboxes_;
};

}  // namespace morphalyst::gui
