// The plug-in's entry point: load, unload and invoke messages, and the dispatcher with the
// set-up and tear-down that run around every command.
#include <cstdint>

#include "frame/command_table.h"
#include "frame/host.h"
#include "frame/units_layers.h"

namespace {

// Values read by the latest command_prologue, written back by command_epilogue.
sds_resbuf saved_dimzin{};
sds_resbuf saved_osmode{};
sds_resbuf saved_orthomode{};
sds_resbuf cmdecho_off{nullptr, RTSHORT, {}};
int16_t standard_layers_pending = 0;

void register_commands() {
    for (size_t i = 0; i < command_count; ++i) sds_defun(command_table[i].name, command_table[i].code);
}

void unregister_commands() {
    for (size_t i = 0; i < command_count; ++i) sds_undef(command_table[i].name, command_table[i].code);
}

// A saved value may hold a string only if the host answered with one; none of these do, but a
// string would otherwise be lost, so release it.
void read_saved(const wchar_t* name, sds_resbuf& into) {
    if (into.restype == RTSTR && into.resval.rstring) sds_freestr(into.resval.rstring);
    into = sds_resbuf{};
    sds_getvar(name, &into);
}

void command_prologue() {
    cmdecho_off.restype = RTSHORT;
    cmdecho_off.resval.rint = 0;
    sds_setvar(L"CMDECHO", &cmdecho_off);
    read_saved(L"DIMZIN", saved_dimzin);
    read_saved(L"OSMODE", saved_osmode);
    read_saved(L"ORTHOMODE", saved_orthomode);
    if (standard_layers_pending == 1) {
        create_standard_layers();
        standard_layers_pending = 0;
    }
}

void command_epilogue() {
    sds_setvar(L"OSMODE", &saved_osmode);
    sds_setvar(L"ORTHOMODE", &saved_orthomode);
    sds_setvar(L"DIMZIN", &saved_dimzin);
}

void dispatch_command() {
    command_prologue();
    int code = sds_getfuncode();
    if (code == RTERROR) return;
    const Command* entry = find_command(code);
    if (entry && entry->handler) {
        entry->handler(*entry);
        if (entry->retvoid) sds_retvoid();
    } else {
        default_action();
    }
    command_epilogue();
}

}  // namespace

void default_action() {
    sds_printf(L"\n-> Criadas as camadas Quintavelo...");
    sds_retvoid();
}

QV_EXPORT int QV_CALLBACK icrxEntryPoint(unsigned message) {
    switch (message) {
    case 1:
        register_commands();
        sds_regapp(L"Telmora_I_Esq");
        sds_retvoid();
        standard_layers_pending = 1;
        reset_units();
        saved_dimzin = saved_osmode = saved_orthomode = sds_resbuf{};
        return 0;
    case 2:
        unregister_commands();
        sds_printf(L"\n-> Funções do Quintavelo foram descarregadas...");
        return 0;
    case 5:
        dispatch_command();
        return 0;
    default:
        return message > 17 ? 3 : 0;
    }
}
