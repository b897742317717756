// Preview and Run on the worker thread: the window keeps handling events, shows progress,
// refuses a second run, and Cancel or closing the window end the work promptly.

#include <QAction>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

#include "gui/kit/button_array.hpp"
#include "main_window_fixture.hpp"

using namespace morphalyst;
using namespace morphalyst::gui;
using morphalyst::gui::testing::MainWindowFixture;

namespace {

// A cube of n^3 alternating Na and Cl atoms: about n^3 coordination environments to fit.
QString write_cluster(const MainWindowFixture& f, int n) {
    const QString path = f.path("cluster.xyz");
    std::ofstream file(path.toStdString());
    file << n * n * n << "\nNaCl cluster\n";
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k) file << ((i + j + k) % 2 == 0 ? "Na " : "Cl ") << 2.82 * i << ' ' << 2.82 * j << ' ' << 2.82 * k << '\n';
        }
    }
    return path;
}

// Processes events until the condition holds or the time is up.
bool wait_until(const std::function<bool()>& condition, int timeout_ms) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout_ms) return false;
        QTest::qWait(5);
    }
    return true;
}

}  // namespace

TEST(MainWindowWorker, ALongRunStaysResponsiveAndCancelEndsItWithinASecond) {
    MainWindowFixture f;
    ASSERT_TRUE(f.window->load_input_files({write_cluster(f, 12)}));
    f.window->show();

    // A timer on the window's thread counts the events handled while the run goes on.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QSignalSpy finished(f.window.get(), &MainWindow::run_finished);
    f.window->initiate_run(true);
    ASSERT_TRUE(f.window->is_running());

    // While it runs: entries read-only, progress shown, a second run refused.
    EXPECT_FALSE(f.window->atom_entries()->isEnabled());
    EXPECT_FALSE(f.window->bottom_buttons()->isEnabled());
    EXPECT_TRUE(f.window->progress_bar()->isVisibleTo(f.window.get()));
    EXPECT_TRUE(f.window->cancel_button()->isVisibleTo(f.window.get()));
    ASSERT_TRUE(wait_until([&] { return f.window->progress_bar()->maximum() == 1728 && f.window->progress_bar()->value() > 0; },
                           60000))
        << f.window->progress_bar()->format().toStdString();
    f.window->initiate_run(true);
    EXPECT_EQ(f.message(), "An analysis is running. Wait for it to end, or cancel it.");
    const int ticks_before = ticks;
    QTest::qWait(200);
    ASSERT_TRUE(f.window->is_running()) << "the run ended too soon to show anything";
    EXPECT_GE(ticks - ticks_before, 5);

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(f.window->cancel_button(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(f.window->is_running());
    EXPECT_EQ(f.message(), "Run cancelled. Nothing was fitted or written.");
    EXPECT_TRUE(f.message_is_error());
    EXPECT_TRUE(f.window->results_list()->line_texts().empty());
    EXPECT_TRUE(f.window->atom_entries()->isEnabled());
    EXPECT_FALSE(f.window->progress_bar()->isVisibleTo(f.window.get()));

    // The window works on: a smaller structure runs to the end.
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    ASSERT_TRUE(f.run());
    EXPECT_EQ(f.message().rfind("Run successful.", 0), 0u) << f.message();
}

TEST(MainWindowWorker, ClosingDuringARunWritesTheFilesAndEndsTheWorker) {
    MainWindowFixture f;
    ASSERT_TRUE(f.window->load_input_files({write_cluster(f, 12)}));
    f.window->show();
    f.window->initiate_run(false);
    ASSERT_TRUE(f.window->is_running());
    // A fast machine may finish the preview before the first progress report arrives.
    ASSERT_TRUE(wait_until([&] { return !f.window->is_running() || f.window->progress_bar()->value() > 0 ||
                                        f.window->progress_bar()->maximum() > 0; },
                           60000));
    QElapsedTimer clock;
    clock.start();
    f.window->close();
    // A preview stops between structures: this one has only one, so it may finish first.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(f.window->isVisible());
    const std::string settings = f.read("settings.cfg");
    EXPECT_NE(settings.find("'input_filenames';['cluster.xyz']\n"), std::string::npos) << settings;
    // The window can go at once: the worker's thread has ended.
    f.window.reset();
}

TEST(MainWindowWorker, AnArrangementTooLargeToDrawIsRefused) {
    MainWindowFixture f;
    ASSERT_TRUE(f.window->load_input_files({write_cluster(f, 13)}));
    f.window->fit_targets()->box("create_molecules")->setChecked(true);
    f.window->fit_targets()->box("fit_ligands")->setChecked(false);
    ASSERT_TRUE(f.preview());
    ASSERT_EQ(f.window->arrangement_lines().size(), 1u) << f.message();
    ASSERT_GT(f.window->arrangement_lines()[0].arrangement->real_atoms.size(), 2000u);
    f.select(f.window->arrangement_list(), 0);
    EXPECT_EQ(f.message(), "Too many atoms to display!");
    EXPECT_EQ(f.window->displayed_shape(), nullptr);
}

TEST(MainWindowWorker, EscCancelsARunAndTheRunMenuFollowsTheState) {
    MainWindowFixture f;
    ASSERT_TRUE(f.window->load_input_files({write_cluster(f, 12)}));
    f.window->show();
    QAction* cancel = f.window->action("cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isEnabled());  // Esc belongs to the fields while nothing runs
    QSignalSpy finished(f.window.get(), &MainWindow::run_finished);
    f.window->initiate_run(true);
    ASSERT_TRUE(f.window->is_running());
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_FALSE(f.window->action("run")->isEnabled());
    EXPECT_FALSE(f.window->action("open")->isEnabled());
    QTest::keyClick(f.window.get(), Qt::Key_Escape);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(f.message(), "Run cancelled. Nothing was fitted or written.");
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(f.window->action("run")->isEnabled());
}
