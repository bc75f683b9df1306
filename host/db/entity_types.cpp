/*
 * Keeps one static table row per known entity type and answers every lookup by name with a linear
 * search of that table. find_entity_type is the single search; entity_kind, valign_group and
 * is_angle_group each call it and turn a missing row into Unknown, 0 or false, and has_trait in
 * the header does the same for traits. The rows live in static data, so a pointer returned for a
 * row stays valid for the life of the program.
 */
#include "db/entity_types.h"

namespace qvdb {

namespace {

// Bit masks for the angle_groups column: a50 marks group 50, a51 group 51 and so on, matching the
// 1u << (code - 50) test in is_angle_group.
constexpr uint8_t a50 = 1, a51 = 2, a52 = 4, a53 = 8;

// Names are unique, so row order only decides how far the scan in find_entity_type runs. A row
// with a null subclass has no fixed marker. ARC's mask a50 | a51 is 3, so its groups 50 and 51 are
// angles while 52 and 53 are not.
const std::vector<EntityType> kTypes = {
    // kind                 name          traits                       angle groups           subclass                valign
    {EntityKind::Line,      L"LINE",      0,                           0,                     "AcDbLine",             0},
    {EntityKind::Point,     L"POINT",     0,                           a50,                   "AcDbPoint",            0},
    {EntityKind::Circle,    L"CIRCLE",    0,                           0,                     "AcDbCircle",           0},
    {EntityKind::Arc,       L"ARC",       0,                           a50 | a51,             "AcDbCircle",           0},
    {EntityKind::Text,      L"TEXT",      0,                           a50 | a51,             "AcDbText",             73},
    {EntityKind::MText,     L"MTEXT",     0,                           0,                     "AcDbMText",            0},
    {EntityKind::Solid,     L"SOLID",     0,                           0,                     "AcDbTrace",            0},
    {EntityKind::Trace,     L"TRACE",     0,                           0,                     "AcDbTrace",            0},
    {EntityKind::Face3D,    L"3DFACE",    0,                           0,                     "AcDbFace",             0},
    {EntityKind::LwPolyline,L"LWPOLYLINE",kRepeatedGroups,             0,                     "AcDbPolyline",         0},
    // the subclass of a POLYLINE or INSERT follows its flags; the writer chooses it
    {EntityKind::Polyline,  L"POLYLINE",  kSequenceHead,               0,                     nullptr,                0},
    {EntityKind::Vertex,    L"VERTEX",    kSubEntity,                  a50,                   "AcDbVertex",           0},
    {EntityKind::SeqEnd,    L"SEQEND",    kSubEntity,                  0,                     nullptr,                0},
    {EntityKind::Insert,    L"INSERT",    kSequenceHead | kNamesBlock, a50,                   nullptr,                0},
    {EntityKind::AttDef,    L"ATTDEF",    0,                           a50 | a51,             "AcDbText",             74},
    {EntityKind::Attrib,    L"ATTRIB",    kSubEntity,                  a50 | a51,             "AcDbText",             74},
    {EntityKind::Hatch,     L"HATCH",     kRepeatedGroups,             a52,                   "AcDbHatch",            0},
    {EntityKind::Dimension, L"DIMENSION", kNamesBlock,                 a50 | a51 | a52 | a53, "AcDbDimension",        0},
    {EntityKind::Ellipse,   L"ELLIPSE",   0,                           0,                     "AcDbEllipse",          0},
    {EntityKind::Spline,    L"SPLINE",    kRepeatedGroups,             0,                     "AcDbSpline",           0},
    {EntityKind::XLine,     L"XLINE",     0,                           0,                     "AcDbXline",            0},
    {EntityKind::Ray,       L"RAY",       0,                           0,                     "AcDbRay",              0},
    {EntityKind::Leader,    L"LEADER",    kRepeatedGroups,             0,                     "AcDbLeader",           0},
    {EntityKind::Solid3D,   L"3DSOLID",   kRepeatedGroups,             0,                     "AcDbModelerGeometry",  0},
};

}  // namespace

const std::vector<EntityType>& entity_types() { return kTypes; }

const EntityType* find_entity_type(std::wstring_view name) {
    // A linear scan of two dozen short names beats hashing them: most differ at the first letter
    // or in length, and this runs for every entity a writer or a picture walks.
    for (const EntityType& t : kTypes)
        if (name == t.name) return &t;
    // Names are compared exactly, so a lower-case or padded name finds no row.
    return nullptr;
}

EntityKind entity_kind(std::wstring_view name) {
    const EntityType* t = find_entity_type(name);
    return t ? t->kind : EntityKind::Unknown;
}

int valign_group(std::wstring_view name) {
    const EntityType* t = find_entity_type(name);
    // Zero means no alignment group, both for names with no row and for rows whose valign column
    // is 0.
    return t ? t->valign_group : 0;
}

bool is_angle_group(std::wstring_view name, int code) {
    // Codes outside 50 to 53 are rejected before the lookup, which keeps the shift within the four
    // mask bits and skips the scan. For HATCH and code 52, 1u << 2 is 4, which a52 sets, so the
    // result is true; for LINE every code gives false.
    if (code < 50 || code > 53) return false;
    const EntityType* t = find_entity_type(name);
    return t && (t->angle_groups & (1u << (code - 50)));
}

}  // namespace qvdb
