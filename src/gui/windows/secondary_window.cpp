/*
 * Sets up the shared top-level window: it takes the main window's icon, fits its size and position
 * onto the available screen area, and enters itself in the main window's registry under its key.
 * Closing and destruction both leave the registry, and WA_DeleteOnClose makes the close delete the
 * window.
 */
#include "gui/windows/secondary_window.hpp"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <algorithm>
#include <iostream>

#include "gui/kit/kit_style.hpp"
#include "gui/windows/main_window.hpp"

namespace morphalyst::gui {

void SecondaryWindow::keyPressEvent(QKeyEvent* event) {
    // Esc with any modifier held is passed on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

SecondaryWindow::SecondaryWindow(MainWindow& main, std::string key, const QString& title, QSize size,
                                 QPoint position, HintTable hints)
    : QWidget(&main, Qt::Window),
      main_(main),
      hints_(std::move(hints)),
      comment_line_(new CommentLine(this)),
      context_(&hints_, &main.dict_input, comment_line_),
      key_(std::move(key)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    if (main.windowIcon().isNull() || main.windowIcon().availableSizes().isEmpty()) {
        std::cout << "icon file unavailable." << std::endl;
    } else {
        setWindowIcon(main.windowIcon());
    }
    paint_white(this);
    // This fallback area is used only when there is no primary screen.
    QRect area(0, 0, 1366, 768);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    // The window keeps 16 px of width and 48 px of height free within the area; it is shrunk,
    // never enlarged.
    const int width = std::min(size.width(), area.width() - 16);
    const int height = std::min(size.height(), area.height() - 48);
    resize(width, height);
    // The std::max(0, …) keeps the clamp range valid when the window fills the area, placing it at
    // the area's corner.
    move(area.left() + std::clamp(position.x(), 0, std::max(0, area.width() - width - 16)),
         area.top() + std::clamp(position.y(), 0, std::max(0, area.height() - height - 48)));
    main_.dict_toplevel_windows[key_] = this;
}

SecondaryWindow::~SecondaryWindow() { unregister(); }

void SecondaryWindow::unregister() {
    const auto entry = main_.dict_toplevel_windows.find(key_);
    // The entry is removed only if it is this window or empty, so a newer window registered under
    // the same key keeps its place.
    if (entry != main_.dict_toplevel_windows.end() && (entry->second == this || !entry->second)) {
        main_.dict_toplevel_windows.erase(entry);
    }
}

void SecondaryWindow::closeEvent(QCloseEvent* event) {
    // The destructor unregisters again afterwards; by then the entry is gone, so the second call
    // finds nothing to erase.
    unregister();
    event->accept();
}

}  // namespace morphalyst::gui
