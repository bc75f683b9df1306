// The drawing database: entities as ordered DXF group lists with handles, the symbol tables,
// block definitions and the header (system) variables of one drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "db/entity_types.h"

namespace qvdb {

struct Point3 {
    double x = 0, y = 0, z = 0;
};

using Handle = uint64_t;

// What a DXF group code holds; fixed by the code alone.
enum class ValueKind { Text, Real, Point, Integer, Handle };
ValueKind value_kind(int code);

// One DXF group. Text codes hold std::wstring, reals double, points Point3, integers int64_t and
// entity references (-1, -2, 330-369 pointers, 1005) the Handle as int64_t. The -3 marker holds 0.
// Angles are radians, as entget gives them (TEXT/INSERT/ARC 50, 51, DIMENSION 50-53, HATCH 52 ...);
// only HATCH boundary arcs and pattern lines keep the degrees of their DXF form. The DXF writer
// converts to degrees where the file wants them.
struct Group {
    int16_t code = 0;
    std::variant<std::wstring, double, Point3, int64_t> value;

    const std::wstring& text() const { return std::get<std::wstring>(value); }
    double real() const { return std::get<double>(value); }
    const Point3& point() const { return std::get<Point3>(value); }
    int64_t integer() const { return std::get<int64_t>(value); }
};

struct XData {
    std::wstring app;           // registered application name (group 1001)
    std::vector<Group> groups;  // 1000-1071 groups in order
};

struct Entity {
    Handle handle = 0;
    std::wstring type;          // upper case DXF type name: LINE, LWPOLYLINE, POLYLINE, VERTEX, SEQEND, INSERT, ...
    std::vector<Group> groups;  // own groups in order, without -1, 0, 5, 100, 330 and extended data
    std::vector<XData> xdata;
    Handle owner = 0;           // block record that holds it (model space or a block definition)
    bool erased = false;

    const Group* find(int code) const;
    Group* find(int code);
    // What the type is (db/entity_types.h): Unknown for BLOCK and ENDBLK.
    EntityKind kind() const { return entity_kind(type); }
    const EntityType* type_info() const { return find_entity_type(type); }
};

// One group of an entity read as the kind its code holds: the value when the entity has the group
// with a value of that kind, else the fallback.
inline double real_or(const Entity& e, int code, double fallback) {
    const Group* g = e.find(code);
    return g && std::holds_alternative<double>(g->value) ? g->real() : fallback;
}
inline int64_t int_or(const Entity& e, int code, int64_t fallback) {
    const Group* g = e.find(code);
    return g && std::holds_alternative<int64_t>(g->value) ? g->integer() : fallback;
}
inline Point3 point_or(const Entity& e, int code, const Point3& fallback = {}) {
    const Group* g = e.find(code);
    return g && std::holds_alternative<Point3>(g->value) ? g->point() : fallback;
}
inline std::wstring text_or(const Entity& e, int code, const std::wstring& fallback) {
    const Group* g = e.find(code);
    return g && std::holds_alternative<std::wstring>(g->value) ? g->text() : fallback;
}
// The text of a group without a copy; empty when there is none.
const std::wstring& text_or_empty(const Entity& e, int code);

struct TableRecord {
    Handle handle = 0;
    std::vector<Group> groups;  // group 2 is the name; 70 flags; the rest per table
    std::vector<XData> xdata;
    const std::wstring& name() const;
    const Group* find(int code) const;
    Group* find(int code);
};

struct Block {
    std::wstring name;
    Handle record = 0;           // BLOCK_RECORD handle
    Handle begin = 0, end = 0;   // BLOCK and ENDBLK entity handles
    Point3 base;
    int flags = 0;               // 70: 2 has attributes, 1 anonymous, ...
    std::vector<Handle> entities;  // in order, sub-entities included
};

// Case-insensitive name comparison for table and block names, as a CAD host does
// (accented Latin letters included).
bool same_name(const std::wstring& a, const std::wstring& b);
// The upper-case form used by same_name (ASCII, Latin-1 and Latin Extended-A letters).
std::wstring upper_name(const std::wstring& name);
wchar_t fold_upper(wchar_t c);
// Case-insensitive wildcard match with `*` and `?` only; used for application names in entget.
bool wild_match(const std::wstring& text, const std::wstring& pattern);
// A name a symbol table accepts: not empty, at most 255 characters, none of < > / \ " : ; ? * | , = `
bool valid_name(const std::wstring& name);
// Entity handles as DXF and entget group 5 write them: upper-case hex, no leading zeros.
std::wstring handle_text(Handle h);

// A status for make and modify: OK, or a refusal with a reason the host can print.
struct Status {
    bool ok = true;
    std::wstring error;
    static Status fail(std::wstring why) { return Status{false, std::move(why)}; }
};

class Drawing {
public:
    Drawing();  // a new metric drawing with the standard table entries and header variables
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    // An independent copy of the whole drawing (entities, tables, blocks, variables, handle seed).
    std::unique_ptr<Drawing> clone() const;

    // ---- entities (model space)
    Entity* entity(Handle h);                 // any live or erased entity, null if none
    const Entity* entity(Handle h) const;
    Handle first() const;                     // first non-erased main entity of model space, 0 if none
    Handle next(Handle h) const;              // next non-erased entity after h in model space order,
                                              // sub-entities (VERTEX, ATTRIB, SEQEND) included; 0 at the end
    Handle last() const;                      // last non-erased main entity of model space
    // Main entities of model space of one type in drawing order (erased ones are skipped by the caller
    // checking Entity::erased). Lets a type-filtered selection avoid scanning the whole drawing.
    const std::vector<Handle>& of_type(const std::wstring& type) const;
    // All main entities of model space in order (erased included; check Entity::erased).
    const std::vector<Handle>& main_entities() const;
    size_t entity_count() const;              // live main entities in model space

    // Makes an entity (or table record, or part of a complex sequence) from a DXF group list that
    // starts with group 0, as entmake does in a CAD host:
    //  - a missing layer (8) is created (colour 7, CONTINUOUS); no 8 at all means CLAYER;
    //  - a non-unit extrusion (210) is normalised; a zero one is refused;
    //  - required groups per type are checked (LINE 10 11, CIRCLE 10 40, ARC 10 40 50 51, TEXT 10 40 1, ...);
    //    a malformed list is refused with a reason;
    //  - POLYLINE starts a complex entity; VERTEX items follow; SEQEND completes it. INSERT with 66=1
    //    starts a sequence of ATTRIB ended by SEQEND. BLOCK ... ENDBLK defines a block. Nothing of an
    //    unfinished sequence is visible in the drawing;
    //  - 0 "LAYER" / "LTYPE" / "STYLE" / "APPID" / "DIMSTYLE" / "UCS" adds a table record;
    //  - extended data after -3: each 1001 application must be registered (APPID table).
    //  - a DIMENSION without a block (2) gets an anonymous *D block that pictures it.
    // On success *made is the new entity's handle (0 while a sequence is still open; the POLYLINE or
    // INSERT after SEQEND; the BLOCK entity after ENDBLK; the record's handle for a table record).
    // `made` may be null.
    Status make(const std::vector<Group>& list, Handle* made);
    Status make(std::vector<Group>&& list, Handle* made);  // the same, taking the list's storage
    // Replaces the groups of an existing entity from a list carrying -1 (the entity) as entmod does.
    // Groups the list leaves out keep their values; vertices, boundaries and other repeated data are
    // replaced as a whole when the list carries any of the type's own groups. Extended data of the
    // applications in the list is replaced (an application with no groups is removed). A table
    // record handle modifies the record. Refused for erased entities and entities on locked layers.
    Status modify(Handle h, const std::vector<Group>& list);
    // entdel: sets the erased state of a main entity (its sub-entities follow). False if no such
    // entity, or for sub-entities and block begin/end entities.
    bool erase(Handle h, bool erased);
    // Groups in entget order: -1, 0, 330, 5, then the entity's groups; extended data (-3 and
    // 1001 groups) of the apps that match one of `apps` (wcmatch patterns) when given.
    // A table record handle (tblobjname) gives the record in the same form. Empty if no such handle.
    std::vector<Group> get(Handle h, const std::vector<std::wstring>* apps = nullptr) const;

    // The complex entity (POLYLINE, INSERT) a VERTEX / ATTRIB / SEQEND belongs to; 0 for main entities.
    Handle parent(Handle h) const;
    // Sub-entities of a POLYLINE or INSERT in order, SEQEND last; empty for other entities.
    const std::vector<Handle>& children(Handle h) const;
    // A POLYLINE / INSERT sequence or a BLOCK definition is being made.
    bool sequence_open() const;
    bool block_open() const;
    // Drops an unfinished sequence and block definition (as an error or Esc does in the host).
    void cancel_sequence();
    // Name of the block the last ENDBLK defined (anonymous blocks get their *U<n> name there).
    const std::wstring& last_block() const;

    // ---- tables: LAYER, LTYPE, STYLE, VIEW, UCS, VPORT, DIMSTYLE, APPID, BLOCK_RECORD
    // Pointers and references to records stay valid until the next record is added to that table.
    TableRecord* record(const std::wstring& table, const std::wstring& name);  // case-insensitive
    const TableRecord* record(const std::wstring& table, const std::wstring& name) const;
    // The same with the table named by a literal (no temporary string on busy paths).
    TableRecord* record(const wchar_t* table, const std::wstring& name);
    const TableRecord* record(const wchar_t* table, const std::wstring& name) const;
    // The record with that handle and (optionally) the name of its table; null if none.
    const TableRecord* record_by_handle(Handle h, std::wstring* table = nullptr) const;
    // The table names in DXF order: VPORT LTYPE LAYER STYLE VIEW UCS APPID DIMSTYLE BLOCK_RECORD.
    static const std::vector<std::wstring>& table_names();
    Handle table_handle(const std::wstring& table) const;  // the TABLE object's own handle
    const std::vector<TableRecord>* table(const std::wstring& table) const;
    std::vector<TableRecord>* table(const std::wstring& table);
    // Adds or replaces a record; returns it.
    TableRecord& put_record(const std::wstring& table, std::vector<Group> groups);
    // tblsearch/tblnext form of a record: (-1 . record) (0 . TABLE) (2 . name) (70 . flags) ...
    // For BLOCK_RECORD the BLOCK form: (-1 . BLOCK entity) (0 . "BLOCK") (2) (70) (10 base) (-2 . first entity).
    std::vector<Group> record_list(const std::wstring& table, const TableRecord& rec) const;
    std::vector<Group> block_list(const Block& block) const;
    bool register_app(const std::wstring& app);  // APPID; true if it is (now) registered

    // ---- blocks
    // Block definitions made by BLOCK ... ENDBLK; *Model_Space and *Paper_Space are not among them.
    Block* block(const std::wstring& name);  // case-insensitive
    const Block* block(const std::wstring& name) const;
    const Block* block_of_record(Handle record) const;
    const std::map<std::wstring, Block>& blocks() const;  // keyed by upper-case name
    Handle model_space() const;              // the *Model_Space block record handle
    Handle paper_space() const;              // the *Paper_Space block record handle

    // Handles of the file-level objects a DXF file needs, fixed when the drawing is made.
    struct FileObjects {
        Handle model_begin = 0, model_end = 0;  // BLOCK / ENDBLK of *Model_Space
        Handle paper_begin = 0, paper_end = 0;  // BLOCK / ENDBLK of *Paper_Space
        Handle root_dictionary = 0, group_dictionary = 0, layout_dictionary = 0;
        Handle model_layout = 0, paper_layout = 0;
        Handle plotstyle_dictionary = 0, plotstyle_normal = 0;
        Handle mlinestyle_dictionary = 0, mlinestyle_standard = 0;
    };
    const FileObjects& file_objects() const;

    // ---- header variables (system variables kept in the drawing)
    // set_var takes the variable's own type; a whole real or a long for a short variable, a short
    // for a long one, an integer for a real one and a 3D point for a 2D one (Z dropped) are converted.
    // Values are range-checked (0/1 switches, LUNITS 1-5, ...); names must exist where a variable names
    // a table record (CLAYER, TEXTSTYLE, CELTYPE, DIMSTYLE, DIMTXSTY), and are stored as the table spells them.
    struct Var {
        short type;  // result buffer type: 5001 real, 5002 2D point, 5003 short, 5005 string, 5009 3D point, 5010 long
        std::variant<std::wstring, double, Point3, int64_t> value;
        bool read_only = false;
    };
    // Known variable or nullopt. Names compare case-insensitively.
    std::optional<Var> var(const std::wstring& name) const;
    // Sets a known variable; false for an unknown name, a read-only one, or a value of the wrong type.
    bool set_var(const std::wstring& name, const Var& value);
    // Sets even a read-only one (the host's own bookkeeping: AREA, CMDACTIVE, DWGNAME, ...).
    void force_var(const std::wstring& name, const Var& value);
    std::vector<std::wstring> var_names() const;

    // ---- handles
    Handle new_handle();
    Handle handle_seed() const;

    // Extents of the live model space entities (false when empty).
    bool extents(Point3& lo, Point3& hi) const;

    // ---- changes
    // A number that moves on every call of a member that is not const (the non-const accessors
    // included, as their callers may change what they give). Numbers are never reused, not even
    // by another drawing or a copy: an equal number means the same drawing, untouched since.
    uint64_t revision() const { return revision_; }
    // Calls `hook` once, at the start of the next call of a member that is not const and before
    // that call changes anything; then it is disarmed. A later call replaces an armed hook; an
    // empty function disarms it. A copy (clone) does not inherit it. The hook may run on whatever
    // thread makes the change: it must only read the drawing (e.g. clone it).
    void on_next_change(std::function<void()> hook);

private:
    // Every member that is not const starts with this.
    void changing();
    TableRecord* find_record(const std::wstring& table, const std::wstring& name) const;
    TableRecord* find_record(const wchar_t* table, const std::wstring& name) const;
    Block* find_block(const std::wstring& name) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint64_t revision_ = 0;
    std::function<void()> next_change_;
};

}  // namespace qvdb
