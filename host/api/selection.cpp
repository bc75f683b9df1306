// The exported selection-set calls.
#include <utility>
#include <algorithm>

#include "session/input.h"
#include "session/resbuf.h"
#include "session/selection.h"
#include "session/session.h"
#include "session/text_rules.h"
#include "sds/sds.h"

using namespace qvhost;
using qvdb::Point3;

// ------------------------------------------------------------- exported calls

QV_EXPORT int sds_ssget(const wchar_t* mode, const void* pt1, const void* pt2, const sds_resbuf* filter,
                        sds_name result) {
    // A null name buffer is refused before any prompt or selection, so the previous selection
    // stays as it was.
    if (!result) return RTERROR;
    // Modes compare case-insensitively. A null mode counts as an empty one, and an empty mode
    // prompts the user.
    std::wstring m = mode ? to_upper(std::wstring(mode)) : L"";
    const qvdb::Drawing& dwg = drawing();
    std::vector<qvdb::Handle> picked;
    std::wstring error;
    // the filter is read once for all candidates; a malformed one matches nothing
    bool filter_ok = true;
    auto matches = compile_filter(filter, &filter_ok);
    // Each candidate is looked up in the drawing, and missing or erased entities are dropped
    // before the filter runs. With a malformed filter nothing is added, so the call ends with
    // RTERROR.
    auto keep_matching = [&](const std::vector<qvdb::Handle>& candidates) {
        if (!filter_ok) return;
        picked.reserve(candidates.size());
        for (qvdb::Handle h : candidates) {
            const qvdb::Entity* e = dwg.entity(h);
            if (e && !e->erased && matches(dwg, *e)) picked.push_back(h);
        }
    };
    // X goes through filter_entities instead of keep_matching, so a bad filter is reported with
    // its error text instead of quietly matching nothing.
    if (m == L"X") {
        if (!filter_entities(filter, picked, &error)) {
            print_text(L"\nInvalid selection filter: " + error + L"\n");
            return RTERROR;
        }
    } else if (m == L"L") {
        // A zero handle from last() means the drawing has no last entity, and picked stays empty.
        if (qvdb::Handle h = dwg.last()) keep_matching({h});
    } else if (m == L"P") {
        keep_matching(previous_selection());
    } else if (m == L"W" || m == L"C") {
        if (!pt1 || !pt2) return RTERROR;
        // Each point is read as at least two doubles. Only X and Y are used and Z is set to 0; the
        // crossing flag is true only for C.
        const double* a = static_cast<const double*>(pt1);
        const double* b = static_cast<const double*>(pt2);
        keep_matching(select_window(Point3{a[0], a[1], 0}, Point3{b[0], b[1], 0}, m == L"C"));
    } else if (m == L"F") {
        std::vector<Point3> fence;
        // For F, pt1 is a result-buffer chain rather than a point. Only RTPOINT and RT3DPOINT
        // entries count, and at least two are needed for one fence segment.
        for (auto* rb = static_cast<const sds_resbuf*>(pt1); rb; rb = rb->rbnext)
            if (rb->restype == RTPOINT || rb->restype == RT3DPOINT)
                fence.push_back(Point3{rb->resval.rpoint[0], rb->resval.rpoint[1], 0});
        if (fence.size() < 2) return RTERROR;
        keep_matching(select_fence(fence));
    } else if (m.empty() || m == L":S" || m == L"_:S") {
        std::vector<qvdb::Handle> asked;
        int r = ask_selection(L"\nSelect objects: ", !m.empty(), asked);
        // A cancel or any other non-normal answer from the prompt is returned unchanged.
        if (r != RTNORM) return r;
        keep_matching(asked);
    } else {
        return RTERROR;
    }
    // An empty result is RTERROR, so this call never creates an empty set.
    if (picked.empty()) return RTERROR;
    new_selection_set(std::move(picked), result);
    return RTNORM;
}

QV_EXPORT int sds_sslength(const sds_name set, long* length) {
    auto* s = selection_set(set);
    if (!s || !length) return RTERROR;
    *length = long(s->size());
    return RTNORM;
}

QV_EXPORT int sds_ssname(const sds_name set, long index, sds_name entity) {
    auto* s = selection_set(set);
    // The index is checked for sign and size before the casts, so a negative long cannot turn into
    // a huge size_t.
    if (!s || index < 0 || size_t(index) >= s->size() || !entity) return RTERROR;
    make_ename(s->at(size_t(index)), entity);
    return RTNORM;
}

QV_EXPORT int sds_ssadd(const sds_name entity, const sds_name set, sds_name result) {
    if (!result) return RTERROR;
    // The entity may be null. Then h stays 0 and nothing is added, which lets a caller create an
    // empty set.
    qvdb::Handle h = entity ? ename_handle(entity) : 0;
    if (entity && (!h || !std::as_const(drawing()).entity(h))) return RTERROR;
    if (!set) {
        std::vector<qvdb::Handle> members;
        if (h) members.push_back(h);
        // new_selection_set replaces the previous selection. It is therefore saved here and
        // restored after the new set is made.
        std::vector<qvdb::Handle> previous = previous_selection();
        new_selection_set(std::move(members), result);
        previous_selection() = previous;  // an empty new set is not a user selection
        return RTNORM;
    }
    auto* s = selection_set(set);
    if (!s) return RTERROR;
    if (h) s->add(h);
    // The result names the same set that was passed in. The members are changed in place, not
    // copied.
    result[0] = set[0];
    result[1] = set[1];
    return RTNORM;
}

QV_EXPORT int sds_ssdel(const sds_name entity, const sds_name set) {
    auto* s = selection_set(set);
    qvdb::Handle h = ename_handle(entity);
    if (!s || !h) return RTERROR;
    // remove reports whether h was a member, so deleting a non-member gives RTERROR.
    return s->remove(h) ? RTNORM : RTERROR;
}

QV_EXPORT int sds_ssmemb(const sds_name entity, const sds_name set) {
    auto* s = selection_set(set);
    qvdb::Handle h = ename_handle(entity);
    if (!s || !h) return RTERROR;
    return s->contains(h) ? RTNORM : RTERROR;
}

QV_EXPORT int sds_ssfree(sds_name set) {
    return free_selection_set(set) ? RTNORM : RTERROR;
}
