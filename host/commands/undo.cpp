// U / UNDO and REDO: one step of the session's undo (session/undo.h) a time.
#include "commands/handlers.h"
#include "session/undo.h"

namespace qvhost {

// Nothing to undo is said, not a failure of the command.
bool host_undo(CommandContext&) {
    undo_step();
    return true;
}

bool host_redo(CommandContext&) {
    redo_step();
    return true;
}

}  // namespace qvhost
