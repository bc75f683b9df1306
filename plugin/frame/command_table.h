// The command table: every registered name with its function code and what runs it. The same
// table drives registration, unregistration and dispatch.
#pragma once

#include <cstddef>

struct Command;
using Handler = void (*)(const Command& entry);

struct Command {
    const wchar_t* name;   // as registered ("c:ze", "cubo3d", "c:OM10")
    int code;              // function code given to sds_defun
    Handler handler;       // null: the default action until the command is built
    int arg = 0;           // fixed argument telling apart the codes one handler serves
    const wchar_t* text = nullptr;  // fixed text of inline actions (Lisp expression, program, layer)
    bool retvoid = false;  // the dispatcher sets a void result after the handler
};

extern const Command command_table[];
extern const size_t command_count;

// The entry of a function code (the first one when several names share it), or null.
const Command* find_command(int code);

// Handlers of this folder's inline actions.
void run_host_command_list(const Command& entry);  // sds_command of a fixed answer list
void run_lisp_text(const Command& entry);          // sds_sendmessage of entry.text
void run_program(const Command& entry);            // ShellExecuteW of entry.text
void run_help_start(const Command& entry);
void run_message_box(const Command& entry);
void run_minusc(const Command& entry);
void run_kze_alert(const Command& entry);
void default_action();
