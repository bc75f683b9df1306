// Symbol tables: the standard records of a new metric drawing, case-insensitive lookup,
// records added by entmake or by the host itself.
#include <algorithm>
#include <cwchar>

#include "db/drawing_impl.h"

namespace qvdb {

using detail::kNone;

namespace {

// Builders for the Group lists of the standard records. An int is stored as int64_t, the integer
// alternative that the rest of the code tests for, and H stores a handle the same way.
Group G(int code, std::wstring v) { return Group{int16_t(code), std::move(v)}; }
Group G(int code, const wchar_t* v) { return Group{int16_t(code), std::wstring(v)}; }
Group G(int code, double v) { return Group{int16_t(code), v}; }
Group G(int code, int v) { return Group{int16_t(code), int64_t(v)}; }
Group G(int code, Point3 v) { return Group{int16_t(code), v}; }
Group H(int code, Handle h) { return Group{int16_t(code), int64_t(h)}; }

// Returned by reference from name() when there is no string group 2, so the reference stays valid
// after the call.
const std::wstring kEmpty;

}  // namespace

// ------------------------------------------------------------------ records

const std::wstring& TableRecord::name() const {
    // The name is the first group 2, and only if it holds a string; otherwise it is the empty
    // string.
    const Group* g = find(2);
    return g && std::holds_alternative<std::wstring>(g->value) ? g->text() : kEmpty;
}

// A linear scan that returns the first group with that code, or null. A later group with the same
// code is never found.
const Group* TableRecord::find(int code) const {
    for (const Group& g : groups)
        if (g.code == code) return &g;
    return nullptr;
}

Group* TableRecord::find(int code) {
    for (Group& g : groups)
        if (g.code == code) return &g;
    return nullptr;
}

// A name's position in this list is its table id: table_id returns it, and init_tables names
// tables[i] from it.
const std::vector<std::wstring>& Drawing::table_names() {
    static const std::vector<std::wstring> names = {L"VPORT", L"LTYPE", L"LAYER",    L"STYLE",       L"VIEW",
                                                    L"UCS",   L"APPID", L"DIMSTYLE", L"BLOCK_RECORD"};
    return names;
}

// Tries an exact match first, then the ASCII upper-case form, so "layer" gives the same id as
// "LAYER". Returns -1 for an unknown name.
int Drawing::Impl::table_id(const std::wstring& name) const {
    const auto& names = table_names();
    // callers mostly pass upper case already
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    std::wstring up = detail::ascii_upper(name);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == up) return int(i);
    return -1;
}

// Compares without building a std::wstring. Only on a miss does it fall back to the string
// overload, which repeats the exact test before the upper-case one.
int Drawing::Impl::table_id(const wchar_t* name) const {
    const auto& names = table_names();
    for (size_t i = 0; i < names.size(); ++i)
        if (std::wcscmp(names[i].c_str(), name) == 0) return int(i);
    return table_id(std::wstring(name));
}

detail::Table* Drawing::Impl::table(const std::wstring& name) {
    int id = table_id(name);
    return id < 0 ? nullptr : &tables[id];
}

// Returns the record's position, or kNone. A repeat of the last successful query is answered from
// last_pos after checking that the record still has that name. Otherwise the upper-case index is
// rebuilt whenever indexed differs from the record count, for example after table() set it to
// size_t(-1). Because emplace keeps the first position for a key, when two records differ only in
// case the earlier one is found.
uint32_t Drawing::Impl::find_record(int id, const std::wstring& name) {
    detail::Table& t = tables[id];
    const size_t n = t.records.size();
    if (t.last_pos < n && name == t.last_query && same_name(t.records[t.last_pos].name(), name)) return t.last_pos;
    if (t.indexed != n) {
        t.index.clear();
        for (uint32_t i = 0; i < n; ++i) t.index.emplace(upper_name(t.records[i].name()), i);
        t.indexed = n;
    }
    uint32_t pos = kNone;
    auto it = t.index.find(upper_name(name));
    // Records are renamed only through the writable table() (entmod of a record goes that way), which
    // marks the index stale, so a miss here is a real miss: no scan of the whole table.
    if (it != t.index.end() && it->second < n && same_name(t.records[it->second].name(), name)) pos = it->second;
    // Only hits are cached; a miss leaves the previous cache in place.
    if (pos != kNone) {
        t.last_query = name;
        t.last_pos = pos;
    }
    return pos;
}

// Appends the record and returns a reference into the vector, which a later append may move. The
// index is extended in place only when it covered exactly the records before this one; otherwise
// it stays stale for find_record to rebuild.
TableRecord& Drawing::Impl::add_record(int id, std::vector<Group> groups, Handle h) {
    detail::Table& t = tables[id];
    TableRecord rec;
    rec.handle = h;
    rec.groups = std::move(groups);
    t.records.push_back(std::move(rec));
    uint32_t pos = uint32_t(t.records.size() - 1);
    if (t.indexed == pos) {
        t.index.emplace(upper_name(t.records[pos].name()), pos);
        t.indexed = t.records.size();
    }
    // A zero handle gets no map entry, but the count still rises, so it matches the record total
    // that rebuild_record_handles compares against.
    if (h) record_handles[h] = {id, pos};
    ++record_handles_built;
    return t.records[pos];
}

// Rebuilds the handle map only when the total record count differs from the count it was built
// for, so an edit that keeps the count is not noticed here; record_by_handle checks the slot it
// gets. The method is const but writes its cache through const_cast.
void Drawing::Impl::rebuild_record_handles() const {
    size_t total = 0;
    for (const auto& t : tables) total += t.records.size();
    if (total == record_handles_built) return;
    auto& self = const_cast<Drawing::Impl&>(*this);
    self.record_handles.clear();
    for (int id = 0; id < detail::TABLE_COUNT; ++id)
        for (uint32_t i = 0; i < tables[id].records.size(); ++i)
            if (tables[id].records[i].handle) self.record_handles[tables[id].records[i].handle] = {id, i};
    self.record_handles_built = total;
}

// Gives each table a handle, then adds the standard records. Each new_handle call draws the next
// handle, so the order of these calls fixes which handle each record gets.
void Drawing::Impl::init_tables(Drawing& d) {
    const auto& names = table_names();
    for (int i = 0; i < detail::TABLE_COUNT; ++i) {
        tables[i].name = names[i];
        tables[i].handle = d.new_handle();
    }
    add_record(detail::VPORT,
               {G(2, L"*Active"), G(70, 0), G(10, Point3{0, 0, 0}), G(11, Point3{1, 1, 0}),
                G(12, Point3{210, 148.5, 0}), G(13, Point3{0, 0, 0}), G(14, Point3{10, 10, 0}),
                G(15, Point3{10, 10, 0}), G(16, Point3{0, 0, 1}), G(17, Point3{0, 0, 0}), G(40, 297.0),
                G(41, 420.0 / 297.0), G(42, 50.0), G(43, 0.0), G(44, 0.0), G(50, 0.0), G(51, 0.0), G(71, 0),
                G(72, 100), G(73, 1), G(74, 3), G(75, 0), G(76, 0), G(77, 0), G(78, 0)},
               d.new_handle());
    // Only Continuous gets a description text; ByBlock and ByLayer get an empty one.
    for (const wchar_t* lt : {L"ByBlock", L"ByLayer", L"Continuous"})
        add_record(detail::LTYPE,
                   {G(2, lt), G(70, 0), G(3, std::wstring(lt) == L"Continuous" ? L"Solid line" : L""), G(72, 65),
                    G(73, 0), G(40, 0.0)},
                   d.new_handle());
    add_record(detail::LAYER, {G(2, L"0"), G(70, 0), G(62, 7), G(6, L"Continuous"), G(290, 1), G(370, -3)},
               d.new_handle());
    // Drawn before the style record is added, so the same handle can go into the Standard
    // dimension style's group 340 below, linking the two.
    Handle standard_style = d.new_handle();
    add_record(detail::STYLE,
               {G(2, L"Standard"), G(70, 0), G(40, 0.0), G(41, 1.0), G(50, 0.0), G(71, 0), G(42, 2.5), G(3, L"txt"),
                G(4, L"")},
               standard_style);
    add_record(detail::APPID, {G(2, L"QVHOST"), G(70, 0)}, d.new_handle());
    add_record(detail::DIMSTYLE,
               {G(2, L"Standard"), G(70, 0),      G(3, L""),       G(4, L""),       G(40, 1.0),      G(41, 2.5),
                G(42, 0.625),      G(43, 3.75),   G(44, 1.25),     G(45, 0.0),      G(46, 0.0),      G(47, 0.0),
                G(48, 0.0),        G(140, 2.5),   G(141, 2.5),     G(142, 0.0),     G(143, 25.4),    G(144, 1.0),
                G(145, 0.0),       G(146, 1.0),   G(147, 0.625),   G(71, 0),        G(72, 0),        G(73, 0),
                G(74, 0),          G(75, 0),      G(76, 0),        G(77, 1),        G(78, 8),        G(170, 0),
                G(171, 2),         G(172, 0),     G(173, 0),       G(174, 0),       G(175, 0),       G(176, 0),
                G(177, 0),         G(178, 0),     G(271, 2),       G(272, 2),       G(277, 2),       H(340, standard_style)},
               d.new_handle());
    // Kept so that record_list can tell the model space record from the paper space one.
    model_record = d.new_handle();
    add_record(detail::BLOCK_RECORD, {G(2, L"*Model_Space"), G(70, 0)}, model_record);
    paper_record = d.new_handle();
    add_record(detail::BLOCK_RECORD, {G(2, L"*Paper_Space"), G(70, 0)}, paper_record);
}

// ------------------------------------------------------------------ Drawing: tables

// The look-up itself keeps a name index up to date, which is no change to the drawing.
TableRecord* Drawing::find_record(const std::wstring& table, const std::wstring& name) const {
    // This is const, but the lookup may rebuild the index and cache inside impl_, and the pointer
    // it returns is writable. Returns nullptr for an unknown table or name.
    int id = impl_->table_id(table);
    if (id < 0) return nullptr;
    uint32_t pos = impl_->find_record(id, name);
    return pos == kNone ? nullptr : &impl_->tables[id].records[pos];
}

TableRecord* Drawing::find_record(const wchar_t* table, const std::wstring& name) const {
    int id = impl_->table_id(table);
    if (id < 0) return nullptr;
    uint32_t pos = impl_->find_record(id, name);
    return pos == kNone ? nullptr : &impl_->tables[id].records[pos];
}

// The writable overloads call changing() because the caller may edit the record they get; the
// const overloads do not.
TableRecord* Drawing::record(const std::wstring& table, const std::wstring& name) {
    changing();
    return find_record(table, name);
}

const TableRecord* Drawing::record(const std::wstring& table, const std::wstring& name) const {
    return find_record(table, name);
}

TableRecord* Drawing::record(const wchar_t* table, const std::wstring& name) {
    changing();
    return find_record(table, name);
}

const TableRecord* Drawing::record(const wchar_t* table, const std::wstring& name) const {
    return find_record(table, name);
}

// Looks the handle up in the map, which is rebuilt first if the record count changed. If the
// stored slot is out of range or holds another handle, every table is scanned. On a hit the
// table's name goes to *table when table is not null.
const TableRecord* Drawing::record_by_handle(Handle h, std::wstring* table) const {
    impl_->rebuild_record_handles();
    auto it = impl_->record_handles.find(h);
    if (it == impl_->record_handles.end()) return nullptr;
    const detail::Table& t = impl_->tables[it->second.first];
    if (it->second.second >= t.records.size() || t.records[it->second.second].handle != h) {
        // a record was moved behind our back: look it up the slow way
        for (const detail::Table& tt : impl_->tables)
            for (const TableRecord& r : tt.records)
                if (r.handle == h) {
                    if (table) *table = tt.name;
                    return &r;
                }
        return nullptr;
    }
    if (table) *table = t.name;
    return &t.records[it->second.second];
}

const std::vector<TableRecord>* Drawing::table(const std::wstring& table) const {
    int id = impl_->table_id(table);
    return id < 0 ? nullptr : &impl_->tables[id].records;
}

// The caller may rename or reorder records, so the name index is marked stale and the last-query
// cache is cleared; the next find_record rebuilds them.
std::vector<TableRecord>* Drawing::table(const std::wstring& table) {
    changing();
    int id = impl_->table_id(table);
    if (id < 0) return nullptr;
    // the caller may rename records in place: the name index is rebuilt on the next look-up
    impl_->tables[id].indexed = size_t(-1);
    impl_->tables[id].last_pos = kNone;
    return &impl_->tables[id].records;
}

// Returns 0 for an unknown table name.
Handle Drawing::table_handle(const std::wstring& table) const {
    int id = impl_->table_id(table);
    return id < 0 ? 0 : impl_->tables[id].handle;
}

// Adds a record, or replaces the groups of the record with the same name, which keeps its handle.
// Missing groups are supplied: an empty name at the front and flags 0 right after the first group
// 2. For example, LAYER with only {2 "Walls"} becomes {2 "Walls", 70 0}. An unknown table yields a
// static record outside every table, overwritten by the next such call.
TableRecord& Drawing::put_record(const std::wstring& table, std::vector<Group> groups) {
    changing();
    static TableRecord detached;
    int id = impl_->table_id(table);
    if (id < 0) {
        detached = TableRecord{};
        detached.groups = std::move(groups);
        return detached;
    }
    auto has = [&](int code) {
        return std::any_of(groups.begin(), groups.end(), [&](const Group& g) { return g.code == code; });
    };
    if (!has(2)) groups.insert(groups.begin(), Group{2, std::wstring()});
    if (!has(70)) {
        auto it = std::find_if(groups.begin(), groups.end(), [](const Group& g) { return g.code == 2; });
        groups.insert(it + 1, Group{70, int64_t(0)});
    }
    std::wstring name;
    // If several string groups 2 are given, the last one names the record.
    for (const Group& g : groups)
        if (g.code == 2 && std::holds_alternative<std::wstring>(g.value)) name = g.text();
    uint32_t pos = impl_->find_record(id, name);
    if (pos != kNone) {
        TableRecord& rec = impl_->tables[id].records[pos];
        rec.groups = std::move(groups);
        // The name matched case-insensitively, so the stored spelling may now differ.
        impl_->tables[id].indexed = size_t(-1);  // the spelling may have changed
        return rec;
    }
    return impl_->add_record(id, std::move(groups), new_handle());
}

// Refuses an invalid name. An application already registered, in any case, counts as success
// without adding a second record.
bool Drawing::register_app(const std::wstring& app) {
    changing();
    if (!valid_name(app)) return false;
    if (record(L"APPID", app)) return true;
    impl_->add_record(detail::APPID, {Group{2, app}, Group{70, int64_t(0)}}, new_handle());
    return true;
}

// Builds the list form of a record: -1 handle, 0 table name, 2 name, 70 flags (0 when absent),
// then the other groups in order, leaving out every group 2 and 70. A block record that has a
// block gets that block's list. Without one it gets a minimal BLOCK list whose handle is
// model_begin for the model record and paper_begin for any other.
std::vector<Group> Drawing::record_list(const std::wstring& table, const TableRecord& rec) const {
    int id = impl_->table_id(table);
    std::vector<Group> out;
    if (id == detail::BLOCK_RECORD) {
        if (const Block* b = block_of_record(rec.handle)) return block_list(*b);
        const FileObjects& o = impl_->objects;
        Handle begin = rec.handle == impl_->model_record ? o.model_begin : o.paper_begin;
        out.push_back(H(-1, begin));
        out.push_back(G(0, L"BLOCK"));
        out.push_back(G(2, rec.name()));
        out.push_back(G(70, 0));
        out.push_back(G(10, Point3{}));
        return out;
    }
    out.reserve(rec.groups.size() + 2);
    out.push_back(H(-1, rec.handle));
    out.push_back(G(0, id >= 0 ? table_names()[id] : detail::ascii_upper(table)));
    out.push_back(G(2, rec.name()));
    const Group* flags = rec.find(70);
    out.push_back(flags ? *flags : G(70, 0));
    for (const Group& g : rec.groups)
        if (g.code != 2 && g.code != 70) out.push_back(g);
    return out;
}

// Header groups of the block, plus at most one -2 group holding the first entity that exists and
// is not erased.
std::vector<Group> Drawing::block_list(const Block& block) const {
    std::vector<Group> out;
    out.push_back(H(-1, block.begin));
    out.push_back(G(0, L"BLOCK"));
    out.push_back(G(2, block.name));
    out.push_back(G(70, block.flags));
    out.push_back(G(10, block.base));
    for (Handle h : block.entities) {
        const Entity* e = entity(h);
        if (e && !e->erased) {
            out.push_back(H(-2, h));
            break;
        }
    }
    return out;
}

}  // namespace qvdb
