/*
 * Loads the glossary before anything is shown, so a missing or unreadable file produces only an
 * error box and never an empty window.
 */
#include "norbesa_window.h"
#include "ui.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    norbesa::NorbesaWindow window;
    QString error;
    // The message gives the Windows form of the path and the reason from load, and the program
    // then ends with status 0.
    if (!window.load(&error)) {
        qvtools::messageBox(QMessageBox::Critical, QStringLiteral("Dravik Software"),
                            QString::fromUtf8("Erro:  O glossário não pôde ser carregado!\n\n")
                                + norbesa::dataFilePath() + QStringLiteral("\n") + error);
        return 0;
    }
    window.show();
    qvtools::scheduleScreenshotIfAsked(&window);
    return app.exec();
}
