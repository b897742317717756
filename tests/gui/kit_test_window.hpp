#pragma once
// A window for kit tests: a container, a comment line, a hint table and a settings record,
// tied together by the FormContext that every kit widget takes.

#include <QApplication>
#include <QGridLayout>
#include <QWidget>
#include <memory>

#include "core/settings/run_settings.hpp"
#include "gui/kit/comment_line.hpp"
#include "gui/kit/form_context.hpp"
#include "gui/kit/grid_placement.hpp"

namespace morphalyst::gui {

struct KitTestWindow {
    KitTestWindow(const KitTestWindow&) = delete;
    KitTestWindow& operator=(const KitTestWindow&) = delete;
    explicit KitTestWindow(HintTable table = {}) : hints(std::move(table)) {
        window = std::make_unique<QWidget>();
        body = new QWidget(window.get());
        comment_line = new CommentLine(window.get());
        auto* layout = new QGridLayout(window.get());
        layout->addWidget(body, 0, 0);
        layout->addWidget(comment_line, 1, 0);
        context = FormContext(&hints, &settings, comment_line);
    }

    void show() {
        window->resize(640, 420);
        window->show();
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
    }

    HintTable hints;
    RunSettings settings = DICT_INPUT_DEFAULT();
    std::unique_ptr<QWidget> window;
    QWidget* body = nullptr;
    CommentLine* comment_line = nullptr;
    FormContext context{nullptr, nullptr, nullptr};
    const FormContext* form() const { return &context; }
};

}  // namespace morphalyst::gui
