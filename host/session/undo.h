// Undo at the granularity of a command: the drawing as it stood before each command (or Lisp
// expression) given at the command prompt, so that a plug-in command with every host command it
// ran is one step. U / UNDO step back, REDO forward again.
#pragma once

namespace qvhost {

// Before a command from the command prompt: keeps the drawing as it stands (the last steps
// only) and drops what could be redone.
void remember_for_undo();
// One step back / forward: false, with a message, when there is none.
bool undo_step();
bool redo_step();
// Takes back the step just remembered, the steps to redo as they were (a line that turned out to
// change nothing, such as a Lisp expression that only asks something).
void drop_last_step();
// Drops every step (a drawing that replaced the session's: opened from a file).
void forget_undo();

}  // namespace qvhost
