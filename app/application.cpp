#include "app/application.h"

#include "app/main_window.h"

#include <QApplication>

int Application::run(int argc, char **argv)
{
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    return QApplication::exec();
}
