// DCL text: parsed; each dialog it defines is built and laid out, drawn as a picture and its
// text form, and run through the dlg_* calls (the user cancels it).
#include <memory>

#include "dcl/dcl.h"
#include "dcl/dcl_runtime.h"
#include "frontend/script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(qvfuzz::as_text(data, size));
    qvfuzz::put_file("f.dcl", bytes);
    qvdcl::LoadResult r = qvdcl::parse_dcl(qvdcl::decode_dcl_bytes(bytes), L"C:/f.dcl");
    if (!r.module) return 0;
    for (const std::wstring& name : r.module->dialogs) {
        const qvdcl::TileDef* def = r.module->find(name);
        if (!def) qvfuzz::broken("a dialog the module lists is not found");
        std::unique_ptr<qvdcl::Dialog> d = qvdcl::instantiate(r.module, *def);
        qvdcl::dialog_svg(d.get());
        qvdcl::dialog_text_form(d.get());
    }
    // the same through the calls a program makes
    int id = 0;
    if (dlg_load_dialog(L"C:/f.dcl", &id) != RTNORM) return 0;
    for (size_t i = 0; i < r.module->dialogs.size() && i < 4; ++i) {
        sds_hdlg h = nullptr;
        if (dlg_new_dialog(r.module->dialogs[i].c_str(), id, nullptr, &h) != RTNORM) continue;
        qvhost::use_script({});
        int status = 0;
        dlg_start_dialog(h, &status);
    }
    if (dlg_unload_dialog(id) != RTNORM) qvfuzz::broken("a loaded file does not unload");
    if (qvhost::ledger_held(qvhost::Resource::Dialog) != 0) qvfuzz::broken("a dialog is still held");
    return 0;
}
