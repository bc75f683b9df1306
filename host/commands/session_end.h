// QUIT from a program (sds_command, Lisp COMMAND) asks for the session to end. The request is
// only a flag: the shell ends the session once the running command has returned, never inside it.
#pragma once

namespace qvhost {
bool quit_requested();
void request_quit();
void clear_quit_request();
}  // namespace qvhost
