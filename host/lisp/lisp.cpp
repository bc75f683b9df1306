// Values, printing, the reader and the evaluator core of the host's Lisp.
#include "lisp/lisp.h"

#include <pthread.h>

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "lisp/lisp_impl.h"

// Copies the text and its terminating null into a buffer from malloc, so the caller releases it
// with free. It throws std::bad_alloc instead of returning null.
wchar_t* qvhost_strdup(const std::wstring& text) {
    auto* s = static_cast<wchar_t*>(std::malloc((text.size() + 1) * sizeof(wchar_t)));
    if (!s) throw std::bad_alloc();
    std::wmemcpy(s, text.c_str(), text.size() + 1);
    return s;
}

namespace qvlisp {

// ------------------------------------------------------------------------ values

Value::~Value() {
    // Atoms and cells without children return here. That includes every cell the loop below has
    // already emptied, so this destructor never recurses.
    if (!car && !cdr) return;
    // Take the children apart ourselves: recursive destruction of a long list would use one stack
    // frame per cell.
    std::vector<ValuePtr> pending;
    if (car) pending.push_back(std::move(car));
    if (cdr) pending.push_back(std::move(cdr));
    while (!pending.empty()) {
        ValuePtr p = std::move(pending.back());
        pending.pop_back();
        // Only a cell this pointer solely owns is taken apart: its children are moved out first,
        // so dropping p runs a destructor that returns at once. A cell still shared elsewhere is
        // merely released and keeps its children.
        if (p.use_count() == 1) {
            if (p->car) pending.push_back(std::move(p->car));
            if (p->cdr) pending.push_back(std::move(p->cdr));
        }
    }
}

namespace {

// Maps each upper-cased name to its one symbol value. Reading "foo" and "FOO" yields the same
// pointer, which lets globals be keyed by raw symbol address.
struct SymbolTable {
    std::mutex lock;
    std::unordered_map<std::wstring, ValuePtr> names;
};

SymbolTable& symbols() {
    static SymbolTable* table = new SymbolTable;  // lives to the end of the process: symbols are shared
    return *table;
}

// Only ASCII letters and the Latin-1 lower-case range 0xE0–0xFE, minus the division sign at 0xF7,
// shift down by 32. Every other character is returned unchanged.
wchar_t upper_char(wchar_t c) {
    if (c >= L'a' && c <= L'z') return wchar_t(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return wchar_t(c - 32);
    return c;
}

// Mirror of upper_char: ASCII and Latin-1 0xC0–0xDE, minus the multiplication sign at 0xD7, shift
// up by 32.
wchar_t lower_char(wchar_t c) {
    if (c >= L'A' && c <= L'Z') return wchar_t(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return wchar_t(c + 32);
    return c;
}

}  // namespace

std::wstring upper(std::wstring text) {
    for (wchar_t& c : text) c = upper_char(c);
    return text;
}

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) c = lower_char(c);
    return text;
}

ValuePtr make_int(int32_t v) {
    auto p = std::make_shared<Value>(Type::Int);
    p->ival = v;
    return p;
}

ValuePtr make_real(double v) {
    auto p = std::make_shared<Value>(Type::Real);
    p->rval = v;
    return p;
}

ValuePtr make_str(std::wstring v) {
    // Strings are charged to the step budget by length. A 130-character string costs 1 + 130/64 =
    // 3 steps.
    charge_work(1 + v.size() / 64);
    auto p = std::make_shared<Value>(Type::Str);
    p->text = std::move(v);
    return p;
}

ValuePtr symbol(const std::wstring& name) {
    // Names are case-insensitive, and NIL reads as the null pointer, so nil and the empty list are
    // the same value.
    std::wstring key = upper(name);
    if (key == L"NIL") return nullptr;
    SymbolTable& table = symbols();
    std::lock_guard<std::mutex> guard(table.lock);
    // The map slot is created on first use and filled under the lock, so concurrent readers of the
    // same new name get one symbol.
    ValuePtr& slot = table.names[key];
    if (!slot) {
        slot = std::make_shared<Value>(Type::Sym);
        slot->text = key;
    }
    return slot;
}

ValuePtr t() {
    // Held through a heap pointer that is never deleted, so the cached T stays valid during static
    // destruction.
    static const ValuePtr* sym = new ValuePtr(symbol(L"T"));
    return *sym;
}

ValuePtr void_value() {
    // Not in the symbol table: no text reads as it.
    static const ValuePtr* sym = new ValuePtr(std::make_shared<Value>(Type::Sym));
    return *sym;
}

// Identity comparison; null is never void.
bool is_void(const ValuePtr& v) { return v && v == void_value(); }

ValuePtr cons(ValuePtr car, ValuePtr cdr) {
    // Each cell costs one step, so list building inside builtins also counts against the budget.
    charge_work(1);
    auto p = std::make_shared<Value>(Type::Cons);
    p->car = std::move(car);
    p->cdr = std::move(cdr);
    return p;
}

ValuePtr list(const std::vector<ValuePtr>& items) {
    ValuePtr out;
    // Built from the back so the list keeps the vector's order; an empty vector gives nil.
    for (auto it = items.rbegin(); it != items.rend(); ++it) out = cons(*it, std::move(out));
    return out;
}

ValuePtr make_point(double x, double y) { return list({make_real(x), make_real(y)}); }
ValuePtr make_point(double x, double y, double z) { return list({make_real(x), make_real(y), make_real(z)}); }

// Both words of the name are kept, though printing shows only the first.
ValuePtr make_ename(const int64_t name[2]) {
    auto p = std::make_shared<Value>(Type::Ename);
    p->name[0] = name[0];
    p->name[1] = name[1];
    return p;
}

ValuePtr make_pickset(const int64_t name[2]) {
    auto p = std::make_shared<Value>(Type::Pickset);
    p->name[0] = name[0];
    p->name[1] = name[1];
    return p;
}

bool is_number(const ValuePtr& v) { return v && (v->type == Type::Int || v->type == Type::Real); }

double number(const ValuePtr& v) {
    // Nil and non-numbers read as 0, so callers that must reject them test is_number first.
    if (!v) return 0;
    if (v->type == Type::Int) return v->ival;
    if (v->type == Type::Real) return v->rval;
    return 0;
}

// Looks only at the first cell, so nil and dotted pairs both count as lists.
bool is_list(const ValuePtr& v) { return !v || v->type == Type::Cons; }

// Accepts a proper list of two or three numbers. (1 2) gives {1, 2, 0} with dims 2; (1 2 3 4)
// fails at the fourth item; (1 . 2) fails because a non-nil tail is left. On failure xyz is not
// written.
bool as_point(const ValuePtr& v, double xyz[3], int* dims) {
    double c[3] = {0, 0, 0};
    int n = 0;
    ValuePtr p = v;
    for (; p && p->type == Type::Cons; p = p->cdr) {
        if (n == 3 || !is_number(p->car)) return false;
        c[n++] = number(p->car);
    }
    if (p || n < 2) return false;
    for (int i = 0; i < 3; ++i) xyz[i] = c[i];
    if (dims) *dims = n;
    return true;
}

std::vector<ValuePtr> to_vector(const ValuePtr& l) {
    std::vector<ValuePtr> out;
    // Stops at the first non-cons tail, so a dotted tail is dropped and a non-list gives an empty
    // vector.
    for (ValuePtr p = l; p && p->type == Type::Cons; p = p->cdr) out.push_back(p->car);
    return out;
}

// ---------------------------------------------------------------------- printing

namespace {

std::wstring format_real(double v) {
    char buf[64];
    // Six significant digits in general format; ".0" is then added so the text reads back as a
    // real. 3 prints "3.0" and 1e20 prints "1.0e+20", while inf and nan, spotted by their letters,
    // are left alone.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    std::string s(buf, res.ptr);
    if (s.find_first_of("in") == std::string::npos) {  // not inf / nan
        size_t e = s.find('e');
        if (e == std::string::npos) {
            if (s.find('.') == std::string::npos) s += ".0";
        } else if (s.find('.') == std::string::npos) {
            s.insert(e, ".0");
        }
    }
    // The output is ASCII, so widening byte by byte is exact.
    return std::wstring(s.begin(), s.end());
}

std::wstring hex(int64_t v) {
    wchar_t buf[32];
    // Printed as unsigned, so a negative name shows as its 16-digit two's-complement form.
    std::swprintf(buf, 32, L"%llx", static_cast<unsigned long long>(v));
    return buf;
}

// Produces the escapes read_string understands, so printed strings read back unchanged. Other
// control characters become three octal digits, e.g. code 1 becomes \001.
void print_string(std::wstring& out, const std::wstring& s) {
    out += L'"';
    for (wchar_t c : s) {
        switch (c) {
        case L'"': out += L"\\\""; break;
        case L'\\': out += L"\\\\"; break;
        case L'\n': out += L"\\n"; break;
        case L'\t': out += L"\\t"; break;
        case L'\r': out += L"\\r"; break;
        case 27: out += L"\\e"; break;
        default:
            // The c >= 0 test matters where wchar_t is signed.
            if (c >= 0 && c < 32) {
                wchar_t buf[8];
                std::swprintf(buf, 8, L"\\%03o", unsigned(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += L'"';
}

// princ writes strings raw; otherwise they are quoted and escaped. An anonymous lambda has an
// empty name and prints as <Usubr>.
void print_atom(std::wstring& out, const ValuePtr& v, bool princ) {
    if (!v) {
        out += L"nil";
        return;
    }
    switch (v->type) {
    case Type::Int: out += std::to_wstring(v->ival); break;
    case Type::Real: out += format_real(v->rval); break;
    case Type::Str:
        if (princ) out += v->text;
        else print_string(out, v->text);
        break;
    case Type::Sym: out += v->text; break;
    case Type::Ename: out += L"<Entity name: " + hex(v->name[0]) + L">"; break;
    case Type::Pickset: out += L"<Selection set: " + hex(v->name[0]) + L">"; break;
    case Type::Subr: out += L"<Subr: " + v->fn->name + L">"; break;
    case Type::Usubr: out += v->fn->name.empty() ? L"<Usubr>" : L"<Usubr: " + v->fn->name + L">"; break;
    case Type::Cons: break;  // handled by the caller
    }
}

}  // namespace

// Iterative, so very deep or long lists do not grow the C++ stack. Tracing (1 (2) . 3): print 1;
// push (2) and print 2; its nil rest closes ")"; the outer rest 3 is not a cons, so " . 3)" ends
// it, giving "(1 (2) . 3)".
std::wstring to_string(const ValuePtr& v, bool princ) {
    std::wstring out;
    if (!v || v->type != Type::Cons) {
        print_atom(out, v, princ);
        return out;
    }
    // One frame per open list; the rest of each list is walked in place.
    struct Frame {
        ValuePtr rest;
        bool first;
    };
    std::vector<Frame> stack;
    out += L'(';
    stack.push_back({v, true});
    while (!stack.empty()) {
        // f is a reference into the vector, which a later push_back may move.
        Frame& f = stack.back();
        if (!f.rest) {
            out += L')';
            stack.pop_back();
            continue;
        }
        if (f.rest->type != Type::Cons) {
            out += L" . ";
            print_atom(out, f.rest, princ);
            out += L')';
            stack.pop_back();
            continue;
        }
        if (!f.first) out += L' ';
        f.first = false;
        ValuePtr item = f.rest->car;
        f.rest = f.rest->cdr;
        if (item && item->type == Type::Cons) {
            out += L'(';
            stack.push_back({item, true});  // f is not used after this
        } else {
            print_atom(out, item, princ);
        }
    }
    return out;
}

// ------------------------------------------------------------------------ errors

void fail(const std::wstring& what) { throw LispError{L"; error: " + what}; }

void bad_type(const wchar_t* predicate, const ValuePtr& v) {
    // The message names the predicate and the printed value, e.g. bad argument type: numberp:
    // "abc".
    fail(std::wstring(L"bad argument type: ") + predicate + L": " + to_string(v, false));
}

// The lowest safe address, stack base plus margin, is worked out once per thread; below it the
// stack is treated as nearly full. With an 8 MiB stack the limit lies 256 KiB above the base. The
// test assumes a downward-growing stack.
bool stack_nearly_full() {
#if defined(__SANITIZE_ADDRESS__)
    constexpr uintptr_t kMargin = 1024 * 1024;  // instrumented frames are much larger
#else
    constexpr uintptr_t kMargin = 256 * 1024;
#endif
    thread_local uintptr_t low = 0;
    thread_local bool known = false;
    if (!known) {
        known = true;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            void* addr = nullptr;
            size_t size = 0;
            // If the stack cannot be queried or holds no more than 1.5 margins, low stays 0 and
            // only the depth counters guard recursion.
            if (pthread_attr_getstack(&attr, &addr, &size) == 0 && size > kMargin + kMargin / 2)
                low = reinterpret_cast<uintptr_t>(addr) + kMargin;
            pthread_attr_destroy(&attr);
        }
    }
    auto sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return low != 0 && sp < low;
}

// ------------------------------------------------------------------------ reader

namespace {

// The characters that end an atom. '.' is not among them, so "a.b" stays one token.
bool delimiter(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f' || c == L'\v' || c == L'(' ||
           c == L')' || c == L'"' || c == L';' || c == L'\'';
}

// A token that reads as a number: [+-] digits [. digits] [e [+-] digits], or [+-] . digits [...].
bool number_token(const std::wstring& tok, bool* is_int) {
    size_t i = 0, n = tok.size();
    if (i < n && (tok[i] == L'+' || tok[i] == L'-')) ++i;
    size_t int_digits = 0, frac_digits = 0;
    while (i < n && tok[i] >= L'0' && tok[i] <= L'9') ++i, ++int_digits;
    bool dot = false, exp = false;
    if (i < n && tok[i] == L'.') {
        dot = true;
        ++i;
        while (i < n && tok[i] >= L'0' && tok[i] <= L'9') ++i, ++frac_digits;
    }
    // At least one digit is needed on either side of the dot. "+", "." and "-." are therefore
    // symbols, while ".5" and "5." are reals; "1e" fails the exponent check below.
    if (int_digits + frac_digits == 0) return false;
    if (i < n && (tok[i] == L'e' || tok[i] == L'E')) {
        exp = true;
        ++i;
        if (i < n && (tok[i] == L'+' || tok[i] == L'-')) ++i;
        size_t d = 0;
        while (i < n && tok[i] >= L'0' && tok[i] <= L'9') ++i, ++d;
        if (d == 0) return false;
    }
    if (i != n) return false;
    *is_int = !dot && !exp;
    return true;
}

// Narrowing to char is exact because number_token admitted only ASCII. from_chars rejects a
// leading '+', hence the skip.
ValuePtr parse_number(const std::wstring& tok, bool is_int) {
    std::string s;
    for (wchar_t c : tok) s += char(c);
    size_t start = s[0] == '+' ? 1 : 0;
    if (is_int) {
        long long v = 0;
        auto res = std::from_chars(s.data() + start, s.data() + s.size(), v);
        // An integer outside 32 bits falls through and is read again as a real, so "3000000000"
        // becomes 3.0e+09.
        if (res.ec == std::errc() && v >= INT32_MIN && v <= INT32_MAX) return make_int(int32_t(v));
    }
    double d = 0;
    auto res = std::from_chars(s.data() + start, s.data() + s.size(), d);
    if (res.ec == std::errc::result_out_of_range) d = std::strtod(s.c_str(), nullptr);  // inf or 0 as C reads it
    return make_real(d);
}

}  // namespace

// A line comment stops before its newline, which the next pass consumes as space. An unterminated
// ;| comment runs to the end of the text.
void Reader::skip_space() {
    size_t n = text_.size();
    while (pos_ < n) {
        wchar_t c = text_[pos_];
        if (c == L';') {
            if (pos_ + 1 < n && text_[pos_ + 1] == L'|') {  // ;| block comment |;
                size_t end = text_.find(L"|;", pos_ + 2);
                pos_ = end == std::wstring::npos ? n : end + 2;
            } else {
                while (pos_ < n && text_[pos_] != L'\n') ++pos_;
            }
        } else if (c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f' || c == L'\v') {
            ++pos_;
        } else {
            break;
        }
    }
}

// False only when nothing but space and comments remains. A stray ')' at top level is an error,
// not skipped.
bool Reader::next(ValuePtr& out) {
    skip_space();
    if (pos_ >= text_.size()) return false;
    if (text_[pos_] == L')') fail(L"extra right paren on input");
    out = read(0);
    return true;
}

ValuePtr Reader::read(int depth) {
    // depth counts open lists and quotes, and the real stack headroom is checked too, since each
    // level recurses.
    if (depth > kMaxReadDepth || stack_nearly_full()) fail(L"input nested too deeply");
    skip_space();
    if (pos_ >= text_.size()) fail(L"malformed list on input");
    wchar_t c = text_[pos_];
    if (c == L'(') return read_list(depth);
    if (c == L')') fail(L"extra right paren on input");
    if (c == L'"') return read_string();
    if (c == L'\'') {
        ++pos_;
        ValuePtr quoted = read(depth + 1);
        // 'x reads as (QUOTE x).
        return list({symbol(L"QUOTE"), quoted});
    }
    return read_atom();
}

// Items are gathered first and then consed backwards onto the dotted tail: "(a b . c)" gives items
// a, b and tail c.
ValuePtr Reader::read_list(int depth) {
    ++pos_;  // (
    std::vector<ValuePtr> items;
    ValuePtr tail;
    for (;;) {
        skip_space();
        if (pos_ >= text_.size()) fail(L"malformed list on input");
        wchar_t c = text_[pos_];
        if (c == L')') {
            ++pos_;
            break;
        }
        // A dot is a dotted pair only when a delimiter or the end follows, so ".5" and ".b" still
        // read as atoms.
        if (c == L'.' && (pos_ + 1 >= text_.size() || delimiter(text_[pos_ + 1]))) {
            if (items.empty()) fail(L"malformed dotted pair on input");
            ++pos_;
            tail = read(depth + 1);
            skip_space();
            if (pos_ >= text_.size()) fail(L"malformed list on input");
            // Exactly one form may follow the dot, so "(a . b c)" fails, as does "( . a)" above.
            if (text_[pos_] != L')') fail(L"malformed dotted pair on input");
            ++pos_;
            break;
        }
        items.push_back(read(depth + 1));
    }
    ValuePtr out = std::move(tail);
    for (auto it = items.rbegin(); it != items.rend(); ++it) out = cons(*it, std::move(out));
    return out;
}

ValuePtr Reader::read_string() {
    ++pos_;  // opening quote
    std::wstring s;
    size_t n = text_.size();
    for (;;) {
        if (pos_ >= n) fail(L"malformed string on input");
        wchar_t c = text_[pos_++];
        if (c == L'"') break;
        if (c != L'\\') {
            s += c;
            continue;
        }
        if (pos_ >= n) fail(L"malformed string on input");
        wchar_t e = text_[pos_++];
        switch (e) {
        case L'n': s += L'\n'; break;
        case L't': s += L'\t'; break;
        case L'r': s += L'\r'; break;
        case L'e': s += wchar_t(27); break;
        default:
            // Up to three octal digits form one character: "\101" gives code 65.
            if (e >= L'0' && e <= L'7') {
                unsigned v = unsigned(e - L'0');
                for (int k = 0; k < 2 && pos_ < n && text_[pos_] >= L'0' && text_[pos_] <= L'7'; ++k)
                    v = v * 8 + unsigned(text_[pos_++] - L'0');
                s += wchar_t(v);
            } else {
                s += e;  // \" \\ and any other character stand for themselves
            }
        }
    }
    return make_str(std::move(s));
}

// Never empty: read has already dispatched every character that could start with a delimiter.
ValuePtr Reader::read_atom() {
    size_t start = pos_;
    while (pos_ < text_.size() && !delimiter(text_[pos_])) ++pos_;
    std::wstring tok = text_.substr(start, pos_ - start);
    bool is_int = false;
    if (number_token(tok, &is_int)) return parse_number(tok, is_int);
    return symbol(tok);
}

// --------------------------------------------------------------------- evaluator

namespace {

// Each guarded evaluation first charges one step, then checks both the depth limit and the stack.
// The count rises only after the checks pass, so a throwing constructor leaves depth as it was.
// The destructor restores depth when errors unwind.
struct DepthGuard {
    Interpreter::Impl& in;
    explicit DepthGuard(Interpreter::Impl& i) : in(i) {
        in.step();
        if (in.depth >= kMaxEvalDepth || stack_nearly_full()) fail(L"stack overflow");
        ++in.depth;
    }
    ~DepthGuard() { --in.depth; }
};

Args eval_args(Interpreter::Impl& in, const ValuePtr& forms) {
    Args out;
    ValuePtr p = forms;
    // Arguments are evaluated left to right; a dotted argument list fails only after the items
    // before the dot have run.
    for (; p && p->type == Type::Cons; p = p->cdr) out.push_back(in.eval(p->car));
    if (p) fail(L"bad argument list: " + qvlisp::to_string(forms, false));
    return out;
}

bool is_lambda_form(const ValuePtr& v) {
    // Symbol text is stored upper-cased, so lambda written in any case matches.
    return v && v->type == Type::Cons && v->car && v->car->type == Type::Sym && v->car->text == L"LAMBDA";
}

}  // namespace

// Keyed by the symbol's address, which stays valid because interned symbols are never freed.
// Assigning nil erases the entry, so nil and unbound are the same.
void Interpreter::Impl::assign(const ValuePtr& sym, ValuePtr value) {
    if (value) globals[sym.get()] = std::move(value);
    else globals.erase(sym.get());
}

// Nil, non-symbol atoms and the void symbol evaluate to themselves; other symbols are looked up.
ValuePtr Interpreter::Impl::eval(const ValuePtr& form) {
    if (!form) return nullptr;
    if (form->type == Type::Sym) return is_void(form) ? form : lookup(form);
    if (form->type != Type::Cons) return form;

    DepthGuard guard(*this);
    const ValuePtr& head = form->car;
    if (head && head->type == Type::Sym) {
        ValuePtr fv = lookup(head);
        // An unbound head is not an error here: the arguments are evaluated and the host may
        // supply the function.
        if (!fv) {
            Args args = eval_args(*this, form->cdr);
            return call_external(head->text, args);
        }
        // Special forms receive their argument forms unevaluated.
        if (fv->type == Type::Subr && fv->fn->special) return fv->fn->special(*this, form->cdr);
        Args args = eval_args(*this, form->cdr);
        return call_value(fv, head, args);
    }
    if (head && head->type == Type::Cons) {
        // A literal lambda head is built directly; any other list head is evaluated to find the
        // function.
        ValuePtr fv = is_lambda_form(head) ? make_lambda(head->cdr, L"") : eval(head);
        Args args = eval_args(*this, form->cdr);
        return call_value(fv, nullptr, args);
    }
    fail(L"bad function: " + qvlisp::to_string(head, false));
}

void Interpreter::Impl::step(unsigned long long n) {
    // A budget of 0 disables counting. Otherwise steps accumulate from set_step_budget, and with a
    // budget of 1000 the 1001st step fails.
    if (step_budget == 0) return;
    steps += n;
    if (steps > step_budget) fail(L"step budget exhausted");
}

namespace {
// The interpreter whose evaluation is running on this thread, for charge_work.
thread_local Interpreter::Impl* t_running = nullptr;
}  // namespace

// Charges work only while a guarded evaluation runs on this thread; elsewhere it does nothing.
void charge_work(unsigned long long n) {
    if (t_running) t_running->step(n);
}

ValuePtr Interpreter::Impl::progn(const ValuePtr& body) {
    ValuePtr last;
    // Returns the last form's value, or nil for an empty body.
    for (ValuePtr p = body; p && p->type == Type::Cons; p = p->cdr) last = eval(p->car);
    return last;
}

ValuePtr Interpreter::Impl::apply(const ValuePtr& fn, Args& args) {
    // A symbol is resolved through its binding, and an unbound one goes to the host. Any other
    // value is called as the function itself.
    if (fn && fn->type == Type::Sym && !is_void(fn)) {
        ValuePtr fv = lookup(fn);
        if (!fv) return call_external(fn->text, args);
        return call_value(fv, fn, args);
    }
    return call_value(fn, nullptr, args);
}

// Builtins are tried first, then host forwards, then special forms. A user function, a literal
// lambda list and a symbol naming another function follow.
ValuePtr Interpreter::Impl::call_value(const ValuePtr& fv, const ValuePtr& name_sym, Args& args) {
    if (fv && fv->type == Type::Subr) {
        const Function& f = *fv->fn;
        if (f.builtin) return f.builtin(*this, args);
        if (f.host_forward) return call_host(f.name, args);
        // A special form reached through APPLY or MAPCAR: its arguments are values, so quote them.
        std::vector<ValuePtr> quoted;
        // Arguments (1 2) reach the special form as ((QUOTE 1) (QUOTE 2)), so evaluating each
        // gives back the original value.
        for (const ValuePtr& a : args) quoted.push_back(list({symbol(L"QUOTE"), a}));
        return f.special(*this, list(quoted));
    }
    if (fv && fv->type == Type::Usubr) return call_usubr(*fv->fn, args);
    if (is_lambda_form(fv)) {
        ValuePtr lambda = make_lambda(fv->cdr, L"");
        return call_usubr(*lambda->fn, args);
    }
    // Comparing with name_sym stops a symbol whose value is itself.
    if (fv && fv->type == Type::Sym && fv != name_sym && !is_void(fv)) {
        DepthGuard guard(*this);  // a chain of symbols naming each other ends at the depth limit
        return apply(fv, args);
    }
    fail(L"bad function: " + qvlisp::to_string(fv, false));
}

ValuePtr Interpreter::Impl::call_usubr(const Function& f, Args& args) {
    // Arity must match exactly; there are no optional parameters.
    if (args.size() < f.params.size()) fail(L"too few arguments");
    if (args.size() > f.params.size()) fail(L"too many arguments");
    DepthGuard guard(*this);
    Rebind scope(*this);
    // Each parameter is bound to its argument and each local to nil, before the body runs.
    for (size_t i = 0; i < f.params.size(); ++i) scope.bind(f.params[i], args[i]);
    for (const ValuePtr& local : f.locals) scope.bind(local, nullptr);
    return progn(f.body);
}

// Symbols before "/" are parameters and those after it are locals: (lambda (a b / c) ...) has
// parameters a and b and local c. The body is kept unevaluated.
ValuePtr Interpreter::Impl::make_lambda(const ValuePtr& lambda_args, const std::wstring& name) {
    if (!lambda_args || lambda_args->type != Type::Cons) fail(L"too few arguments");
    ValuePtr params = lambda_args->car;
    if (!is_list(params)) bad_type(L"listp", params);
    auto f = std::make_shared<Function>();
    f->name = name;
    bool locals = false;
    ValuePtr p = params;
    for (; p && p->type == Type::Cons; p = p->cdr) {
        const ValuePtr& s = p->car;
        if (!s || s->type != Type::Sym || is_void(s)) bad_type(L"symbolp", s);
        if (s->text == L"/") {
            locals = true;
            continue;
        }
        (locals ? f->locals : f->params).push_back(s);
    }
    // A dotted parameter list fails as listp.
    if (p) bad_type(L"listp", params);
    f->body = lambda_args->cdr;
    auto v = std::make_shared<Value>(Type::Usubr);
    v->fn = std::move(f);
    return v;
}

ValuePtr Interpreter::Impl::call_external(const std::wstring& name, Args& args) {
    ValuePtr result;
    // When the host declines the name, the call fails as undefined.
    if (host.call_external(name, args, &result)) return result;
    fail(L"no function definition: " + name);
}

void Interpreter::Impl::defsubr(const wchar_t* name, BuiltinFn fn) {
    auto f = std::make_shared<Function>();
    f->name = name;
    f->builtin = fn;
    auto v = std::make_shared<Value>(Type::Subr);
    v->fn = std::move(f);
    // Binds the builtin globally, replacing any earlier value of the symbol.
    assign(symbol(name), std::move(v));
}

void Interpreter::Impl::defspecial(const wchar_t* name, SpecialFn fn) {
    auto f = std::make_shared<Function>();
    f->name = name;
    f->special = fn;
    auto v = std::make_shared<Value>(Type::Subr);
    v->fn = std::move(f);
    // The special form is bound like a builtin; eval recognises it by its special member.
    assign(symbol(name), std::move(v));
}

void Interpreter::Impl::defhost(const std::wstring& name) {
    auto f = std::make_shared<Function>();
    f->name = name;
    f->host_forward = true;
    auto v = std::make_shared<Value>(Type::Subr);
    v->fn = std::move(f);
    // The function only forwards its name and arguments to the host's call_host.
    assign(symbol(name), std::move(v));
}

ValuePtr Interpreter::Impl::call_host(const std::wstring& name, Args& args) {
    ValuePtr result;
    std::wstring error;
    if (!host.call_host(name, args, &result, &error)) fail(L"function not available: " + name);
    // A host error is raised with exactly one "; error: " prefix: "bad x" becomes "; error: bad
    // x", and text that already has the prefix is kept.
    if (!error.empty()) {
        const std::wstring prefix = L"; error: ";
        throw LispError{error.compare(0, prefix.size(), prefix) == 0 ? error : prefix + error};
    }
    return result;
}

// ------------------------------------------------------------------- interpreter

namespace {

// Runs one evaluation and turns its failure into a Result, calling the user's *error* function.
template <typename Body>
Interpreter::Result guarded(Interpreter::Impl& in, Body&& body) {
    // nesting counts evaluations in progress. Running saves and restores t_running, so a nested
    // guarded call charges the innermost interpreter and hands back to the outer one.
    Interpreter::Result r;
    ++in.nesting;
    struct Running {
        Interpreter::Impl* outer = t_running;
        explicit Running(Interpreter::Impl& now) { t_running = &now; }
        ~Running() { t_running = outer; }
    } running(in);
    try {
        r.value = body();
    } catch (const LispError& e) {
        r.ok = false;
        r.error = e.message;
    } catch (const std::bad_alloc&) {
        r.ok = false;
        r.error = L"; error: out of memory";
    } catch (const std::exception& e) {
        r.ok = false;
        std::string what = e.what();
        r.error = L"; error: " + std::wstring(what.begin(), what.end());
    }
    // A failed evaluation yields nil.
    if (!r.ok) {
        r.value = nullptr;
        // *error* gets the message without its "; error: " prefix, as a CAD Lisp hands it over.
        static const ValuePtr handler_sym = symbol(L"*ERROR*");
        ValuePtr handler = in.lookup(handler_sym);
        static thread_local bool in_handler = false;
        // The handler runs only when it is a user function and no handler is already running on
        // this thread. A failing handler therefore cannot recurse, and its own error is discarded.
        if (handler && handler->type == Type::Usubr && !in_handler) {
            std::wstring msg = r.error;
            const std::wstring prefix = L"; error: ";
            if (msg.compare(0, prefix.size(), prefix) == 0) msg.erase(0, prefix.size());
            in_handler = true;
            try {
                Args args{make_str(msg)};
                in.call_value(handler, handler_sym, args);
            } catch (...) {
                // an error inside *error* is dropped: the original one is reported
            }
            in_handler = false;
            r.handled = true;
        }
    }
    --in.nesting;
    return r;
}

}  // namespace

Interpreter::Interpreter(LispHost& host) : impl_(std::make_unique<Impl>(*this, host)) {
    // T is bound to itself before the builtins are installed, so T evaluates to T; set refuses to
    // rebind it.
    impl_->assign(t(), t());
    install_builtins(*impl_);
}

Interpreter::~Interpreter() = default;

void Interpreter::set_step_budget(unsigned long long steps) {
    // Resets the counter as well, so the new budget starts from zero; 0 turns counting off.
    impl_->step_budget = steps;
    impl_->steps = 0;
}

Interpreter::Result Interpreter::eval_text(const std::wstring& text) {
    Impl& in = *impl_;
    return guarded(in, [&]() -> ValuePtr {
        Reader reader(text);
        ValuePtr form, last;
        while (reader.next(form)) last = in.eval(form);
        return last;
    });
}

Interpreter::Result Interpreter::call(const std::wstring& fn, const std::vector<ValuePtr>& args) {
    Impl& in = *impl_;
    return guarded(in, [&]() -> ValuePtr {
        // Copied because apply takes its arguments by non-const reference.
        Args a = args;
        ValuePtr sym = symbol(fn);
        // The name nil maps to the null pointer and cannot be called.
        if (!sym) fail(L"bad function: nil");
        return in.apply(sym, a);
    });
}

bool Interpreter::is_function(const std::wstring& sym) const {
    ValuePtr s = symbol(sym);
    if (!s) return false;
    ValuePtr v = impl_->lookup(s);
    // Subr covers builtins, special forms and host forwards. A lambda list stored in a variable is
    // not counted.
    return v && (v->type == Type::Subr || v->type == Type::Usubr);
}

std::vector<std::wstring> Interpreter::bound_symbols() const {
    std::vector<std::wstring> names;
    names.reserve(impl_->globals.size());
    // Only non-nil globals are stored, so these are the names with values, in their upper-case
    // form, sorted.
    for (const auto& [sym, value] : impl_->globals) names.push_back(sym->text);
    std::sort(names.begin(), names.end());
    return names;
}

ValuePtr Interpreter::get(const std::wstring& sym) const {
    ValuePtr s = symbol(sym);
    // Unbound names and nil give nil.
    return s ? impl_->lookup(s) : nullptr;
}

void Interpreter::set(const std::wstring& sym, ValuePtr value) {
    ValuePtr s = symbol(sym);
    // A nil name is ignored, and T cannot be reassigned; a nil value unbinds the symbol.
    if (s && s != t()) impl_->assign(s, std::move(value));
}

std::wstring Interpreter::to_string(const ValuePtr& v, bool princ) const { return qvlisp::to_string(v, princ); }

LispHost& Interpreter::host() { return impl_->host; }

}  // namespace qvlisp
