/*
 * Shows the drawing-version checker's window and runs the event loop until the program exits.
 */
#include "kalvento_window.h"
#include "ui.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    kalvento::KalventoWindow window;
    window.show();
    qvtools::scheduleScreenshotIfAsked(&window);
    return app.exec();
}
