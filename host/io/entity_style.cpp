/*
 * Resolves how an entity is drawn, by following BYLAYER and BYBLOCK through the drawing's LAYER
 * table and the inherited block values in Inherit: its color index, its layer name and its
 * linetype. It also gives a linear scale factor for a transform.
 */
#include "io/entity_style.h"

#include <cmath>

namespace qvhost {

bool entity_appearance(const qvdb::Drawing& d, const qvdb::Entity& e, const Inherit& in, int* aci,
                       const std::wstring** layer_out) {
    static const std::wstring zero = L"0";
    const qvdb::Group* lg = e.find(8);
    const std::wstring* layer = lg && std::holds_alternative<std::wstring>(lg->value) ? &lg->text() : &zero;
    // An entity on layer "0" takes the inherited layer when one is given.
    if (in.layer && qvdb::same_name(*layer, zero)) layer = in.layer;
    if (layer_out) *layer_out = layer;
    const qvdb::TableRecord* rec = d.record(L"LAYER", *layer);
    long long layer_color = 7;
    if (rec) {
        const qvdb::Group* f = rec->find(70);
        // Bit 1 of flag 70 or a negative layer color hides the entity, so the caller skips it.
        if (f && std::holds_alternative<int64_t>(f->value) && (f->integer() & 1)) return false;
        const qvdb::Group* c = rec->find(62);
        if (c && std::holds_alternative<int64_t>(c->value)) layer_color = c->integer();
        if (layer_color < 0) return false;
    }
    long long c = int_or(e, 62, 256);
    // 256 takes the layer color and 0 takes the inherited color. A result outside 1..255, such as
    // a layer color of 0, falls back to 7.
    if (c == 256) c = layer_color;
    else if (c == 0) c = in.color;
    if (c < 1 || c > 255) c = 7;
    *aci = int(c);
    return true;
}

std::wstring entity_linetype(const qvdb::Drawing& d, const qvdb::Entity& e, const Inherit& in,
                             const std::wstring& layer) {
    std::wstring lt = text_or(e, 6, L"BYLAYER");
    if (qvdb::same_name(lt, L"BYBLOCK")) return in.linetype;
    if (qvdb::same_name(lt, L"BYLAYER")) {
        const qvdb::TableRecord* rec = d.record(L"LAYER", layer);
        const qvdb::Group* g = rec ? rec->find(6) : nullptr;
        return g && std::holds_alternative<std::wstring>(g->value) ? g->text() : L"CONTINUOUS";
    }
    return lt;
}

// The square root of the absolute determinant of the 2x2 part: a uniform scale of 3 gives 3, and a
// mirror stays positive.
double area_scale(const qvdb::geo::Matrix& m) {
    double a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
    return std::sqrt(std::fabs(a * d - b * c));
}

}  // namespace qvhost
