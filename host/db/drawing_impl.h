// Inside the drawing database: storage shared by drawing.cpp, tables.cpp, sysvars.cpp and
// entity_rules.cpp. Not for use outside host/db.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/drawing.h"

namespace qvdb::detail {

constexpr uint32_t kNone = 0xFFFFFFFFu;

// An entity and where it sits. `pos` is its index in the list that orders it: the model space
// main list, its block's entity list, or its complex owner's children.
struct Slot {
    Entity e;
    Handle parent = 0;  // complex owner of a VERTEX / ATTRIB / SEQEND
    uint32_t pos = 0;
};

struct Table {
    std::wstring name;  // "LAYER"
    Handle handle = 0;
    std::vector<TableRecord> records;
    // name lookup: upper-case name -> position; rebuilt when the vector changed behind our back
    std::unordered_map<std::wstring, uint32_t> index;
    size_t indexed = 0;
    std::wstring last_query;
    uint32_t last_pos = kNone;
};

enum TableId { VPORT, LTYPE, LAYER, STYLE, VIEW, UCS, APPID, DIMSTYLE, BLOCK_RECORD, TABLE_COUNT };

// A complex entity being made: POLYLINE + VERTEX..., or INSERT + ATTRIB...
struct PendingSequence {
    bool open = false;
    Entity head;
    std::vector<Entity> items;
    int vertex_records = 0;  // polyface: vertex records so far (face indices refer to them)
    int face_records = 0;
};

// A block definition being made between BLOCK and ENDBLK. Each item is a main entity followed by
// its sub-entities.
struct PendingBlock {
    bool open = false;
    Entity begin;  // the BLOCK entity's groups
    std::wstring name;
    std::vector<std::vector<Entity>> items;
};

struct VarSlot {
    Drawing::Var var;
};

// The rules a make/modify list is checked against.
struct MakeContext {
    const Entity* parent = nullptr;    // POLYLINE / INSERT head for VERTEX, ATTRIB, SEQEND
    int polyface_vertices = 0;         // vertex records already made in the polyface
    const std::wstring* defining_block = nullptr;  // name of the block being defined (no self-insert)
    // current values of the variables that supply defaults (filled by Drawing::Impl::fill_context)
    const std::wstring* clayer = nullptr;
    const std::wstring* textstyle = nullptr;
    const std::wstring* dimstyle = nullptr;
    const std::wstring* hpname = nullptr;
    double textsize = 2.5;
};

}  // namespace qvdb::detail

namespace qvdb {

struct Drawing::Impl {
    std::deque<detail::Slot> slots;
    std::vector<uint32_t> by_handle;  // handle -> slot index, kNone when the handle is not an entity
    Handle seed = 1;                  // next handle to hand out

    std::vector<Handle> main;  // model space main entities in order (erased included)
    std::unordered_map<std::wstring, std::vector<Handle>> by_type;
    std::unordered_map<Handle, std::vector<Handle>> children;
    size_t live = 0;

    detail::Table tables[detail::TABLE_COUNT];
    std::unordered_map<Handle, std::pair<int, uint32_t>> record_handles;  // -> table, position
    size_t record_handles_built = 0;                                      // total records when built

    std::map<std::wstring, Block> blocks;
    std::unordered_map<Handle, std::wstring> block_by_record;  // record handle -> upper name
    Handle model_record = 0, paper_record = 0;
    FileObjects objects;
    unsigned anonymous_counter = 0;
    std::wstring last_block;

    detail::PendingSequence seq;
    detail::PendingBlock pblock;

    std::unordered_map<std::wstring, detail::VarSlot> vars;

    // ---- entities
    detail::Slot* slot(Handle h);
    const detail::Slot* slot(Handle h) const;
    detail::Slot& add_slot(Entity&& e);
    // Gives handles to a main entity and its sub-entities and puts them at the end of model space.
    Handle commit_model(Drawing& d, std::vector<Entity>& items);
    // Defines or redefines block `name` from checked entities (each item: a main entity followed by
    // its sub-entities). `begin` holds the BLOCK groups (8, 2, 70, 10). Returns the BLOCK entity handle.
    Handle define_block(Drawing& d, const std::wstring& name, Entity begin, std::vector<std::vector<Entity>>& items);
    // Makes or remakes the *D block that pictures a DIMENSION; sets its group 2.
    void dimension_block(Drawing& d, std::vector<Group>& dim, const std::wstring* existing);
    std::unordered_map<std::wstring, bool> generated_dimension_blocks;  // upper-case names

    // ---- tables (tables.cpp)
    void init_tables(Drawing& d);
    detail::Table* table(const std::wstring& name);
    int table_id(const std::wstring& name) const;
    int table_id(const wchar_t* name) const;
    uint32_t find_record(int table, const std::wstring& name);
    TableRecord& add_record(int table, std::vector<Group> groups, Handle h);
    void rebuild_record_handles() const;

    // ---- header variables (sysvars.cpp)
    void init_vars();
    void fill_context(detail::MakeContext& ctx) const;
    const Drawing::Var* hot_vars[5] = {};  // CLAYER TEXTSTYLE DIMSTYLE HPNAME TEXTSIZE
    void bind_hot_vars();  // points hot_vars at this drawing's own variables
};

namespace detail {

// Entity validation (entity_rules.cpp). Checks and completes the groups of one entity of `type`
// (upper case). On success `groups` holds the stored groups in entget order.
Status normalize_entity(Drawing& d, const std::wstring& type, std::vector<Group>& groups, const MakeContext& ctx);
// Table record validation for entmake of LAYER, LTYPE, STYLE, APPID, DIMSTYLE, UCS, VIEW.
Status normalize_record(Drawing& d, const std::wstring& table, std::vector<Group>& groups);
// Checks value kinds, converts integers given for reals, refuses non-finite numbers and
// out-of-range 16-bit integers.
Status check_kinds(std::vector<Group>& groups);
// Splits off extended data (from the first -3) and checks it.
Status take_xdata(Drawing& d, std::vector<Group>& groups, std::vector<XData>& xdata);
bool is_entity_type(const std::wstring& type);
bool is_table_type(const std::wstring& type);
// Types whose lists hold repeated groups (vertices, boundary paths, text chunks).
bool is_stream_type(const std::wstring& type);
// Codes every graphical entity may carry (layer, linetype, colour, ...).
bool is_common_code(int code);

std::wstring ascii_upper(const std::wstring& s);

// Appends a group built in place (a braced temporary Group trips a false -Wmaybe-uninitialized in GCC 12).
template <class V>
inline void put(std::vector<Group>& out, int code, V&& v) {
    out.emplace_back();
    out.back().code = int16_t(code);
    out.back().value = std::forward<V>(v);
}

// Picture of a DIMENSION (dimension_block.cpp): the block's entity lists in WCS; updates 11 and 42.
double dimension_geometry(const Drawing& d, std::vector<Group>& dim, std::vector<std::vector<Group>>& items);

}  // namespace detail
}  // namespace qvdb
