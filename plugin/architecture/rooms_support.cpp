/*
 * Helpers shared by the room commands that build host entities from DXF group lists in a local
 * frame's coordinates and keep the current layer across a command. room_polyline and room_line map
 * each frame point through LocalFrame::at before writing group 10 or 11, then hand the list to
 * EntityList::make. resolve_block only decides what INSERT is given.
 */
#include "architecture/rooms.h"

#include "frame/helpers.h"
#include "frame/host.h"

bool resolve_block(const BlockSource& block, std::wstring& insert_as) {
    ResbufPtr defined(sds_tblsearch(L"BLOCK", block.name.c_str(), 0));
    if (defined) {
        insert_as = block.name;
        return true;
    }
    wchar_t found[512];
    // The path placed in found is not used; insert_as receives block.file exactly as given.
    if (sds_findfile(block.file.c_str(), found, 512) != RTNORM) return false;
    insert_as = block.file;
    return true;
}

bool room_polyline(const LocalFrame& f, const wchar_t* layer, const PlineVertex* v, int count, bool closed) {
    EntityList e;
    e.text(RTDXF0, L"LWPOLYLINE");
    e.text(8, layer);
    e.integer(90, count);
    e.integer(70, closed ? 1 : 0);
    for (int i = 0; i < count; ++i) {
        sds_point p;
        f.at(v[i].x, v[i].y, p);
        e.point(10, p);
        if (v[i].widths) {
            e.real(40, v[i].start_width);
            e.real(41, v[i].end_width);
            e.real(42, v[i].bulge);
        } else if (v[i].bulge != 0) {
            e.real(42, v[i].bulge);
        }
    }
    return e.make();
}

bool room_line(const LocalFrame& f, const wchar_t* layer, double x1, double y1, double x2, double y2,
               const wchar_t* linetype, sds_name made) {
    sds_point a, b;
    f.at(x1, y1, a);
    f.at(x2, y2, b);
    EntityList e;
    e.text(RTDXF0, L"LINE");
    e.text(8, layer);
    if (linetype) e.text(6, linetype);
    e.point(10, a);
    e.point(11, b);
    // made is filled only when the caller asks for it, as draw_escalator does so it can copy its
    // first step line.
    return made ? e.make(made) : e.make();
}

LayerKeeper::LayerKeeper() : saved(get_string_var(L"CLAYER")) {}

LayerKeeper::~LayerKeeper() {
    // An empty saved name leaves the layer as the command last set it.
    if (!saved.empty()) set_string_var(L"CLAYER", saved.c_str());
}
