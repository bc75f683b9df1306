// Lisp values to and from the host's result buffers.
#include <climits>

#include "session/resbuf.h"
#include "lisp/lisp.h"

namespace qvlisp {

namespace {

// How the value of a buffer typed with a DXF group code is held. -4 (filter operators) is text.
qvhost::RbValue dxf_value(int code) {
    if (code == -4) return qvhost::RbValue::String;
    // Every other code takes the kind given by the host's table qvhost::rb_value.
    return qvhost::rb_value(code);
}

// RTDXF0 counts as a DXF code; dxf_pair reads it back as group 0.
bool is_dxf_code(int type) { return type < 5000 || type == RTDXF0; }

// Builds a result-buffer chain by appending at its end, and owns the chain until release() hands
// it over. A Chain dropped before release frees all it holds with sds_relrb, so each early failure
// return below leaves nothing allocated.
class Chain {
public:
    ~Chain() {
        if (head_) sds_relrb(head_);
    }
    sds_resbuf* add(short type) {
        sds_resbuf* rb = sds_newrb(type);
        *tail_ = rb;
        // tail_ now points at the new buffer's link, so the next add hangs its buffer there in
        // constant time.
        tail_ = &rb->rbnext;
        return rb;
    }
    sds_resbuf* release() {
        sds_resbuf* h = head_;
        head_ = nullptr;
        // With tail_ back on head_, the emptied Chain frees nothing the caller now owns and can be
        // filled again.
        tail_ = &head_;
        return h;
    }

private:
    sds_resbuf* head_ = nullptr;
    // tail_ starts on head_ itself, so the first add sets head_.
    sds_resbuf** tail_ = &head_;
};

// A cons is read as a point only when the caller asked for points; emit passes null for dims when
// it needs only the yes or no.
bool point_of(const ValuePtr& v, bool points, double xyz[3], int* dims) {
    return points && v && v->type == Type::Cons && as_point(v, xyz, dims);
}

void emit_atom(Chain& out, const ValuePtr& v, bool points) {
    double xyz[3];
    int dims = 0;
    if (point_of(v, points, xyz, &dims)) {
        // Three coordinates give RT3DPOINT and any other count RTPOINT; all three slots of rpoint
        // are written either way.
        sds_resbuf* rb = out.add(dims == 3 ? RT3DPOINT : RTPOINT);
        for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = xyz[i];
        return;
    }
    if (!v) {
        out.add(RTNIL);
        return;
    }
    switch (v->type) {
    case Type::Int:
        // Integers that fit a short go out as RTSHORT and larger ones as RTLONG: 300 is RTSHORT,
        // 40000 is RTLONG.
        if (v->ival >= SHRT_MIN && v->ival <= SHRT_MAX) out.add(RTSHORT)->resval.rint = short(v->ival);
        else out.add(RTLONG)->resval.rlong = v->ival;
        break;
    case Type::Real: out.add(RTREAL)->resval.rreal = v->rval; break;
    case Type::Str: out.add(RTSTR)->resval.rstring = qvhost_strdup(v->text); break;
    case Type::Sym:
        // t and the void value have buffer types of their own; any other symbol goes out as its
        // name in an RTSTR.
        if (v == t()) out.add(RTT);
        else if (is_void(v)) out.add(RTVOID);
        else out.add(RTSTR)->resval.rstring = qvhost_strdup(v->text);
        break;
    case Type::Ename:
    case Type::Pickset: {
        // Entity names and selection sets carry the same two-word name and differ only in buffer
        // type.
        sds_resbuf* rb = out.add(v->type == Type::Ename ? RTENAME : RTPICKS);
        rb->resval.rlname[0] = v->name[0];
        rb->resval.rlname[1] = v->name[1];
        break;
    }
    case Type::Subr:
    case Type::Usubr:
    case Type::Cons:  // not reached: lists are handled by emit
        out.add(RTNIL);
        break;
    }
}

// Walks nested lists with an explicit stack, so depth is no danger.
void emit(Chain& out, const ValuePtr& v, bool points) {
    double xyz[3];
    // nil, atoms and, with points set, lists that read as points are one buffer each, with no RTLB
    // around them.
    if (!v || v->type != Type::Cons || point_of(v, points, xyz, nullptr)) {
        emit_atom(out, v, points);
        return;
    }
    // Each stack entry is the part of an open list still to be written.
    std::vector<ValuePtr> stack;
    out.add(RTLB);
    stack.push_back(v);
    while (!stack.empty()) {
        ValuePtr rest = stack.back();
        // A nil rest ends a proper list.
        if (!rest) {
            out.add(RTLE);
            stack.pop_back();
            continue;
        }
        // A rest that is not a cons is a dotted tail: (1 . 2) goes out as RTLB, RTSHORT 1, RTDOTE,
        // RTSHORT 2, RTLE.
        if (rest->type != Type::Cons) {
            out.add(RTDOTE);
            emit_atom(out, rest, points);
            out.add(RTLE);
            stack.pop_back();
            continue;
        }
        // The entry moves past this element before a nested list is pushed, so the outer list
        // resumes at its next element once the nested one closes. rest is a local copy, so item
        // stays valid when push_back moves the stack's storage.
        stack.back() = rest->cdr;
        const ValuePtr& item = rest->car;
        if (item && item->type == Type::Cons && !point_of(item, points, xyz, nullptr)) {
            out.add(RTLB);
            stack.push_back(item);
        } else {
            emit_atom(out, item, points);
        }
    }
}

ValuePtr dxf_pair(const sds_resbuf* rb) {
    int code = rb->restype == RTDXF0 ? 0 : rb->restype;
    ValuePtr key = make_int(code);
    const sds_u_val& u = rb->resval;
    // The value's kind follows the code: a short group gives (62 . 7), a point group (10 1.0 2.0
    // 3.0); a missing string reads as empty.
    switch (dxf_value(code)) {
    case qvhost::RbValue::String: return cons(key, make_str(u.rstring ? u.rstring : L""));
    case qvhost::RbValue::Real: return cons(key, make_real(u.rreal));
    case qvhost::RbValue::Point:
        return cons(key, list({make_real(u.rpoint[0]), make_real(u.rpoint[1]), make_real(u.rpoint[2])}));
    case qvhost::RbValue::Short: return cons(key, make_int(u.rint));
    case qvhost::RbValue::Long: return cons(key, make_int(u.rlong));
    case qvhost::RbValue::Int64:
        // A value that fits 32 bits becomes an integer; a larger one becomes a real, so 5000000000
        // comes back as 5000000000.0.
        if (u.rint64 >= INT32_MIN && u.rint64 <= INT32_MAX) return cons(key, make_int(int32_t(u.rint64)));
        return cons(key, make_real(double(u.rint64)));
    case qvhost::RbValue::Name: return cons(key, make_ename(u.rlname));
    case qvhost::RbValue::None: break;
    }
    // A code with no value kind comes back as a one-element list of the code.
    return list({key});
}

ValuePtr atom_of(const sds_resbuf* rb) {
    const sds_u_val& u = rb->resval;
    // The fixed buffer types are matched first; only types no case names are read as DXF groups.
    switch (rb->restype) {
    case RTREAL:
    case RTANG:
    case RTORINT: return make_real(u.rreal);
    case RTPOINT: return make_point(u.rpoint[0], u.rpoint[1]);
    case RT3DPOINT: return make_point(u.rpoint[0], u.rpoint[1], u.rpoint[2]);
    case RTSHORT: return make_int(u.rint);
    case RTLONG: return make_int(u.rlong);
    case RTSTR: return make_str(u.rstring ? u.rstring : L"");
    case RTENAME: return make_ename(u.rlname);
    case RTPICKS: return make_pickset(u.rlname);
    case RTT: return t();
    case RTVOID: return void_value();
    default: break;
    }
    // Any other type under 5000, and RTDXF0, becomes a (code . value) pair.
    if (is_dxf_code(rb->restype)) return dxf_pair(rb);
    return nullptr;  // RTNIL, RTNONE and anything unknown
}

// -3 and what follows: (-3 ("APP" (1000 . "x") ...) ...).
ValuePtr xdata(const sds_resbuf*& rb) {
    // rb is taken by reference and left null, since every buffer after -3 belongs to the extended
    // data. Each 1001 opens an application's group; buffers before the first 1001 are skipped. -3,
    // 1001 "A", 1000 "x" gives (-3 ("A" (1000 . "x"))).
    std::vector<ValuePtr> apps;
    std::vector<ValuePtr> current;
    std::wstring app;
    bool open = false;
    // Files the open application with its gathered groups; runs at each new 1001 and once at the
    // end.
    auto close = [&]() {
        if (open) apps.push_back(cons(make_str(app), list(current)));
        current.clear();
    };
    for (rb = rb->rbnext; rb; rb = rb->rbnext) {
        if (rb->restype == 1001) {
            close();
            app = rb->resval.rstring ? rb->resval.rstring : L"";
            open = true;
        } else if (open) {
            current.push_back(atom_of(rb));
        }
    }
    close();
    return cons(make_int(-3), list(apps));
}

// Checks v against the kind its code calls for and appends one buffer of that code; on a mismatch
// nothing is appended, *error (when given) shows the whole pair and the result is false. Real
// groups take any number; short groups only integers from -32768 to 32767, so 70000 is refused
// there.
bool group_value(Chain& out, int code, const ValuePtr& v, std::wstring* error) {
    auto refuse = [&]() {
        if (error) *error = L"bad DXF group: " + to_string(cons(make_int(code), v), false);
        return false;
    };
    qvhost::RbValue kind = dxf_value(code);
    double xyz[3];
    switch (kind) {
    case qvhost::RbValue::String:
        if (!v || v->type != Type::Str) return refuse();
        out.add(short(code))->resval.rstring = qvhost_strdup(v->text);
        return true;
    case qvhost::RbValue::Real:
        if (!is_number(v)) return refuse();
        out.add(short(code))->resval.rreal = number(v);
        return true;
    case qvhost::RbValue::Point: {
        if (!as_point(v, xyz)) return refuse();
        sds_resbuf* rb = out.add(short(code));
        for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = xyz[i];
        return true;
    }
    case qvhost::RbValue::Short:
        if (!v || v->type != Type::Int || v->ival < SHRT_MIN || v->ival > SHRT_MAX) return refuse();
        out.add(short(code))->resval.rint = short(v->ival);
        return true;
    case qvhost::RbValue::Long:
        if (!v || v->type != Type::Int) return refuse();
        out.add(short(code))->resval.rlong = v->ival;
        return true;
    case qvhost::RbValue::Int64:
        if (!v || v->type != Type::Int) return refuse();
        out.add(short(code))->resval.rint64 = v->ival;
        return true;
    case qvhost::RbValue::Name: {
        if (!v || (v->type != Type::Ename && v->type != Type::Pickset)) return refuse();
        sds_resbuf* rb = out.add(short(code));
        rb->resval.rlname[0] = v->name[0];
        rb->resval.rlname[1] = v->name[1];
        return true;
    }
    // A code with no value kind is always refused.
    case qvhost::RbValue::None: break;
    }
    return refuse();
}

}  // namespace

// The caller owns the returned chain.
sds_resbuf* to_resbuf(const ValuePtr& v, bool points) {
    Chain out;
    emit(out, v, points);
    return out.release();
}

// The values follow one another with no RTLB around the whole, so three values give three
// top-level entries.
sds_resbuf* to_resbuf_values(const std::vector<ValuePtr>& values, bool points) {
    Chain out;
    for (const ValuePtr& v : values) emit(out, v, points);
    return out.release();
}

// RTLB pushes a frame, atoms go into the innermost frame, RTDOTE makes the next atom its tail, and
// RTLE folds the frame into a list handed to the frame below or to the top level: RTLB 1 RTDOTE 2
// RTLE gives (1 . 2).
std::vector<ValuePtr> from_resbuf_values(const sds_resbuf* rb) {
    struct Open {
        std::vector<ValuePtr> items;
        ValuePtr tail;
        bool dotted = false;
    };
    std::vector<Open> stack;
    std::vector<ValuePtr> top;
    // In a dotted frame each later value replaces the tail, so the last one before RTLE wins.
    auto add = [&](ValuePtr v) {
        if (stack.empty()) top.push_back(std::move(v));
        else if (stack.back().dotted) stack.back().tail = std::move(v);
        else stack.back().items.push_back(std::move(v));
    };
    auto close = [&]() {
        Open o = std::move(stack.back());
        stack.pop_back();
        ValuePtr l = std::move(o.tail);
        // Built from the last item backward onto the tail, which is nil unless the frame was
        // dotted.
        for (auto it = o.items.rbegin(); it != o.items.rend(); ++it) l = cons(*it, std::move(l));
        add(std::move(l));
    };
    while (rb) {
        switch (rb->restype) {
        case RTLB: stack.emplace_back(); break;
        case RTLE:
            // An RTLE with no open list is ignored.
            if (!stack.empty()) close();
            break;
        case RTDOTE:
            // RTDOTE outside a list or before its first item is ignored.
            if (!stack.empty() && !stack.back().items.empty()) stack.back().dotted = true;
            break;
        case -3:
            add(xdata(rb));  // takes the rest of the chain; rb is now null
            // continue skips the advance below, which would read through the null rb.
            continue;
        default: add(atom_of(rb)); break;
        }
        rb = rb->rbnext;
    }
    while (!stack.empty()) close();
    // Lists the chain left open have been closed innermost first, so an unbalanced chain still
    // yields values.
    return top;
}

ValuePtr from_resbuf(const sds_resbuf* rb) {
    std::vector<ValuePtr> values = from_resbuf_values(rb);
    // One value comes back as itself; none or several come back as a list.
    if (values.size() == 1) return values[0];
    return list(values);
}

// Each item of the association list must be a pair with an integer code; at the first bad one
// *error (when given) names it and the result is null, the partial chain freed by Chain. The
// caller owns a returned chain.
sds_resbuf* to_dxf_resbuf(const ValuePtr& alist, std::wstring* error) {
    Chain out;
    ValuePtr p = alist;
    for (; p && p->type == Type::Cons; p = p->cdr) {
        const ValuePtr& item = p->car;
        if (!item || item->type != Type::Cons || !item->car || item->car->type != Type::Int) {
            if (error) *error = L"bad DXF group: " + to_string(item, false);
            return nullptr;
        }
        int code = item->car->ival;
        // -3 heads extended data: each application is ("name" groups...), written as a 1001 buffer
        // followed by its groups, whose codes must lie from 1000 to 1071.
        if (code == -3) {
            out.add(-3);
            for (const ValuePtr& app : to_vector(item->cdr)) {
                if (!app || app->type != Type::Cons || !app->car || app->car->type != Type::Str) {
                    if (error) *error = L"bad extended data: " + to_string(app, false);
                    return nullptr;
                }
                out.add(1001)->resval.rstring = qvhost_strdup(app->car->text);
                for (const ValuePtr& g : to_vector(app->cdr)) {
                    if (!g || g->type != Type::Cons || !g->car || g->car->type != Type::Int ||
                        g->car->ival < 1000 || g->car->ival > 1071) {
                        if (error) *error = L"bad extended data: " + to_string(g, false);
                        return nullptr;
                    }
                    if (!group_value(out, g->car->ival, g->cdr, error)) return nullptr;
                }
            }
            // Extended data is written whole above and skips the general check.
            continue;
        }
        // group_value writes its own message for a value that does not fit, so this message is set
        // only for a code outside -5 to 1071.
        if (code < -5 || code > 1071 || !group_value(out, code, item->cdr, error)) {
            if (error && (code < -5 || code > 1071)) *error = L"bad DXF group: " + to_string(item, false);
            return nullptr;
        }
    }
    // A non-nil p means the list ended in a dotted tail.
    if (p) {
        if (error) *error = L"bad DXF list: " + to_string(alist, false);
        return nullptr;
    }
    return out.release();
}

}  // namespace qvlisp
