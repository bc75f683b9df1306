// The set-up and tear-down every dialog of the product shares. A command describes its dialog
// (file, name, help topic or help text) and fills it in `prepare`; the file is loaded, the dialog
// created, "cancel" closes it with status 0 and "help" opens the topic (or shows the text in a
// warning box), and the file is unloaded on every path.
#pragma once

#include <functional>

#include "sds/sds.h"

// What run_dialog gives when the dialog could not be shown at all.
constexpr int kDialogFileFailed = -2;  // the dialog file could not be loaded
constexpr int kDialogMissing = -1;     // the file holds no dialog of that name
constexpr int kDialogAbandoned = -3;   // `prepare` called abandon_dialog

struct DialogSpec {
    const wchar_t* file;                  // "C:/Quintavelo/Dlg/Telmora-002.dcl"
    const wchar_t* name;                  // the dialog's name in the file
    const wchar_t* help_topic = nullptr;  // bound to "help" when given
    const wchar_t* help_text = nullptr;   // else "help" shows this in a warning box, when given
};

// Shows the dialog and gives the status it closed with (0 cancelled, 1 accepted, or what an
// action passed to dlg_done_dialog), or kDialogFileFailed / kDialogMissing. `prepare` runs
// after the standard actions are bound, so it may bind its own "cancel" or "help".
int run_dialog(const DialogSpec& spec, const std::function<void(sds_hdlg)>& prepare);

// True when the dialog was accepted (status 1). A dialog the user closed otherwise prints
// "\n-> Cancelado..."; one that could not be shown prints nothing, its caller having said why.
bool dialog_accepted(int status);

// Called from `prepare` when the dialog must not be shown after all (its data could not be
// read): run_dialog then returns kDialogAbandoned without starting it.
void abandon_dialog(sds_hdlg dialog);

// The standard actions, for dialogs that bind them to other keys.
void dialog_cancel_action(sds_callback_packet* packet);  // closes with status 0
void dialog_accept_action(sds_callback_packet* packet);  // closes with status 1
