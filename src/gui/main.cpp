// The desktop program: the main window, with the files named on the command line loaded as
// if chosen in the file dialog.

#include <QApplication>
#include <QStringList>

#include "gui/windows/main_window.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morphalyst"));
    morphalyst::gui::MainWindow window;
    const QStringList files = QApplication::arguments().mid(1);
    if (!files.isEmpty()) window.load_input_files(files);
    window.show();
    return QApplication::exec();
}
