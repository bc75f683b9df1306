// Output, geometry, text and file calls, and the Windows calls the plug-in makes.
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <iostream>

#include "session/geometry.h"
#include "session/host_state.h"
#include "session/input.h"
#include "session/number_format.h"
#include "session/resbuf.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "db/drawing.h"
#include "session/drive_map.h"
#include "platform/platform.h"
#include "sds/sds.h"
#include "qv/wide.h"

using namespace qvhost;

namespace {

// Copies text into a caller buffer of len wide characters, keeping one slot for the terminator, so
// at most len-1 units are copied. A null buffer or a non-positive len writes nothing. Callers
// detect truncation by comparing the full text length with len.
void copy_out(const std::wstring& text, wchar_t* out, int len) {
    if (!out || len <= 0) return;
    size_t n = qv_wide_cut(text, size_t(len - 1));  // whole characters only
    std::wmemcpy(out, text.c_str(), n);
    out[n] = 0;
}

// The plug-in writes formats the Windows way ("%s" is a wide string); the C library here reads
// "%s" as a narrow one. Rewrite the conversions so both mean the same.
std::wstring windows_format(const wchar_t* format) {
    std::wstring out;
    for (const wchar_t* p = format; *p; ++p) {
        out += *p;
        if (*p != L'%') continue;
        // A doubled percent sign is copied whole, so the second one is not read as the start of a
        // new conversion.
        if (p[1] == L'%') {
            out += *++p;
            continue;
        }
        // Collects flags, width, precision and length letters up to the conversion letter, so the
        // length letters can be rewritten below.
        std::wstring mods;
        while (p[1] && !std::wcschr(L"diouxXeEfFgGaAcspnS", p[1])) mods += *++p;
        // The format ends inside a conversion: the gathered modifiers are written out unchanged
        // and scanning stops.
        if (!p[1]) {
            out += mods;
            break;
        }
        wchar_t conv = *++p;
        if (conv == L'S') conv = L's';  // "%S" is the opposite width on Windows: a narrow string
        // For string and character conversions the width is decided here. An 'h' or an original
        // 'S' means narrow and drops every length letter; anything else means wide, written as the
        // C library's 'l'. Examples: "%s" becomes "%ls", "%ws" becomes "%ls", "%hs" becomes "%s",
        // "%S" becomes "%s". Other conversions such as "%lld" keep their modifiers.
        if (conv == L's' || conv == L'c') {
            bool narrow = mods.find(L'h') != std::wstring::npos || *p == L'S';
            std::wstring kept;
            for (wchar_t m : mods)
                if (m != L'h' && m != L'l' && m != L'w') kept += m;
            mods = narrow ? kept : kept + L'l';
        }
        out += mods;
        out += conv;
    }
    return out;
}

// Translates the format, then prints into a buffer that starts at 512 characters and grows
// fourfold. vswprintf only reports failure, not the size it needs, so growing and retrying is the
// only way forward. Each try takes its own va_copy, because a va_list is consumed by use.
std::wstring format_va(const wchar_t* format, va_list args) {
    std::wstring fmt = windows_format(format);
    std::vector<wchar_t> buf(512);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        int n = std::vswprintf(buf.data(), buf.size(), fmt.c_str(), copy);
        va_end(copy);
        if (n >= 0 && size_t(n) < buf.size()) return std::wstring(buf.data(), size_t(n));
        // Sizes run 512, 2048 and so on up to 2^23. After the eighth failed try the loop stops
        // growing and returns whatever the buffer holds up to its first null.
        if (buf.size() > (1u << 22)) return std::wstring(buf.data());
        buf.resize(buf.size() * 4);
    }
}

// Converts between the three-element sds_point arrays and the database point type.
qvdb::Point3 P(const sds_point p) { return qvdb::Point3{p[0], p[1], p[2]}; }
void out3(const qvdb::Point3& p, sds_point r) {
    r[0] = p.x;
    r[1] = p.y;
    r[2] = p.z;
}

// Six significant digits per coordinate. For example, (1.5, 2, 1234567) becomes
// "1.5,2,1.23457e+06".
std::wstring point_text(const sds_point p) {
    wchar_t buf[128];
    std::swprintf(buf, 128, L"%.6g,%.6g,%.6g", p[0], p[1], p[2]);
    return buf;
}

// Reads DIMZIN as an integer and uses 0 when the variable is not set. The result is passed to
// rtos.
int dimzin() {
    auto v = read_var(L"DIMZIN");
    return v ? int(std::get<int64_t>(v->value)) : 0;
}

}  // namespace

// ---------------------------------------------------------------- output

QV_EXPORT int sds_printf(const wchar_t* format, ...) {
    // A null format fails. Otherwise the whole message is formatted first and printed in one
    // piece, always returning RTNORM.
    if (!format) return RTERROR;
    va_list args;
    va_start(args, format);
    std::wstring text = format_va(format, args);
    va_end(args);
    print_text(text);
    return RTNORM;
}

QV_EXPORT int sds_prompt(const wchar_t* text) {
    if (!text) return RTERROR;
    print_text(text);
    return RTNORM;
}

// Nothing is drawn here. The vector is recorded as a "grdraw" event, with the points as text.
QV_EXPORT int sds_grdraw(const sds_point from, const sds_point to, int color, int highlight) {
    if (!from || !to) return RTERROR;
    emit("grdraw", {Field("from", point_text(from)), Field("to", point_text(to)), Field("color", color),
                    Field("highlight", highlight)});
    return RTNORM;
}

// Only the mode is recorded; the entity argument is not read.
QV_EXPORT int sds_redraw(const sds_name entity, int mode) {
    emit("redraw", {Field("mode", mode)});
    return RTNORM;
}

// Measures text described as a group-code list. Group 1 gives the text, and the last one wins if
// there are several. Group 40 gives the height, which otherwise comes from TEXTSIZE, or 2.5 when
// TEXTSIZE is unset. Group 41 gives the width factor, with a default of 1.
QV_EXPORT int sds_textbox(const sds_resbuf* ent, sds_point lower_left, sds_point upper_right) {
    if (!ent || !lower_left || !upper_right) return RTERROR;
    std::wstring text;
    double height = 0, width = 1;
    auto size = read_var(L"TEXTSIZE");
    height = size ? std::get<double>(size->value) : 2.5;
    bool any = false;
    for (const sds_resbuf* rb = ent; rb; rb = rb->rbnext) {
        if (rb->restype == 1 && rb->resval.rstring) {
            text = rb->resval.rstring;
            any = true;
        } else if (rb->restype == 40) {
            height = rb->resval.rreal;
        } else if (rb->restype == 41) {
            width = rb->resval.rreal;
        }
    }
    // Without any group-1 string, both output points are left untouched.
    if (!any) return RTERROR;
    qvdb::Point3 lo, hi;
    { TextExtents tx = textbox(text, height, width, 0); lo = tx.lower_left; hi = tx.upper_right; }
    out3(lo, lower_left);
    out3(hi, upper_right);
    return RTNORM;
}

// -------------------------------------------------------------- geometry

QV_EXPORT int sds_polar(const sds_point from, sds_real angle, sds_real distance, sds_point result) {
    if (!from || !result) return RTERROR;
    out3(polar(P(from), angle, distance), result);
    return RTNORM;
}

QV_EXPORT sds_real sds_angle(const sds_point from, const sds_point to) { return angle(P(from), P(to)); }

QV_EXPORT sds_real sds_distance(const sds_point from, const sds_point to) { return distance(P(from), P(to)); }

// Any nonzero teston is passed on as true.
QV_EXPORT int sds_inters(const sds_point a1, const sds_point a2, const sds_point b1, const sds_point b2, int teston,
                         sds_point result) {
    if (!a1 || !a2 || !b1 || !b2 || !result) return RTERROR;
    auto p = inters(P(a1), P(a2), P(b1), P(b2), teston != 0);
    // When inters finds no intersection, the result is RTNONE and result is not written.
    if (!p) return RTNONE;
    out3(*p, result);
    return RTNORM;
}

// ------------------------------------------------------------------ text

QV_EXPORT int sds_rtos(sds_real value, int unit, int prec, wchar_t* result, int len) {
    if (!result || len <= 0) return RTERROR;
    if (unit == -1) {
        auto v = read_var(L"LUNITS");
        unit = v ? int(std::get<int64_t>(v->value)) : 2;
    }
    if (prec == -1) {
        auto v = read_var(L"LUPREC");
        prec = v ? int(std::get<int64_t>(v->value)) : 4;
    }
    if (unit < 1 || unit > 5 || prec < 0 || prec > 8) return RTERROR;
    std::wstring text = rtos(value, unit, prec, dimzin());
    copy_out(text, result, len);
    // The text needs len greater than its length. "12.3456" (7 characters) with len 7 copies only
    // 6 and returns RTINPUTTRUNCATED.
    return int(text.size()) < len ? RTNORM : RTINPUTTRUNCATED;
}

QV_EXPORT int sds_angtos(sds_real angle, int unit, int prec, wchar_t* result, int len) {
    if (!result || len <= 0) return RTERROR;
    // Unlike sds_rtos, there are no -1 defaults here, so -1 is rejected.
    if (unit < 0 || unit > 4 || prec < 0 || prec > 8) return RTERROR;
    std::wstring text = angtos(angle, unit, prec);
    copy_out(text, result, len);
    return int(text.size()) < len ? RTNORM : RTINPUTTRUNCATED;
}

QV_EXPORT int sds_distof(const wchar_t* text, int unit, sds_real* result) {
    if (!text || !result) return RTERROR;
    // unit is passed to distof unchecked, and any parse failure becomes RTERROR.
    auto v = distof(text, unit);
    if (!v) return RTERROR;
    *result = *v;
    return RTNORM;
}

QV_EXPORT int sds_wcmatch(const wchar_t* text, const wchar_t* pattern) {
    if (!text || !pattern) return RTERROR;
    // RTERROR covers both null input and a failed match.
    return wcmatch(text, pattern) ? RTNORM : RTERROR;
}

QV_EXPORT int sds_tolower(int ch) { return int(to_lower(wchar_t(ch))); }
QV_EXPORT int sds_toupper(int ch) { return int(to_upper(wchar_t(ch))); }

// Upper-cases in place and returns the same pointer. A null pointer is handed back unchanged.
QV_EXPORT wchar_t* sds_xstrcase(wchar_t* text) {
    if (!text) return text;
    for (wchar_t* p = text; *p; ++p) *p = to_upper(*p);
    return text;
}

// ------------------------------------------------------------------ files

QV_EXPORT int sds_findfile(const wchar_t* name, wchar_t* result, int len) {
    if (!name || !result || len <= 0) return RTERROR;
    auto found = find_file(name);
    if (!found) return RTERROR;
    copy_out(*found, result, len);
    // A path longer than the buffer still has its cut form copied, but the call reports RTERROR
    // rather than RTINPUTTRUNCATED.
    return int(found->size()) < len ? RTNORM : RTERROR;
}

// ---------------------------------------------------------- Windows calls

namespace {

// Maps a Windows button id to the answer word used with the front end. Unknown ids give an empty
// string.
const wchar_t* answer_name(int id) {
    switch (id) {
    case IDOK: return L"ok";
    case IDCANCEL: return L"cancel";
    case IDYES: return L"yes";
    case IDNO: return L"no";
    case IDABORT: return L"abort";
    case IDRETRY: return L"retry";
    case IDIGNORE: return L"ignore";
    }
    return L"";
}

// The low four bits select the button set. Any value not listed gets a single OK button.
std::vector<int> buttons_of(unsigned flags) {
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

}  // namespace

// No window is opened here. The request is recorded as an event, the front end picks an answer
// word, and that word is mapped back to a Windows id.
QV_EXPORT int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, unsigned flags) {
    std::wstring t = text ? text : L"", c = caption ? caption : L"";
    emit("msgbox", {Field("title", c), Field("text", t), Field("flags", flags)});
    std::vector<int> buttons = buttons_of(flags);
    // MB_DEFBUTTON2 selects the second button only when there is one; otherwise the first is the
    // default.
    size_t default_index = (flags & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    MessageBoxRequest box{c, t, {}, default_index, {}, {}};
    for (int b : buttons) box.buttons.push_back(answer_name(b));
    // Escape answers OK for a plain OK box and Cancel when the last button is Cancel; otherwise it
    // answers No. For example, MB_YESNO escapes to "no" and MB_OKCANCEL to "cancel".
    box.esc_answer = answer_name((flags & 0xF) == MB_OK ? IDOK : (buttons.back() == IDCANCEL ? IDCANCEL : IDNO));
    if ((flags & 0xF) == MB_YESNO) box.cancel_answer = answer_name(IDNO);
    switch (flags & 0xF0) {
    case MB_ICONERROR: box.icon = MessageBoxRequest::Icon::Error; break;
    case MB_ICONQUESTION: box.icon = MessageBoxRequest::Icon::Question; break;
    case MB_ICONWARNING: box.icon = MessageBoxRequest::Icon::Warning; break;
    case MB_ICONINFORMATION: box.icon = MessageBoxRequest::Icon::Information; break;
    default: break;
    }
    std::wstring chosen = front_end().message_box(box);
    // A reply that matches no known word falls back to the default button.
    int answer = buttons[default_index];
    for (int id : {IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE})
        if (chosen == answer_name(id)) answer = id;
    record_input(L"answer", answer_name(answer));
    return answer;
}

// Always RTNORM, whichever button was chosen.
QV_EXPORT int sds_alert(const wchar_t* text) {
    MessageBoxW(nullptr, text, L"Alert", MB_OK);
    return RTNORM;
}

QV_EXPORT HINSTANCE ShellExecuteW(HWND owner, const wchar_t* operation, const wchar_t* file, const wchar_t* parameters,
                                  const wchar_t* directory, int show) {
    std::vector<Field> fields{Field("op", operation ? operation : L""), Field("file", file ? file : L"")};
    // A null parameters or directory argument is recorded as JSON null rather than as an empty
    // string.
    fields.push_back(parameters ? Field("params", parameters) : Field::raw_json("params", "null"));
    fields.push_back(directory ? Field("dir", directory) : Field::raw_json("dir", "null"));
    fields.push_back(Field("show", show));
    emit("shell", fields);
    front_end().launch(file ? file : L"", parameters ? parameters : L"");
    // No process handle exists. 42 is above 32, which ShellExecute callers read as success.
    return reinterpret_cast<HINSTANCE>(intptr_t(42));
}

QV_EXPORT FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
    if (!path || !mode) return nullptr;
    std::wstring m = mode;
    // '+' counts as writing even in "r+", though the logged op for that mode is still "read".
    // Append is checked before write.
    bool writing = m.find_first_of(L"wa+") != std::wstring::npos;
    const wchar_t* op = m.find(L'a') != std::wstring::npos ? L"append" : (m.find(L'w') != std::wstring::npos ? L"write" : L"read");
    auto local = resolve_path(path, writing);
    // The event is emitted even when the path cannot be resolved, with found set to false.
    emit("file", {Field("op", op), Field("path", path), Field("found", bool(local))});
    if (!local) return nullptr;
    std::string narrow_mode = to_utf8(m);
    if (narrow_mode.find('b') == std::string::npos) narrow_mode += 'b';  // the caller writes its own line ends
    return sys::open_file(*local, narrow_mode.c_str());
}

QV_EXPORT int _wmkdir(const wchar_t* path) {
    if (!path) return -1;
    auto local = resolve_path(path, true);
    if (!local) return -1;
    std::error_code ec;
    // An existing path fails with -1. The error_code keeps filesystem failures from throwing.
    if (std::filesystem::exists(*local)) return -1;
    return std::filesystem::create_directory(*local, ec) ? 0 : -1;
}

QV_EXPORT int _wremove(const wchar_t* path) {
    if (!path) return -1;
    auto local = resolve_path(path, false);
    if (!local) return -1;
    // found is always true here, because unresolved paths already returned.
    emit("file", {Field("op", L"remove"), Field("path", path), Field("found", true)});
    std::error_code ec;
    return std::filesystem::remove(*local, ec) ? 0 : -1;
}

QV_EXPORT int _wrename(const wchar_t* from, const wchar_t* to) {
    if (!from || !to) return -1;
    auto a = resolve_path(from, false);
    // The source is resolved as an existing path and the destination as one to be written. Both
    // must resolve, or the call fails with -1.
    auto b = resolve_path(to, true);
    if (!a || !b) return -1;
    emit("file", {Field("op", L"rename"), Field("path", from), Field("to", to)});
    std::error_code ec;
    std::filesystem::rename(*a, *b, ec);
    return ec ? -1 : 0;
}
