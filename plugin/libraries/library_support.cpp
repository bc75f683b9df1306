/*
 * Shared helpers for the catalogue commands: table and file lookups that decide whether INSERT
 * gets a block name or a drawing path, parsing of list files and tile values, drawing into dialog
 * image tiles, and saving and switching the current layer. The layer helpers work as a set:
 * current_layer before use_layer, then restore_layer after the insert. Each image helper brackets
 * its drawing between dlg_start_image and dlg_end_image and does nothing if the start fails.
 */
#include "libraries/library_support.h"

#include <cwchar>

#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/text_file.h"

bool block_defined(const std::wstring& name) {
    // An empty name is never searched and counts as not defined.
    if (name.empty()) return false;
    ResbufPtr found(sds_tblsearch(L"BLOCK", name.c_str(), 0));
    return found != nullptr;
}

bool file_found(const std::wstring& path) {
    wchar_t found[512] = {0};
    // Only success counts; the resolved path written into found is discarded.
    return sds_findfile(path.c_str(), found, 512) == RTNORM;
}

std::wstring insertion_name(const std::wstring& name, const std::wstring& file) {
    return block_defined(name) ? name : file;
}

bool starts_entry(const std::wstring& text) {
    if (text.empty()) return false;
    wchar_t c = text[0];
    // ASCII digits and letters pass; spaces, punctuation and blank lines fail, which is how list
    // readers skip lines that are not entries.
    if ((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')) return true;
    // Latin letters of the Windows code page: À to ÿ without × and ÷, and Š, Œ, Ž, š, œ, ž, Ÿ
    if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
    return c == 0x160 || c == 0x152 || c == 0x17D || c == 0x161 || c == 0x153 || c == 0x17E || c == 0x178;
}

std::wstring clipped(const std::wstring& text, size_t most) { return text.size() > most ? text.substr(0, most) : text; }

long tile_index(const wchar_t* text) {
    if (!text || !*text) return -1;
    long value = 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p < L'0' || *p > L'9') return -1;
        // Refuses before the multiply once the value passes 100000, so "1234567" gives -1 while
        // "12" gives 12; a leading sign also gives -1.
        if (value > 100000) return -1;
        value = value * 10 + (*p - L'0');
    }
    return value;
}

std::optional<std::vector<std::wstring>> list_file_lines(const wchar_t* path) { return read_text_lines(path); }

void clear_image_tile(sds_hdlg dialog, const wchar_t* key, int width, int height) {
    if (dlg_start_image(dialog, key) != RTNORM) return;
    // Fills first so a slide is drawn over a uniform background; the frame goes last so it stays
    // on top.
    dlg_fill_image(0, 0, width, height, 188);
    frame_image_tile(width, height);
    dlg_end_image();
}

void slide_image_tile(sds_hdlg dialog, const wchar_t* key, int width, int height, const std::wstring& slide) {
    if (dlg_start_image(dialog, key) != RTNORM) return;
    dlg_fill_image(0, 0, width, height, 188);
    dlg_slide_image(0, 0, width, height, slide.c_str());
    frame_image_tile(width, height);
    dlg_end_image();
}

void image_tile_size(sds_hdlg dialog, const wchar_t* key, int& width, int& height) {
    short w = 0, h = 0;
    // A failed query gives 0 x 0 instead of leaving the outputs unset.
    if (dlg_dimensions_tile(dialog, key, &w, &h) != RTNORM) w = h = 0;
    width = w;
    height = h;
}

void fill_list_tile(sds_hdlg dialog, const wchar_t* key, const std::vector<std::wstring>& items) {
    if (dlg_start_list(dialog, key, SDS_LIST_NEW, 0) != RTNORM) return;
    for (const std::wstring& item : items) dlg_add_list(item.c_str());
    dlg_end_list();
}

std::wstring current_layer() { return get_string_var(L"CLAYER"); }

void use_layer(const wchar_t* layer, int colour) {
    ensure_layer(layer, colour);
    set_string_var(L"CLAYER", layer);
}

void restore_layer(const std::wstring& layer) {
    // An empty name leaves the current layer as it is.
    if (!layer.empty()) set_string_var(L"CLAYER", layer.c_str());
}

std::wstring tile_key(const sds_callback_packet* packet) {
    wchar_t key[64] = {0};
    // Gives an empty key on a null packet or when the attribute cannot be read; keys longer than
    // 63 characters do not fit the buffer.
    if (!packet || dlg_get_attr_string(packet->tile, L"key", key, 64) != RTNORM) return L"";
    return key;
}

double degrees(double radians) { return radians * 180.0 / 3.14159265358979323846; }
