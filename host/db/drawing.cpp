// The drawing database: entity storage, entmake / entmod / entget / entdel, complex entities,
// block definitions and handles. Validation rules live in entity_rules.cpp, tables in tables.cpp,
// header variables in sysvars.cpp.
#include "db/drawing.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "db/drawing_impl.h"

namespace qvdb {

using detail::kNone;
using detail::Slot;

// ------------------------------------------------------------------ Entity

const Group* Entity::find(int code) const {
    // Scans the groups in stored order and returns the first one with the code, so when a code
    // repeats (several 10 points, say) later occurrences are never returned; null when the code is
    // absent.
    for (const Group& g : groups)
        if (g.code == code) return &g;
    return nullptr;
}

// Mutable twin of the lookup above, with the same first-match rule; the returned pointer lets
// callers edit the group in place.
Group* Entity::find(int code) {
    for (Group& g : groups)
        if (g.code == code) return &g;
    return nullptr;
}

// ------------------------------------------------------------------ Impl: slots

Slot* Drawing::Impl::slot(Handle h) {
    // by_handle maps a handle number to an index into slots; handles past its end, or mapped to
    // kNone, have no slot (table records and reserved file-object handles take this path), so
    // callers get null rather than an out-of-range read.
    if (h >= by_handle.size()) return nullptr;
    uint32_t i = by_handle[h];
    return i == kNone ? nullptr : &slots[i];
}

// Read-only twin of the lookup above, with the same bounds and kNone rules.
const Slot* Drawing::Impl::slot(Handle h) const {
    if (h >= by_handle.size()) return nullptr;
    uint32_t i = by_handle[h];
    return i == kNone ? nullptr : &slots[i];
}

// Stores the entity under its own handle, which must already be set. The index table grows to at
// least h + 1, or to one and a half times its size plus 64 if that is larger, so a run of new
// handles doesn't resize on each call. Example: size 100, handle 100 gives max(101, 214) = 214
// entries, the new ones set to kNone.
Slot& Drawing::Impl::add_slot(Entity&& e) {
    Handle h = e.handle;
    if (h >= by_handle.size()) by_handle.resize(std::max<size_t>(h + 1, by_handle.size() * 3 / 2 + 64), kNone);
    slots.emplace_back();
    Slot& s = slots.back();
    s.e = std::move(e);
    // The slot just appended is the last one, so its index is size - 1; that index is what later
    // lookups by this handle resolve to.
    by_handle[h] = uint32_t(slots.size() - 1);
    return s;
}

namespace {

// Shared empty vector, so functions that return a const reference to a handle list have something
// valid to return when there is no entry.
const std::vector<Handle> kNoHandles;

// Returns the integer of the first group with this code that actually holds an int64_t. Groups
// with the right code but another value kind are skipped, and the fallback is returned when none
// qualifies.
int64_t int_in(const std::vector<Group>& gs, int code, int64_t fallback) {
    for (const Group& g : gs)
        if (g.code == code && std::holds_alternative<int64_t>(g.value)) return g.integer();
    return fallback;
}

// A vertex counts as a face record when bit 128 of group 70 is set and bit 64 is clear. Example:
// 128 gives true, 192 gives false, and a missing 70 reads as 0 and gives false.
bool is_face_record(const Entity& v) {
    int64_t f = int_in(v.groups, 70, 0);
    return (f & 128) && !(f & 64);
}

// Removes what entget adds and entmake ignores: names, handles, owners, subclass markers,
// reactor and dictionary sections.
bool is_bookkeeping(int code) {
    return code == 102 || code == -1 || code == -2 || code == 5 || code == 100 || code == 105 || code == 330 ||
           code == 360 || code == 410;
}

// Returns at once when nothing would be removed. Otherwise it rebuilds the list, dropping the
// listed codes and everything between 102 markers. A 102 whose text starts with '{' opens a
// section, and any other 102 closes one. Depth counting lets sections nest. Example: {102 "{X"},
// {330 h}, {102 "}"}, {8 "0"} leaves only {8 "0"}.
void strip_bookkeeping(std::vector<Group>& gs) {
    if (std::none_of(gs.begin(), gs.end(), [](const Group& g) { return is_bookkeeping(g.code); })) return;
    std::vector<Group> out;
    out.reserve(gs.size());
    int depth = 0;
    for (Group& g : gs) {
        if (g.code == 102) {
            // A 102 that neither opens a section nor closes an open one is still dropped by the
            // continue below. The depth never goes below zero.
            if (std::holds_alternative<std::wstring>(g.value) && !g.text().empty() && g.text()[0] == L'{') ++depth;
            else if (depth > 0) --depth;
            continue;
        }
        // Anything inside an open section is dropped whatever its code.
        if (depth > 0) continue;
        if (g.code == -1 || g.code == -2 || g.code == 5 || g.code == 100 || g.code == 105 || g.code == 330 ||
            g.code == 360 || g.code == 410)
            continue;
        // Kept groups are moved rather than copied, so the input list is only valid as a whole
        // again after the assignment below.
        out.push_back(std::move(g));
    }
    gs = std::move(out);
}

}  // namespace

// ------------------------------------------------------------------ changes

namespace {
// Revisions of every drawing come from one sequence, so no two states share a number.
std::atomic<uint64_t> g_revisions{0};
// Pre-increment, so the first revision handed out is 1 and the counter is safe to share across
// threads.
uint64_t next_revision() { return ++g_revisions; }
}  // namespace

// Runs before every mutation and every mutable accessor. It fires the one-shot hook first and then
// stamps a fresh revision, so a change made inside the hook is covered by the revision taken here.
void Drawing::changing() {
    if (next_change_) {
        // The hook is moved out and cleared before it runs. If the hook changes the drawing, the
        // nested changing() finds no hook and doesn't recurse, and a hook the callback installs
        // with on_next_change survives for the next change.
        std::function<void()> hook = std::move(next_change_);
        next_change_ = nullptr;
        hook();
    }
    revision_ = next_revision();
}

// Only one hook is held; installing another replaces any that hasn't fired yet.
void Drawing::on_next_change(std::function<void()> hook) { next_change_ = std::move(hook); }

// ------------------------------------------------------------------ construction

Drawing::Drawing() : impl_(std::make_unique<Impl>()), revision_(next_revision()) {
    // Tables are set up first, because the block entities below take m.model_record and
    // m.paper_record as their owners.
    Impl& m = *impl_;
    m.init_tables(*this);
    // Each new_handle call below goes through changing(), so revision_ moves past the value set in
    // the initializer list before construction ends.
    FileObjects& o = m.objects;
    // Makes a BLOCK or ENDBLK slot owned by a space record. It isn't added to main, by_type or
    // blocks, so the entity walks and type lists never show these four entities.
    auto block_entity = [&](const wchar_t* type, Handle record, std::vector<Group> groups) {
        Entity e;
        e.handle = new_handle();
        e.type = type;
        e.owner = record;
        e.groups = std::move(groups);
        m.add_slot(std::move(e));
        // The slot just added is the last one in slots, so its handle is the one new_handle just
        // gave out.
        return m.slots.back().e.handle;
    };
    o.model_begin = block_entity(L"BLOCK", m.model_record,
                                 {Group{8, std::wstring(L"0")}, Group{2, std::wstring(L"*Model_Space")},
                                  Group{70, int64_t(0)}, Group{10, Point3{}}});
    o.model_end = block_entity(L"ENDBLK", m.model_record, {Group{8, std::wstring(L"0")}});
    o.paper_begin = block_entity(L"BLOCK", m.paper_record,
                                 {Group{8, std::wstring(L"0")}, Group{2, std::wstring(L"*Paper_Space")},
                                  Group{70, int64_t(0)}, Group{10, Point3{}}});
    o.paper_end = block_entity(L"ENDBLK", m.paper_record, {Group{8, std::wstring(L"0")}});
    // These handles are only reserved: no slot is made, so entity() and get() find nothing under
    // them, and later handles never reuse their numbers.
    o.root_dictionary = new_handle();
    o.group_dictionary = new_handle();
    o.layout_dictionary = new_handle();
    o.model_layout = new_handle();
    o.paper_layout = new_handle();
    o.plotstyle_dictionary = new_handle();
    o.plotstyle_normal = new_handle();
    o.mlinestyle_dictionary = new_handle();
    o.mlinestyle_standard = new_handle();
    // Header variables are set up last, after every reserved handle has been taken.
    m.init_vars();
}

Drawing::~Drawing() = default;

// Builds a complete default drawing, which takes fresh handles and revisions, and then overwrites
// its Impl by copy assignment. The copy's revision_ and next-change hook stay its own and are not
// taken from this drawing.
std::unique_ptr<Drawing> Drawing::clone() const {
    auto copy = std::make_unique<Drawing>();
    *copy->impl_ = *impl_;
    copy->impl_->bind_hot_vars();  // the copied pointers still point into this drawing
    return copy;
}

// Handles are handed out in sequence from the seed; post-increment returns the current value.
// Taking a handle counts as a change.
Handle Drawing::new_handle() {
    changing();
    return impl_->seed++;
}
// The handle the next new_handle call will return; it isn't taken yet.
Handle Drawing::handle_seed() const { return impl_->seed; }
Handle Drawing::model_space() const { return impl_->model_record; }
Handle Drawing::paper_space() const { return impl_->paper_record; }
const Drawing::FileObjects& Drawing::file_objects() const { return impl_->objects; }

// ------------------------------------------------------------------ entity access

Entity* Drawing::entity(Handle h) {
    // The non-const overload always counts as a change, even when the caller only reads through
    // the pointer, because the entity can be edited through it. Read-only code should use the
    // const overload.
    changing();
    Slot* s = impl_->slot(h);
    return s ? &s->e : nullptr;
}

const Entity* Drawing::entity(Handle h) const {
    const Slot* s = impl_->slot(h);
    return s ? &s->e : nullptr;
}

// Walks main entities in commit order and skips erased ones; 0 when main is empty or all of it is
// erased.
Handle Drawing::first() const {
    for (Handle h : impl_->main)
        if (!impl_->slot(h)->e.erased) return h;
    return 0;
}

// Same as first() but from the end of main.
Handle Drawing::last() const {
    for (auto it = impl_->main.rbegin(); it != impl_->main.rend(); ++it)
        if (!impl_->slot(*it)->e.erased) return *it;
    return 0;
}

// Steps through the drawing in entget-walk order. Example: with main [A, B], where A has children
// [v1, v2, seqend], the order is A, v1, v2, seqend, B. Erased entities are skipped at each step,
// and 0 marks the end or an unknown handle.
Handle Drawing::next(Handle h) const {
    const Impl& m = *impl_;
    const Slot* s = m.slot(h);
    if (!s) return 0;
    // Entities owned by a block record have a pos that indexes the block's flat entity list, which
    // define_block fills with sub-entities as well. So here the walk is a plain scan of that list.
    if (s->e.owner != m.model_record) {
        // inside a block definition: its entity list holds the sub-entities too
        const Block* b = block_of_record(s->e.owner);
        if (!b) return 0;
        // Starting at a BLOCK gives index 0 (its first entity), starting at ENDBLK gives the list
        // size (so the result is 0), and any other entity starts just after its own position.
        size_t from = s->e.type == L"BLOCK" ? 0 : s->e.type == L"ENDBLK" ? b->entities.size() : s->pos + 1;
        for (size_t i = from; i < b->entities.size(); ++i) {
            const Slot* n = m.slot(b->entities[i]);
            if (n && !n->e.erased) return b->entities[i];
        }
        return 0;
    }
    // The model and paper space BLOCK/ENDBLK entities are owned by the model record but sit in no
    // list, so the walk ends there.
    if (s->e.type == L"BLOCK" || s->e.type == L"ENDBLK") return 0;
    // A sub-entity's pos indexes its parent's children list. After the last live sibling the walk
    // goes on from the parent's place in main.
    if (s->parent) {
        auto it = m.children.find(s->parent);
        if (it != m.children.end()) {
            for (size_t i = s->pos + 1; i < it->second.size(); ++i)
                if (!m.slot(it->second[i])->e.erased) return it->second[i];
        }
        s = m.slot(s->parent);
        if (!s) return 0;
    } else {
        auto it = m.children.find(h);
        if (it != m.children.end())
            for (Handle c : it->second)
                if (!m.slot(c)->e.erased) return c;
    }
    for (size_t i = s->pos + 1; i < m.main.size(); ++i)
        if (!m.slot(m.main[i])->e.erased) return m.main[i];
    return 0;
}

// Tries the type exactly as given, then its ASCII upper-case form. Only model-space main entities
// are listed, and erased ones stay in the list, so callers must check the erased flag themselves.
const std::vector<Handle>& Drawing::of_type(const std::wstring& type) const {
    auto it = impl_->by_type.find(type);
    if (it == impl_->by_type.end()) it = impl_->by_type.find(detail::ascii_upper(type));
    return it == impl_->by_type.end() ? kNoHandles : it->second;
}

const std::vector<Handle>& Drawing::main_entities() const { return impl_->main; }
// live counts model-space main entities that are not erased; commit_model and erase() keep it
// current.
size_t Drawing::entity_count() const { return impl_->live; }

// 0 for main entities, block entities without a head and unknown handles.
Handle Drawing::parent(Handle h) const {
    const Slot* s = impl_->slot(h);
    return s ? s->parent : 0;
}

// Sub-entities in commit order, including SEQEND; the empty shared list when the handle has none.
const std::vector<Handle>& Drawing::children(Handle h) const {
    auto it = impl_->children.find(h);
    return it == impl_->children.end() ? kNoHandles : it->second;
}

bool Drawing::sequence_open() const { return impl_->seq.open; }
bool Drawing::block_open() const { return impl_->pblock.open; }

// Drops both the pending complex entity and any block definition being gathered, so everything
// made since the last BLOCK is lost.
void Drawing::cancel_sequence() {
    changing();
    impl_->seq = detail::PendingSequence{};
    impl_->pblock = detail::PendingBlock{};
}

// The name define_block stored last; dimension_block puts back the previous value after its own
// definitions.
const std::wstring& Drawing::last_block() const { return impl_->last_block; }

// ------------------------------------------------------------------ blocks

Block* Drawing::find_block(const std::wstring& name) const {
    // Blocks are keyed by upper_name, the same key define_block stores under, so the lookup
    // matches names written in other cases.
    auto it = impl_->blocks.find(upper_name(name));
    return it == impl_->blocks.end() ? nullptr : &it->second;
}

// Mutable lookup, counted as a change because the returned Block can be edited.
Block* Drawing::block(const std::wstring& name) {
    changing();
    return find_block(name);
}

const Block* Drawing::block(const std::wstring& name) const { return find_block(name); }

// Two-step lookup from a record handle to a name key to a Block; null if the handle isn't a block
// record or the key has no block.
const Block* Drawing::block_of_record(Handle record) const {
    auto it = impl_->block_by_record.find(record);
    if (it == impl_->block_by_record.end()) return nullptr;
    auto b = impl_->blocks.find(it->second);
    return b == impl_->blocks.end() ? nullptr : &b->second;
}

const std::map<std::wstring, Block>& Drawing::blocks() const { return impl_->blocks; }

// ------------------------------------------------------------------ making

namespace {

}  // namespace

// Commits a main entity and its sub-entities into model space, giving them handles.
Handle Drawing::Impl::commit_model(Drawing& d, std::vector<Entity>& items) {
    // items[0] is the head and the rest are its sub-entities. Handles are given in list order, so
    // the head gets the lowest one.
    Impl& m = *this;
    Handle head = 0;
    std::vector<Handle> kids;
    for (size_t i = 0; i < items.size(); ++i) {
        Entity& e = items[i];
        e.handle = d.new_handle();
        e.owner = m.model_record;
        e.erased = false;
        Handle h = e.handle;
        // The handle and type are read before add_slot, because the entity is moved into the slot.
        // Only the head goes into by_type.
        if (i == 0) m.by_type[e.type].push_back(h);
        Slot& s = m.add_slot(std::move(e));
        // The head's pos indexes main and it alone raises live; each sub-entity's pos indexes its
        // parent's children list, which next() relies on.
        if (i == 0) {
            head = h;
            s.pos = uint32_t(m.main.size());
            m.main.push_back(h);
            ++m.live;
        } else {
            s.parent = head;
            s.pos = uint32_t(kids.size());
            kids.push_back(h);
        }
    }
    // A children entry is made only for heads that have sub-entities, so children() falls back to
    // the empty list otherwise.
    if (!kids.empty()) m.children[head] = std::move(kids);
    return head;
}

Handle Drawing::Impl::define_block(Drawing& d, const std::wstring& name, Entity begin,
                                   std::vector<std::vector<Entity>>& items) {
    // Creates or replaces the named block from a BLOCK entity and a list of items (each a head
    // plus its sub-entities), and returns the BLOCK entity's handle.
    Impl& m = *this;
    // The map key, taken from the final name, which for anonymous blocks is the numbered one.
    std::wstring key = upper_name(name);
    Block* existing = d.block(name);
    // Flags are read before group 2 is rewritten; ATTDEF bits are added to them further down.
    int64_t flags = int_in(begin.groups, 70, 0);
    // Group 2 is set to the final name, so a numbered anonymous name replaces the one given at
    // BLOCK.
    for (Group& g : begin.groups)
        if (g.code == 2) g.value = name;
    Block blk;
    // On redefinition the old entities are only marked erased; their slots stay. The record, BLOCK
    // and ENDBLK handles are reused, and the stored BLOCK entity takes the new groups and xdata.
    if (existing) {
        // redefinition: the old entities go
        for (Handle h : existing->entities)
            if (Slot* s = m.slot(h)) s->e.erased = true;
        blk.record = existing->record;
        blk.begin = existing->begin;
        blk.end = existing->end;
        if (Slot* s = m.slot(blk.begin)) {
            s->e.groups = begin.groups;
            s->e.xdata = begin.xdata;
        }
    } else {
        // A new block gets a BLOCK_RECORD, a BLOCK entity owned by it, and later an ENDBLK.
        blk.record = d.new_handle();
        m.add_record(detail::BLOCK_RECORD, {Group{2, name}, Group{70, int64_t(0)}}, blk.record);
        begin.handle = d.new_handle();
        begin.owner = blk.record;
        begin.type = L"BLOCK";
        blk.begin = begin.handle;
        // The BLOCK entity is copied, not moved, because its groups are still read below for the
        // base point and the layer.
        m.add_slot(Entity(begin));
    }
    blk.name = name;
    // When group 10 repeats, the last one becomes the base point.
    for (const Group& g : begin.groups)
        if (g.code == 10) blk.base = g.point();
    blk.flags = int(flags);
    for (auto& item : items) {
        Handle head = 0;
        std::vector<Handle> kids;
        for (size_t i = 0; i < item.size(); ++i) {
            Entity& e = item[i];
            // Any ATTDEF among the items, sub-entities included, sets flag bit 2.
            if (e.type == L"ATTDEF") blk.flags |= 2;
            e.handle = d.new_handle();
            e.owner = blk.record;
            e.erased = false;
            Handle h = e.handle;
            Slot& s = m.add_slot(std::move(e));
            // Every entity, sub-entities included, gets a pos in the block's flat list, while
            // sub-entities also get a parent; next() walks the flat list.
            s.pos = uint32_t(blk.entities.size());
            blk.entities.push_back(h);
            if (i == 0) {
                head = h;
            } else {
                s.parent = head;
                kids.push_back(h);
            }
        }
        // Unlike model space, a sub-entity's pos here is not its index in the children list.
        if (!kids.empty()) m.children[head] = std::move(kids);
    }
    // ENDBLK is made only for a new block and takes the layer of the last group 8 of the BLOCK, or
    // "0" when there is none.
    if (!existing) {
        Entity ee;
        ee.type = L"ENDBLK";
        ee.handle = d.new_handle();
        ee.owner = blk.record;
        const Group* layer = nullptr;
        for (const Group& g : begin.groups)
            if (g.code == 8) layer = &g;
        ee.groups = {Group{8, layer ? layer->text() : std::wstring(L"0")}};
        blk.end = ee.handle;
        m.add_slot(std::move(ee));
    }
    // The final flags, ATTDEF bit included, are written into the stored BLOCK entity. Only
    // existing 70 groups are updated; none is added.
    for (Group& g : m.slot(blk.begin)->e.groups)
        if (g.code == 70) g.value = int64_t(blk.flags);
    m.block_by_record[blk.record] = key;
    Handle result = blk.begin;
    // Assigning replaces the old Block value under the same key, so a pointer taken to it earlier
    // (existing) must not be used after this line.
    m.blocks[key] = std::move(blk);
    m.last_block = name;
    return result;
}

// Builds an anonymous block holding a dimension's picture. It either reuses the given name or
// picks a new "*D" name, and in the new case writes group 2 into the dimension's list.
void Drawing::Impl::dimension_block(Drawing& d, std::vector<Group>& dim, const std::wstring* existing) {
    std::vector<std::vector<Group>> lists;
    detail::dimension_geometry(d, dim, lists);
    detail::MakeContext ctx;
    fill_context(ctx);
    std::vector<std::vector<Entity>> items;
    // Each geometry list starts with its type in group 0. Lists that fail normalization are
    // skipped without an error, so the picture may be partial.
    for (auto& list : lists) {
        Entity e;
        e.type = list[0].text();
        std::vector<Group> body(list.begin() + 1, list.end());
        if (!detail::normalize_entity(d, e.type, body, ctx).ok) continue;
        e.groups = std::move(body);
        items.emplace_back();
        items.back().push_back(std::move(e));
    }
    std::wstring name;
    if (existing) {
        name = *existing;
    } else {
        // Numbers are taken until one is free. Example: counter 4 with "*D5" taken gives "*D6".
        do {
            name = L"*D" + std::to_wstring(++anonymous_counter);
        } while (d.block(name));
    }
    Entity begin;
    // Flag 1 marks the block as anonymous, matching the rule make() applies to '*' names.
    begin.groups = {Group{8, std::wstring(L"0")}, Group{2, name}, Group{70, int64_t(1)}, Group{10, Point3{}}};
    // define_block overwrites last_block, so it is saved and put back, and a dimension never shows
    // up as the last block defined.
    std::wstring keep_last = last_block;
    define_block(d, name, std::move(begin), items);
    last_block = keep_last;
    // Recorded so that modify() draws this picture again when the dimension changes, but leaves
    // alone pictures that came with the dimension.
    generated_dimension_blocks[upper_name(name)] = true;
    if (!existing) {
        // The new group 2 goes before the first group that isn't a common code, so it follows the
        // common groups.
        auto at = std::find_if(dim.begin(), dim.end(), [](const Group& g) { return !detail::is_common_code(g.code); });
        dim.insert(at, Group{2, name});
    }
}

namespace {

// Block names an INSERT (or DIMENSION) list refers to, for cycle checks.
void referenced_blocks(const Drawing& d, const Block& b, std::unordered_set<std::wstring>& seen) {
    // A depth-first walk through the blocks named by live entities. The seen set stops repeats and
    // also stops looping on cycles that already exist; names are compared by their upper_name key.
    for (Handle h : b.entities) {
        const Entity* e = d.entity(h);
        if (!e || e->erased || !has_trait(e->type, kNamesBlock)) continue;
        const Group* n = e->find(2);
        if (!n) continue;
        std::wstring key = upper_name(n->text());
        if (!seen.insert(key).second) continue;
        if (const Block* sub = d.block(n->text())) referenced_blocks(d, *sub, seen);
    }
}

// True if inserting `target` inside block `owner` would make a block contain itself.
bool makes_cycle(const Drawing& d, const std::wstring& owner, const std::wstring& target) {
    // Naming itself is a cycle at once. A target that doesn't exist yet can't lead back. Otherwise
    // the owner must not be reachable from the target. Example: owner A, target B, with B
    // inserting C and C inserting A, gives seen = {C, A}, so it is a cycle.
    if (same_name(owner, target)) return true;
    const Block* t = d.block(target);
    if (!t) return false;
    std::unordered_set<std::wstring> seen;
    referenced_blocks(d, *t, seen);
    return seen.count(upper_name(owner)) > 0;
}

}  // namespace

// Copies the list and delegates. The rvalue overload calls changing() again, so one make takes two
// revisions.
Status Drawing::make(const std::vector<Group>& list, Handle* made) {
    changing();
    return make(std::vector<Group>(list), made);
}

Status Drawing::make(std::vector<Group>&& list, Handle* made) {
    changing();
    Impl& m = *impl_;
    // Cleared first, so on any failure, or when nothing is committed yet (BLOCK, queued parts),
    // the caller reads 0.
    if (made) *made = 0;
    if (list.empty() || list[0].code != 0 || !std::holds_alternative<std::wstring>(list[0].value))
        return Status::fail(L"the list must begin with the entity type (group 0)");
    // The type is ASCII upper-cased here, and that form is what is stored and listed in by_type.
    std::wstring type = detail::ascii_upper(list[0].text());
    std::vector<Group> groups(std::move(list));
    groups.erase(groups.begin());
    Status st = detail::check_kinds(groups);
    if (!st.ok) return st;

    // Table records are handled whole here: bookkeeping is stripped before xdata is taken, the
    // list is normalized, duplicate names are refused, and the record gets a fresh handle.
    if (detail::is_table_type(type)) {
        strip_bookkeeping(groups);
        std::vector<XData> xdata;
        st = detail::take_xdata(*this, groups, xdata);
        if (!st.ok) return st;
        st = detail::normalize_record(*this, type, groups);
        if (!st.ok) return st;
        // After normalize_record, groups[0] is read as the record's name.
        const std::wstring& name = groups[0].text();
        if (record(type, name)) return Status::fail(type + L" \"" + name + L"\" already exists");
        int id = m.table_id(type);
        TableRecord& rec = m.add_record(id, std::move(groups), new_handle());
        rec.xdata = std::move(xdata);
        if (made) *made = rec.handle;
        return Status{};
    }
    if (type == L"VIEWPORT") return Status::fail(L"VIEWPORT entities cannot be made");
    if (type != L"BLOCK" && type != L"ENDBLK" && !detail::is_entity_type(type))
        return Status::fail(L"unknown entity type " + type);

    std::vector<XData> xdata;
    st = detail::take_xdata(*this, groups, xdata);
    if (!st.ok) return st;
    // Unlike the table path, xdata is taken before bookkeeping groups are stripped.
    strip_bookkeeping(groups);

    // ---- block definitions
    if (type == L"BLOCK") {
        // Definitions don't nest. An open sequence is dropped without an error, as it is for any
        // main entity.
        if (m.pblock.open) return Status::fail(L"a block definition cannot hold another BLOCK");
        if (m.seq.open) m.seq = detail::PendingSequence{};
        const Group* name = nullptr;
        int64_t flags = 0;
        Point3 base;
        std::wstring layer = L"0";
        // For each of these codes the last occurrence wins; the layer defaults to "0".
        for (const Group& g : groups) {
            if (g.code == 2) name = &g;
            else if (g.code == 70) flags = g.integer();
            else if (g.code == 10) base = g.point();
            else if (g.code == 8) layer = g.text();
        }
        if (!name) return Status::fail(L"BLOCK needs group 2 (name)");
        std::wstring bname = name->text();
        // Any of flag bits 4, 8, 16 or 32 is refused.
        if (flags & (4 | 8 | 16 | 32)) return Status::fail(L"BLOCK: external references cannot be made");
        // A '*' name needs flag 1 or a "*U"/"*D" prefix, plus a valid second character, and always
        // ends up with flag 1. Example: "*X" without flag 1 fails, "*X" with flag 1 passes, "*"
        // alone fails.
        if (!bname.empty() && bname[0] == L'*') {
            // anonymous block: *U, *D, *X ... get a fresh number at ENDBLK
            if (!(flags & 1) && !same_name(bname.substr(0, 2), L"*U") && !same_name(bname.substr(0, 2), L"*D"))
                return Status::fail(L"BLOCK: \"" + bname + L"\" is not a valid block name");
            if (bname.size() < 2 || !valid_name(bname.substr(1, 1)))
                return Status::fail(L"BLOCK: \"" + bname + L"\" is not a valid block name");
            flags |= 1;
        } else if (!valid_name(bname)) {
            return Status::fail(L"BLOCK: \"" + bname + L"\" is not a valid block name");
        }
        if (!valid_name(layer)) return Status::fail(L"BLOCK: \"" + layer + L"\" is not a valid layer name");
        // A missing layer is created with default groups, so the record read below is never null.
        if (!record(L"LAYER", layer))
            put_record(L"LAYER", {Group{2, layer}, Group{70, int64_t(0)}, Group{62, int64_t(7)},
                                  Group{6, std::wstring(L"Continuous")}, Group{290, int64_t(1)},
                                  Group{370, int64_t(-3)}});
        m.pblock = detail::PendingBlock{};
        m.pblock.open = true;
        m.pblock.name = bname;
        m.pblock.begin.type = L"BLOCK";
        // The layer name stored is the record's own spelling, not the text given.
        m.pblock.begin.groups = {Group{8, record(L"LAYER", layer)->name()}, Group{2, bname}, Group{70, flags},
                                 Group{10, base}};
        m.pblock.begin.xdata = std::move(xdata);
        // Nothing is committed yet. Entities made before ENDBLK collect in pblock.items.
        return Status{};
    }
    if (type == L"ENDBLK") {
        if (!m.pblock.open) return Status::fail(L"ENDBLK without a BLOCK");
        if (m.seq.open) m.seq = detail::PendingSequence{};
        // The pending block is taken and reset before any check, so a failed cycle check throws
        // away the whole definition.
        detail::PendingBlock pb = std::move(m.pblock);
        m.pblock = detail::PendingBlock{};
        std::wstring name = pb.name;
        int64_t flags = int_in(pb.begin.groups, 70, 0);
        // An anonymous block gets a fresh number from its upper-cased two-character prefix,
        // skipping names in use. Example: "*u" with counter 7 and "*U8" free becomes "*U8".
        if ((flags & 1) && !name.empty() && name[0] == L'*') {
            std::wstring prefix = upper_name(name.substr(0, 2));
            do {
                name = prefix + std::to_wstring(++m.anonymous_counter);
            } while (block(name));
            for (Group& g : pb.begin.groups)
                if (g.code == 2) g.value = name;
        }
        // a block may not end up containing itself
        for (const auto& item : pb.items) {
            const Entity& e = item.front();
            if (!has_trait(e.type, kNamesBlock)) continue;
            const Group* n = e.find(2);
            if (n && makes_cycle(*this, name, n->text()))
                return Status::fail(L"BLOCK \"" + name + L"\" would contain itself through \"" + n->text() + L"\"");
        }
        Handle begin = m.define_block(*this, name, std::move(pb.begin), pb.items);
        if (made) *made = begin;
        return Status{};
    }

    detail::MakeContext ctx;
    m.fill_context(ctx);
    // The pointer refers to pblock.name, which lives until the next BLOCK or ENDBLK.
    if (m.pblock.open) ctx.defining_block = &m.pblock.name;

    // ---- parts of complex entities
    if (has_trait(type, kSubEntity)) {
        // VERTEX belongs only to a POLYLINE head, ATTRIB only to an INSERT head, and SEQEND to
        // either.
        bool in_insert = m.seq.open && m.seq.head.type == L"INSERT";
        bool in_poly = m.seq.open && m.seq.head.type == L"POLYLINE";
        if (type == L"VERTEX" && !in_poly) return Status::fail(L"VERTEX without an open POLYLINE");
        if (type == L"ATTRIB" && !in_insert) return Status::fail(L"ATTRIB without an INSERT with attributes (66 = 1)");
        if (type == L"SEQEND" && !m.seq.open) return Status::fail(L"SEQEND without an open POLYLINE or INSERT");
        ctx.parent = &m.seq.head;
        // Passes the number of vertex records queued so far, so face records are checked against
        // vertices made before them.
        ctx.polyface_vertices = m.seq.vertex_records;
        st = detail::normalize_entity(*this, type, groups, ctx);
        if (!st.ok) return st;
        Entity e;
        e.type = type;
        e.groups = std::move(groups);
        e.xdata = std::move(xdata);
        // Parts other than SEQEND are queued and counted; nothing gets a handle until SEQEND.
        if (type != L"SEQEND") {
            if (type == L"VERTEX") {
                if (is_face_record(e)) ++m.seq.face_records;
                else ++m.seq.vertex_records;
            }
            m.seq.items.push_back(std::move(e));
            return Status{};
        }
        // SEQEND: check the whole sequence, then commit it
        Entity& head = m.seq.head;
        if (in_poly) {
            int64_t flags = int_in(head.groups, 70, 0);
            // Each failure below discards the whole pending sequence, head included.
            if (m.seq.vertex_records == 0) {
                m.seq = detail::PendingSequence{};
                return Status::fail(L"POLYLINE without vertices");
            }
            if (flags & 16) {
                // A mesh needs exactly 71 × 72 vertex records. Example: 3 × 4 needs 12, so 11
                // fails.
                int64_t mm = int_in(head.groups, 71, 0), nn = int_in(head.groups, 72, 0);
                if (mm * nn != m.seq.vertex_records) {
                    m.seq = detail::PendingSequence{};
                    return Status::fail(L"POLYLINE: a " + std::to_wstring(mm) + L" x " + std::to_wstring(nn) +
                                        L" mesh needs " + std::to_wstring(mm * nn) + L" vertices");
                }
            }
            // For polyface heads, existing 71 and 72 groups are overwritten with the vertex and
            // face record counts; missing ones are not added.
            if (flags & 64) {
                for (Group& g : head.groups) {
                    if (g.code == 71) g.value = int64_t(m.seq.vertex_records);
                    if (g.code == 72) g.value = int64_t(m.seq.face_records);
                }
            }
        }
        // The head comes first, then the queued parts, then SEQEND — the order commit_model and
        // define_block take as head plus children.
        std::vector<Entity> items;
        items.reserve(m.seq.items.size() + 2);
        items.push_back(std::move(head));
        for (Entity& it : m.seq.items) items.push_back(std::move(it));
        items.push_back(std::move(e));
        m.seq = detail::PendingSequence{};
        // Inside a block definition the finished sequence becomes one item, and made stays 0.
        if (m.pblock.open) {
            m.pblock.items.push_back(std::move(items));
        } else {
            Handle h = m.commit_model(*this, items);
            if (made) *made = h;
        }
        return Status{};
    }

    // ---- a main entity: an unfinished sequence is dropped, as the host does
    if (m.seq.open) m.seq = detail::PendingSequence{};
    st = detail::normalize_entity(*this, type, groups, ctx);
    if (!st.ok) return st;
    if (type == L"DIMENSION" && std::none_of(groups.begin(), groups.end(), [](const Group& g) { return g.code == 2; }))
        m.dimension_block(*this, groups, nullptr);
    Entity e;
    e.type = type;
    e.groups = std::move(groups);
    e.xdata = std::move(xdata);
    // Only 66 equal to exactly 1 opens an attribute sequence.
    bool opens = type == L"POLYLINE" || (type == L"INSERT" && int_in(e.groups, 66, 0) == 1);
    if (opens) {
        m.seq.open = true;
        m.seq.head = std::move(e);
        return Status{};
    }
    if (m.pblock.open) {
        std::vector<Entity> item;
        item.push_back(std::move(e));
        m.pblock.items.push_back(std::move(item));
        return Status{};
    }
    std::vector<Entity> items;
    items.push_back(std::move(e));
    Handle h = m.commit_model(*this, items);
    if (made) *made = h;
    return Status{};
}

// ------------------------------------------------------------------ modifying

namespace {

// Edits a table record in place. Given groups replace stored groups with the same code, others
// keep their values, and xdata is merged per application.
Status modify_record(Drawing& d, const std::wstring& table, TableRecord& rec, std::vector<Group> groups) {
    if (table == L"BLOCK_RECORD" || table == L"VPORT")
        return Status::fail(L"records of table " + table + L" cannot be changed this way");
    // A leading group 0 is optional but must name the same table.
    if (!groups.empty() && groups[0].code == 0) {
        if (!same_name(groups[0].text(), table)) return Status::fail(L"the type of a record cannot change");
        groups.erase(groups.begin());
    }
    strip_bookkeeping(groups);
    std::vector<XData> xdata;
    Status st = detail::take_xdata(d, groups, xdata);
    if (!st.ok) return st;
    // groups not given keep their values
    std::vector<Group> merged = groups;
    for (const Group& old : rec.groups) {
        bool given = std::any_of(groups.begin(), groups.end(), [&](const Group& g) { return g.code == old.code; });
        if (!given) merged.push_back(old);
    }
    st = detail::normalize_record(d, table, merged);
    if (!st.ok) return st;
    // After normalize_record, merged[0] is read as the name.
    const std::wstring& new_name = merged[0].text();
    if (!same_name(new_name, rec.name())) {
        // Layer "0" and the ByLayer, ByBlock and Continuous linetypes keep their names; other
        // renames must not clash with an existing record.
        if ((table == L"LAYER" && same_name(rec.name(), L"0")) ||
            (table == L"LTYPE" && (same_name(rec.name(), L"ByLayer") || same_name(rec.name(), L"ByBlock") ||
                                   same_name(rec.name(), L"Continuous"))))
            return Status::fail(table + L" \"" + rec.name() + L"\" cannot be renamed");
        if (d.record(table, new_name)) return Status::fail(table + L" \"" + new_name + L"\" already exists");
    }
    Handle h = rec.handle;
    TableRecord* target = nullptr;
    for (TableRecord& r : *d.table(table))
        if (r.handle == h) target = &r;
    if (!target) return Status::fail(L"no such record");
    target->groups = std::move(merged);
    // Xdata from the list replaces the stored entry with the same application name or is appended;
    // an empty entry is stored, not removed.
    for (XData& x : xdata) {
        auto it = std::find_if(target->xdata.begin(), target->xdata.end(),
                               [&](const XData& o) { return same_name(o.app, x.app); });
        if (it != target->xdata.end()) *it = std::move(x);
        else target->xdata.push_back(std::move(x));
    }
    // renamed in place: the lookup index notices on its next miss
    return Status{};
}

}  // namespace

// A handle without a slot is tried as a table record. Entity changes are checked, merged with the
// stored groups, normalized with the entity's context, and only then written, so a failure leaves
// the entity unchanged.
Status Drawing::modify(Handle h, const std::vector<Group>& list) {
    changing();
    Impl& m = *impl_;
    std::vector<Group> groups(list);
    Slot* s = m.slot(h);
    if (!s) {
        std::wstring table;
        const TableRecord* rec = record_by_handle(h, &table);
        if (!rec) return Status::fail(L"no such entity");
        Status st = detail::check_kinds(groups);
        if (!st.ok) return st;
        return modify_record(*this, table, const_cast<TableRecord&>(*rec), std::move(groups));
    }
    Entity& e = s->e;
    if (e.erased) return Status::fail(L"the entity is erased");
    if (e.type == L"BLOCK" || e.type == L"ENDBLK")
        return Status::fail(L"a block definition is changed by defining the block again");
    Status st = detail::check_kinds(groups);
    if (!st.ok) return st;
    // Identity groups may be given but must repeat current values. Group 5 is checked only when it
    // holds text.
    for (const Group& g : groups) {
        if (g.code == -1 && Handle(g.integer()) != h) return Status::fail(L"the entity name (-1) cannot change");
        if (g.code == 0 && !same_name(g.text(), e.type)) return Status::fail(L"the entity type cannot change");
        if (g.code == 5 && std::holds_alternative<std::wstring>(g.value) && !same_name(g.text(), handle_text(h)))
            return Status::fail(L"the handle cannot change");
    }
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const Group& g) { return g.code == 0; }),
                 groups.end());
    std::vector<XData> xdata;
    st = detail::take_xdata(*this, groups, xdata);
    if (!st.ok) return st;
    strip_bookkeeping(groups);

    // The lock is checked on the entity's current layer, so an entity on a locked layer can't be
    // moved off it.
    if (const Group* layer = e.find(8)) {
        const TableRecord* rec = record(L"LAYER", layer->text());
        const Group* flags = rec ? rec->find(70) : nullptr;
        if (flags && std::holds_alternative<int64_t>(flags->value) && (flags->integer() & 4))
            return Status::fail(L"the entity is on a locked layer");
    }

    // Groups not in the list keep their values. Repeated data (vertices, boundaries) is replaced
    // as a whole when the list carries any of the type's own groups.
    auto given = [&](int code) {
        return std::any_of(groups.begin(), groups.end(), [&](const Group& g) { return g.code == code; });
    };
    // For stream types, giving any own group replaces all own groups as a whole. Other types
    // replace per code. Common groups are always replaced per code.
    bool stream = detail::is_stream_type(e.type);
    bool own_given = std::any_of(groups.begin(), groups.end(), [](const Group& g) { return !detail::is_common_code(g.code); });
    std::vector<Group> merged;
    merged.reserve(e.groups.size() + groups.size());
    // Example with an own code 40 given and stored own codes 10, 10: a stream type keeps neither
    // 10, while other types keep both.
    for (const Group& old : e.groups) {
        if (detail::is_common_code(old.code)) {
            if (!given(old.code)) merged.push_back(old);
        } else if (stream ? !own_given : !given(old.code)) {
            merged.push_back(old);
        }
    }
    for (const Group& g : groups) merged.push_back(g);
    // Here merged holds the kept stored groups and then the given ones (all common). The partition
    // moves the common ones ahead while the own groups keep their stored order.
    if (stream && !own_given) {
        // keep the stored order of the type's own groups: common ones first, then the rest as stored
        std::stable_partition(merged.begin(), merged.end(), [](const Group& g) { return detail::is_common_code(g.code); });
    }

    detail::MakeContext ctx;
    m.fill_context(ctx);
    // For a sub-entity, the context gets its parent and the number of non-face vertices before it,
    // so a face record can only refer to earlier vertices.
    if (s->parent) {
        const Slot* ps = m.slot(s->parent);
        if (ps) {
            ctx.parent = &ps->e;
            // face records may only refer to vertices made before them
            int before = 0;
            for (Handle c : children(s->parent)) {
                if (c == h) break;
                const Entity* v = entity(c);
                if (v && v->type == L"VERTEX" && !is_face_record(*v)) ++before;
            }
            ctx.polyface_vertices = before;
        }
    }
    std::wstring owner_block;
    // Entities inside a block are normalized and cycle-checked with that block's name.
    if (e.owner != m.model_record) {
        if (const Block* b = block_of_record(e.owner)) owner_block = b->name;
        ctx.defining_block = &owner_block;
    }
    st = detail::normalize_entity(*this, e.type, merged, ctx);
    if (!st.ok) return st;
    if (e.type == L"POLYLINE") {
        // Bits 8, 16 and 64 of group 70 must stay the same. For mesh and polyface polylines, 71
        // and 72 are reset to the stored values, because vertices decide them.
        int64_t was = int_in(e.groups, 70, 0) & (8 | 16 | 64), now = int_in(merged, 70, 0) & (8 | 16 | 64);
        if (was != now) return Status::fail(L"POLYLINE: the kind of polyline (70) cannot change");
        // mesh sizes and polyface counts belong to the vertices
        for (Group& g : merged)
            if ((g.code == 71 || g.code == 72) && (now & (16 | 64))) g.value = int64_t(int_in(e.groups, g.code, 0));
    }
    if (has_trait(e.type, kNamesBlock)) {
        const Group* n = nullptr;
        for (const Group& g : merged)
            if (g.code == 2) n = &g;
        // Checked only for entities inside a block; model space can't form a cycle.
        if (n && !owner_block.empty() && makes_cycle(*this, owner_block, n->text()))
            return Status::fail(L"BLOCK \"" + owner_block + L"\" would contain itself");
        // Group 66 follows the real children: it is removed and then, if the INSERT has
        // sub-entities, put back as 1 right after the first group.
        if (e.type == L"INSERT") {
            bool has_attribs = !children(h).empty();
            merged.erase(std::remove_if(merged.begin(), merged.end(), [](const Group& g) { return g.code == 66; }),
                         merged.end());
            if (has_attribs) merged.insert(merged.begin() + 1, Group{66, int64_t(1)});
        }
    }
    if (e.type == L"DIMENSION") {
        // a picture this database drew is drawn again; one that came with the dimension stays
        const Group* n = nullptr;
        for (const Group& g : merged)
            if (g.code == 2) n = &g;
        // No group 2 gets a new generated picture. A name this database generated is redrawn under
        // the same name. Any other name is left alone.
        if (!n) {
            m.dimension_block(*this, merged, nullptr);
        } else if (m.generated_dimension_blocks.count(upper_name(n->text()))) {
            std::wstring name = n->text();
            m.dimension_block(*this, merged, &name);
        }
    }
    Entity& target = e;  // deque elements stay put when blocks add entities
    target.groups = std::move(merged);
    for (XData& x : xdata) {
        auto it = std::find_if(target.xdata.begin(), target.xdata.end(), [&](const XData& o) { return same_name(o.app, x.app); });
        // An xdata entry with no groups removes that application's stored data.
        if (x.groups.empty()) {
            if (it != target.xdata.end()) target.xdata.erase(it);
        } else if (it != target.xdata.end()) {
            *it = std::move(x);
        } else {
            target.xdata.push_back(std::move(x));
        }
    }
    return Status{};
}

// Only main and block entities can be erased or restored. Sub-entities and BLOCK/ENDBLK give
// false, and asking for the state the entity already has gives true without touching anything.
bool Drawing::erase(Handle h, bool erased) {
    changing();
    Impl& m = *impl_;
    Slot* s = m.slot(h);
    if (!s || s->parent) return false;
    if (s->e.type == L"BLOCK" || s->e.type == L"ENDBLK") return false;
    if (s->e.erased == erased) return true;
    s->e.erased = erased;
    // Sub-entities follow their head, so next() skips them together with it.
    for (Handle c : children(h))
        if (Slot* cs = m.slot(c)) cs->e.erased = erased;
    // Only model-space entities count toward live; block entities change flag only.
    if (s->e.owner == m.model_record) {
        if (erased) --m.live;
        else ++m.live;
    }
    return true;
}

// ------------------------------------------------------------------ entget

std::vector<Group> Drawing::get(Handle h, const std::vector<std::wstring>* apps) const {
    // An unknown handle gives an empty list.
    std::vector<Group> out;
    const Slot* s = impl_->slot(h);
    if (!s) {
        std::wstring table;
        const TableRecord* rec = record_by_handle(h, &table);
        if (!rec) return out;
        // Records get name, type, owning table handle and handle text, followed by their stored
        // groups.
        out.push_back(Group{-1, int64_t(h)});
        out.push_back(Group{0, table});
        out.push_back(Group{330, int64_t(table_handle(table))});
        out.push_back(Group{5, handle_text(h)});
        for (const Group& g : rec->groups) out.push_back(g);
        return out;
    }
    const Entity& e = s->e;
    out.reserve(e.groups.size() + 6);
    out.push_back(Group{-1, int64_t(h)});
    out.push_back(Group{0, e.type});
    // Group 330 is the parent for sub-entities and the owner otherwise.
    out.push_back(Group{330, int64_t(s->parent ? s->parent : e.owner)});
    out.push_back(Group{5, handle_text(h)});
    out.insert(out.end(), e.groups.begin(), e.groups.end());
    // Xdata is added only when patterns are given. A single -3 marker goes before the first
    // matching application, and no marker appears when none matches.
    if (apps && !e.xdata.empty()) {
        bool marker = false;
        for (const XData& x : e.xdata) {
            bool match = std::any_of(apps->begin(), apps->end(), [&](const std::wstring& p) { return wild_match(x.app, p); });
            if (!match) continue;
            if (!marker) {
                out.push_back(Group{-3, int64_t(0)});
                marker = true;
            }
            out.push_back(Group{1001, x.app});
            out.insert(out.end(), x.groups.begin(), x.groups.end());
        }
    }
    return out;
}

}  // namespace qvdb
