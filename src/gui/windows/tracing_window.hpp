#pragma once
// The graph tracing instruction editor ("Custom Graph Tracing Instructions"): new target
// graphs for the graph tracing, checked as they are added, inspection of the built-in and
// custom ones, and deletion of custom ones. It works on a copy of the instructions; the main
// window gets the copy only by "save & close".

#include <memory>
#include <string>

#include "core/base/value.hpp"
#include "gui/kit/entry_array.hpp"
#include "gui/kit/frame_array.hpp"
#include "gui/kit/framed_listbox.hpp"
#include "gui/windows/secondary_window.hpp"

namespace morphalyst::gui {

class GraphTracingInstructionWindow : public SecondaryWindow {
    Q_OBJECT
public:
    // Registered under "tracing".
    explicit GraphTracingInstructionWindow(MainWindow& main);

    // "add": checks the fields and stores the instruction in the working copy.
    void add_custom_instruction();
    // "load": the selected instruction (or the first) into the fields.
    void load_instruction_from_listbox();
    // "delete": the selected custom instruction (or the first line) leaves the working copy.
    void delete_custom_instruction();
    // Hands the working copy to the main window and closes.
    void save_and_close();

    EntryArray* fields() const { return fields_; }
    FramedListbox* instruction_list() const { return instruction_list_; }
    // Built-in instructions followed by the custom ones: name -> record.
    const Value& working_copy() const { return working_copy_; }

private:
    std::unique_ptr<FrameArray> frames_;
    EntryArray* fields_ = nullptr;
    FramedListbox* instruction_list_ = nullptr;
    Value working_copy_ = Value::map({});
};

}  // namespace morphalyst::gui
