/*
 * Entry point of the checklist editor: takes the document path from the command line, does nothing
 * without one, and otherwise shows the editor until the event loop ends.
 */
#include "check_list_window.h"
#include "ui.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // mid(1) drops the program name, so only the real arguments form the path.
    const QString path = check_list::documentPathFromArguments(app.arguments().mid(1));
    // No path means no window, and the program ends with code 0.
    if (path.isEmpty())
        return 0;
    check_list::CheckListWindow window(path);
    window.show();
    qvtools::scheduleScreenshotIfAsked(&window);
    return app.exec();
}
