/*
 * Shared routines for the mark commands: finding the drawing unit and blocks, inserting a block
 * and answering its attribute prompts, editing groups of entity lists, bounded text input, and
 * making light-weight polylines. insert_with_values sends values only while CMDACTIVE shows the
 * insertion is still asking. It tells success by comparing the drawing's newest entity before and
 * after. set_text_group applies set_real_group, which builds on find_group, to every member of a
 * selection set.
 */
#include <cstring>
#include <string>

#include "annotation/marks.h"
#include "frame/helpers.h"
#include "frame/host.h"
#include "frame/units_layers.h"
#include "architecture/arch_support.h"

namespace {

// A non-zero CMDACTIVE means a command is still waiting for input.
bool command_open() { return get_real_var(L"CMDACTIVE", 0) != 0; }

bool same_name(const sds_name a, const sds_name b) { return a[0] == b[0] && a[1] == b[1]; }

// The newest entity of the drawing, or {0, 0} in an empty one.
void newest_entity(sds_name out) {
    // The zero name stands for "no entity", so a comparison still works when the drawing is empty.
    if (sds_entlast(out) != RTNORM) out[0] = out[1] = 0;
}

}  // namespace

// Leaves *unit untouched when it returns false.
bool marks_unit(double* unit) {
    if (unit_factor == -999) units_dialog();
    if (unit_factor == -999) return false;
    *unit = unit_factor;
    return true;
}

bool block_defined(const wchar_t* name) {
    ResbufPtr found(sds_tblsearch(L"BLOCK", name, 0));
    return found != nullptr;
}

bool insert_with_values(const wchar_t* block, const sds_point at, double x_scale, double y_scale,
                        double rotation_degrees, std::initializer_list<const wchar_t*> values) {
    // Read as reals and cast back to short when restored.
    const double attreq = get_real_var(L"ATTREQ", 1), attdia = get_real_var(L"ATTDIA", 0);
    set_short_var(L"ATTREQ", 1);
    set_short_var(L"ATTDIA", 0);
    sds_name before;
    newest_entity(before);
    bool ok = sds_command(RTSTR, L"_.INSERT", RTSTR, block, RT3DPOINT, at, RTREAL, x_scale, RTREAL, y_scale, RTREAL,
                          rotation_degrees, RTNONE) == RTNORM;
    for (const wchar_t* value : values) {
        // Stops at the first failed send or as soon as the insertion stops asking, so leftover
        // values are never sent.
        if (!ok || !command_open()) break;
        ok = sds_command(RTSTR, value, RTNONE) == RTNORM;
    }
    // Attributes the values do not reach keep their defaults; a bound keeps a host that goes on
    // asking from holding the command.
    for (int i = 0; ok && i < 256 && command_open(); ++i) ok = sds_command(RTSTR, L"", RTNONE) == RTNORM;
    set_short_var(L"ATTREQ", short(attreq));
    set_short_var(L"ATTDIA", short(attdia));
    // The variables are already restored here, so a failed insertion returns without leaving them
    // changed.
    if (!ok) return false;
    sds_name after;
    newest_entity(after);
    // A new newest entity means the insertion was made. A cancelled insertion leaves the newest
    // entity unchanged.
    return !same_name(before, after);
}

// A null text gives an empty string.
std::wstring first_chars(const wchar_t* text, size_t most) {
    std::wstring s = text ? text : L"";
    if (s.size() > most) s.resize(most);
    return s;
}

sds_resbuf* find_group(sds_resbuf* list, int code) {
    for (sds_resbuf* rb = list; rb; rb = rb->rbnext)
        if (rb->restype == code) return rb;
    return nullptr;
}

// Overwrites an existing group in place. Otherwise appends a new group at the tail of the list. A
// null list or a failed allocation gives false.
bool set_real_group(sds_resbuf* list, int code, double value) {
    if (sds_resbuf* group = find_group(list, code)) {
        group->resval.rreal = value;
        return true;
    }
    if (!list) return false;
    sds_resbuf* tail = list;
    while (tail->rbnext) tail = tail->rbnext;
    tail->rbnext = sds_newrb(code);
    if (!tail->rbnext) return false;
    tail->rbnext->resval.rreal = value;
    return true;
}

// Members that cannot be named or read, or whose group cannot be set, are skipped. Only successful
// entmod calls are counted.
long set_text_group(const sds_name texts, int code, double value) {
    long members = 0, changed = 0;
    sds_sslength(texts, &members);
    for (long i = 0; i < members; ++i) {
        sds_name text;
        if (sds_ssname(texts, i, text) != RTNORM) continue;
        ResbufPtr data(sds_entget(text));
        if (!data || !set_real_group(data.get(), code, value)) continue;
        if (sds_entmod(data.get()) == RTNORM) ++changed;
    }
    return changed;
}

int ask_text(bool spaces, const wchar_t* prompt, size_t most, std::wstring* answer) {
    wchar_t buffer[1024] = {0};
    // A truncated answer is kept and cut to `most`, like any other answer.
    const int status = sds_getstring(spaces ? 1 : 0, prompt, buffer, 1024);
    if (status != RTNORM && status != RTINPUTTRUNCATED) return status;
    *answer = first_chars(buffer, most);
    return RTNORM;
}

// Linetype, colour (256) and lineweight (-1) are all ByLayer, with constant width, elevation and
// thickness of 0 and a +Z extrusion. Group 90 must equal the number of vertices that follow.
bool make_lwpolyline(const wchar_t* layer, const MarkVertex* vertices, int count, bool closed) {
    EntityList pline;
    pline.text(RTDXF0, L"LWPOLYLINE");
    pline.text(8, layer);
    pline.text(6, L"ByLayer");
    pline.integer(62, 256);
    pline.integer(370, -1);
    pline.integer(90, count);
    pline.integer(70, closed ? 1 : 0);
    pline.real(43, 0.0);
    pline.real(38, 0.0);
    pline.real(39, 0.0);
    const sds_point extrusion{0, 0, 1};
    pline.point(210, extrusion);
    for (int i = 0; i < count; ++i) {
        // The Z coordinate is always 0.
        const sds_point p{vertices[i].x, vertices[i].y, 0};
        pline.point(10, p);
        pline.real(40, vertices[i].start_width);
        pline.real(41, vertices[i].end_width);
        pline.real(42, vertices[i].bulge);
    }
    return pline.make();
}
