/*
 * Starts the Qt application, shows the glossary window and runs the event loop until it closes.
 */
#include "dicionario_window.h"
#include "ui.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    dicionario::DicionarioWindow window;
    window.show();
    qvtools::scheduleScreenshotIfAsked(&window);
    return app.exec();
}
