// Block commands: INSERT (with attributes), MINSERT and BLOCK, and block definitions brought in
// from drawing files. The file named in an INSERT is read as a whole drawing and becomes a block
// named after the file; everything the command draws is made through the drawing's own make, so
// an insertion is as valid as one made with entmake.
#include "commands/blocks.h"


#include <cmath>
#include <fstream>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "session/host_state.h"
#include "session/input.h"
#include "session/number_format.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "commands/engine.h"
#include "db/geometry.h"
#include "io/dxf_reader.h"
#include "platform/platform.h"
#include "sds/sds.h"

namespace qvhost {

using qvdb::Drawing;
using qvdb::Entity;
using qvdb::Group;
using qvdb::Handle;
using qvdb::Point3;
using qvdb::Status;

namespace {

// Used to turn a rotation typed in degrees into radians.
constexpr double kPi = 3.14159265358979323846;

// Only the first group with the code is found, so every *_of helper below ignores later
// duplicates.
const Group* find(const std::vector<Group>& gs, int code) {
    for (const Group& g : gs)
        if (g.code == code) return &g;
    return nullptr;
}
// Each *_of helper returns the fallback both when the code is absent and when its value holds
// another type. For example, a group 40 stored as an integer reads as the fallback in real_of.
std::wstring text_of(const std::vector<Group>& gs, int code, const std::wstring& fallback = L"") {
    const Group* g = find(gs, code);
    return g && std::holds_alternative<std::wstring>(g->value) ? g->text() : fallback;
}
double real_of(const std::vector<Group>& gs, int code, double fallback) {
    const Group* g = find(gs, code);
    return g && std::holds_alternative<double>(g->value) ? g->real() : fallback;
}
int64_t int_of(const std::vector<Group>& gs, int code, int64_t fallback) {
    const Group* g = find(gs, code);
    return g && std::holds_alternative<int64_t>(g->value) ? g->integer() : fallback;
}
Point3 point_of(const std::vector<Group>& gs, int code, Point3 fallback = {}) {
    const Group* g = find(gs, code);
    return g && std::holds_alternative<Point3>(g->value) ? g->point() : fallback;
}

// ------------------------------------------------------------------ copying between drawings

// Table entries the source has and the target lacks, before the entities that use them.
void copy_missing_records(Drawing& target, const Drawing& source) {
    // LTYPE is copied before LAYER so that a layer's line type already exists in the target when
    // the layer is made.
    for (const wchar_t* table : {L"APPID", L"LTYPE", L"LAYER", L"STYLE", L"DIMSTYLE"}) {
        const auto* recs = source.table(table);
        if (!recs) continue;
        for (const qvdb::TableRecord& r : *recs) {
            // Nameless records and names the target already has are skipped, so the target's own
            // definitions win.
            if (r.name().empty() || target.record(table, r.name())) continue;
            std::vector<Group> list{Group{0, std::wstring(table)}};
            for (const Group& g : r.groups)
                if (g.code != 340) list.push_back(g);  // handles of the source mean nothing here
            Status st = target.make(list, nullptr);
            // A layer the target refuses is tried once more with line type Continuous. The result
            // of that retry, and failures in other tables, are not checked.
            if (!st.ok && std::wstring(table) == L"LAYER") {
                for (Group& g : list)
                    if (g.code == 6) g.value = std::wstring(L"Continuous");
                target.make(list, nullptr);
            }
        }
    }
}

// Copies block definitions from source to target and remembers each name it maps, so one copier
// defines a block once however often it is inserted.
class BlockCopier {
public:
    BlockCopier(Drawing& target, const Drawing& source) : t_(target), s_(source) {}

    // Copies one entity list, with the block names it refers to mapped to the target's.
    Status copy_entity(const Entity& e) {
        std::vector<Group> list = entity_make_list(e);
        if (e.type == L"INSERT" || e.type == L"DIMENSION") {
            for (Group& g : list) {
                // Only the first string group 2 is taken as the block name. It is rewritten to the
                // name the target used for that block.
                if (g.code != 2 || !std::holds_alternative<std::wstring>(g.value)) continue;
                std::wstring name = g.text();
                // When the block cannot be defined, the name is left as in the source, and the
                // entity is made with it anyway.
                if (!define(name)) break;
                auto it = names_.find(qvdb::upper_name(name));
                if (it != names_.end()) g.value = it->second;
                break;
            }
        }
        // Each xdata application is registered in the target before the entity's make call.
        for (const qvdb::XData& x : e.xdata) t_.register_app(x.app);
        return t_.make(list, nullptr);
    }

    // Makes sure the target has the source's block `name` (an existing one wins).
    bool define(const std::wstring& name) {
        // names_ is keyed by the uppercased name, so Door and DOOR share one entry.
        std::wstring key = qvdb::upper_name(name);
        if (names_.count(key)) return true;
        const qvdb::Block* b = s_.block(name);
        // A name the source does not define succeeds only if the target already has such a block.
        if (!b) return t_.block(name) != nullptr;
        // Bit 1 of the flags marks an anonymous block. Those are always copied anew instead of
        // being matched by name.
        bool anonymous = (b->flags & 1) != 0;
        // A named block the target already has is reused, not redefined, and its target spelling
        // is remembered.
        if (!anonymous && t_.block(name)) {
            names_[key] = t_.block(name)->name;
            return true;
        }
        // depth_ bounds the recursion through nested inserts at 64 levels. Two blocks that insert
        // each other therefore end in false instead of recursing without end.
        if (depth_ > 64) return false;
        ++depth_;
        // nested blocks first: a definition cannot be made while another is open
        for (Handle h : b->entities) {
            const Entity* e = s_.entity(h);
            if (!e || e->erased || (e->type != L"INSERT" && e->type != L"DIMENSION")) continue;
            std::wstring sub = text_of(e->groups, 2);
            // Direct self-reference is skipped. The nested result is not checked, so a failed
            // nested block does not stop this definition.
            if (!sub.empty() && !qvdb::same_name(sub, name)) define(sub);
        }
        --depth_;
        // Only the anonymous bit of the source flags is carried into the new definition.
        Status st = t_.make({Group{0, std::wstring(L"BLOCK")}, Group{2, b->name}, Group{70, int64_t(b->flags & 1)},
                             Group{10, b->base}},
                            nullptr);
        if (!st.ok) return false;
        // These entities go into the open definition, and the status of each copy is not checked.
        for (Handle h : b->entities) {
            const Entity* e = s_.entity(h);
            if (e && !e->erased) copy_entity(*e);
        }
        st = t_.make({Group{0, std::wstring(L"ENDBLK")}}, nullptr);
        if (!st.ok) {
            // A failed ENDBLK cancels the open definition, so the target is not left with a
            // definition still open.
            t_.cancel_sequence();
            return false;
        }
        // The name comes from last_block rather than from the source, because the target's name
        // for the new block can differ from it.
        names_[key] = t_.last_block();
        return true;
    }

private:
    Drawing& t_;
    const Drawing& s_;
    std::unordered_map<std::wstring, std::wstring> names_;  // upper source name -> target name
    // How deep define is in nested-block recursion right now.
    int depth_ = 0;
};

// ------------------------------------------------------------------ finding the block file

bool has_extension(const std::wstring& path) {
    // An extension exists only when the last dot comes after the last separator with at least one
    // character between them. So C:/a/b.dwg has one, while dir.v2/plan and /x/.dwg do not.
    size_t slash = path.find_last_of(L"/\\:");
    size_t dot = path.find_last_of(L'.');
    return dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash + 1);
}

// Strips the directories and one extension, so C:\blocks\door.dwg gives door.
std::wstring base_name(const std::wstring& path) {
    size_t slash = path.find_last_of(L"/\\:");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (has_extension(name)) name = name.substr(0, name.find_last_of(L'.'));
    return name;
}

// Any separator or extension makes the answer a file path rather than a block name.
bool looks_like_path(const std::wstring& answer) {
    return answer.find_first_of(L"/\\:") != std::wstring::npos || has_extension(answer);
}

// The local file of a drawing named in an INSERT answer.
std::optional<std::filesystem::path> drawing_file(const std::wstring& file) {
    // Without an extension, .dwg is tried before .dxf. Each candidate must be found by find_file
    // and then resolve to a local path.
    std::vector<std::wstring> names{file};
    if (!has_extension(file)) names = {file + L".dwg", file + L".dxf"};
    for (const std::wstring& n : names) {
        if (auto found = find_file(n))
            if (auto local = resolve_path(*found, false)) return local;
    }
    return std::nullopt;
}

// Reads the file and defines `name` from it.
bool define_from_file(const std::wstring& name, const std::wstring& file, std::wstring* why) {
    std::optional<std::filesystem::path> local = drawing_file(file);
    if (!local) {
        *why = L"Cannot find the drawing file \"" + file + L"\" for block \"" + name + L"\".";
        return false;
    }
    // The error_code overload keeps a filesystem failure from throwing; such a failure reads here
    // as "not a directory".
    std::error_code ec;
    if (std::filesystem::is_directory(*local, ec)) {
        *why = L"\"" + file + L"\" is a folder, not a drawing file.";
        return false;
    }
    DxfReadReport report;
    // The file is read by read_dxf whatever its extension is.
    std::unique_ptr<Drawing> source = read_dxf(*local, &report);
    if (!source) {
        *why = L"The file \"" + file + L"\" is not a drawing that can be read: " + from_utf8(report.error);
        return false;
    }
    // The read is reported as an event only after the file has parsed.
    emit("file", {Field("op", L"read"), Field("path", file)});
    std::wstring error;
    // The block is defined in the current session drawing, not in a drawing passed in.
    if (!import_drawing_as_block(drawing(), *source, name, &error)) {
        *why = L"Block \"" + name + L"\" cannot be defined from \"" + file + L"\": " + error;
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ answers

// A number typed or given; nullopt for anything else.
std::optional<double> number_of(const Token& t) {
    // Numeric tokens give their number directly, and text gives whatever parse_real accepts.
    if (t.kind == Token::Real || t.kind == Token::Integer) return t.number;
    if (t.kind == Token::Text) return parse_real(t.text);
    return std::nullopt;
}

std::optional<Point3> point_of(const Token& t) {
    if (t.kind == Token::Point) return t.point;
    // parse_point is given the last picked point as its reference.
    if (t.kind == Token::Text) return parse_point(t.text, last_point());
    return std::nullopt;
}

// Answers compare uppercased with leading underscores removed, so _xyz and __XYZ both match XYZ.
// The words must therefore be listed in uppercase.
bool is_keyword(const Token& t, std::initializer_list<const wchar_t*> words) {
    if (t.kind != Token::Text) return false;
    std::wstring up = to_upper(t.text);
    size_t i = 0;
    while (i < up.size() && up[i] == L'_') ++i;
    up = up.substr(i);
    for (const wchar_t* w : words)
        if (up == w) return true;
    return false;
}

// A wrong answer: a person is asked again, a program's command fails.
bool retry(const Token& t, const std::wstring& message) {
    // The message is always printed. The result decides whether to ask again, so input from a
    // program ends the command instead of looping forever.
    print_text(message);
    return t.from_user;
}

// A scale factor: Enter gives `fallback`; zero is refused.
std::optional<double> ask_scale(CommandContext& ctx, const std::wstring& prompt, double fallback) {
    for (;;) {
        std::optional<Token> t = ctx.next(prompt);
        if (!t) return std::nullopt;
        // An empty text token is Enter.
        if (t->kind == Token::Text && t->text.empty()) return fallback;
        std::optional<double> v = number_of(*t);
        // Zero, infinities and NaN are refused, while negative scales are accepted.
        if (v && *v != 0 && std::isfinite(*v)) return v;
        if (!retry(*t, v ? L"\nValue must be nonzero.\n" : L"\nRequires a number.\n")) return std::nullopt;
    }
}

struct Placement {
    Point3 at;
    double sx = 1, sy = 1, sz = 1;
    double rotation = 0;  // radians
};

// Insertion point, scales and rotation, as INSERT and MINSERT ask them.
bool ask_placement(CommandContext& ctx, Placement& p) {
    auto at = ctx.point(L"\nSpecify insertion point: ");
    if (!at) return false;
    p.at = *at;
    bool have_y = false;
    for (;;) {
        // The answer can be a number (the X scale), a point or Corner (two corners give X and Y),
        // XYZ (three separate scales), or Enter (1).
        std::optional<Token> t = ctx.next(L"\nEnter X scale factor, specify opposite corner, or [Corner/XYZ] <1>: ");
        if (!t) return false;
        if (t->kind == Token::Text && t->text.empty()) {
            p.sx = 1;
            break;
        }
        if (is_keyword(*t, {L"XYZ"})) {
            auto x = ask_scale(ctx, L"\nSpecify X scale factor or [Corner] <1>: ", 1);
            if (!x) return false;
            auto y = ask_scale(ctx, L"\nSpecify Y scale factor <use X scale factor>: ", *x);
            if (!y) return false;
            auto z = ask_scale(ctx, L"\nSpecify Z scale factor <use X scale factor>: ", *x);
            if (!z) return false;
            p.sx = *x, p.sy = *y, p.sz = *z;
            have_y = true;
            break;
        }
        bool corner = is_keyword(*t, {L"C", L"CORNER"});
        std::optional<Point3> q;
        if (corner) {
            q = ctx.point(L"\nSpecify opposite corner: ");
            if (!q) return false;
        } else if (t->kind == Token::Point || (t->kind == Token::Text && !parse_real(t->text))) {
            q = point_of(*t);
        }
        if (q) {
            // Corner scales are the signed offsets from the insertion point, with Z following X.
            // For example, insertion (1,1) and corner (3,5) give X 2, Y 4 and Z 2.
            double dx = q->x - p.at.x, dy = q->y - p.at.y;
            // A corner level with or directly above the insertion point would give a zero scale.
            if (dx == 0 || dy == 0) {
                if (!retry(*t, L"\nValue must be nonzero.\n")) return false;
                continue;
            }
            p.sx = dx, p.sy = dy, p.sz = dx;
            have_y = true;
            break;
        }
        std::optional<double> v = number_of(*t);
        if (v && *v != 0 && std::isfinite(*v)) {
            p.sx = *v;
            break;
        }
        if (!retry(*t, v ? L"\nValue must be nonzero.\n" : L"\nRequires a number, a point or an option keyword.\n"))
            return false;
    }
    // Unless XYZ or a corner already set the scales, Y defaults to X and Z is set to X.
    if (!have_y) {
        auto y = ask_scale(ctx, L"\nEnter Y scale factor <use X scale factor>: ", p.sx);
        if (!y) return false;
        p.sy = *y;
        p.sz = p.sx;
    }
    for (;;) {
        std::optional<Token> t = ctx.next(L"\nSpecify rotation angle <0>: ");
        if (!t) return false;
        if (t->kind == Token::Text && t->text.empty()) {
            p.rotation = 0;
            return true;
        }
        if (std::optional<double> v = number_of(*t); v && std::isfinite(*v)) {
            // The angle is read in degrees, and fmod keeps the sign. So 450 becomes 90° (about
            // 1.5708 rad) and −30 stays −30°.
            p.rotation = std::fmod(*v, 360.0) * kPi / 180.0;
            return true;
        }
        if (std::optional<Point3> q = point_of(*t)) {
            // A point gives the angle from the insertion point to it, so (0,0) to (0,5) is π/2.
            p.rotation = std::atan2(q->y - p.at.y, q->x - p.at.x);
            return true;
        }
        if (!retry(*t, L"\nRequires a number or a point.\n")) return false;
    }
}

// A whole number of at least 1.
std::optional<long> ask_count(CommandContext& ctx, const std::wstring& prompt) {
    for (;;) {
        std::optional<Token> t = ctx.next(prompt);
        if (!t) return std::nullopt;
        if (t->kind == Token::Text && t->text.empty()) return 1;
        std::optional<double> v = number_of(*t);
        // The count must be a whole number from 1 to 32767, so 0 and 2.5 are refused; Enter gives
        // 1.
        if (v && *v >= 1 && *v <= 32767 && *v == std::floor(*v)) return long(*v);
        if (!retry(*t, v ? L"\nRequires a whole number from 1 to 32767.\n" : L"\nRequires an integer value.\n"))
            return std::nullopt;
    }
}

// ------------------------------------------------------------------ attributes

struct Attribute {
    // The ATTDEF entity supplies the placement and text groups later. The value starts as the
    // definition's default, group 1.
    const Entity* def;
    std::wstring tag, prompt, value;
    int64_t flags;
};

std::vector<Attribute> attribute_definitions(const qvdb::Block& b) {
    std::vector<Attribute> out;
    const Drawing& d = drawing();
    for (Handle h : b.entities) {
        const Entity* e = d.entity(h);
        if (!e || e->erased || e->type != L"ATTDEF") continue;
        int64_t flags = int_of(e->groups, 70, 0);
        if (flags & 2) continue;  // a constant attribute stays in the definition
        // Tag, prompt and default come from groups 2, 3 and 1.
        out.push_back(Attribute{e, text_of(e->groups, 2), text_of(e->groups, 3), text_of(e->groups, 1), flags});
    }
    return out;
}

// Returns an integer variable, or the fallback when the variable is missing or holds another type.
long read_short_var(const wchar_t* name, long fallback) {
    auto v = read_var(name);
    if (v && std::holds_alternative<int64_t>(v->value)) return long(std::get<int64_t>(v->value));
    return fallback;
}

// Values typed at the command line, in definition order; Enter keeps the default.
bool ask_attributes_line(CommandContext& ctx, std::vector<Attribute>& attrs) {
    bool said = false;
    for (Attribute& a : attrs) {
        if (a.flags & 8) continue;  // preset: the default without asking
        if (!said) {
            print_text(L"\nEnter attribute values");
            said = true;
        }
        std::wstring question = a.prompt.empty() ? a.tag : a.prompt;
        // The default is shown in angle brackets only when there is one, as in "Number <101>: ".
        std::wstring prompt = L"\n" + question + (a.value.empty() ? L": " : L" <" + a.value + L">: ");
        std::optional<std::wstring> v = ctx.text(prompt);
        if (!v) return false;
        // Enter keeps the default, and any other answer replaces it.
        if (!v->empty()) a.value = *v;
    }
    return true;
}

// ---- the attribute dialog (ATTDIA = 1)

std::wstring dcl_string(const std::wstring& s) {
    // Quotes and backslashes are escaped, so a tag containing a quote stays a single DCL string.
    std::wstring out = L"\"";
    for (wchar_t c : s) {
        if (c == L'"' || c == L'\\') out += L'\\';
        out += c;
    }
    return out + L"\"";
}

struct DialogValues {
    std::vector<std::wstring> keys;
    std::vector<std::wstring> values;
};
// The accept callback reaches the values through this pointer. ask_attributes_dialog sets it only
// around dlg_start_dialog.
thread_local DialogValues* t_dialog_values = nullptr;

void accept_attributes(sds_callback_packet* pkt) {
    // Values are read in key order so they line up with the attributes by index. The buffer holds
    // up to 511 characters plus the terminator.
    if (t_dialog_values) {
        DialogValues& dv = *t_dialog_values;
        dv.values.clear();
        for (const std::wstring& key : dv.keys) {
            wchar_t buf[512] = {0};
            dlg_get_tile(pkt->dialog, key.c_str(), buf, 512);
            dv.values.emplace_back(buf);
        }
    }
    // The dialog is closed with OK even when no values pointer was set.
    dlg_done_dialog(pkt->dialog, SDS_DLGOK);
}

// The dialog "Enter Attributes": one edit box per attribute, keyed by its tag, scriptable with
// <tile TAG=value> and <click accept>. False when it is cancelled or cannot be shown.
bool ask_attributes_dialog(const std::wstring& block, std::vector<Attribute>& attrs) {
    DialogValues dv;
    std::wstring dcl = L"qv_attributes : dialog {\n  label = " + dcl_string(L"Enter Attributes - " + block) + L";\n";
    std::unordered_set<std::wstring> used;
    for (const Attribute& a : attrs) {
        std::wstring key = a.tag;
        // Keys must be unique when uppercased and must differ from accept and cancel, which the
        // OK/Cancel buttons use. A repeated tag ROOM becomes ROOM_2, then ROOM_3.
        for (int n = 2; !used.insert(qvdb::upper_name(key)).second || key == L"accept" || key == L"cancel"; ++n)
            key = a.tag + L"_" + std::to_wstring(n);
        dv.keys.push_back(key);
        std::wstring label = a.prompt.empty() ? a.tag : a.prompt;
        dcl += L"  : edit_box { key = " + dcl_string(key) + L"; label = " + dcl_string(label) + L"; value = " +
               dcl_string(a.value) + L"; edit_width = 30; edit_limit = 256;" +
               ((a.flags & 8) ? L" is_enabled = false;" : L"") + L" }\n";
    }
    dcl += L"  ok_cancel;\n}\n";
    // The process id in the file name keeps two hosts from writing the same dialog file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qvhost-attributes-" + std::to_string(sys::process_id()) + ".dcl");
    {
        // the dialog file is read as Windows-1252 unless it starts with a UTF-8 mark
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "\xEF\xBB\xBF" << to_utf8(dcl);
        // A failed write means no dialog. The false return is then treated like a cancel in
        // insert_block.
        if (!out) return false;
    }
    int id = -1;
    int status = SDS_DLGCANCEL;
    bool shown = false;
#if defined(_WIN32)
    std::wstring dialog_path = L"\\\\?\\" + file.wstring();  // a file of this machine, not of a mapped drive
#else
    std::wstring dialog_path = sys::path_to_wide(file);
#endif
    if (dlg_load_dialog(dialog_path.c_str(), &id) == RTNORM) {
        sds_hdlg h = nullptr;
        if (dlg_new_dialog(L"qv_attributes", id, nullptr, &h) == RTNORM) {
            dlg_action_tile(h, L"accept", accept_attributes);
            // The pointer is live only while the dialog runs and is cleared before the dialog is
            // unloaded.
            t_dialog_values = &dv;
            shown = dlg_start_dialog(h, &status) == RTNORM;
            t_dialog_values = nullptr;
        }
        dlg_unload_dialog(id);
    }
    std::error_code ec;
    // The temporary file is removed whether or not the dialog ran, and a failed removal is
    // ignored.
    std::filesystem::remove(file, ec);
    // Every value must have come back through the accept callback. Keys and attributes share one
    // order, so value i belongs to attribute i.
    if (!shown || status != SDS_DLGOK || dv.values.size() != attrs.size()) return false;
    for (size_t i = 0; i < attrs.size(); ++i) attrs[i].value = dv.values[i];
    return true;
}

// An ATTRIB made from its definition, placed as the insertion places the block.
std::vector<Group> attribute_list(const Attribute& a, const Entity& insert, const qvdb::Block& b,
                                  const std::wstring& insert_layer) {
    const std::vector<Group>& g = a.def->groups;
    // The definition's points go through the same insertion transform as the block's geometry.
    qvdb::geo::Matrix m = qvdb::geo::insert_matrix(insert, b.base);
    double sx = real_of(insert.groups, 41, 1), sy = real_of(insert.groups, 42, 1);
    double rot = real_of(insert.groups, 50, 0);
    std::wstring layer = text_of(g, 8, L"0");
    // An attribute defined on layer 0 takes the layer passed in, which insert_block fills from
    // CLAYER.
    if (layer == L"0") layer = insert_layer;
    std::vector<Group> out{Group{0, std::wstring(L"ATTRIB")}, Group{8, layer}};
    for (int code : {6, 62, 370})
        if (const Group* x = find(g, code)) out.push_back(*x);
    out.push_back(Group{10, m.apply(point_of(g, 10))});
    // Height scales with |Y|, so 2.5 with Y −2 gives 5. The width factor below is multiplied by
    // |X/Y|, so X 3 and Y 1.5 double it.
    out.push_back(Group{40, real_of(g, 40, 2.5) * std::fabs(sy)});
    out.push_back(Group{1, a.value});
    out.push_back(Group{2, a.tag});
    // Only the invisible (1), verify (4) and preset (8) bits carry over, because constant
    // attributes were dropped earlier.
    out.push_back(Group{70, int64_t(a.flags & (1 | 4 | 8))});
    out.push_back(Group{50, real_of(g, 50, 0) + rot});
    out.push_back(Group{41, real_of(g, 41, 1) * std::fabs(sx / sy)});
    out.push_back(Group{51, real_of(g, 51, 0)});
    out.push_back(Group{7, text_of(g, 7, L"Standard")});
    out.push_back(Group{71, int_of(g, 71, 0)});
    out.push_back(Group{72, int_of(g, 72, 0)});
    out.push_back(Group{73, int_of(g, 73, 0)});
    out.push_back(Group{74, int_of(g, 74, 0)});
    // the alignment point matters for aligned text only; otherwise it follows the insertion point
    bool aligned = int_of(g, 72, 0) != 0 || int_of(g, 74, 0) != 0;
    out.push_back(Group{11, m.apply(aligned ? point_of(g, 11, point_of(g, 10)) : point_of(g, 10))});
    // The extrusion follows the insertion and defaults to +Z.
    out.push_back(Group{210, point_of(insert.groups, 210, Point3{0, 0, 1})});
    return out;
}

// ------------------------------------------------------------------ the commands

std::wstring g_last_insert;  // the default of the block name prompt

// Records the failure as an event, prints it and returns false, so callers can return it directly.
bool insert_failed(CommandContext& ctx, const std::wstring& reason) {
    emit("error", {Field("command", ctx.command_name), Field("text", reason)});
    print_text(L"\n" + reason + L"\n");
    return false;
}

void list_blocks() {
    std::wstring out = L"\nDefined blocks.";
    // Anonymous blocks (flag bit 1) are left out of the list.
    for (const auto& [key, b] : drawing().blocks())
        if (!(b.flags & 1)) out += L"\n  \"" + b.name + L"\"";
    print_text(out + L"\n");
}

// INSERT and MINSERT: `multiple` asks for rows and columns.
bool insert_block(CommandContext& ctx, bool multiple) {
    std::wstring name;
    for (;;) {
        // The last block inserted is offered as the default. Enter with no default ends the
        // command as a failure.
        std::wstring prompt = L"\nEnter block name or [?]" + (g_last_insert.empty() ? L"" : L" <" + g_last_insert + L">") + L": ";
        std::optional<Token> t = ctx.next(prompt);
        if (!t) return false;
        std::wstring answer = t->text;
        if (answer.empty()) {
            if (g_last_insert.empty()) return insert_failed(ctx, L"No block name was given.");
            answer = g_last_insert;
        }
        if (answer == L"?") {
            list_blocks();
            continue;
        }
        std::wstring why;
        // block_for_insert may first define the block from a drawing file, then returns the name
        // to use.
        std::optional<std::wstring> found = block_for_insert(answer, &why);
        if (!found) return insert_failed(ctx, why);
        name = *found;
        break;
    }
    const qvdb::Block* blk = std::as_const(drawing()).block(name);
    if (!blk) return insert_failed(ctx, L"Block \"" + name + L"\" does not exist.");
    // From here on the name takes the spelling stored in the drawing.
    name = blk->name;

    Placement p;
    if (!ask_placement(ctx, p)) return false;
    long rows = 1, cols = 1;
    double row_gap = 0, col_gap = 0;
    if (multiple) {
        auto r = ask_count(ctx, L"\nEnter number of rows (---) <1>: ");
        if (!r) return false;
        auto c = ask_count(ctx, L"\nEnter number of columns (|||) <1>: ");
        if (!c) return false;
        rows = *r, cols = *c;
        bool cols_known = false;
        // The row prompt takes a distance or a unit cell. A cell sets both gaps as signed offsets,
        // so (0,0) to (4,3) gives rows 3 apart and columns 4 apart, and the column question is
        // then skipped.
        if (rows > 1) {
            for (;;) {
                std::optional<Token> t = ctx.next(L"\nEnter distance between rows or specify unit cell (---): ");
                if (!t) return false;
                if (std::optional<double> v = number_of(*t); v && std::isfinite(*v)) {
                    row_gap = *v;
                    break;
                }
                if (std::optional<Point3> q = point_of(*t)) {
                    auto other = ctx.point(L"\nSpecify opposite corner: ");
                    if (!other) return false;
                    row_gap = other->y - q->y;
                    col_gap = other->x - q->x;
                    cols_known = true;
                    break;
                }
                if (!retry(*t, L"\nRequires a number or a point.\n")) return false;
            }
        }
        // With one row, or when a distance was typed, the column gap is asked on its own.
        if (cols > 1 && !cols_known) {
            auto v = ctx.real(L"\nSpecify distance between columns (|||): ");
            if (!v) return false;
            col_gap = *v;
        }
    }

    qvdb::Drawing& d = drawing();
    std::wstring layer = L"0";
    // The layer for attributes defined on layer 0 is CLAYER, or 0 when CLAYER is missing or not
    // text.
    if (auto v = d.var(L"CLAYER"); v && std::holds_alternative<std::wstring>(v->value)) layer = std::get<std::wstring>(v->value);

    std::vector<Attribute> attrs = attribute_definitions(*blk);
    // ATTREQ 0 skips asking and keeps each definition's default. A nonzero ATTDIA uses the dialog
    // instead of the command line.
    if (!attrs.empty() && read_short_var(L"ATTREQ", 1) != 0) {
        if (read_short_var(L"ATTDIA", 0) != 0) {
            if (!ask_attributes_dialog(name, attrs)) {
                print_text(L"\n*Cancel*\n");
                return false;
            }
        } else if (!ask_attributes_line(ctx, attrs)) {
            return false;
        }
    }

    // The scales and the rotation, already in radians, go straight into groups 41–43 and 50.
    std::vector<Group> head{Group{0, std::wstring(L"INSERT")}, Group{2, name}, Group{10, p.at}, Group{41, p.sx},
                            Group{42, p.sy}, Group{43, p.sz}, Group{50, p.rotation}};
    // The array groups are written only when there is more than one copy.
    if (multiple && (rows > 1 || cols > 1)) {
        head.push_back(Group{70, int64_t(cols)});
        head.push_back(Group{71, int64_t(rows)});
        head.push_back(Group{44, col_gap});
        head.push_back(Group{45, row_gap});
    }
    // Group 66 set to 1 announces the ATTRIB sequence that follows, which SEQEND must close.
    if (!attrs.empty()) head.insert(head.begin() + 1, Group{66, int64_t(1)});
    Handle made = 0;
    Status st = d.make(head, &made);
    if (st.ok && !attrs.empty()) {
        // attribute_list reads its placement from this copy of head, which has no type group.
        Entity placed;
        placed.type = L"INSERT";
        placed.groups.assign(head.begin() + 1, head.end());
        for (const Attribute& a : attrs) {
            st = d.make(attribute_list(a, placed, *blk, layer), nullptr);
            if (!st.ok) break;
        }
        // SEQEND's handle replaces made, so a zero handle there also counts as a failure below.
        if (st.ok) st = d.make({Group{0, std::wstring(L"SEQEND")}}, &made);
        // Any failure inside the sequence cancels it, so the attribute sequence is not left open.
        if (!st.ok) d.cancel_sequence();
    }
    if (!st.ok || !made) return insert_failed(ctx, L"The block could not be inserted: " + st.error);
    // The default name changes only after an insertion succeeds.
    g_last_insert = name;
    return true;
}

bool cmd_insert(CommandContext& ctx) { return insert_block(ctx, false); }
bool cmd_minsert(CommandContext& ctx) { return insert_block(ctx, true); }

bool cmd_block(CommandContext& ctx) {
    Drawing& d = drawing();
    std::wstring name;
    for (;;) {
        auto answer = ctx.text(L"\nEnter block name or [?]: ");
        if (!answer) return false;
        // Enter ends the command as a success without defining anything.
        if (answer->empty()) return true;
        if (*answer == L"?") {
            list_blocks();
            continue;
        }
        name = *answer;
        break;
    }
    // Names starting with * are refused along with anything valid_name rejects.
    if (!qvdb::valid_name(name) || name[0] == L'*') return ctx.fail(L"\nInvalid block name.\n");
    if (const qvdb::Block* existing = d.block(name)) {
        auto yes = ctx.keyword(L"\nBlock \"" + existing->name + L"\" already exists. Redefine it? [Yes/No] <N>: ",
                               L"Yes No");
        if (!yes) return false;
        // Any answer but Yes leaves the block unchanged and counts as a success.
        if (*yes != L"Yes") return true;
        // A redefinition keeps the spelling the existing block has.
        name = existing->name;
    }
    auto base = ctx.point(L"\nSpecify insertion base point: ");
    if (!base) return false;
    auto chosen = ctx.selection();
    if (!chosen) return false;
    if (chosen->empty()) return ctx.fail(L"\nNothing selected: the block was not defined.\n");
    auto retain = ctx.keyword(L"\nRetain the selected objects in the drawing? [Yes/No] <No>: ", L"Yes No");
    if (!retain) return false;

    // the selected entities in drawing order, each with its vertices or attributes
    std::unordered_set<Handle> wanted(chosen->begin(), chosen->end());
    std::vector<Handle> order;
    // Walking main_entities keeps drawing order whatever order the selection came in. Chosen
    // handles that are not main entities are dropped.
    for (Handle h : d.main_entities())
        if (wanted.count(h)) order.push_back(h);
    Status st = d.make({Group{0, std::wstring(L"BLOCK")}, Group{2, name}, Group{70, int64_t(0)}, Group{10, *base}},
                       nullptr);
    for (size_t i = 0; st.ok && i < order.size(); ++i) {
        const Entity* e = d.entity(order[i]);
        if (!e || e->erased) continue;
        st = d.make(entity_make_list(*e), nullptr);
        for (Handle k : d.children(order[i])) {
            if (!st.ok) break;
            if (const Entity* c = d.entity(k)) st = d.make(entity_make_list(*c), nullptr);
        }
    }
    if (st.ok) st = d.make({Group{0, std::wstring(L"ENDBLK")}}, nullptr);
    if (!st.ok) {
        // Cancelling closes the open definition, so a failed block leaves no partial BLOCK open.
        d.cancel_sequence();
        return ctx.fail(L"\nThe block could not be defined: " + st.error + L"\n");
    }
    // Originals are erased only after the definition is complete, and only when the answer was not
    // Yes.
    if (*retain != L"Yes")
        for (Handle h : order) d.erase(h, true);
    return true;
}

}  // namespace

// ------------------------------------------------------------------ public

std::vector<Group> entity_make_list(const Entity& e) {
    // The type goes first as group 0, followed by the entity's own groups. Any xdata comes after a
    // −3 marker, with each application opened by its 1001 name.
    std::vector<Group> list;
    list.reserve(e.groups.size() + 2);
    list.push_back(Group{0, e.type});
    list.insert(list.end(), e.groups.begin(), e.groups.end());
    if (!e.xdata.empty()) {
        list.push_back(Group{-3, int64_t(0)});
        for (const qvdb::XData& x : e.xdata) {
            list.push_back(Group{1001, x.app});
            list.insert(list.end(), x.groups.begin(), x.groups.end());
        }
    }
    return list;
}

bool import_drawing_as_block(Drawing& target, const Drawing& source, const std::wstring& name, std::wstring* error) {
    if (!qvdb::valid_name(name)) {
        if (error) *error = L"\"" + name + L"\" is not a valid block name";
        return false;
    }
    // Any open block or sequence in the target is cancelled first, because a new definition cannot
    // be made while another is open.
    if (target.block_open() || target.sequence_open()) target.cancel_sequence();
    copy_missing_records(target, source);
    BlockCopier copier(target, source);
    // blocks the drawing inserts, before the definition that uses them
    for (Handle h : source.main_entities()) {
        const Entity* e = source.entity(h);
        if (!e || e->erased || (e->type != L"INSERT" && e->type != L"DIMENSION")) continue;
        std::wstring sub = text_of(e->groups, 2);
        // Results here are not checked. An insert whose block fails keeps its source name when
        // copy_entity copies it later.
        if (!sub.empty()) copier.define(sub);
    }
    Point3 base;
    // The source's INSBASE becomes the block base. A missing INSBASE, or one that is not a point,
    // gives the origin.
    if (auto v = source.var(L"INSBASE"); v && std::holds_alternative<Point3>(v->value)) base = std::get<Point3>(v->value);
    Status st = target.make({Group{0, std::wstring(L"BLOCK")}, Group{2, name}, Group{70, int64_t(0)}, Group{10, base}},
                            nullptr);
    if (!st.ok) {
        if (error) *error = st.error;
        return false;
    }
    // Each top-level entity is copied with its children right after it, and erased ones are
    // skipped.
    for (Handle h : source.main_entities()) {
        const Entity* e = source.entity(h);
        if (!e || e->erased) continue;
        copier.copy_entity(*e);
        for (Handle k : source.children(h))
            if (const Entity* c = source.entity(k); c && !c->erased) copier.copy_entity(*c);
    }
    st = target.make({Group{0, std::wstring(L"ENDBLK")}}, nullptr);
    if (!st.ok) {
        target.cancel_sequence();
        if (error) *error = st.error;
        return false;
    }
    return true;
}

std::optional<std::wstring> block_for_insert(const std::wstring& raw, std::wstring* why) {
    std::wstring answer = raw;
    // surrounding quotes of a path typed with spaces
    if (answer.size() >= 2 && answer.front() == L'"' && answer.back() == L'"') answer = answer.substr(1, answer.size() - 2);
    std::wstring local;
    // why may be null. Messages then go to a local string instead.
    if (!why) why = &local;
    const Drawing& d = drawing();
    size_t eq = answer.find(L'=');
    // In the name=file form, the file defines the block named before '=', and door= uses door as
    // the file too. The file is read even if the block already exists.
    if (eq != std::wstring::npos) {
        std::wstring name = answer.substr(0, eq), file = answer.substr(eq + 1);
        if (file.empty()) file = name;
        if (!qvdb::valid_name(name)) {
            *why = L"\"" + name + L"\" is not a valid block name.";
            return std::nullopt;
        }
        if (!define_from_file(name, file, why)) return std::nullopt;
        // When the block exists after the import, its stored spelling is returned.
        return d.block(name) ? d.block(name)->name : name;
    }
    // A plain name uses an existing block first. Otherwise it falls back to NAME.dwg or NAME.dxf
    // found on the search path.
    if (!looks_like_path(answer)) {
        if (const qvdb::Block* b = d.block(answer)) return b->name;
        if (!qvdb::valid_name(answer)) {
            *why = L"\"" + answer + L"\" is not a valid block name.";
            return std::nullopt;
        }
        if (!drawing_file(answer)) {
            *why = L"Block \"" + answer + L"\" not found: the drawing has no such block and no file \"" + answer +
                   L".dwg\" is on the search path.";
            return std::nullopt;
        }
        if (!define_from_file(answer, answer, why)) return std::nullopt;
        return d.block(answer) ? d.block(answer)->name : answer;
    }
    // A path names the block after its file's base name, so parts/door.dxf gives door.
    std::wstring name = base_name(answer);
    if (const qvdb::Block* b = d.block(name)) return b->name;  // an existing definition wins over the file
    if (!qvdb::valid_name(name)) {
        *why = L"\"" + name + L"\" (from \"" + answer + L"\") is not a valid block name.";
        return std::nullopt;
    }
    if (!define_from_file(name, answer, why)) return std::nullopt;
    return d.block(name) ? d.block(name)->name : name;
}

// This file's host command handlers, for the table of commands/command_table.cpp.
bool host_insert(CommandContext& ctx) { return cmd_insert(ctx); }
bool host_minsert(CommandContext& ctx) { return cmd_minsert(ctx); }
bool host_block(CommandContext& ctx) { return cmd_block(ctx); }

}  // namespace qvhost
