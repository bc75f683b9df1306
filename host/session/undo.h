// Undo at the granularity of a command: the drawing as it stood before each command (or Lisp
// expression) given at the command prompt, so that a plug-in command with every host command it
// ran is one step. U / UNDO step back, REDO forward again.
//
// A step is taken only when the command changes the drawing: before the command the drawing is
// asked to call back before its first change (qvdb::Drawing::on_next_change), and only then is it
// copied. A command that only looks at the drawing costs nothing and makes no step.
#pragma once

namespace qvdb {
class Drawing;
}

namespace qvhost {

// Before a command from the command prompt: the drawing as it stands becomes a step (the last
// steps only) once the command first changes it, and then what could be redone is dropped.
void remember_for_undo();
// One step back / forward: false, with a message, when there is none.
bool undo_step();
bool redo_step();
// Takes back the step just remembered, the steps to redo as they were (a line that turned out to
// change nothing, such as a Lisp expression that only asks something).
void drop_last_step();
// The drawing as it stood before the command now running, once the command has changed it; null
// while it has not (nothing to compare, no step).
const qvdb::Drawing* step_being_made();
// The command typed has ended (nothing waits for its answers): its step, if it changed the
// drawing, is made, and the drawing stops waiting for a first change (a change made outside any
// command, such as a view moved between commands, is no step).
void end_undo_step();
// Drops every step (a drawing that replaced the session's: opened from a file).
void forget_undo();

}  // namespace qvhost
