#pragma once
// A list of text lines in a one-pixel grey rim, each line with its own text colour (black
// for active items, grey "#bbbbbb" for inactive ones). Selection mode "browse" picks one
// line, "extended" several. With deletion on Backspace, Backspace deletes the selected
// lines, or the last line when none is selected.

#include <QColor>
#include <QListWidget>
#include <QStringList>
#include <string>
#include <vector>

#include "gui/kit/form_context.hpp"
#include "gui/kit/grid_placement.hpp"

namespace morphalyst::gui {

struct ListboxOptions {
    std::string hint_key;               // empty: no hint
    std::string selection_mode = "browse";  // "browse" or "extended"
    bool delete_on_backspace = false;
    int height_in_lines = 8;
    int width_in_characters = 32;
};

class FramedListbox : public QListWidget {
    Q_OBJECT
public:
    // Placed into the container's grid when a container is given.
    FramedListbox(const FormContext* context, QWidget* container, const ListboxOptions& options,
                  const GridPlacement& placement = {0, 0, 1, 1, "nsew", Spacing(4), Spacing(5)});

    QSize sizeHint() const override;

    QStringList lines() const;
    std::vector<std::string> line_texts() const;
    void set_lines(const std::vector<std::string>& texts);
    void add_line(const QString& text, const QColor& colour = QColor(0, 0, 0));
    void insert_line(int index, const QString& text, const QColor& colour = QColor(0, 0, 0));
    void replace_line(int index, const QString& text);
    void delete_line(int index);
    QColor line_colour(int index) const;
    void set_line_colour(int index, const QColor& colour);
    // Indexes of the selected lines, ascending.
    std::vector<int> selected_lines() const;
    void select_line(int index, bool selected = true);

    // Deletes the selected lines (highest index first), or the last line when none is selected.
    void delete_search_terms();

signals:
    void lines_deleted();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ListboxOptions options_;
};

// Every line's text colour back to black.
void paint_it_black(FramedListbox* list);

}  // namespace morphalyst::gui
