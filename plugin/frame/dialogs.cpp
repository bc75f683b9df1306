#include "frame/dialogs.h"

#include "frame/helpers.h"
#include "frame/host.h"

namespace {

// The help tile carries its topic as client data, so one action serves every dialog.
void help_topic_action(sds_callback_packet* packet) {
    if (packet->client_data) open_help_topic(static_cast<const wchar_t*>(packet->client_data));
}

// Dialogs whose help is a short note carry the note instead.
void help_text_action(sds_callback_packet* packet) {
    if (packet->client_data) warning_box(static_cast<const wchar_t*>(packet->client_data));
}

// The dialog that `prepare` gave up on; dialogs nest, so it is compared with each one's handle.
sds_hdlg abandoned = nullptr;

}  // namespace

void abandon_dialog(sds_hdlg dialog) { abandoned = dialog; }

bool dialog_accepted(int status) {
    if (status == 1) return true;
    if (status >= 0) sds_printf(L"\n-> Cancelado...");
    return false;
}

void dialog_cancel_action(sds_callback_packet* packet) { dlg_done_dialog(packet->dialog, 0); }

void dialog_accept_action(sds_callback_packet* packet) { dlg_done_dialog(packet->dialog, 1); }

int run_dialog(const DialogSpec& spec, const std::function<void(sds_hdlg)>& prepare) {
    DialogFile file;
    if (dlg_load_dialog(spec.file, &file.id) != RTNORM) return kDialogFileFailed;
    file.loaded = true;
    sds_hdlg dialog = nullptr;
    if (dlg_new_dialog(spec.name, file.id, nullptr, &dialog) != RTNORM || !dialog) return kDialogMissing;
    dlg_action_tile(dialog, L"cancel", dialog_cancel_action);
    if (spec.help_topic) {
        dlg_client_data_tile(dialog, L"help", const_cast<wchar_t*>(spec.help_topic));
        dlg_action_tile(dialog, L"help", help_topic_action);
    } else if (spec.help_text) {
        dlg_client_data_tile(dialog, L"help", const_cast<wchar_t*>(spec.help_text));
        dlg_action_tile(dialog, L"help", help_text_action);
    }
    if (prepare) prepare(dialog);
    if (abandoned == dialog) {
        abandoned = nullptr;
        return kDialogAbandoned;
    }
    int status = 0;
    if (dlg_start_dialog(dialog, &status) != RTNORM) status = 0;
    return status;
}
