#pragma once
// Working the settings window and the editors as a user does: pressing buttons by their
// captions, typing into fields, adding criteria lines, and finding the windows the main
// window opened.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "gui/kit/crit_search.hpp"
#include "gui/kit/improved_combobox.hpp"
#include "gui/windows/main_window.hpp"
#include "gui/windows/secondary_window.hpp"

namespace morphalyst::gui::testing {

// The button whose caption (spaces around it aside) is `caption`; null when there is none.
inline QPushButton* find_button(QWidget* root, const QString& caption) {
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (QString(button->text()).replace(QLatin1String("&&"), QLatin1String("&")).trimmed() == caption) return button;
    }
    return nullptr;
}

// The nearest widget around `inside` that holds a button of that caption: the panel a button
// belongs to when several panels have one of the same caption.
inline QWidget* panel_with(QWidget* inside, const QString& caption) {
    QWidget* panel = inside;
    while (panel != nullptr && find_button(panel, caption) == nullptr) panel = panel->parentWidget();
    return panel;
}

// Clicks the button; fails the test when the window has no such button.
inline void press(QWidget* root, const QString& caption) {
    QPushButton* button = find_button(root, caption);
    ASSERT_NE(button, nullptr) << caption.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces the field's text by typing it.
inline void type_into(QLineEdit* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, text);
    if (auto* box = qobject_cast<ImprovedCombobox*>(field)) box->remove_popup();
}

// A criteria line: prefix and search term, then Return in the search box.
inline void enter_criterion(CritSearch* editor, const QString& prefix, const QString& term) {
    type_into(editor->prefix_box(), prefix);
    type_into(editor->search_box(), term);
    QTest::keyClick(editor->search_box(), Qt::Key_Return);
}

// The open secondary window registered under `key`, as its class; null when none is open.
template <class Window>
Window* open_window(MainWindow& main, const std::string& key) {
    const auto entry = main.dict_toplevel_windows.find(key);
    return entry == main.dict_toplevel_windows.end() ? nullptr : qobject_cast<Window*>(entry->second.data());
}

inline std::string comment_of(const SecondaryWindow* window) { return window->comment_line()->text().toStdString(); }

}  // namespace morphalyst::gui::testing
