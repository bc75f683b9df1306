/*
 * Entry point of the command list viewer: loads the rows, or shows an error box and ends when the
 * file cannot be found or read, then shows the list window until the event loop ends.
 */
#include "command_list.h"
#include "comandos_window.h"
#include "ui.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStringList rows;
    // Fails for an unmapped drive, a missing file or an unreadable one. All three get the same
    // message.
    if (!comandos::loadRows(comandos::dataFilePath(), &rows)) {
        qvtools::messageBox(QMessageBox::Critical, QStringLiteral("Quintavelo"),
                            comandos::missingFileMessage());
        // Ends with code 0 even on this error, without opening the list window.
        return 0;
    }
    comandos::ComandosWindow window(rows);
    window.show();
    qvtools::scheduleScreenshotIfAsked(&window);
    return app.exec();
}
