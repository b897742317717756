#pragma once
// Gallery tests: pictures saved for looking at when MORPHALYST_GALLERY_DIR names a folder
// (run on a real or virtual display, e.g. xvfb-run with QT_QPA_PLATFORM=xcb), and the check
// that every caption, label and button shows its whole text.

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace morphalyst::gui {

inline void save(QWidget* widget, const char* name) {
    const QByteArray dir = qgetenv("MORPHALYST_GALLERY_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    widget->grab().save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

inline void save_screen(const char* name) {
    const QByteArray dir = qgetenv("MORPHALYST_GALLERY_DIR");
    if (dir.isEmpty() || QGuiApplication::primaryScreen() == nullptr) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
}

// Every caption, label and button shows its whole text.
inline void expect_legible(QWidget* window) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        const bool text_widget = qobject_cast<QLabel*>(widget) || qobject_cast<QCheckBox*>(widget) ||
                                 qobject_cast<QRadioButton*>(widget) || qobject_cast<QPushButton*>(widget);
        if (text_widget) {
            const QSize needed = widget->minimumSizeHint();
            EXPECT_GE(widget->width(), needed.width()) << widget->metaObject()->className() << " "
                                                       << widget->property("text").toString().toStdString();
            EXPECT_GE(widget->height(), needed.height()) << widget->property("text").toString().toStdString();
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            EXPECT_GE(group->width(), group->fontMetrics().horizontalAdvance(group->title()))
                << group->title().toStdString();
        }
    }
}

}  // namespace morphalyst::gui
