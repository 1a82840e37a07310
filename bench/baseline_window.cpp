// The yardstick of the start-up measurement: the least a Qt Widgets program
// of this shape does before its window is on screen. A maximised
// QMainWindow holding a QTabWidget of twelve empty tabs; it ends itself
// after its first paint (see first_paint.h). Its windows are plain raster
// surfaces, as the program's are; built with BASELINE_GL_SURFACES it keeps
// Qt's default, which on X11 loads the system's GL driver (for reference).

#include "bench/first_paint.h"

#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>

int main(int argc, char **argv)
{
#ifndef BASELINE_GL_SURFACES
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
#endif
    QApplication app(argc, argv);
    first_paint::arm();

    QMainWindow window;
    auto *tabs = new QTabWidget(&window);
    for (int i = 1; i <= 12; ++i) {
        tabs->addTab(new QWidget(tabs), QStringLiteral("Вкладка %1").arg(i));
    }
    window.setCentralWidget(tabs);
    window.showMaximized();
    return QApplication::exec();
}
