// Header (system) variables of a new metric drawing, and the rules for setting them.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "db/drawing_impl.h"

namespace qvdb {

namespace {

// Type codes stored in Var::type. set_var switches on them to decide which value kinds a variable
// accepts, and init_vars uses them to decide which Def field to read. kPoint2 and kPoint3 both
// hold a Point3, and set_var forces Z to 0 for kPoint2.
enum : short { kReal = 5001, kPoint2 = 5002, kShort = 5003, kString = 5005, kPoint3 = 5009, kLong = 5010 };

// One default variable. init_vars reads only the field that matches type: number for kReal, kShort
// and kLong, text for kString, and point for any other type.
struct Def {
    const wchar_t* name;
    short type;
    double number;         // reals and integers
    const wchar_t* text;   // strings
    Point3 point;          // points
    // Copied into the Var. set_var refuses to change such a variable, but force_var and the direct
    // write in init_vars still change it.
    bool read_only;
};

// Shared zero point. It fills the unused point field of every entry that is not a point, and it is
// the default of the point variables that start at the origin.
constexpr Point3 O{0, 0, 0};

// Defaults of a new metric drawing.
const Def kDefs[] = {
    // switches and integers
    {L"CMDECHO", kShort, 1, nullptr, O, false},
    {L"OSMODE", kShort, 4133, nullptr, O, false},
    {L"ORTHOMODE", kShort, 0, nullptr, O, false},
    {L"DIMZIN", kShort, 8, nullptr, O, false},
    {L"ATTREQ", kShort, 1, nullptr, O, false},
    {L"ATTDIA", kShort, 0, nullptr, O, false},
    {L"ATTMODE", kShort, 1, nullptr, O, false},
    {L"DWGTITLED", kShort, 0, nullptr, O, true},
    {L"CMDACTIVE", kShort, 0, nullptr, O, true},
    {L"TILEMODE", kShort, 1, nullptr, O, false},
    {L"BLIPMODE", kShort, 0, nullptr, O, false},
    {L"FILLMODE", kShort, 1, nullptr, O, false},
    {L"USERI1", kShort, 0, nullptr, O, false},
    {L"USERI2", kShort, 0, nullptr, O, false},
    {L"USERI3", kShort, 0, nullptr, O, false},
    {L"USERI4", kShort, 0, nullptr, O, false},
    {L"USERI5", kShort, 0, nullptr, O, false},
    {L"DIMTAD", kShort, 1, nullptr, O, false},
    {L"DIMTIH", kShort, 0, nullptr, O, false},
    {L"DIMTOH", kShort, 0, nullptr, O, false},
    {L"DIMDEC", kShort, 2, nullptr, O, false},
    {L"DIMLUNIT", kShort, 2, nullptr, O, false},
    {L"DIMASO", kShort, 1, nullptr, O, false},
    {L"DIMCLRD", kShort, 0, nullptr, O, false},
    {L"DIMCLRE", kShort, 0, nullptr, O, false},
    {L"DIMCLRT", kShort, 0, nullptr, O, false},
    {L"DIMTOFL", kShort, 0, nullptr, O, false},
    {L"DIMSE1", kShort, 0, nullptr, O, false},
    {L"DIMSE2", kShort, 0, nullptr, O, false},
    {L"DIMTIX", kShort, 0, nullptr, O, false},
    {L"LUNITS", kShort, 2, nullptr, O, false},
    {L"LUPREC", kShort, 4, nullptr, O, false},
    {L"AUNITS", kShort, 0, nullptr, O, false},
    {L"AUPREC", kShort, 0, nullptr, O, false},
    {L"ANGDIR", kShort, 0, nullptr, O, false},
    {L"INSUNITS", kShort, 4, nullptr, O, false},
    {L"MEASUREMENT", kShort, 1, nullptr, O, false},
    {L"PDMODE", kShort, 0, nullptr, O, false},
    {L"SNAPMODE", kShort, 0, nullptr, O, false},
    {L"GRIDMODE", kShort, 0, nullptr, O, false},
    {L"PICKBOX", kShort, 3, nullptr, O, false},
    {L"APERTURE", kShort, 10, nullptr, O, false},
    {L"WORLDUCS", kShort, 1, nullptr, O, true},
    {L"FILEDIA", kShort, 1, nullptr, O, false},
    {L"EXPERT", kShort, 0, nullptr, O, false},
    {L"HIGHLIGHT", kShort, 1, nullptr, O, false},
    {L"REGENMODE", kShort, 1, nullptr, O, false},
    {L"ERRNO", kShort, 0, nullptr, O, false},
    {L"TEXTEVAL", kShort, 0, nullptr, O, false},
    {L"MIRRTEXT", kShort, 0, nullptr, O, false},
    {L"PLINEGEN", kShort, 0, nullptr, O, false},
    {L"LIMCHECK", kShort, 0, nullptr, O, false},
    {L"QTEXTMODE", kShort, 0, nullptr, O, false},
    // reals
    {L"VIEWSIZE", kReal, 297.0, nullptr, O, true},
    {L"TEXTSIZE", kReal, 2.5, nullptr, O, false},
    {L"CDATE", kReal, 0.0, nullptr, O, true},
    {L"AREA", kReal, 0.0, nullptr, O, true},
    {L"PERIMETER", kReal, 0.0, nullptr, O, true},
    {L"USERR1", kReal, 0.0, nullptr, O, false},
    {L"USERR2", kReal, 0.0, nullptr, O, false},
    {L"USERR3", kReal, 0.0, nullptr, O, false},
    {L"USERR4", kReal, 0.0, nullptr, O, false},
    {L"USERR5", kReal, 0.0, nullptr, O, false},
    {L"OFFSETDIST", kReal, -1.0, nullptr, O, false},
    {L"DIMSCALE", kReal, 1.0, nullptr, O, false},
    {L"DIMASZ", kReal, 2.5, nullptr, O, false},
    {L"DIMTXT", kReal, 2.5, nullptr, O, false},
    {L"DIMEXO", kReal, 0.625, nullptr, O, false},
    {L"DIMEXE", kReal, 1.25, nullptr, O, false},
    {L"DIMDLI", kReal, 3.75, nullptr, O, false},
    {L"DIMGAP", kReal, 0.625, nullptr, O, false},
    {L"DIMTSZ", kReal, 0.0, nullptr, O, false},
    {L"DIMLFAC", kReal, 1.0, nullptr, O, false},
    {L"DIMRND", kReal, 0.0, nullptr, O, false},
    {L"DIMCEN", kReal, 2.5, nullptr, O, false},
    {L"ANGBASE", kReal, 0.0, nullptr, O, false},
    {L"PDSIZE", kReal, 0.0, nullptr, O, false},
    {L"PLINEWID", kReal, 0.0, nullptr, O, false},
    {L"FILLETRAD", kReal, 0.0, nullptr, O, false},
    {L"CHAMFERA", kReal, 0.0, nullptr, O, false},
    {L"CHAMFERB", kReal, 0.0, nullptr, O, false},
    {L"LTSCALE", kReal, 1.0, nullptr, O, false},
    {L"CELTSCALE", kReal, 1.0, nullptr, O, false},
    {L"HPSCALE", kReal, 1.0, nullptr, O, false},
    {L"HPANG", kReal, 0.0, nullptr, O, false},
    {L"HPSPACE", kReal, 1.0, nullptr, O, false},
    {L"TRACEWID", kReal, 1.0, nullptr, O, false},
    {L"ELEVATION", kReal, 0.0, nullptr, O, false},
    {L"THICKNESS", kReal, 0.0, nullptr, O, false},
    {L"SNAPANG", kReal, 0.0, nullptr, O, false},
    // strings
    {L"CLAYER", kString, 0, L"0", O, false},
    {L"TEXTSTYLE", kString, 0, L"Standard", O, false},
    {L"DWGNAME", kString, 0, L"Drawing1.dwg", O, true},
    {L"DWGPREFIX", kString, 0, L"C:\\", O, true},
    {L"SAVENAME", kString, 0, L"", O, true},
    {L"LOGINNAME", kString, 0, L"", O, true},
    {L"DWGCODEPAGE", kString, 0, L"ANSI_1252", O, true},
    {L"ACADVER", kString, 0, L"AC1015", O, true},
    {L"USERS1", kString, 0, L"", O, false},
    {L"USERS2", kString, 0, L"", O, false},
    {L"USERS3", kString, 0, L"", O, false},
    {L"USERS4", kString, 0, L"", O, false},
    {L"USERS5", kString, 0, L"", O, false},
    {L"DIMSTYLE", kString, 0, L"Standard", O, false},
    {L"DIMBLK", kString, 0, L"", O, false},
    {L"DIMPOST", kString, 0, L"", O, false},
    {L"DIMTXSTY", kString, 0, L"Standard", O, false},
    {L"CECOLOR", kString, 0, L"BYLAYER", O, false},
    {L"CELTYPE", kString, 0, L"BYLAYER", O, false},
    {L"HPNAME", kString, 0, L"ANSI31", O, false},
    {L"UCSNAME", kString, 0, L"", O, true},
    // points
    {L"VIEWCTR", kPoint3, 0, nullptr, Point3{210, 148.5, 0}, true},
    {L"VIEWDIR", kPoint3, 0, nullptr, Point3{0, 0, 1}, true},
    {L"TARGET", kPoint3, 0, nullptr, O, true},
    {L"EXTMIN", kPoint3, 0, nullptr, Point3{1e20, 1e20, 1e20}, true},
    {L"EXTMAX", kPoint3, 0, nullptr, Point3{-1e20, -1e20, -1e20}, true},
    {L"LIMMIN", kPoint2, 0, nullptr, O, false},
    {L"LIMMAX", kPoint2, 0, nullptr, Point3{420, 297, 0}, false},
    {L"SNAPUNIT", kPoint2, 0, nullptr, Point3{10, 10, 0}, false},
    {L"GRIDUNIT", kPoint2, 0, nullptr, Point3{10, 10, 0}, false},
    {L"SNAPBASE", kPoint2, 0, nullptr, O, false},
    {L"UCSORG", kPoint3, 0, nullptr, O, true},
    {L"UCSXDIR", kPoint3, 0, nullptr, Point3{1, 0, 0}, true},
    {L"UCSYDIR", kPoint3, 0, nullptr, Point3{0, 1, 0}, true},
    {L"LASTPOINT", kPoint3, 0, nullptr, O, false},
    {L"INSBASE", kPoint3, 0, nullptr, O, false},
};

// Inclusive bounds: set_var refuses a value below lo or above hi. For example, APERTURE accepts 1
// through 50, so 0 and 51 fail.
struct Range {
    const wchar_t* name;
    int64_t lo, hi;
};
// Integer variables with a limited range; everything else of integer type is any 16-bit value.
const Range kRanges[] = {
    {L"CMDECHO", 0, 1},    {L"ORTHOMODE", 0, 1},   {L"ATTREQ", 0, 1},      {L"ATTDIA", 0, 1},
    {L"ATTMODE", 0, 2},    {L"TILEMODE", 0, 1},    {L"BLIPMODE", 0, 1},    {L"FILLMODE", 0, 1},
    {L"DIMTAD", 0, 4},     {L"DIMTIH", 0, 1},      {L"DIMTOH", 0, 1},      {L"DIMDEC", 0, 8},
    {L"DIMLUNIT", 1, 6},   {L"DIMASO", 0, 1},      {L"DIMCLRD", 0, 256},   {L"DIMCLRE", 0, 256},
    {L"DIMCLRT", 0, 256},  {L"DIMTOFL", 0, 1},     {L"DIMSE1", 0, 1},      {L"DIMSE2", 0, 1},
    {L"DIMTIX", 0, 1},     {L"DIMZIN", 0, 15},     {L"LUNITS", 1, 5},      {L"LUPREC", 0, 8},
    {L"AUNITS", 0, 4},     {L"AUPREC", 0, 8},      {L"ANGDIR", 0, 1},      {L"INSUNITS", 0, 20},
    {L"MEASUREMENT", 0, 1}, {L"SNAPMODE", 0, 1},   {L"GRIDMODE", 0, 1},    {L"PICKBOX", 0, 50},
    {L"APERTURE", 1, 50},  {L"FILEDIA", 0, 1},     {L"EXPERT", 0, 5},      {L"HIGHLIGHT", 0, 1},
    {L"REGENMODE", 0, 1},  {L"TEXTEVAL", 0, 1},    {L"MIRRTEXT", 0, 1},    {L"OSMODE", 0, 16383},
    {L"PLINEGEN", 0, 1},   {L"LIMCHECK", 0, 1},    {L"QTEXTMODE", 0, 1},   {L"PDMODE", 0, 100},
};

// Real variables that must stay above zero (or at least zero).
const wchar_t* const kPositive[] = {L"TEXTSIZE", L"LTSCALE", L"CELTSCALE", L"HPSCALE", L"HPSPACE"};
// set_var refuses a negative value for these but allows 0, whereas kPositive also refuses 0.
const wchar_t* const kNotNegative[] = {L"DIMSCALE", L"DIMASZ", L"DIMTXT", L"DIMEXO", L"DIMEXE", L"DIMDLI",
                                       L"DIMTSZ", L"DIMRND", L"PLINEWID", L"FILLETRAD", L"CHAMFERA",
                                       L"CHAMFERB", L"TRACEWID"};

// True for finite reals with no fractional part: 3.0 passes, while 3.5, NaN and infinity fail.
// set_var uses it to accept a real for an integer variable.
bool whole(double v) { return std::isfinite(v) && v == std::floor(v); }

}  // namespace

// Caches pointers to the five variables fill_context reads, so it does not search the map by name.
// This must run after the defaults are inserted, because operator[] would create an empty slot for
// a missing name. The index order is what fill_context relies on: 0 to 3 are strings, and 4 is
// TEXTSIZE.
void Drawing::Impl::bind_hot_vars() {
    const wchar_t* hot[5] = {L"CLAYER", L"TEXTSTYLE", L"DIMSTYLE", L"HPNAME", L"TEXTSIZE"};
    for (int i = 0; i < 5; ++i) hot_vars[i] = &vars[hot[i]].var;  // map nodes do not move
}

// Builds the variable map from kDefs, replacing any slot already under the same name, then binds
// the hot pointers.
void Drawing::Impl::init_vars() {
    for (const Def& d : kDefs) {
        Var v;
        v.type = d.type;
        v.read_only = d.read_only;
        switch (d.type) {
        case kReal: v.value = d.number; break;
        case kShort:
        // Integer defaults are truncated from the double field, so a table value must be whole to
        // arrive unchanged.
        case kLong: v.value = int64_t(d.number); break;
        case kString: v.value = std::wstring(d.text); break;
        default: v.value = d.point; break;
        }
        vars[d.name] = detail::VarSlot{std::move(v)};
    }
    bind_hot_vars();
    // LOGINNAME is read-only in kDefs, yet it is written here directly whenever the USER
    // environment variable is set. Otherwise it keeps its table default.
    if (const char* user = std::getenv("USER")) {
        std::wstring w;
        // Each byte is widened on its own, so a byte above 127 becomes the code point with the
        // same number rather than being decoded as UTF-8.
        for (const char* p = user; *p; ++p) w += wchar_t(static_cast<unsigned char>(*p));
        vars[L"LOGINNAME"].var.value = w;
    }
}

// Reads the hot pointers bound by bind_hot_vars. If a variable has been forced to another type,
// its string field is left null, or textsize is left untouched, rather than failing.
void Drawing::Impl::fill_context(detail::MakeContext& ctx) const {
    auto text = [&](int i) { return std::get_if<std::wstring>(&hot_vars[i]->value); };
    ctx.clayer = text(0);
    ctx.textstyle = text(1);
    ctx.dimstyle = text(2);
    ctx.hpname = text(3);
    if (const double* h = std::get_if<double>(&hot_vars[4]->value)) ctx.textsize = *h;
}

// Tries the name as given, then its ASCII upper-case form, so "clayer" finds CLAYER. Returns a
// copy of the Var, or nullopt for an unknown name.
std::optional<Drawing::Var> Drawing::var(const std::wstring& name) const {
    auto it = impl_->vars.find(name);
    if (it == impl_->vars.end()) it = impl_->vars.find(detail::ascii_upper(name));
    if (it == impl_->vars.end()) return std::nullopt;
    return it->second.var;
}

// The keys are sorted with std::sort, whatever order the container iterates in.
std::vector<std::wstring> Drawing::var_names() const {
    std::vector<std::wstring> names;
    names.reserve(impl_->vars.size());
    for (const auto& [k, v] : impl_->vars) names.push_back(k);
    std::sort(names.begin(), names.end());
    return names;
}

// Writes without any of set_var's checks: no read-only refusal, no type conversion, no range test.
// An unknown name is added under its upper-case key with the given Var as it is. A known name
// takes the new value and type but keeps its own read_only flag.
void Drawing::force_var(const std::wstring& name, const Var& value) {
    changing();
    std::wstring key = detail::ascii_upper(name);
    auto it = impl_->vars.find(key);
    if (it == impl_->vars.end()) {
        impl_->vars[key] = detail::VarSlot{value};
        return;
    }
    bool ro = it->second.var.read_only;
    it->second.var = value;
    it->second.var.read_only = ro;
}

// Refuses unknown and read-only names first. All conversion and checking works on the copy next,
// which replaces cur only at the end, so any false return leaves the variable unchanged. The
// variable's stored type, not the given Var's, decides the conversion.
bool Drawing::set_var(const std::wstring& name, const Var& value) {
    changing();
    std::wstring key = detail::ascii_upper(name);
    auto it = impl_->vars.find(key);
    if (it == impl_->vars.end() || it->second.var.read_only) return false;
    Var& cur = it->second.var;
    Var next = cur;

    // bring the value to the variable's own type
    switch (cur.type) {
    // Accepts an int64_t or a whole real. For example, 4.0 for DIMDEC becomes 4 and 4.5 is
    // refused. A value that passes here still has to fit the width checked below.
    case kShort:
    case kLong: {
        int64_t v;
        if (const int64_t* i = std::get_if<int64_t>(&value.value)) v = *i;
        else if (const double* d = std::get_if<double>(&value.value); d && whole(*d)) v = int64_t(*d);
        else return false;
        // kShort must fit in 16 bits, so 40000 is refused even for a variable that has no entry in
        // kRanges.
        if (cur.type == kShort && (v < -32768 || v > 32767)) return false;
        if (cur.type == kLong && (v < INT32_MIN || v > INT32_MAX)) return false;
        next.value = v;
        break;
    }
    // An integer is converted to a real. A non-finite result is refused, so NaN and infinity never
    // reach the range checks below.
    case kReal:
        if (const double* d = std::get_if<double>(&value.value)) next.value = *d;
        else if (const int64_t* i = std::get_if<int64_t>(&value.value)) next.value = double(*i);
        else return false;
        if (!std::isfinite(std::get<double>(next.value))) return false;
        break;
    // Only a string is accepted; no number is turned into text.
    case kString:
        if (!std::holds_alternative<std::wstring>(value.value)) return false;
        next.value = value.value;
        break;
    case kPoint2:
    // Every coordinate must be finite, and a kPoint2 variable always stores Z as 0, whichever
    // point type was given.
    case kPoint3: {
        const Point3* p = std::get_if<Point3>(&value.value);
        if (!p || !std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z)) return false;
        if (cur.type == kPoint2 && value.type == kPoint3) next.value = Point3{p->x, p->y, 0};
        else if (cur.type == kPoint2) next.value = Point3{p->x, p->y, 0};
        else next.value = *p;  // a 2D point given for a 3D one arrives with Z = 0
        break;
    }
    default: return false;
    }

    // ranges
    if (cur.type == kShort || cur.type == kLong) {
        int64_t v = std::get<int64_t>(next.value);
        for (const Range& r : kRanges)
            if (key == r.name && (v < r.lo || v > r.hi)) return false;
    } else if (cur.type == kReal) {
        double v = std::get<double>(next.value);
        // !(v > 0) refuses zero as well as negatives.
        for (const wchar_t* n : kPositive)
            if (key == n && !(v > 0)) return false;
        for (const wchar_t* n : kNotNegative)
            if (key == n && v < 0) return false;
    } else if (cur.type == kString) {
        // Names backed by a table must match an existing record, and the value is replaced by that
        // record's own spelling. For example, "standard" for TEXTSTYLE finds the Standard style
        // and stores "Standard".
        const std::wstring& s = std::get<std::wstring>(next.value);
        // Looks s up case-insensitively in the named table. On a hit it rewrites next with the
        // record's spelling; on a miss it returns false, and the caller refuses.
        auto canonical = [&](const wchar_t* table) -> bool {
            const TableRecord* rec = record(table, s);
            if (!rec) return false;
            next.value = rec->name();
            return true;
        };
        // The layer must exist. A layer whose group 70 is an integer with its lowest bit set is
        // refused; a layer without that group, or with a non-integer one, passes.
        if (key == L"CLAYER") {
            const TableRecord* rec = record(L"LAYER", s);
            if (!rec) return false;
            const Group* flags = rec->find(70);
            if (flags && std::holds_alternative<int64_t>(flags->value) && (flags->integer() & 1)) return false;
            next.value = rec->name();
        } else if (key == L"TEXTSTYLE" || key == L"DIMTXSTY") {
            if (!canonical(L"STYLE")) return false;
        } else if (key == L"DIMSTYLE") {
            if (!canonical(L"DIMSTYLE")) return false;
        } else if (key == L"CELTYPE") {
            // BYLAYER and BYBLOCK are accepted in any case and stored upper-case without a table
            // lookup. Any other name must be a linetype record.
            if (same_name(s, L"BYLAYER")) next.value = std::wstring(L"BYLAYER");
            else if (same_name(s, L"BYBLOCK")) next.value = std::wstring(L"BYBLOCK");
            else if (!canonical(L"LTYPE")) return false;
        } else if (key == L"CECOLOR") {
            // Either keyword in any case, stored upper-case, or a decimal number from 1 to 255
            // with nothing after it, kept as written. For example, "7" passes, while "0", "256",
            // "7a" and "" are refused.
            if (same_name(s, L"BYLAYER") || same_name(s, L"BYBLOCK")) {
                next.value = upper_name(s);
            } else {
                wchar_t* end = nullptr;
                long c = std::wcstol(s.c_str(), &end, 10);
                if (s.empty() || *end || c < 1 || c > 255) return false;
            }
        } else if (key == L"HPNAME") {
            // Only needs to be non-empty; it is not checked against any table. String variables
            // not named above accept any text.
            if (s.empty()) return false;
        }
    }
    cur = std::move(next);
    return true;
}

}  // namespace qvdb
