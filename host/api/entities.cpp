// Entity and table access: entmake, entget, entmod, entdel, entnext, tblsearch and friends.
#include <utility>
#include <algorithm>
#include <cwchar>

#include "session/resbuf.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "db/drawing.h"
#include "sds/sds.h"

using namespace qvhost;

namespace {

// The error is always printed under the entmake label, including when sds_entmod calls this.
std::vector<qvdb::Group> to_groups(const sds_resbuf* list, bool* ok) {
    std::vector<qvdb::Group> groups;
    std::wstring error;
    *ok = list_to_groups(list, groups, &error);
    if (!*ok) print_text(L"\nentmake: " + error + L"\n");
    return groups;
}

// Tables reachable by tblsearch/tblnext, by the names a program uses.
std::wstring table_name(const wchar_t* name) {
    // The table name is matched without regard to case because it is upper-cased first; "block"
    // maps to BLOCK_RECORD, and a null name becomes empty text.
    std::wstring t = to_upper(std::wstring(name ? name : L""));
    if (t == L"BLOCK") return L"BLOCK_RECORD";
    return t;
}

// There is one cursor for all tables. sds_tblsearch with setnext, or sds_tblnext on a different
// table, moves it.
struct TableCursor {
    std::wstring table;
    size_t next = 0;
};
TableCursor g_cursor;

sds_resbuf* record_to_list(const std::wstring& table, const qvdb::TableRecord& rec) {
    return groups_to_list(drawing().record_list(table, rec));
}

}  // namespace

QV_EXPORT int sds_entmake(const sds_resbuf* list) {
    bool ok;
    std::vector<qvdb::Group> groups = to_groups(list, &ok);
    // An empty list counts as an error, while a list the drawing refuses gives RTREJ with the
    // reason emitted. sds_entmake discards the new handle.
    if (!ok || groups.empty()) return RTERROR;
    qvdb::Handle made = 0;
    qvdb::Status st = drawing().make(std::move(groups), &made);
    if (!st.ok) {
        emit("entmake", {Field("status", L"refused"), Field("reason", st.error)});
        return RTREJ;
    }
    return RTNORM;
}

QV_EXPORT int sds_entmakex(const sds_resbuf* list, sds_name result) {
    bool ok;
    std::vector<qvdb::Group> groups = to_groups(list, &ok);
    if (!ok || groups.empty()) return RTERROR;
    qvdb::Handle made = 0;
    qvdb::Status st = drawing().make(std::move(groups), &made);
    if (!st.ok) {
        emit("entmake", {Field("status", L"refused"), Field("reason", st.error)});
        return RTREJ;
    }
    // The result name is written only when the caller passes a buffer.
    if (result) make_ename(made, result);
    return RTNORM;
}

QV_EXPORT sds_resbuf* sds_entget(const sds_name entity) {
    qvdb::Handle h = ename_handle(entity);
    // A handle that names no entity skips the erased check, so a table record's name can still be
    // read.
    if (!h) return nullptr;
    const qvdb::Entity* e = std::as_const(drawing()).entity(h);
    if (e && e->erased) return nullptr;
    // a table record's name (sds_tblobjname) reads through the same call
    std::vector<qvdb::Group> groups = drawing().get(h);
    return groups.empty() ? nullptr : groups_to_list(groups);
}

QV_EXPORT sds_resbuf* sds_entgetx(const sds_name entity, const sds_resbuf* apps) {
    qvdb::Handle h = ename_handle(entity);
    const qvdb::Entity* e = h ? std::as_const(drawing()).entity(h) : nullptr;
    if (!e || e->erased) return nullptr;
    std::vector<std::wstring> names;
    // Only RTSTR buffers with a string are kept as application names; buffers of any other type
    // are skipped.
    for (; apps; apps = apps->rbnext)
        if (apps->restype == RTSTR && apps->resval.rstring) names.emplace_back(apps->resval.rstring);
    return groups_to_list(drawing().get(h, &names));
}

QV_EXPORT int sds_entmod(const sds_resbuf* list) {
    bool ok;
    std::vector<qvdb::Group> groups = to_groups(list, &ok);
    if (!ok) return RTERROR;
    // The entity to change is taken from the integer of the -1 group; a list without one is
    // RTERROR. A refusal here gives RTERROR, not the RTREJ that entmake returns.
    auto it = std::find_if(groups.begin(), groups.end(), [](const qvdb::Group& g) { return g.code == -1; });
    if (it == groups.end()) return RTERROR;
    qvdb::Handle h = qvdb::Handle(it->integer());
    const qvdb::Entity* e = h ? std::as_const(drawing()).entity(h) : nullptr;
    if (!e || e->erased) return RTERROR;
    qvdb::Status st = drawing().modify(h, groups);
    if (!st.ok) {
        emit("entmod", {Field("status", L"refused"), Field("reason", st.error)});
        return RTERROR;
    }
    return RTNORM;
}

QV_EXPORT int sds_entupd(const sds_name entity) {
    qvdb::Handle h = ename_handle(entity);
    // This only checks that the handle names an entity, erased or not; nothing is redrawn.
    return h && std::as_const(drawing()).entity(h) ? RTNORM : RTERROR;
}

QV_EXPORT int sds_entdel(const sds_name entity) {
    qvdb::Handle h = ename_handle(entity);
    qvdb::Entity* e = h ? drawing().entity(h) : nullptr;
    if (!e) return RTERROR;
    // The flag passed is the inverse of the entity's current erased state, so the call differs
    // between a live entity and an erased one.
    return drawing().erase(h, !e->erased) ? RTNORM : RTERROR;
}

QV_EXPORT int sds_entlast(sds_name result) {
    qvdb::Handle h = drawing().last();
    if (!h || !result) return RTERROR;
    make_ename(h, result);
    return RTNORM;
}

QV_EXPORT int sds_entnext(const sds_name entity, sds_name result) {
    if (!result) return RTERROR;
    qvdb::Handle h;
    // A null or all-zero name starts from the first entity. An unknown start, or the end of the
    // drawing, gives RTERROR.
    if (!entity || (entity[0] == 0 && entity[1] == 0)) {
        h = drawing().first();
    } else {
        qvdb::Handle from = ename_handle(entity);
        if (!from || !std::as_const(drawing()).entity(from)) return RTERROR;
        h = drawing().next(from);
    }
    if (!h) return RTERROR;
    make_ename(h, result);
    return RTNORM;
}

QV_EXPORT int sds_handent(const wchar_t* handle, sds_name result) {
    if (!handle || !result) return RTERROR;
    wchar_t* end = nullptr;
    // The handle string is read as hexadecimal, so "2F" gives 47. Trailing characters such as "2F
    // " and the value zero are rejected.
    unsigned long long h = std::wcstoull(handle, &end, 16);
    if (!end || *end || !h) return RTERROR;
    const qvdb::Entity* e = std::as_const(drawing()).entity(qvdb::Handle(h));
    if (!e || e->erased) return RTERROR;
    make_ename(qvdb::Handle(h), result);
    return RTNORM;
}

QV_EXPORT sds_resbuf* sds_tblsearch(const wchar_t* table, const wchar_t* name, int setnext) {
    if (!table || !name) return nullptr;
    std::wstring t = table_name(table);
    const qvdb::Drawing& dwg = drawing();
    const std::vector<qvdb::TableRecord>* records = dwg.table(t);
    if (!records) return nullptr;
    for (size_t i = 0; i < records->size(); ++i) {
        if (qvdb::same_name((*records)[i].name(), name)) {
            // Only the first record matching by same_name is returned. With setnext, the cursor
            // moves past that record so the next sds_tblnext returns the one after it.
            if (setnext) g_cursor = TableCursor{t, i + 1};
            return record_to_list(t, (*records)[i]);
        }
    }
    return nullptr;
}

QV_EXPORT sds_resbuf* sds_tblnext(const wchar_t* table, int rewind) {
    if (!table) return nullptr;
    std::wstring t = table_name(table);
    const std::vector<qvdb::TableRecord>* records = std::as_const(drawing()).table(t);
    if (!records) return nullptr;
    // Scanning restarts at the first record when rewind is set or when the table differs from the
    // cursor's table.
    if (rewind || g_cursor.table != t) g_cursor = TableCursor{t, 0};
    while (g_cursor.next < records->size()) {
        const qvdb::TableRecord& rec = (*records)[g_cursor.next++];
        // the model and paper space records are not listed as blocks
        if (t == L"BLOCK_RECORD" && !rec.name().empty() && rec.name()[0] == L'*') continue;
        return record_to_list(t, rec);
    }
    return nullptr;
}

QV_EXPORT int sds_tblobjname(const wchar_t* table, const wchar_t* name, sds_name result) {
    if (!table || !name || !result) return RTERROR;
    std::wstring t = table_name(table);
    // A missing table or name gives RTERROR; success writes the record's handle as an entity name.
    qvdb::TableRecord* rec = drawing().record(t, name);
    if (!rec) return RTERROR;
    make_ename(rec->handle, result);
    return RTNORM;
}

QV_EXPORT int sds_regapp(const wchar_t* app) {
    // A null or empty name is refused, and a false result from register_app also gives RTERROR.
    if (!app || !*app) return RTERROR;
    return drawing().register_app(app) ? RTNORM : RTERROR;
}
