// The built-in functions and special forms of the host's Lisp.
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "lisp/lisp_impl.h"

namespace qvlisp {

namespace {

using Impl = Interpreter::Impl;
// As the upper bound given to argc, kMany means any number of arguments, since a vector's size can
// never exceed SIZE_MAX.
constexpr size_t kMany = SIZE_MAX;
constexpr double kPi = 3.14159265358979323846;

// Both bounds are inclusive, so argc(a, 1, 2) accepts one or two arguments. The lower bound is
// checked first, so an empty list against lo = 1 reports too few.
void argc(const Args& a, size_t lo, size_t hi) {
    if (a.size() < lo) fail(L"too few arguments");
    if (a.size() > hi) fail(L"too many arguments");
}

ValuePtr boolv(bool b) { return b ? t() : nullptr; }

// Only integers pass. A real such as 2.0 raises a fixnump type error instead of being truncated.
int32_t as_int(const ValuePtr& v) {
    if (!v || v->type != Type::Int) bad_type(L"fixnump", v);
    return v->ival;
}

double as_num(const ValuePtr& v) {
    if (!is_number(v)) bad_type(L"numberp", v);
    return number(v);
}

const std::wstring& as_str(const ValuePtr& v) {
    if (!v || v->type != Type::Str) bad_type(L"stringp", v);
    return v->text;
}

// Nil and the null symbol from void_value() are both rejected, so what passes is always a named
// symbol.
const ValuePtr& as_sym(const ValuePtr& v) {
    if (!v || v->type != Type::Sym || is_void(v)) bad_type(L"symbolp", v);
    return v;
}

const ValuePtr& as_list(const ValuePtr& v) {
    if (!is_list(v)) bad_type(L"listp", v);
    return v;
}

void as_pt(const ValuePtr& v, double xyz[3], int* dims) {
    if (!as_point(v, xyz, dims)) bad_type(L"2D/3D point", v);
}

// The forms of a special form's argument list.
std::vector<ValuePtr> forms(const ValuePtr& f) {
    // Collects the cars of a cons chain. A dotted tail such as (a . b) fails with the whole list
    // printed, so a special form never works on an improper argument list.
    std::vector<ValuePtr> out;
    ValuePtr p = f;
    for (; p && p->type == Type::Cons; p = p->cdr) out.push_back(p->car);
    if (p) fail(L"bad argument list: " + to_string(f, false));
    return out;
}

// T is rejected here, and nil is already rejected by as_sym, so SET, SETQ, DEFUN and FOREACH
// cannot rebind either constant.
void check_settable(const ValuePtr& sym) {
    as_sym(sym);
    if (sym == t()) fail(L"attempt to set a constant: T");
}

// ---------------------------------------------------------------- arithmetic
// CAD Lisp works pairwise: integer with integer stays integer (32-bit, wrapping), any real makes
// that step real.
struct Num {
    bool real = false;
    int32_t i = 0;
    double d = 0;
    // value() widens an integer to double, so minmax and the real branch of step compare and
    // compute on a single type.
    double value() const { return real ? d : i; }
    ValuePtr make() const { return real ? make_real(d) : make_int(i); }
};

Num num(const ValuePtr& v) {
    Num n;
    if (!is_number(v)) bad_type(L"numberp", v);
    if (v->type == Type::Real) {
        n.real = true;
        n.d = v->rval;
    } else {
        n.i = v->ival;
    }
    return n;
}

Num real_num(double d) {
    Num n;
    n.real = true;
    n.d = d;
    return n;
}

Num int_num(uint32_t u) {
    Num n;
    n.i = int32_t(u);  // modular, as C++20 defines it
    return n;
}

enum class Op { Add, Sub, Mul, Div, Rem };

// Two integers go through uint32_t so that +, - and * wrap instead of overflowing: INT32_MAX + 1
// gives INT32_MIN. Any real operand sends the step to the double branch.
Num step(Op op, const Num& a, const Num& b) {
    if (!a.real && !b.real) {
        uint32_t x = uint32_t(a.i), y = uint32_t(b.i);
        switch (op) {
        case Op::Add: return int_num(x + y);
        case Op::Sub: return int_num(x - y);
        case Op::Mul: return int_num(x * y);
        case Op::Div:
            if (b.i == 0) fail(L"divide by zero");
            // INT32_MIN / -1 does not fit in int32_t. Its wrapped result is INT32_MIN, which is x
            // unchanged.
            if (a.i == INT32_MIN && b.i == -1) return int_num(x);  // wraps to itself
            // C++ integer division truncates toward zero: (/ 7 2) gives 3 and (/ -7 2) gives -3.
            return int_num(uint32_t(a.i / b.i));
        case Op::Rem:
            if (b.i == 0) fail(L"divide by zero");
            // Division by -1 never leaves a remainder, and returning early keeps INT32_MIN % -1
            // from overflowing.
            if (b.i == -1) return int_num(0);
            // The remainder takes the sign of the dividend: (rem -7 2) gives -1.
            return int_num(uint32_t(a.i % b.i));
        }
    }
    double x = a.value(), y = b.value();
    switch (op) {
    case Op::Add: return real_num(x + y);
    case Op::Sub: return real_num(x - y);
    case Op::Mul: return real_num(x * y);
    case Op::Div:
        if (y == 0) fail(L"divide by zero");
        return real_num(x / y);
    case Op::Rem:
        if (y == 0) fail(L"divide by zero");
        // fmod also keeps the dividend's sign: (rem 7.5 2) gives 1.5.
        return real_num(std::fmod(x, y));
    }
    return a;
}

// Folds left to right, one pairwise step at a time, so (+ 1 2 3.0) first makes integer 3 and then
// real 6.0. With no arguments every operator, * included, gives integer 0.
ValuePtr fold(Op op, Args& a) {
    if (a.empty()) return make_int(0);
    Num acc = num(a[0]);
    // With a single argument only - changes it, computing 0 - x: (- 5) gives -5, while (/ 4) and
    // (* 4) return 4 unchanged.
    if (a.size() == 1) {
        if (op == Op::Sub) return step(Op::Sub, Num{}, acc).make();
        return acc.make();
    }
    for (size_t k = 1; k < a.size(); ++k) acc = step(op, acc, num(a[k]));
    return acc.make();
}

ValuePtr f_add(Impl&, Args& a) { return fold(Op::Add, a); }
ValuePtr f_sub(Impl&, Args& a) { return fold(Op::Sub, a); }
ValuePtr f_mul(Impl&, Args& a) { return fold(Op::Mul, a); }
ValuePtr f_div(Impl&, Args& a) { return fold(Op::Div, a); }
ValuePtr f_rem(Impl&, Args& a) { return fold(Op::Rem, a); }

ValuePtr f_1plus(Impl&, Args& a) {
    argc(a, 1, 1);
    // A default Num is integer 0, and setting i makes it integer 1. So (1+ 2) stays integer 3,
    // while (1+ 2.5) gives 3.5.
    Num one;
    one.i = 1;
    return step(Op::Add, num(a[0]), one).make();
}

ValuePtr f_1minus(Impl&, Args& a) {
    argc(a, 1, 1);
    Num one;
    one.i = 1;
    return step(Op::Sub, num(a[0]), one).make();
}

ValuePtr f_abs(Impl&, Args& a) {
    argc(a, 1, 1);
    Num n = num(a[0]);
    if (n.real) return make_real(std::fabs(n.d));
    // The negation goes through unsigned arithmetic, so (abs -2147483648) wraps back to
    // -2147483648 instead of overflowing.
    return n.i < 0 ? int_num(0u - uint32_t(n.i)).make() : n.make();
}

// The winner is picked by value(), but the result is real whenever any argument is real: (max 1
// 2.0 3) gives 3.0. On ties the first value seen stays best. No arguments give 0.
ValuePtr minmax(Args& a, bool want_max) {
    if (a.empty()) return make_int(0);
    Num best = num(a[0]);
    bool real = best.real;
    for (size_t k = 1; k < a.size(); ++k) {
        Num n = num(a[k]);
        real = real || n.real;
        if (want_max ? n.value() > best.value() : n.value() < best.value()) best = n;
    }
    return real ? make_real(best.value()) : best.make();
}

ValuePtr f_min(Impl&, Args& a) { return minmax(a, false); }
ValuePtr f_max(Impl&, Args& a) { return minmax(a, true); }

// FIX truncates toward zero; a real beyond the 32-bit range stays a (truncated) real.
ValuePtr f_fix(Impl&, Args& a) {
    argc(a, 1, 1);
    Num n = num(a[0]);
    if (!n.real) return n.make();
    double d = std::trunc(n.d);
    // 3.9 truncates to 3 and -3.9 to -3. 3e10 lies outside the int32 range and comes back as the
    // real 3e10.
    if (d >= double(INT32_MIN) && d <= double(INT32_MAX)) return make_int(int32_t(d));
    return make_real(d);
}

ValuePtr f_float(Impl&, Args& a) {
    argc(a, 1, 1);
    return make_real(as_num(a[0]));
}

void undefined_for(const ValuePtr& v) { fail(L"function undefined for argument: " + to_string(v, false)); }

ValuePtr f_sqrt(Impl&, Args& a) {
    argc(a, 1, 1);
    double x = as_num(a[0]);
    // A negative argument raises "function undefined for argument" instead of letting std::sqrt
    // return NaN.
    if (x < 0) undefined_for(a[0]);
    return make_real(std::sqrt(x));
}

ValuePtr f_sin(Impl&, Args& a) {
    argc(a, 1, 1);
    return make_real(std::sin(as_num(a[0])));
}

ValuePtr f_cos(Impl&, Args& a) {
    argc(a, 1, 1);
    return make_real(std::cos(as_num(a[0])));
}

ValuePtr f_atan(Impl&, Args& a) {
    argc(a, 1, 2);
    double y = as_num(a[0]);
    // With two arguments this is atan2(y, x), which takes the quadrant from both signs: (atan 1
    // -1) gives about 2.356.
    if (a.size() == 2) return make_real(std::atan2(y, as_num(a[1])));
    return make_real(std::atan(y));
}

ValuePtr f_exp(Impl&, Args& a) {
    argc(a, 1, 1);
    return make_real(std::exp(as_num(a[0])));
}

ValuePtr f_log(Impl&, Args& a) {
    argc(a, 1, 1);
    double x = as_num(a[0]);
    // Zero and negative arguments raise the same error as SQRT, since std::log has no finite
    // result for them.
    if (x <= 0) undefined_for(a[0]);
    return make_real(std::log(x));
}

ValuePtr f_expt(Impl&, Args& a) {
    argc(a, 2, 2);
    Num b = num(a[0]), e = num(a[1]);
    // A non-negative integer exponent uses square-and-multiply with wrapping 32-bit products:
    // (expt 2 10) gives 1024 and (expt 2 32) gives 0. A negative exponent, or any real, goes
    // through pow and gives a real: (expt 2 -1) gives 0.5.
    if (!b.real && !e.real && e.i >= 0) {
        uint32_t result = 1, base = uint32_t(b.i);
        for (uint32_t p = uint32_t(e.i); p; p >>= 1) {
            if (p & 1) result *= base;
            base *= base;
        }
        return int_num(result).make();
    }
    return make_real(std::pow(b.value(), e.value()));
}

ValuePtr f_minusp(Impl&, Args& a) {
    argc(a, 1, 1);
    return boolv(as_num(a[0]) < 0);
}

ValuePtr f_zerop(Impl&, Args& a) {
    argc(a, 1, 1);
    return boolv(as_num(a[0]) == 0);
}

// ---------------------------------------------------------------- comparison

bool eq(const ValuePtr& x, const ValuePtr& y) {
    // Identity is tried first. Beyond that, only integers compare by value, and entity names or
    // selection sets by their two name words. Reals, strings and lists are eq only when they are
    // the same object, so (eq 1.0 1.0) gives nil.
    if (x == y) return true;
    if (!x || !y || x->type != y->type) return false;
    switch (x->type) {
    case Type::Int: return x->ival == y->ival;
    case Type::Ename:
    case Type::Pickset: return x->name[0] == y->name[0] && x->name[1] == y->name[1];
    default: return false;
    }
}

bool lisp_equal(const ValuePtr& x, const ValuePtr& y, double fuzz) {
    // Walks both trees with an explicit stack instead of recursion, so long or deep lists cannot
    // exhaust the C++ stack. Car pairs are pushed last, so they are compared before the cdrs.
    std::vector<std::pair<ValuePtr, ValuePtr>> todo{{x, y}};
    while (!todo.empty()) {
        auto [a, b] = std::move(todo.back());
        todo.pop_back();
        if (a == b) continue;
        if (is_number(a) && is_number(b)) {
            if (a->type == Type::Int && b->type == Type::Int) {
                // Two integers count as different only when their difference is above fuzz. With
                // fuzz 0 this is exact equality.
                if (a->ival != b->ival && std::fabs(double(a->ival) - double(b->ival)) > fuzz) return false;
            } else if (!(std::fabs(number(a) - number(b)) <= fuzz)) {
                return false;
            }
            continue;
        }
        // Numbers are settled above. From here on, nil against a value, or two values of different
        // types, are unequal.
        if (!a || !b || a->type != b->type) return false;
        switch (a->type) {
        case Type::Str:
            if (a->text != b->text) return false;
            break;
        case Type::Cons:
            todo.emplace_back(a->cdr, b->cdr);
            todo.emplace_back(a->car, b->car);
            break;
        default:
            if (!eq(a, b)) return false;
        }
    }
    return true;
}

// = and /=: numbers by value, strings by text, anything else by identity.
bool same_value(const ValuePtr& x, const ValuePtr& y) {
    // Two integers compare exactly, and mixed numbers compare as doubles, so (= 1 1.0) is T.
    if (is_number(x) && is_number(y)) {
        if (x->type == Type::Int && y->type == Type::Int) return x->ival == y->ival;
        return number(x) == number(y);
    }
    if (x && y && x->type == Type::Str && y->type == Type::Str) return x->text == y->text;
    return eq(x, y);
}

// Returns -1, 0 or 1. Strings compare with wstring::compare, by code unit and case-sensitively, so
// "B" sorts before "a". Mixed kinds raise a numberp type error. It names y when x is a number or
// string, and x otherwise.
int order(const ValuePtr& x, const ValuePtr& y) {
    if (is_number(x) && is_number(y)) {
        if (x->type == Type::Int && y->type == Type::Int) return (x->ival > y->ival) - (x->ival < y->ival);
        double a = number(x), b = number(y);
        return (a > b) - (a < b);
    }
    if (x && y && x->type == Type::Str && y->type == Type::Str) {
        int c = x->text.compare(y->text);
        return (c > 0) - (c < 0);
    }
    bool x_ok = is_number(x) || (x && x->type == Type::Str);
    bad_type(L"numberp", x_ok ? y : x);
}

// Each adjacent pair is tested, so (< 1 2 2) gives nil because 2 < 2 fails. A single argument has
// no pair and gives T.
ValuePtr chain(Args& a, bool (*test)(int)) {
    argc(a, 1, kMany);
    bool ok = true;
    for (size_t k = 0; k + 1 < a.size(); ++k)
        if (!test(order(a[k], a[k + 1]))) ok = false;  // keep checking types of the rest
    return boolv(ok);
}

ValuePtr f_eqnum(Impl&, Args& a) {
    argc(a, 1, kMany);
    // Only adjacent pairs are compared. A single argument gives T.
    for (size_t k = 0; k + 1 < a.size(); ++k)
        if (!same_value(a[k], a[k + 1])) return nullptr;
    return t();
}

ValuePtr f_neq(Impl&, Args& a) {
    argc(a, 1, kMany);
    // This also checks adjacent pairs only, so (/= 1 2 1) gives T: neither 1,2 nor 2,1 are equal.
    for (size_t k = 0; k + 1 < a.size(); ++k)
        if (same_value(a[k], a[k + 1])) return nullptr;
    return t();
}

ValuePtr f_lt(Impl&, Args& a) { return chain(a, [](int c) { return c < 0; }); }
ValuePtr f_gt(Impl&, Args& a) { return chain(a, [](int c) { return c > 0; }); }
ValuePtr f_le(Impl&, Args& a) { return chain(a, [](int c) { return c <= 0; }); }
ValuePtr f_ge(Impl&, Args& a) { return chain(a, [](int c) { return c >= 0; }); }

ValuePtr f_eq(Impl&, Args& a) {
    argc(a, 2, 2);
    return boolv(eq(a[0], a[1]));
}

ValuePtr f_equal(Impl&, Args& a) {
    argc(a, 2, 3);
    // The optional third argument is a tolerance, and its absolute value is used: (equal 1.0 1.05
    // -0.1) gives T.
    double fuzz = a.size() == 3 ? std::fabs(as_num(a[2])) : 0.0;
    return boolv(lisp_equal(a[0], a[1], fuzz));
}

ValuePtr f_not(Impl&, Args& a) {
    argc(a, 1, 1);
    // Only nil counts as false. NULL is registered to this same function.
    return boolv(!a[0]);
}

// --------------------------------------------------------------------- lists

ValuePtr f_list(Impl&, Args& a) { return list(a); }

ValuePtr f_cons(Impl&, Args& a) {
    argc(a, 2, 2);
    return cons(a[0], a[1]);
}

// c[ad]+r: ops are applied from the last letter to the first.
ValuePtr cxr(const ValuePtr& v, const wchar_t* ops) {
    // Letters are taken from the end. For CADR the ops are "ad", so cdr runs first and car second.
    // Reaching nil before the letters run out returns nil. Reaching an atom that is not nil raises
    // a consp error.
    ValuePtr cur = v;
    for (const wchar_t* p = ops + std::wcslen(ops); p != ops;) {
        --p;
        if (!cur) return nullptr;
        if (cur->type != Type::Cons) bad_type(L"consp", cur);
        cur = *p == L'a' ? cur->car : cur->cdr;
    }
    return cur;
}

#define QV_CXR(NAME, OPS)                      \
    ValuePtr f_c##NAME##r(Impl&, Args& a) {    \
        argc(a, 1, 1);                         \
        return cxr(a[0], OPS);                 \
    }
QV_CXR(a, L"a")
QV_CXR(d, L"d")
QV_CXR(aa, L"aa")
QV_CXR(ad, L"ad")
QV_CXR(da, L"da")
QV_CXR(dd, L"dd")
QV_CXR(aaa, L"aaa")
QV_CXR(aad, L"aad")
QV_CXR(ada, L"ada")
QV_CXR(add, L"add")
QV_CXR(daa, L"daa")
QV_CXR(dad, L"dad")
QV_CXR(dda, L"dda")
QV_CXR(ddd, L"ddd")
#undef QV_CXR

// The items of a proper list; a dotted list is an error.
std::vector<ValuePtr> items(const ValuePtr& l) {
    // as_list gives a clear listp error for atoms before the walk. The walk then rejects dotted
    // tails.
    as_list(l);
    std::vector<ValuePtr> out;
    ValuePtr p = l;
    for (; p && p->type == Type::Cons; p = p->cdr) out.push_back(p->car);
    if (p) fail(L"bad list: " + to_string(l, false));
    return out;
}

ValuePtr f_last(Impl&, Args& a) {
    argc(a, 1, 1);
    as_list(a[0]);
    // Advances while the next cdr is a cons. For (1 2 . 3) the result is 2, the car of the last
    // cell, and for nil it is nil.
    ValuePtr p = a[0];
    while (p && p->type == Type::Cons && p->cdr && p->cdr->type == Type::Cons) p = p->cdr;
    return p ? p->car : nullptr;
}

ValuePtr f_nth(Impl&, Args& a) {
    argc(a, 2, 2);
    int32_t n = as_int(a[0]);
    as_list(a[1]);
    // A negative index gives nil. So does running past the end or into a dotted tail: (nth 5 '(a
    // b)) is nil.
    if (n < 0) return nullptr;
    ValuePtr p = a[1];
    for (int32_t k = 0; k < n && p && p->type == Type::Cons; ++k) p = p->cdr;
    return p && p->type == Type::Cons ? p->car : nullptr;
}

ValuePtr f_length(Impl&, Args& a) {
    argc(a, 1, 1);
    // The count comes from items, so a dotted list raises "bad list" instead of being counted.
    return make_int(int32_t(items(a[0]).size()));
}

ValuePtr f_append(Impl&, Args& a) {
    // Every argument, the last one too, must be a proper list and is copied into fresh cells. No
    // arguments give nil.
    std::vector<ValuePtr> all;
    for (const ValuePtr& l : a)
        for (ValuePtr& v : items(l)) all.push_back(std::move(v));
    return list(all);
}

ValuePtr f_reverse(Impl&, Args& a) {
    argc(a, 1, 1);
    ValuePtr out;
    // Consing each item onto the front of the result builds the reversed list in one pass.
    for (ValuePtr& v : items(a[0])) out = cons(std::move(v), std::move(out));
    return out;
}

ValuePtr f_assoc(Impl&, Args& a) {
    argc(a, 2, 2);
    as_list(a[1]);
    // Items that are not conses are skipped, and a dotted tail ends the search without an error.
    // The first pair whose car is EQUAL to the key wins.
    for (ValuePtr p = a[1]; p && p->type == Type::Cons; p = p->cdr) {
        const ValuePtr& item = p->car;
        if (item && item->type == Type::Cons && lisp_equal(item->car, a[0], 0)) return item;
    }
    return nullptr;
}

ValuePtr f_member(Impl&, Args& a) {
    argc(a, 2, 2);
    as_list(a[1]);
    // Returns the tail that starts at the first EQUAL item: (member 2 '(1 2 3)) gives (2 3).
    for (ValuePtr p = a[1]; p && p->type == Type::Cons; p = p->cdr)
        if (lisp_equal(p->car, a[0], 0)) return p;
    return nullptr;
}

ValuePtr f_subst(Impl&, Args& a) {
    argc(a, 3, 3);
    // Only top-level items are compared and replaced, so a match nested inside a sublist is left
    // alone. The result is a new list.
    std::vector<ValuePtr> v = items(a[2]);
    for (ValuePtr& item : v)
        if (lisp_equal(item, a[1], 0)) item = a[0];
    return list(v);
}

// ------------------------------------------------------------------- strings

ValuePtr f_strcat(Impl&, Args& a) {
    // No arguments give the empty string. Any argument that is not a string raises a stringp
    // error.
    std::wstring out;
    for (const ValuePtr& v : a) out += as_str(v);
    return make_str(std::move(out));
}

ValuePtr f_strlen(Impl&, Args& a) {
    // Sums the lengths of all arguments, counted in wchar_t units. No arguments give 0.
    size_t n = 0;
    for (const ValuePtr& v : a) n += as_str(v).size();
    return make_int(int32_t(n));
}

ValuePtr f_substr(Impl&, Args& a) {
    argc(a, 2, 3);
    const std::wstring& s = as_str(a[0]);
    int32_t start = as_int(a[1]);
    if (start < 1) fail(L"bad argument value: positive: " + to_string(a[1], false));
    // Positions are 1-based: (substr "hello" 2 3) gives "ell". A start past the end gives "". A
    // length reaching past the end is cut short by std::wstring::substr.
    size_t from = size_t(start) - 1;
    if (from >= s.size()) return make_str(L"");
    size_t len = std::wstring::npos;
    if (a.size() == 3) {
        int32_t n = as_int(a[2]);
        if (n < 0) fail(L"bad argument value: non-negative: " + to_string(a[2], false));
        len = size_t(n);
    }
    return make_str(s.substr(from, len));
}

ValuePtr f_strcase(Impl&, Args& a) {
    argc(a, 1, 2);
    const std::wstring& s = as_str(a[0]);
    // Any non-nil second argument selects lower case. Nil, or no second argument, gives upper
    // case.
    return make_str(a.size() == 2 && a[1] ? lower(s) : upper(s));
}

ValuePtr f_itoa(Impl&, Args& a) {
    argc(a, 1, 1);
    return make_str(std::to_wstring(as_int(a[0])));
}

// The leading number of a text, as C's atoi / atof read it (whitespace, sign, digits).
std::string number_prefix(const std::wstring& s) {
    // Skips leading spaces, tabs and line breaks, then copies characters until one falls outside
    // 1..127; " 12ab" gives "12ab". The callers stop at the first character they cannot parse.
    size_t i = 0;
    while (i < s.size() && (s[i] == L' ' || s[i] == L'\t' || s[i] == L'\n' || s[i] == L'\r')) ++i;
    std::string out;
    for (; i < s.size() && s[i] > 0 && s[i] < 128; ++i) out += char(s[i]);
    return out;
}

// ATOI stops at the first non-digit; a number beyond 32 bits is clamped.
ValuePtr f_atoi(Impl&, Args& a) {
    argc(a, 1, 1);
    std::string s = number_prefix(as_str(a[0]));
    size_t i = 0;
    bool neg = false;
    // A single leading sign is consumed. Text with no digits leaves v at 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // v is held at INT32_MAX + 1, so the 64-bit value cannot overflow. After the sign is
        // applied, "-99999999999" gives INT32_MIN and "99999999999" is cut down to INT32_MAX.
        if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;
    }
    if (neg) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return make_int(int32_t(v));
}

ValuePtr f_atof(Impl&, Args& a) {
    argc(a, 1, 1);
    std::string s = number_prefix(as_str(a[0]));
    // std::from_chars rejects a leading '+', so it is skipped here, while a leading '-' is passed
    // through. " +2.5x" reads as 2.5, and text with no number gives 0.0.
    size_t start = !s.empty() && s[0] == '+' ? 1 : 0;
    double d = 0;
    auto res = std::from_chars(s.data() + start, s.data() + s.size(), d);
    if (res.ec != std::errc()) d = 0;
    return make_real(d);
}

ValuePtr f_chr(Impl&, Args& a) {
    argc(a, 1, 1);
    int32_t c = as_int(a[0]);
    // Zero and negative codes give the empty string. Any other code becomes a single wchar_t.
    if (c <= 0) return make_str(L"");
    return make_str(std::wstring(1, wchar_t(c)));
}

ValuePtr f_ascii(Impl&, Args& a) {
    argc(a, 1, 1);
    const std::wstring& s = as_str(a[0]);
    // Returns the first code unit. The empty string gives 0.
    return make_int(s.empty() ? 0 : int32_t(s[0]));
}

// ---------------------------------------------------------- types and symbols

ValuePtr f_type(Impl&, Args& a) {
    argc(a, 1, 1);
    const ValuePtr& v = a[0];
    // Nil has no type and gives nil, not a symbol.
    if (!v) return nullptr;
    switch (v->type) {
    case Type::Int: return symbol(L"INT");
    case Type::Real: return symbol(L"REAL");
    case Type::Str: return symbol(L"STR");
    case Type::Sym: return symbol(L"SYM");
    case Type::Cons: return symbol(L"LIST");
    case Type::Ename: return symbol(L"ENAME");
    case Type::Pickset: return symbol(L"PICKSET");
    case Type::Subr: return symbol(L"SUBR");
    case Type::Usubr: return symbol(L"USUBR");
    }
    return nullptr;
}

ValuePtr f_boundp(Impl& in, Args& a) {
    argc(a, 1, 1);
    // Nil is answered before as_sym, which would reject it. Any other non-symbol raises a symbolp
    // error. A symbol counts as bound when lookup returns a non-null value.
    if (!a[0]) return nullptr;
    return boolv(in.lookup(as_sym(a[0])) != nullptr);
}

ValuePtr f_numberp(Impl&, Args& a) {
    argc(a, 1, 1);
    return boolv(is_number(a[0]));
}

ValuePtr f_listp(Impl&, Args& a) {
    argc(a, 1, 1);
    return boolv(is_list(a[0]));
}

ValuePtr f_atom(Impl&, Args& a) {
    argc(a, 1, 1);
    return boolv(!a[0] || a[0]->type != Type::Cons);
}

ValuePtr f_set(Impl& in, Args& a) {
    argc(a, 2, 2);
    // SET evaluates its first argument like any function, so (set 'a 5) assigns A. The assigned
    // value is returned.
    check_settable(a[0]);
    in.assign(a[0], a[1]);
    return a[1];
}

// ------------------------------------------------------------ eval and apply

ValuePtr f_read(Impl&, Args& a) {
    argc(a, 0, 1);
    if (a.empty()) return nullptr;
    // Only the first form of the text is read. A text holding no form gives nil.
    const std::wstring& text = as_str(a[0]);
    Reader reader(text);
    ValuePtr form;
    return reader.next(form) ? form : nullptr;
}

ValuePtr f_eval(Impl& in, Args& a) {
    argc(a, 1, 1);
    return in.eval(a[0]);
}

ValuePtr f_apply(Impl& in, Args& a) {
    argc(a, 2, 2);
    // The argument list must be proper; a dotted list raises "bad list".
    Args args = items(a[1]);
    return in.apply(a[0], args);
}

ValuePtr f_mapcar(Impl& in, Args& a) {
    argc(a, 2, kMany);
    // Each list gets its own cursor, and the loop stops as soon as any cursor runs out, so (mapcar
    // '+ '(1 2 3) '(10 20)) gives (11 22). Each turn counts one step before the function is
    // applied.
    std::vector<ValuePtr> cursors(a.begin() + 1, a.end());
    for (const ValuePtr& l : cursors) as_list(l);
    std::vector<ValuePtr> out;
    for (;;) {
        Args args;
        for (ValuePtr& c : cursors) {
            if (!c || c->type != Type::Cons) return list(out);
            args.push_back(c->car);
            c = c->cdr;
        }
        in.step();
        out.push_back(in.apply(a[0], args));
    }
}

ValuePtr f_quit(Impl&, Args& a) {
    argc(a, 0, 1);
    // The argument count is still checked, then evaluation always ends with this error.
    fail(L"quit / exit abort");
}

// ------------------------------------------------------------------- output

void no_file(const Args& a) {
    if (a.size() > 1 && a[1]) bad_type(L"filep", a[1]);  // this Lisp has no open files
}

ValuePtr f_princ(Impl& in, Args& a) {
    argc(a, 0, 2);
    if (a.empty()) return void_value();
    no_file(a);
    in.host.print(to_string(a[0], true));
    // The argument itself is returned, so PRINC can wrap an expression without changing its value.
    return a[0];
}

ValuePtr f_prin1(Impl& in, Args& a) {
    argc(a, 0, 2);
    if (a.empty()) return void_value();
    no_file(a);
    in.host.print(to_string(a[0], false));
    return a[0];
}

ValuePtr f_print(Impl& in, Args& a) {
    argc(a, 0, 2);
    if (a.empty()) return void_value();
    no_file(a);
    // PRINT writes a newline before the PRIN1 form of the value and a space after it.
    in.host.print(L"\n" + to_string(a[0], false) + L" ");
    return a[0];
}

ValuePtr f_terpri(Impl& in, Args& a) {
    argc(a, 0, 0);
    in.host.print(L"\n");
    return nullptr;
}

ValuePtr f_prompt(Impl& in, Args& a) {
    argc(a, 1, 1);
    in.host.print(as_str(a[0]));
    return nullptr;
}

ValuePtr f_alert(Impl& in, Args& a) {
    argc(a, 1, 1);
    in.host.alert(as_str(a[0]));
    return nullptr;
}

// --------------------------------------------------------------------- host

ValuePtr f_getvar(Impl& in, Args& a) {
    argc(a, 1, 1);
    return in.host.getvar(as_str(a[0]));
}

ValuePtr f_setvar(Impl& in, Args& a) {
    argc(a, 2, 2);
    const std::wstring& name = as_str(a[0]);
    // A refusal by the host becomes a Lisp error naming the variable. On success the requested
    // value is returned, not whatever the host stored.
    if (!in.host.setvar(name, a[1])) fail(L"variable setting rejected: \"" + name + L"\"");
    return a[1];
}

ValuePtr f_command(Impl& in, Args& a) {
    // The host receives the evaluated arguments unchanged. COMMAND returns nil after a success.
    if (!in.host.command(a)) fail(L"Function cancelled");
    return nullptr;
}

// LOAD evaluates the file form by form; a missing file gives the on-failure argument when there is one.
ValuePtr f_load(Impl& in, Args& a) {
    argc(a, 1, 2);
    const std::wstring path = as_str(a[0]);
    std::optional<std::wstring> text = in.host.load_file(path);
    if (!text) {
        // The on-failure argument was already evaluated like any argument and is returned as it
        // is.
        if (a.size() == 2) return a[1];
        fail(L"LOAD failed: \"" + path + L"\"");
    }
    // The file text moves into a local declared before the Reader, so it outlives the reader that
    // scans it.
    const std::wstring body = std::move(*text);
    Reader reader(body);
    // Each form is evaluated before the next one is read, so a DEFUN early in the file is defined
    // for the forms after it. An empty file gives nil.
    ValuePtr form, last;
    while (reader.next(form)) last = in.eval(form);
    return last;
}

ValuePtr f_startapp(Impl& in, Args& a) {
    argc(a, 1, 2);
    const std::wstring& app = as_str(a[0]);
    // A nil second argument is treated the same as none.
    std::wstring params = a.size() == 2 && a[1] ? as_str(a[1]) : std::wstring();
    // A positive number on success, as the launcher's answer in a CAD Lisp.
    return in.host.startapp(app, params) ? make_int(33) : nullptr;
}

// ------------------------------------------------------------------ geometry

ValuePtr f_polar(Impl&, Args& a) {
    argc(a, 3, 3);
    double p[3];
    int dims = 0;
    as_pt(a[0], p, &dims);
    double ang = as_num(a[1]), dist = as_num(a[2]);
    // The angle is in radians from the X axis: (polar '(0 0) 0 5) gives (5.0 0.0). A 3D point
    // keeps its z.
    double x = p[0] + dist * std::cos(ang), y = p[1] + dist * std::sin(ang);
    return dims == 3 ? make_point(x, y, p[2]) : make_point(x, y);
}

ValuePtr f_distance(Impl&, Args& a) {
    argc(a, 2, 2);
    double p[3], q[3];
    int dp = 0, dq = 0;
    as_pt(a[0], p, &dp);
    as_pt(a[1], q, &dq);
    // Z counts only when both points are 3D, so a 2D point and a 3D point are measured in the
    // plane.
    double dz = dp == 3 && dq == 3 ? q[2] - p[2] : 0.0;
    return make_real(std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + dz * dz));
}

ValuePtr f_angle(Impl&, Args& a) {
    argc(a, 2, 2);
    double p[3], q[3];
    as_pt(a[0], p, nullptr);
    as_pt(a[1], q, nullptr);
    // Only X and Y are used. atan2 returns -pi..pi, and adding 2*pi maps negative angles into
    // 0..2*pi: from (0 0) to (0 -1) gives 3*pi/2.
    double ang = std::atan2(q[1] - p[1], q[0] - p[0]);
    if (ang < 0) ang += 2 * kPi;
    return make_real(ang);
}

// ------------------------------------------------------------- special forms

ValuePtr s_quote(Impl&, const ValuePtr& f) {
    std::vector<ValuePtr> v = forms(f);
    // QUOTE returns its one form unevaluated.
    if (v.size() != 1) fail(v.empty() ? L"too few arguments" : L"too many arguments");
    return v[0];
}

ValuePtr s_function(Impl& in, const ValuePtr& f) {
    std::vector<ValuePtr> v = forms(f);
    if (v.size() != 1) fail(v.empty() ? L"too few arguments" : L"too many arguments");
    const ValuePtr& x = v[0];
    // A (LAMBDA params body...) form becomes an anonymous function. Any other form, such as a
    // symbol, is returned unevaluated.
    if (x && x->type == Type::Cons && x->car == symbol(L"LAMBDA")) return in.make_lambda(x->cdr, L"");
    return x;
}

ValuePtr s_setq(Impl& in, const ValuePtr& f) {
    std::vector<ValuePtr> v = forms(f);
    // An odd count such as (setq a) is reported as too few arguments.
    if (v.empty() || v.size() % 2) fail(L"too few arguments");
    ValuePtr value;
    // Pairs are evaluated and assigned left to right, so (setq a 1 b (+ a 1)) sets B to 2. The
    // last value assigned is returned.
    for (size_t k = 0; k < v.size(); k += 2) {
        check_settable(v[k]);
        value = in.eval(v[k + 1]);
        in.assign(v[k], value);
    }
    return value;
}

ValuePtr s_if(Impl& in, const ValuePtr& f) {
    std::vector<ValuePtr> v = forms(f);
    if (v.size() < 2) fail(L"too few arguments");
    if (v.size() > 3) fail(L"too many arguments");
    // Only nil is false. With no else branch a false test gives nil.
    if (in.eval(v[0])) return in.eval(v[1]);
    return v.size() == 3 ? in.eval(v[2]) : nullptr;
}

ValuePtr s_cond(Impl& in, const ValuePtr& f) {
    for (const ValuePtr& clause : forms(f)) {
        if (!clause || clause->type != Type::Cons) bad_type(L"listp", clause);
        ValuePtr test = in.eval(clause->car);
        // A clause holding only a test, like (x), returns the test's value.
        if (test) return clause->cdr ? in.progn(clause->cdr) : test;
    }
    return nullptr;
}

ValuePtr s_progn(Impl& in, const ValuePtr& f) {
    // forms is called only to reject a dotted body before progn runs.
    forms(f);
    return in.progn(f);
}

ValuePtr s_while(Impl& in, const ValuePtr& f) {
    std::vector<ValuePtr> v = forms(f);
    if (v.empty()) fail(L"too few arguments");
    ValuePtr last;
    // The test is evaluated again before every turn, and f->cdr is the body after the test.
    // Returns the last body value, or nil if the body never ran.
    while (in.eval(v[0])) {
        in.step();
        last = in.progn(f->cdr);
    }
    return last;
}

ValuePtr s_repeat(Impl& in, const ValuePtr& f) {
    std::vector<ValuePtr> v = forms(f);
    if (v.empty()) fail(L"too few arguments");
    // The count is evaluated once and must be an integer. Zero or a negative count runs no turns
    // and gives nil.
    int32_t n = as_int(in.eval(v[0]));
    ValuePtr last;
    for (int32_t k = 0; k < n; ++k) {
        in.step();
        last = in.progn(f->cdr);
    }
    return last;
}

ValuePtr s_foreach(Impl& in, const ValuePtr& f) {
    std::vector<ValuePtr> v = forms(f);
    if (v.size() < 2) fail(L"too few arguments");
    const ValuePtr& var = v[0];
    // The variable name is not evaluated. The list expression is evaluated once, before any
    // binding.
    check_settable(var);
    ValuePtr items = as_list(in.eval(v[1]));
    ValuePtr body = f->cdr->cdr;
    // The first item is bound through scope, and later items are assigned to that same binding. An
    // empty list binds nothing and gives nil. body holds the forms after the variable and the
    // list.
    Rebind scope(in);
    bool bound = false;
    ValuePtr last;
    for (ValuePtr p = items; p && p->type == Type::Cons; p = p->cdr) {
        if (bound) {
            in.assign(var, p->car);
        } else {
            scope.bind(var, p->car);
            bound = true;
        }
        in.step();
        last = in.progn(body);
    }
    return last;
}

ValuePtr s_and(Impl& in, const ValuePtr& f) {
    for (const ValuePtr& form : forms(f))
        if (!in.eval(form)) return nullptr;
    return t();
}

ValuePtr s_or(Impl& in, const ValuePtr& f) {
    for (const ValuePtr& form : forms(f))
        if (in.eval(form)) return t();
    return nullptr;
}

ValuePtr s_defun(Impl& in, const ValuePtr& f) {
    std::vector<ValuePtr> v = forms(f);
    if (v.size() < 2) fail(L"too few arguments");
    // check_settable ensures v[0] is a symbol, so its upper-case text names the function. f->cdr,
    // the parameter list followed by the body, goes to make_lambda. DEFUN returns the symbol.
    check_settable(v[0]);
    ValuePtr fn = in.make_lambda(f->cdr, v[0]->text);
    in.assign(v[0], fn);
    return v[0];
}

ValuePtr s_lambda(Impl& in, const ValuePtr& f) {
    forms(f);
    // Here f itself is the parameter list followed by the body.
    return in.make_lambda(f, L"");
}

}  // namespace

const std::vector<std::wstring>& host_functions() {
    // This function-local static is built on first use and shared by every interpreter.
    // install_builtins registers each of these names through defhost.
    static const std::vector<std::wstring> names = {
        L"GETPOINT", L"GETCORNER", L"GETDIST", L"GETANGLE", L"GETORIENT", L"GETREAL", L"GETINT",
        L"GETSTRING", L"GETKWORD", L"INITGET", L"GETFILED",
        L"ENTSEL", L"NENTSEL", L"ENTGET", L"ENTMAKE", L"ENTMAKEX", L"ENTMOD", L"ENTUPD", L"ENTDEL",
        L"ENTLAST", L"ENTNEXT", L"HANDENT",
        L"SSGET", L"SSLENGTH", L"SSNAME", L"SSADD", L"SSDEL", L"SSMEMB",
        L"TBLSEARCH", L"TBLNEXT", L"TBLOBJNAME", L"REGAPP",
        L"RTOS", L"ANGTOS", L"DISTOF", L"WCMATCH", L"FINDFILE", L"INTERS", L"OSNAP", L"TRANS",
        L"TEXTBOX", L"GRDRAW", L"REDRAW",
    };
    return names;
}

// Registers the built-in functions, the special forms and the host-forwarded names on one
// interpreter, then binds PI. NULL and EXIT reuse the functions of NOT and QUIT.
void install_builtins(Interpreter::Impl& in) {
    struct Entry {
        const wchar_t* name;
        BuiltinFn fn;
    };
    static const Entry functions[] = {
        {L"+", f_add}, {L"-", f_sub}, {L"*", f_mul}, {L"/", f_div}, {L"REM", f_rem}, {L"1+", f_1plus},
        {L"1-", f_1minus}, {L"ABS", f_abs}, {L"MIN", f_min}, {L"MAX", f_max}, {L"FIX", f_fix},
        {L"FLOAT", f_float}, {L"SQRT", f_sqrt}, {L"SIN", f_sin}, {L"COS", f_cos}, {L"ATAN", f_atan},
        {L"EXP", f_exp}, {L"LOG", f_log}, {L"EXPT", f_expt}, {L"MINUSP", f_minusp}, {L"ZEROP", f_zerop},
        {L"=", f_eqnum}, {L"/=", f_neq}, {L"<", f_lt}, {L">", f_gt}, {L"<=", f_le}, {L">=", f_ge},
        {L"EQ", f_eq}, {L"EQUAL", f_equal}, {L"NOT", f_not}, {L"NULL", f_not},
        {L"LIST", f_list}, {L"CONS", f_cons}, {L"CAR", f_car}, {L"CDR", f_cdr}, {L"CAAR", f_caar},
        {L"CADR", f_cadr}, {L"CDAR", f_cdar}, {L"CDDR", f_cddr}, {L"CAAAR", f_caaar}, {L"CAADR", f_caadr},
        {L"CADAR", f_cadar}, {L"CADDR", f_caddr}, {L"CDAAR", f_cdaar}, {L"CDADR", f_cdadr},
        {L"CDDAR", f_cddar}, {L"CDDDR", f_cdddr}, {L"LAST", f_last}, {L"NTH", f_nth},
        {L"LENGTH", f_length}, {L"APPEND", f_append}, {L"REVERSE", f_reverse}, {L"ASSOC", f_assoc},
        {L"MEMBER", f_member}, {L"SUBST", f_subst},
        {L"STRCAT", f_strcat}, {L"STRLEN", f_strlen}, {L"SUBSTR", f_substr}, {L"STRCASE", f_strcase},
        {L"ITOA", f_itoa}, {L"ATOI", f_atoi}, {L"ATOF", f_atof}, {L"CHR", f_chr}, {L"ASCII", f_ascii},
        {L"TYPE", f_type}, {L"BOUNDP", f_boundp}, {L"NUMBERP", f_numberp}, {L"LISTP", f_listp},
        {L"ATOM", f_atom}, {L"SET", f_set},
        {L"READ", f_read}, {L"EVAL", f_eval}, {L"APPLY", f_apply}, {L"MAPCAR", f_mapcar},
        {L"QUIT", f_quit}, {L"EXIT", f_quit},
        {L"PRINC", f_princ}, {L"PRIN1", f_prin1}, {L"PRINT", f_print}, {L"TERPRI", f_terpri},
        {L"PROMPT", f_prompt}, {L"ALERT", f_alert},
        {L"GETVAR", f_getvar}, {L"SETVAR", f_setvar}, {L"COMMAND", f_command}, {L"LOAD", f_load},
        {L"STARTAPP", f_startapp},
        {L"POLAR", f_polar}, {L"DISTANCE", f_distance}, {L"ANGLE", f_angle},
    };
    for (const Entry& e : functions) in.defsubr(e.name, e.fn);

    struct Special {
        const wchar_t* name;
        SpecialFn fn;
    };
    static const Special specials[] = {
        {L"QUOTE", s_quote}, {L"FUNCTION", s_function}, {L"SETQ", s_setq}, {L"IF", s_if},
        {L"COND", s_cond}, {L"PROGN", s_progn}, {L"WHILE", s_while}, {L"REPEAT", s_repeat},
        {L"FOREACH", s_foreach}, {L"AND", s_and}, {L"OR", s_or}, {L"DEFUN", s_defun},
        {L"LAMBDA", s_lambda},
    };
    for (const Special& s : specials) in.defspecial(s.name, s.fn);

    for (const std::wstring& name : host_functions()) in.defhost(name);
    // PI is bound like any variable; check_settable rejects only T and nil, so SETQ can still
    // change it.
    in.assign(symbol(L"PI"), make_real(kPi));
}

}  // namespace qvlisp
