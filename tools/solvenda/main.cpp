#include "solvenda_windows.h"
#include "ui.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The main window comes and goes with the help window, so only an explicit
    // end stops the program.
    app.setQuitOnLastWindowClosed(false);
    solvenda::MainWindow form1;
    form1.show();
    qvtools::scheduleScreenshotIfAsked(&form1);
    return app.exec();
}
