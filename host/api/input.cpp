// The exported input calls: sds_initget, the sds_get* family, sds_getfiled and sds_entsel.
#include "session/input.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include "session/geometry.h"
#include "session/number_format.h"
#include "session/resbuf.h"
#include "session/selection.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "sds/sds.h"
#include "qv/wide.h"

namespace qvhost {
namespace {

// Holds the sds_initget flags and parsed keywords.
struct InitGet {
    int flags = 0;
    std::vector<Keyword> keywords;
};
// Every get call consumes these settings through take_initget, including sds_getstring and
// sds_entsel, which then ignore them.
InitGet g_initget;         // applies to the next request only
// Set only by keyword answers and RSG_OTHER text in ask. Plain values leave it unchanged.
std::wstring g_last_input;  // for sds_getinput

InitGet take_initget() {
    // Moving the settings out and resetting them means a later request sees no flags and no
    // keywords unless sds_initget is called again.
    InitGet taken = std::move(g_initget);
    g_initget = InitGet{};
    return taken;
}

void copy_out(const std::wstring& text, wchar_t* out, int len) {
    if (!out || len <= 0) return;
    // Unlike a plain count, the cut keeps whole characters only; with len 1 only the terminator is
    // written. Nothing is returned to report truncation.
    size_t n = qv_wide_cut(text, size_t(len - 1));  // whole characters only
    std::wmemcpy(out, text.c_str(), n);
    out[n] = 0;
}

void to_array(const qvdb::Point3& p, sds_point out) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

qvdb::Point3 from_array(const sds_point p) { return qvdb::Point3{p[0], p[1], p[2]}; }

// Outcome of reading one answer under initget rules.
enum class Got { Value, Enter, Keyword, Esc };

// Reads lines until one is acceptable to `accept`, or a keyword, Enter or Esc.
// `accept` returns true when it parsed the text; it prints nothing.
template <class Accept>
Got ask(const Request& request, const InitGet& ig, const wchar_t* kind, bool enter_allowed, Accept accept,
        const wchar_t* invalid) {
    // Each line is tested in a fixed order: Esc, then blank, then keyword, then accept, then
    // RSG_OTHER, and otherwise a retry. Because keywords are matched before accept, a keyword that
    // would also parse as a value wins.
    const std::wstring& prompt = request.prompt;
    prompt_text(prompt);
    for (;;) {
        std::optional<std::wstring> line = read_answer(request);
        if (!line) return Got::Esc;
        std::wstring text = trim_blanks(*line);
        if (text.empty()) {
            // Blank input returns Enter only when the caller allows it and RSG_NONULL is not set;
            // otherwise the prompt is shown again.
            if (enter_allowed && !(ig.flags & RSG_NONULL)) {
                record_input(L"enter", L"");
                return Got::Enter;
            }
            record_input(L"enter", L"");
            print_text(L"\nA value is required.\n");
            prompt_text(request.prompt);
            continue;
        }
        if (auto kw = match_keyword(ig.keywords, text)) {
            g_last_input = *kw;
            record_input(L"keyword", *kw);
            return Got::Keyword;
        }
        if (accept(text)) {
            record_input(kind, text);
            return Got::Value;
        }
        // With RSG_OTHER, any text that does not parse is returned as a keyword answer, and
        // sds_getinput can read it back.
        if (ig.flags & RSG_OTHER) {
            g_last_input = text;
            record_input(L"keyword", text);
            return Got::Keyword;
        }
        record_input(kind, text);
        print_text(std::wstring(L"\n") + invalid + L"\n");
        prompt_text(request.prompt);
    }
}

// Maps the outcome to the SDS result code; Esc becomes RTCAN.
int result_of(Got got) {
    switch (got) {
    case Got::Value: return RTNORM;
    case Got::Enter: return RTNONE;
    case Got::Keyword: return RTKWORD;
    case Got::Esc: return RTCAN;
    }
    return RTERROR;
}

const wchar_t* number_rule_broken(double v, int flags) {
    // Zero is checked before sign, so with both flags a zero answer reports the nonzero message.
    if ((flags & RSG_NOZERO) && v == 0) return L"Value must be nonzero.";
    if ((flags & RSG_NONEG) && v < 0) return L"Value must be positive.";
    return nullptr;
}

int get_point_like(const sds_point base, const wchar_t* prompt, sds_point result, bool corner) {
    InitGet ig = take_initget();
    // Relative answers are resolved against the base when one is given, otherwise against the last
    // point. A rubber band is shown only with a base.
    qvdb::Point3 origin = base ? from_array(base) : last_point();
    qvdb::Point3 got;
    std::optional<qvdb::Point3> band;
    if (base) band = origin;
    Got r = ask(Request(corner ? Asking::Corner : Asking::Point, prompt ? prompt : L"", band), ig, L"point", true,
                [&](const std::wstring& t) {
                    // A bare number with a base point is a distance along the last direction: not
                    // supported here, so it must be a point.
                    auto p = point_answer(t, origin);
                    if (!p) return false;
                    got = *p;
                    return true;
                },
                L"Invalid point.");
    // The result and the last point are updated only for a value; Enter, keyword and Esc leave
    // both unchanged.
    if (r == Got::Value) {
        // A corner takes the base's z, so the box stays in the base's plane.
        if (corner && base) got.z = base[2];
        to_array(got, result);
        set_last_point(got);
    }
    return result_of(r);
}

}  // namespace

}  // namespace qvhost

using namespace qvhost;

// ------------------------------------------------------------- exported calls

QV_EXPORT int sds_initget(int flags, const wchar_t* keywords) {
    g_initget.flags = flags;
    // Each call replaces earlier settings entirely, and a null keyword string clears the keywords.
    g_initget.keywords = keywords ? parse_keywords(keywords) : std::vector<Keyword>{};
    return RTNORM;
}

QV_EXPORT int sds_getpoint(const sds_point base, const wchar_t* prompt, sds_point result) {
    return get_point_like(base, prompt, result, false);
}

QV_EXPORT int sds_getcorner(const sds_point base, const wchar_t* prompt, sds_point result) {
    return get_point_like(base, prompt, result, true);
}

QV_EXPORT int sds_getreal(const wchar_t* prompt, sds_real* result) {
    InitGet ig = take_initget();
    double v = 0;
    // The message used to report a broken number rule.
    const wchar_t* why = L"Requires a real number.";
    Got r = ask(Request(Asking::Text, prompt ? prompt : L""), ig, L"real", true,
                [&](const std::wstring& t) {
                    auto n = parse_real(t);
                    if (!n) return false;
                    if (const wchar_t* broken = number_rule_broken(*n, ig.flags)) {
                        why = broken;
                        return false;
                    }
                    v = *n;
                    return true;
                },
                why);
    if (r == Got::Value && result) *result = v;
    return result_of(r);
}

QV_EXPORT int sds_getint(const wchar_t* prompt, int* result) {
    InitGet ig = take_initget();
    int v = 0;
    Got r = ask(Request(Asking::Text, prompt ? prompt : L""), ig, L"integer", true,
                [&](const std::wstring& t) {
                    auto n = parse_real(t);
                    // The answer must be a whole number in the 16-bit range: "3.0" is taken as 3,
                    // while "3.5" and "40000" are refused. A broken zero or sign rule reports the
                    // same integer message.
                    if (!n || *n != std::floor(*n) || *n < -32768 || *n > 32767) return false;
                    if (number_rule_broken(*n, ig.flags)) return false;
                    v = int(*n);
                    return true;
                },
                L"Requires an integer value.");
    if (r == Got::Value && result) *result = v;
    return result_of(r);
}

static int get_dist_like(const sds_point base, const wchar_t* prompt, sds_real* result, bool want_angle) {
    InitGet ig = take_initget();
    double v = 0;
    bool second_point = false;
    qvdb::Point3 first;
    Got r = ask(Request(Asking::Text, prompt ? prompt : L""), ig, want_angle ? L"angle" : L"distance", true,
                [&](const std::wstring& t) {
                    if (auto n = parse_real(t)) {
                        // A typed number for an angle is read in degrees and returned in radians,
                        // so 90 gives π/2. Distances are returned as typed.
                        double value = want_angle ? *n * M_PI / 180.0 : *n;
                        if (number_rule_broken(value, ig.flags)) return false;
                        v = value;
                        return true;
                    }
                    // Otherwise the answer must be a point, resolved against the last point.
                    auto p = point_answer(t, last_point());
                    if (!p) return false;
                    // With a base, the value is measured from the base to the point; RSG_2D
                    // measures distance in x and y only.
                    if (base) {
                        qvdb::Point3 b{base[0], base[1], base[2]};
                        v = want_angle ? angle(b, *p)
                                  : ((ig.flags & RSG_2D) ? std::hypot(p->x - b.x, p->y - b.y) : distance(b, *p));
                        if (number_rule_broken(v, ig.flags)) return false;
                    } else {
                        // Without a base, this point becomes the first of two, and the value is
                        // worked out after ask returns.
                        second_point = true;
                        first = *p;
                    }
                    return true;
                },
                want_angle ? L"Requires a valid angle or two points." : L"Requires a number or two points.");
    if (r == Got::Value && second_point) {
        sds_point b{first.x, first.y, first.z}, p2;
        // The second point uses the first as its base. Any result other than RTNORM, such as Esc
        // or Enter, is returned directly.
        int r2 = get_point_like(b, L"\nSecond point: ", p2, false);
        if (r2 != RTNORM) return r2;
        qvdb::Point3 q{p2[0], p2[1], p2[2]};
        v = want_angle ? angle(first, q) : distance(first, q);
    }
    if (r == Got::Value && result) *result = v;
    return result_of(r);
}

QV_EXPORT int sds_getdist(const sds_point base, const wchar_t* prompt, sds_real* result) {
    return get_dist_like(base, prompt, result, false);
}

QV_EXPORT int sds_getangle(const sds_point base, const wchar_t* prompt, sds_real* result) {
    return get_dist_like(base, prompt, result, true);
}

QV_EXPORT int sds_getorient(const sds_point base, const wchar_t* prompt, sds_real* result) {
    // sds_getorient takes the same path as sds_getangle.
    return get_dist_like(base, prompt, result, true);
}

QV_EXPORT int sds_getstring(int cronly, const wchar_t* prompt, wchar_t* result, int len) {
    // Initget settings are discarded, so keywords and flags do not apply to strings.
    take_initget();
    prompt_text(prompt ? prompt : L"");
    std::optional<std::wstring> line = read_answer(prompt ? prompt : L"");
    if (!line) return RTCAN;
    std::wstring text = *line;
    // Without cronly a space ends the answer, as pressing the space bar does.
    if (!cronly) {
        // Without cronly, only the text before the first space is kept.
        size_t sp = text.find(L' ');
        if (sp != std::wstring::npos) text = text.substr(0, sp);
    }
    record_input(L"string", text);
    copy_out(text, result, len);
    // The part that fits is copied first, and RTINPUTTRUNCATED then reports the cut: "abcdef" with
    // len 4 yields "abc".
    if (len > 0 && int(text.size()) >= len) return RTINPUTTRUNCATED;
    return RTNORM;
}

QV_EXPORT int sds_getkword(const wchar_t* prompt, wchar_t* result, int len) {
    // accept always fails, so only keywords, or any text under RSG_OTHER, end the request; any
    // other answer prompts again.
    InitGet ig = take_initget();
    std::wstring chosen;
    Got r = ask(Request(Asking::Text, prompt ? prompt : L""), ig, L"keyword", true, [](const std::wstring&) { return false; },
                L"Invalid option keyword.");
    if (r == Got::Keyword) {
        copy_out(g_last_input, result, len);
        return RTNORM;
    }
    if (r == Got::Enter) {
        copy_out(L"", result, len);
        return RTNONE;
    }
    return result_of(r);
}

QV_EXPORT int sds_getinput(wchar_t* result, int len) {
    // Returns the most recent keyword answer, however old, and empty text before any has been
    // given.
    copy_out(g_last_input, result, len);
    return RTNORM;
}

QV_EXPORT int sds_getfiled(const wchar_t* title, const wchar_t* defname, const wchar_t* ext, int flags,
                           sds_resbuf* result) {
    emit("filedialog", {Field("title", title ? title : L""), Field("default", defname ? defname : L""),
                        Field("ext", ext ? ext : L""), Field("flags", flags)});
    // Only bit 1 of flags is passed on to the front end. Any other bits are only logged.
    FileRequest request{title ? title : L"File", defname ? defname : L"", ext ? ext : L"", (flags & 1) != 0};
    std::optional<std::wstring> chosen = front_end().file_dialog(request);
    std::wstring path = chosen ? *chosen : L"";
    // A cancelled dialog and an empty path are both returned as RTCAN.
    if (path.empty()) {
        record_input(L"esc", L"");
        return RTCAN;
    }
    record_input(L"file", path);
    if (result) {
        result->restype = RTSTR;
        // The path string is newly allocated by dup_string and handed to the caller with the
        // buffer.
        result->resval.rstring = dup_string(path);
    }
    return RTNORM;
}

QV_EXPORT int sds_entsel(const wchar_t* prompt, sds_name entity, sds_point picked) {
    // Initget settings are discarded; no keywords apply to entity selection.
    take_initget();
    const std::wstring asked = prompt ? prompt : L"\nSelect entity: ";
    prompt_text(asked);
    std::optional<std::wstring> line = read_answer(Request(Asking::Entity, asked));
    if (!line) return RTCAN;
    std::wstring text = trim_blanks(*line);
    // Enter gives RTERROR here, not RTNONE as in the other get calls.
    if (text.empty()) {
        record_input(L"enter", L"");
        return RTERROR;
    }
    std::wstring word, rest;
    qvdb::Handle h = 0;
    qvdb::Point3 at{};
    // Accepts the special line "pick last", a special pick with a point, or a bare point. "pick
    // last" uses the last entity, with a point taken on it.
    if (special_line(text, word, rest) && word == L"pick") {
        if (rest == L"last") {
            h = drawing().last();
            if (h) {
                // a point on the entity, for callers that use the picked point
                at = entity_point(h);
            }
        } else if (auto p = parse_point(rest, last_point())) {
            at = *p;
            h = pick_at(at);
        } else {
            record_input(L"pick", rest);
            print_text(L"\nInvalid pick.\n");
            return RTERROR;
        }
        record_input(L"pick", rest);
    } else if (auto p = parse_point(text, last_point())) {
        at = *p;
        h = pick_at(at);
        record_input(L"pick", text);
    } else {
        record_input(L"pick", text);
        print_text(L"\nInvalid selection.\n");
        return RTERROR;
    }
    // A point with no entity under it, or a drawing with no last entity, gives RTERROR and leaves
    // the outputs untouched.
    if (!h) {
        print_text(L"\nNothing selected.\n");
        return RTERROR;
    }
    make_ename(h, entity);
    if (picked) to_array(at, picked);
    return RTNORM;
}
