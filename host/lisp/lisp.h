// The host's small Lisp: the interpreter behind sds_sendmessage, LOAD of external .elf files and
// the Lisp symbols the plug-in shares through sds_getsym / sds_putsym.
//
// Values are shared_ptr<Value>; nil is the null pointer. Symbols are interned once per process
// (names compare case-insensitively and are kept in upper case) and hold no value themselves:
// each Interpreter keeps its own bindings, so values never form reference cycles.
//
// Integers are 32-bit as in CAD Lisp: arithmetic wraps around on overflow (two's complement),
// and an integer literal too large for 32 bits is read as a real.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sds/sds.h"

// A string the host frees with free() (sds_relrb, sds_freestr). Used for every string this module
// puts into a result buffer.
wchar_t* qvhost_strdup(const std::wstring& text);

namespace qvlisp {

struct Value;
using ValuePtr = std::shared_ptr<Value>;
struct Function;  // body of a Subr / Usubr (internal)

enum class Type { Int, Real, Str, Sym, Cons, Ename, Pickset, Subr, Usubr };

struct Value {
    Type type;
    int32_t ival = 0;                     // Int
    double rval = 0;                      // Real
    std::wstring text;                    // Str: the text; Sym: the upper-case name
    ValuePtr car, cdr;                    // Cons
    int64_t name[2] = {0, 0};             // Ename, Pickset (as an sds_name)
    std::shared_ptr<const Function> fn;   // Subr, Usubr

    explicit Value(Type t) : type(t) {}
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    ~Value();  // iterative, so very long or deeply nested lists cannot overflow the stack
};

// ------------------------------------------------------------------ making values
ValuePtr make_int(int32_t v);
ValuePtr make_real(double v);
ValuePtr make_str(std::wstring v);
ValuePtr symbol(const std::wstring& name);  // interned; "NIL" (any case) gives nil
ValuePtr t();                                // the symbol T
// The null symbol: what (PRINC) with no argument and functions with a void result return.
// It prints as nothing, and a command line should not echo it.
ValuePtr void_value();
bool is_void(const ValuePtr& v);
ValuePtr cons(ValuePtr car, ValuePtr cdr);
ValuePtr list(const std::vector<ValuePtr>& items);
ValuePtr make_point(double x, double y);
ValuePtr make_point(double x, double y, double z);
ValuePtr make_ename(const int64_t name[2]);
ValuePtr make_pickset(const int64_t name[2]);

// ------------------------------------------------------------------ reading values
bool is_number(const ValuePtr& v);
double number(const ValuePtr& v);          // 0 when not a number
bool is_list(const ValuePtr& v);           // nil or a cons
// A proper list of 2 or 3 numbers: fills xyz (z = 0 for two) and *dims.
bool as_point(const ValuePtr& v, double xyz[3], int* dims = nullptr);
// The items of a list (a dotted tail is left out).
std::vector<ValuePtr> to_vector(const ValuePtr& list);
// Upper case as symbol names use it: ASCII and the accented Latin-1 letters.
std::wstring upper(std::wstring text);
std::wstring lower(std::wstring text);

// Printed form. princ = true: as PRINC shows it (strings raw); false: as PRIN1 (strings quoted,
// with \" \\ \n \t \r \e escapes). Reals print with 6 significant digits and always carry a
// decimal point (3.0, 1.23457e+06); entity names print as <Entity name: 1a2b>.
std::wstring to_string(const ValuePtr& v, bool princ);

// ------------------------------------------------------------- result buffers
// Lisp value -> result buffers, allocated with sds_newrb and qvhost_strdup; the caller releases
// the chain with sds_relrb. Rules:
//   integer -> RTSHORT when it fits in 16 bits, else RTLONG; real -> RTREAL; string -> RTSTR;
//   nil -> RTNIL; T -> RTT; the null symbol -> RTVOID; other symbols -> RTSTR of their name;
//   entity name -> RTENAME; selection set -> RTPICKS; list -> RTLB items RTLE;
//   dotted pair (a . b) -> RTLB a RTDOTE b RTLE.
//   With points = true (the default, as for sds_getsym, sds_getargs and COMMAND arguments), a
//   proper list of 2 or 3 numbers (integers or reals), at any depth, is one RTPOINT / RT3DPOINT
//   with its coordinates as reals; so (1.0 2.0 3.0) arrives as RT3DPOINT. With points = false every
//   list is RTLB ... RTLE.
//   Functions have no result-buffer form and give RTNIL.
sds_resbuf* to_resbuf(const ValuePtr& v, bool points = true);
// Several values as one chain (the arguments of an external function, for sds_getargs).
sds_resbuf* to_resbuf_values(const std::vector<ValuePtr>& values, bool points = true);

// Result buffers -> Lisp. RTSHORT/RTLONG -> integer; RTREAL/RTANG/RTORINT -> real; RTSTR -> string;
// RTPOINT -> (x y); RT3DPOINT -> (x y z); RTENAME / RTPICKS -> entity name / selection set;
// RTNIL -> nil; RTT -> T; RTVOID -> the null symbol; RTLB ... RTLE -> list, RTDOTE inside it ->
// dotted tail. An item whose type is a DXF group code becomes (code . value), a point group
// (code x y z), and a -3 item gathers the extended data that follows into
// (-3 ("APP" (1000 . "x") ...) ...), so an entity chain from sds_entget becomes the association
// list ENTGET returns. A malformed chain (unbalanced RTLB / RTLE) is read as well as possible.
// from_resbuf gives the one value of the chain, or a list of them when it holds several.
ValuePtr from_resbuf(const sds_resbuf* rb);
std::vector<ValuePtr> from_resbuf_values(const sds_resbuf* rb);

// An association list of DXF groups ((0 . "LINE") (8 . "0") (10 1.0 2.0 0.0) (-3 ("APP" ...)))
// -> a flat chain whose types are the group codes, as sds_entmake, sds_entmod and selection
// filters take it. Null with *error set when an item is not a group or its value does not fit.
sds_resbuf* to_dxf_resbuf(const ValuePtr& alist, std::wstring* error);

// ---------------------------------------------------------------- host boundary
// What the interpreter needs from the CAD host. Defaults do nothing / report "not available".
class LispHost {
public:
    virtual ~LispHost() = default;
    // PRINC, PRIN1, PRINT, TERPRI output.
    virtual void print(const std::wstring& text) {}
    // COMMAND: evaluated arguments (strings, numbers, points as lists of 2-3 numbers, entity names,
    // selection sets, nil or "" for Enter). Return false only when the Lisp should stop, as when
    // the user cancelled: COMMAND then raises "; error: Function cancelled". A host command that
    // merely fails should report itself and return true; COMMAND returns nil either way.
    virtual bool command(const std::vector<ValuePtr>& args) { return true; }
    // LOAD: the text of the file, or nullopt when it cannot be read.
    virtual std::optional<std::wstring> load_file(const std::wstring& path) { return std::nullopt; }
    // STARTAPP: true when the program was started.
    virtual bool startapp(const std::wstring& app, const std::wstring& args) { return false; }
    // GETVAR: nil for an unknown variable. SETVAR: false when the setting is refused.
    virtual ValuePtr getvar(const std::wstring& name) { return nullptr; }
    virtual bool setvar(const std::wstring& name, const ValuePtr& value) { return false; }
    // A call of a function not defined in Lisp. name is upper case ("C:BANCADAS", "CUBO3D"); match it
    // case-insensitively against the registered names. False when no such function exists.
    // *result may be left null (nil) or set to void_value().
    virtual bool call_external(const std::wstring& name, const std::vector<ValuePtr>& args, ValuePtr* result) {
        return false;
    }
    virtual void alert(const std::wstring& text) {}
    // The input, entity, selection and formatting functions (see host_functions()). fn is the upper
    // case name, args are evaluated. False gives "; error: function not available: NAME".
    // To report a Lisp error (e.g. a bad argument) set *error and return true: the interpreter raises
    // it ("; error: " is prefixed when missing).
    virtual bool call_host(const std::wstring& fn, const std::vector<ValuePtr>& args, ValuePtr* result,
                           std::wstring* error) {
        return false;
    }
};

// Names of the functions that the interpreter forwards to LispHost::call_host.
const std::vector<std::wstring>& host_functions();

// Limits: reader nesting, and evaluation depth (also bounded by the room left on the thread's stack).
constexpr int kMaxReadDepth = 1000;
constexpr int kMaxEvalDepth = 20000;

class Interpreter {
public:
    struct Result {
        bool ok = true;
        ValuePtr value;        // the value of the last form (nil for an empty text)
        std::wstring error;    // "; error: ..." when !ok
        bool handled = false;  // a user *error* function was run for the error (the host need not print it)
    };

    explicit Interpreter(LispHost& host);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Reads and evaluates each top-level form in turn; stops at the first error. Re-entrant: a
    // host hook may call it again (an external function that sends more Lisp).
    Result eval_text(const std::wstring& text);
    // Calls a function (Lisp-defined, built in or external) by name with evaluated arguments.
    Result call(const std::wstring& fn, const std::vector<ValuePtr>& args);
    // True when the symbol holds a function defined in Lisp or built in (e.g. a "C:NAME" command
    // that a loaded file defined).
    bool is_function(const std::wstring& sym) const;

    // The names of every symbol holding a value (functions and variables), sorted.
    std::vector<std::wstring> bound_symbols() const;
    // Bounds the work of the evaluations that follow: each evaluated form, each turn of a loop
    // (WHILE, REPEAT, FOREACH, MAPCAR, ...), each list cell and each 64 characters of a string
    // made is a step, so time and memory are bounded alike. Once `steps` have been taken the
    // evaluation stops with "; error: step budget exhausted". 0 (the default) sets no bound.
    // Setting it again starts a fresh count.
    void set_step_budget(unsigned long long steps);

    ValuePtr get(const std::wstring& sym) const;  // nil when unbound
    void set(const std::wstring& sym, ValuePtr value);
    std::wstring to_string(const ValuePtr& v, bool princ) const;
    LispHost& host();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace qvlisp
