#pragma once
// What the settings window and the three editors share: a white top-level window owned by
// the main window (and closed with it), with its own hint table, comment line and form
// context, the main window's icon, a place in the main window's registry of open windows
// while it is open, and closing that unregisters it and deletes it. Nothing a secondary
// window holds reaches the main window before its "save & close".

#include <QPoint>
#include <QSize>
#include <QWidget>
#include <string>

#include "gui/kit/comment_line.hpp"
#include "gui/kit/form_context.hpp"

namespace morphalyst::gui {

class MainWindow;

class SecondaryWindow : public QWidget {
    Q_OBJECT
public:
    // Registers the window under `key`; shown by the caller. The size and position are where
    // the window opens, moved and shrunk as far as needed to stay on the screen.
    SecondaryWindow(MainWindow& main, std::string key, const QString& title, QSize size, QPoint position,
                    HintTable hints);
    ~SecondaryWindow() override;

    CommentLine* comment_line() const { return comment_line_; }
    const FormContext* form() const { return &context_; }
    const std::string& key() const { return key_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc that no field took closes the window, as its close button does.
    void keyPressEvent(QKeyEvent* event) override;
    // Leaves the registry; the window is deleted once control returns to the event loop.
    void unregister();

    MainWindow& main_;
    HintTable hints_;
    CommentLine* comment_line_;
    FormContext context_;

private:
    std::string key_;
};

}  // namespace morphalyst::gui
