// The entity types the host knows, described once. Every part that treats entities by type
// (entmake's rules, the DXF reader and writer, the SVG and slide pictures, extents, picks and
// transforms) takes the type's kind and traits from here and switches on the kind. A new type is
// one row in entity_types.cpp plus one case in each switch that must treat every type (those have
// no default): the host builds with -Werror=switch, so the build names each place that forgets it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qvdb {

enum class EntityKind : uint8_t {
    Unknown,
    Line,
    Point,
    Circle,
    Arc,
    Text,
    MText,
    Solid,
    Trace,
    Face3D,
    LwPolyline,
    Polyline,
    Vertex,
    SeqEnd,
    Insert,
    AttDef,
    Attrib,
    Hatch,
    Dimension,
    Ellipse,
    Spline,
    XLine,
    Ray,
    Leader,
    Solid3D,
};

// What a type is, beyond its own groups.
enum EntityTrait : uint16_t {
    kSubEntity = 1 << 0,       // part of a POLYLINE or INSERT sequence (VERTEX, ATTRIB, SEQEND)
    kSequenceHead = 1 << 1,    // may own sub-entities ended by SEQEND (POLYLINE, INSERT)
    kRepeatedGroups = 1 << 2,  // its list repeats groups (vertices, paths, chunks): entmod replaces them whole
    kNamesBlock = 1 << 3,      // group 2 names a block it draws (INSERT, DIMENSION)
};

struct EntityType {
    EntityKind kind;
    std::wstring_view name; // the DXF type name, upper case
    uint16_t traits;        // EntityTrait bits
    uint8_t angle_groups;   // bit n set: group 50+n is an angle (radians in the database, degrees in DXF)
    const char* subclass;   // the DXF subclass marker after AcDbEntity
    uint8_t valign_group;   // a one-line text's vertical alignment group (TEXT 73, ATTDEF and ATTRIB 74)
};

// Every entity type the host can make, read, write and draw.
const std::vector<EntityType>& entity_types();
// The row of a type name (upper case, as Entity::type holds it); null for types the host does not know.
const EntityType* find_entity_type(std::wstring_view name);
// The kind of a type name; Unknown for BLOCK, ENDBLK, table records and unknown names.
EntityKind entity_kind(std::wstring_view name);

inline bool has_trait(const EntityType* type, EntityTrait trait) { return type && (type->traits & trait); }
inline bool has_trait(std::wstring_view name, EntityTrait trait) { return has_trait(find_entity_type(name), trait); }
// The vertical alignment group of a one-line text type; 0 for other types.
int valign_group(std::wstring_view name);
// Group `code` of type `name` is an angle kept in radians (50-53 only).
bool is_angle_group(std::wstring_view name, int code);

}  // namespace qvdb
