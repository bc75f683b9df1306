// Internals shared by the interpreter's source files.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "lisp/lisp.h"

namespace qvlisp {

// A Lisp error on its way to eval_text. message is complete ("; error: ...").
struct LispError {
    std::wstring message;
};
[[noreturn]] void fail(const std::wstring& what);  // throws LispError{"; error: " + what}
[[noreturn]] void bad_type(const wchar_t* predicate, const ValuePtr& v);  // bad argument type: p: v

using Args = std::vector<ValuePtr>;
using BuiltinFn = ValuePtr (*)(Interpreter::Impl&, Args&);
using SpecialFn = ValuePtr (*)(Interpreter::Impl&, const ValuePtr& form_args);

struct Function {
    std::wstring name;            // upper case; empty for an anonymous LAMBDA
    BuiltinFn builtin = nullptr;  // Subr
    SpecialFn special = nullptr;  // Subr that takes its arguments unevaluated
    bool host_forward = false;    // Subr answered by LispHost::call_host
    std::vector<ValuePtr> params, locals;  // Usubr
    ValuePtr body;                         // Usubr: list of forms
};

// Keeps the thread's stack from running out under deep recursion.
bool stack_nearly_full();

// Reads forms from a text one at a time.
class Reader {
public:
    explicit Reader(const std::wstring& text) : text_(text) {}
    // False at the end of the text. Throws LispError on malformed input.
    bool next(ValuePtr& out);

private:
    ValuePtr read(int depth);
    ValuePtr read_list(int depth);
    ValuePtr read_string();
    ValuePtr read_atom();
    void skip_space();
    const std::wstring& text_;
    size_t pos_ = 0;
};

struct Interpreter::Impl {
    Interpreter& self;
    LispHost& host;
    std::unordered_map<const Value*, ValuePtr> globals;  // symbol -> value (nil values are erased)
    int depth = 0;      // current evaluation depth
    int nesting = 0;    // eval_text calls in progress
    unsigned long long step_budget = 0;  // 0: no bound
    unsigned long long steps = 0;        // taken since the budget was set

    // Steps of work (an evaluated form, a turn of a loop, a list cell or 64 characters of a
    // string made); fails once the budget is spent.
    void step(unsigned long long n = 1);

    Impl(Interpreter& s, LispHost& h) : self(s), host(h) {}

    ValuePtr lookup(const ValuePtr& sym) const {
        auto it = globals.find(sym.get());
        return it == globals.end() ? nullptr : it->second;
    }
    void assign(const ValuePtr& sym, ValuePtr value);

    ValuePtr eval(const ValuePtr& form);
    ValuePtr progn(const ValuePtr& body);
    // A function designator (symbol, LAMBDA list, Subr/Usubr value) applied to evaluated arguments.
    ValuePtr apply(const ValuePtr& fn, Args& args);
    ValuePtr call_value(const ValuePtr& fnval, const ValuePtr& name_sym, Args& args);
    ValuePtr call_usubr(const Function& f, Args& args);
    ValuePtr make_lambda(const ValuePtr& lambda_args, const std::wstring& name);
    ValuePtr call_external(const std::wstring& name, Args& args);

    void defsubr(const wchar_t* name, BuiltinFn fn);
    void defspecial(const wchar_t* name, SpecialFn fn);
    void defhost(const std::wstring& name);
    ValuePtr call_host(const std::wstring& name, Args& args);
};

// Charges the work of making values (list cells, strings) to the step budget of the evaluation
// running on this thread, if any.
void charge_work(unsigned long long n);

// Registers the built-in functions (lisp_builtins.cpp).
void install_builtins(Interpreter::Impl& in);

// Saves a symbol's value and restores it when the scope ends (dynamic binding).
class Rebind {
public:
    Rebind(Interpreter::Impl& in) : in_(in) {}
    ~Rebind() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) in_.assign(it->first, std::move(it->second));
    }
    void bind(const ValuePtr& sym, ValuePtr value) {
        saved_.emplace_back(sym, in_.lookup(sym));
        in_.assign(sym, std::move(value));
    }
    Rebind(const Rebind&) = delete;
    Rebind& operator=(const Rebind&) = delete;

private:
    Interpreter::Impl& in_;
    std::vector<std::pair<ValuePtr, ValuePtr>> saved_;
};

}  // namespace qvlisp
