// Thin helpers over the host interface shared by every command: owners that release host
// resources on every path, message boxes in the product's style, and small conveniences.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sds/sds.h"

// ---------------------------------------------------------------- owners
struct ResbufRelease {
    void operator()(sds_resbuf* rb) const { if (rb) sds_relrb(rb); }
};
using ResbufPtr = std::unique_ptr<sds_resbuf, ResbufRelease>;

// A selection set that is freed when it goes out of scope.
struct SelectionSet {
    sds_name name = {0, 0};
    bool held = false;
    SelectionSet() = default;
    SelectionSet(const SelectionSet&) = delete;
    SelectionSet& operator=(const SelectionSet&) = delete;
    ~SelectionSet() { if (held) sds_ssfree(name); }
};

// A loaded dialog file that is unloaded when it goes out of scope.
struct DialogFile {
    int id = -1;
    bool loaded = false;
    DialogFile() = default;
    DialogFile(const DialogFile&) = delete;
    DialogFile& operator=(const DialogFile&) = delete;
    ~DialogFile() { if (loaded) dlg_unload_dialog(id); }
};

// A string the host allocated (sds_getvar, sds_getfiled): freed when it goes out of scope.
struct HostString {
    wchar_t* text = nullptr;
    HostString() = default;
    HostString(const HostString&) = delete;
    HostString& operator=(const HostString&) = delete;
    ~HostString() { if (text) sds_freestr(text); }
};

// ------------------------------------------------------------ message boxes
// Every box of the product is owned by no window and titled "Quintavelo" unless said otherwise.
constexpr const wchar_t* kProductTitle = L"Quintavelo";

int warning_box(const wchar_t* text, const wchar_t* title = kProductTitle);  // warning icon, topmost
int error_box(const wchar_t* text, const wchar_t* title = kProductTitle);    // error icon, task-modal, topmost

// ----------------------------------------------------------- conveniences
// Sets a system variable from a short / a string / a real.
int set_short_var(const wchar_t* name, short value);
int set_string_var(const wchar_t* name, const wchar_t* value);
int set_real_var(const wchar_t* name, double value);
// Reads a string system variable ("" on failure).
std::wstring get_string_var(const wchar_t* name);
// Reads a real system variable (fallback on failure).
double get_real_var(const wchar_t* name, double fallback);

// Opens a file or program through the shell with no owner window.
void shell_open(const wchar_t* file, const wchar_t* parameters, const wchar_t* folder, int show);

// Prints `prompt` and asks for a selection with `filter`; nothing chosen shows `none` in a warning
// box. Each chosen entity's data goes to `change` and is written back when it returns true.
void modify_selected(const wchar_t* prompt, sds_resbuf* filter, const wchar_t* none,
                     const std::function<bool(sds_resbuf* data)>& change);
