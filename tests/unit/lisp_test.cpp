// The host's Lisp: reader, evaluator, built-in functions, errors, the host boundary and the
// conversion to and from result buffers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lisp/lisp.h"

using qvlisp::Interpreter;
using qvlisp::ValuePtr;

namespace {

// Records what the interpreter asks of the host.
struct FakeHost : qvlisp::LispHost {
    // Everything the Lisp prints through the host, joined with no separators.
    std::wstring out;
    std::vector<std::vector<std::wstring>> commands;  // each COMMAND call, arguments in PRIN1 form
    // When true, command reports failure, and the interpreter turns that into a "Function
    // cancelled" error that stops the rest of the text.
    bool cancel_commands = false;
    // Maps paths to the contents load_file serves. A path not in the map makes load_file return
    // nullopt, which LOAD treats as a failed load.
    std::map<std::wstring, std::wstring> files;
    // Every path asked for, whether found or not, in call order.
    std::vector<std::wstring> loads;
    // Each startapp call as its application and argument text; start_ok decides what the call
    // reports back.
    std::vector<std::pair<std::wstring, std::wstring>> started;
    bool start_ok = true;
    // System variables keyed by upper-case name. getvar and setvar upper-case the name asked for,
    // so lookups ignore case, and setvar changes only variables already in the map.
    std::map<std::wstring, ValuePtr> vars;
    std::vector<std::wstring> alerts;
    // Each external call the host accepted, with its name and its arguments in PRIN1 form.
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> externals;
    Interpreter* interp = nullptr;  // for external functions that send Lisp back

    // Passing false to to_string gives the PRIN1 form, so a string argument is recorded with its
    // quotes and escapes.
    static std::vector<std::wstring> printed(const std::vector<ValuePtr>& args) {
        std::vector<std::wstring> out;
        for (const ValuePtr& a : args) out.push_back(qvlisp::to_string(a, false));
        return out;
    }

    void print(const std::wstring& text) override { out += text; }
    // The call is recorded even when it is cancelled, so a test can still see the arguments of a
    // refused command.
    bool command(const std::vector<ValuePtr>& args) override {
        commands.push_back(printed(args));
        return !cancel_commands;
    }
    std::optional<std::wstring> load_file(const std::wstring& path) override {
        loads.push_back(path);
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    bool startapp(const std::wstring& app, const std::wstring& args) override {
        started.emplace_back(app, args);
        return start_ok;
    }
    // An unknown name returns nullptr, which the Lisp shows as nil.
    ValuePtr getvar(const std::wstring& name) override {
        auto it = vars.find(qvlisp::upper(name));
        return it == vars.end() ? nullptr : it->second;
    }
    // Unknown names and non-numbers are refused, and the false result shows up in the tests as the
    // "variable setting rejected" error.
    bool setvar(const std::wstring& name, const ValuePtr& value) override {
        auto it = vars.find(qvlisp::upper(name));
        if (it == vars.end() || !qvlisp::is_number(value)) return false;
        it->second = value;
        return true;
    }
    // Returning false for any other name lets the interpreter report "no function definition", as
    // it does for C:NADA.
    bool call_external(const std::wstring& name, const std::vector<ValuePtr>& args, ValuePtr* result) override {
        if (name != L"C:BANCADAS" && name != L"CUBO3D" && name != L"KZ_SENDS") return false;
        externals.emplace_back(name, printed(args));
        // During the call the setq runs first and then (car 1) fails. The inner error text becomes
        // the external's string result while the outer evaluation carries on.
        if (name == L"KZ_SENDS") {
            // a plug-in function that hands Lisp back to the host while it runs
            Interpreter::Result inner = interp->eval_text(L"(setq inner_set 5)(car 1)");
            *result = qvlisp::make_str(inner.ok ? L"ok" : inner.error);
            return true;
        }
        *result = qvlisp::void_value();
        // The void result is the value the tests see printed as nothing, like the value of a bare
        // (princ).
        return true;
    }
    void alert(const std::wstring& text) override { alerts.push_back(text); }
    // A forwarded host function fills in either result or error and returns true. Returning false
    // means the host lacks the function, which the tests see as "function not available".
    bool call_host(const std::wstring& fn, const std::vector<ValuePtr>& args, ValuePtr* result,
                   std::wstring* error) override {
        if (fn == L"ENTLAST") {
            // The entity name is two integers, and only the first shows in the printed form, as
            // the hex digits 1a2b.
            const int64_t name[2] = {0x1a2b, 7};
            *result = qvlisp::make_ename(name);
            return true;
        }
        if (fn == L"WCMATCH") {
            // Builds the error in the same "bad argument type" form the built-ins use, so the
            // tests can check that host-side error text reaches the caller unchanged; the
            // empty-args test keeps args[0] from being read when there are no arguments.
            if (args.size() != 2 || !args[0] || args[0]->type != qvlisp::Type::Str) {
                *error = L"bad argument type: stringp: " + qvlisp::to_string(args.empty() ? nullptr : args[0], false);
                return true;
            }
            *result = args[0]->text == L"abc" ? qvlisp::t() : nullptr;
            return true;
        }
        return false;
    }
};

// Each test gets a fresh host and interpreter. Members are built in the order they are declared,
// so host exists before the interpreter that takes a reference to it.
class LispTest : public ::testing::Test {
protected:
    FakeHost host;
    Interpreter lisp{host};

    // Gives the host a way back into the interpreter, which KZ_SENDS needs for nested evaluation.
    void SetUp() override { host.interp = &lisp; }

    // The printed (PRIN1) value of the text, or its error message.
    std::wstring run(const std::wstring& text) {
        Interpreter::Result r = lisp.eval_text(text);
        // Errors come back as their message text, so success and failure are both checked against
        // one string.
        return r.ok ? lisp.to_string(r.value, false) : r.error;
    }
};

// One expression paired with its expected printed value or error text.
struct Case {
    const wchar_t* expr;
    const wchar_t* expected;
};

// ------------------------------------------------------------------------ reader

TEST_F(LispTest, ReaderForms) {
    // The cases show the reader's rules. Integers beyond 32 bits become reals, symbols are
    // upper-cased, a dotted pair whose tail is a list prints as a proper list, strings take
    // backslash escapes (unknown ones drop the backslash), both comment forms are skipped, and the
    // text's value is its last form, or nil when there is none.
    const std::vector<Case> cases = {
        {L"42", L"42"},
        {L"-2", L"-2"},
        {L"+5", L"5"},
        {L"1.5", L"1.5"},
        {L".5", L"0.5"},
        {L"-.25", L"-0.25"},
        {L"1.", L"1.0"},
        {L"1e3", L"1000.0"},
        {L"2.5E-1", L"0.25"},
        {L"3000000000", L"3.0e+09"},  // beyond 32 bits: read as a real
        {L"1234567.0", L"1.23457e+06"},
        {L"'abc", L"ABC"},
        {L"'Kz_Pode", L"KZ_PODE"},
        {L"'1+", L"1+"},
        {L"'c:bancadas", L"C:BANCADAS"},
        {L"'(a . b)", L"(A . B)"},
        {L"'(1 (2 3) . 4)", L"(1 (2 3) . 4)"},
        {L"'(1 . (2 3))", L"(1 2 3)"},
        {L"'()", L"nil"},
        {L"'(nil t NIL)", L"(nil T nil)"},
        {L"''x", L"(QUOTE X)"},
        {L"\"a\\\"b\\\\c\"", L"\"a\\\"b\\\\c\""},
        {L"\"\\101\\102C\"", L"\"ABC\""},
        {L"\"tab\\there\"", L"\"tab\\there\""},
        {L"\"\\e[\"", L"\"\\e[\""},
        {L"\"a\\qb\"", L"\"aqb\""},
        {L"\"ação\"", L"\"ação\""},
        {L"; a comment\n  7 ; trailing", L"7"},
        {L";| a block\n comment |; 8", L"8"},
        {L"(+ 1 2) (* 3 4)", L"12"},
        {L"(+ 1 2)(* 3 4)", L"12"},
        {L"", L"nil"},
        {L"   ", L"nil"},
        {L"(list 1 2)\t\r\n", L"(1 2)"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.expr), c.expected) << c.expr;
}

// ------------------------------------------------------------------- functions

TEST_F(LispTest, Arithmetic) {
    // Integers are 32-bit and wrap on overflow, integer division truncates toward zero, and any
    // real operand makes the result real. Reals print with six significant digits, for example
    // 1/3.0 as 0.333333 and pi as 3.14159.
    const std::vector<Case> cases = {
        {L"(+ 1 2)", L"3"},
        {L"(+ 1 2.0)", L"3.0"},
        {L"(+)", L"0"},
        {L"(- 10 4 3)", L"3"},
        {L"(- 5)", L"-5"},
        {L"(* 2 3 4)", L"24"},
        {L"(* 2 1.5)", L"3.0"},
        {L"(/ 7 2)", L"3"},
        {L"(/ -7 2)", L"-3"},
        {L"(/ 7 2.0)", L"3.5"},
        {L"(/ 7 2 2.0)", L"1.5"},  // pairwise: 7/2 is 3 before the real step
        {L"(/ 1 3.0)", L"0.333333"},
        {L"(/ 9)", L"9"},
        {L"(+ 2147483647 1)", L"-2147483648"},  // 32-bit wrap
        {L"(* 65536 65536)", L"0"},
        {L"(- -2147483648 1)", L"2147483647"},
        {L"(/ -2147483648 -1)", L"-2147483648"},
        {L"(1+ 1)", L"2"},
        {L"(1+ 2147483647)", L"-2147483648"},
        {L"(1- 1.5)", L"0.5"},
        {L"(rem 7 3)", L"1"},
        {L"(rem 7.5 2)", L"1.5"},
        {L"(abs -3)", L"3"},
        {L"(abs -2.5)", L"2.5"},
        {L"(min 3 1 2)", L"1"},
        {L"(max 1 2.0)", L"2.0"},
        {L"(max 3 2.0)", L"3.0"},
        {L"(fix 3.7)", L"3"},
        {L"(fix -3.7)", L"-3"},
        {L"(fix 5e12)", L"5.0e+12"},
        {L"(float 2)", L"2.0"},
        {L"(sqrt 16)", L"4.0"},
        {L"(expt 2 10)", L"1024"},
        {L"(expt 2.0 0.5)", L"1.41421"},
        {L"(atan 1 1)", L"0.785398"},
        {L"(atan 1)", L"0.785398"},
        {L"(sin 0)", L"0.0"},
        {L"(cos 0)", L"1.0"},
        {L"pi", L"3.14159"},
        {L"(minusp -1)", L"T"},
        {L"(zerop 0.0)", L"T"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.expr), c.expected) << c.expr;
}

TEST_F(LispTest, ComparisonAndEquality) {
    // = compares numbers across int and real, and compares strings by exact text. eq is true for
    // equal symbols and integers but not for strings or lists read separately. equal compares
    // structure and takes an optional tolerance: |1.0 - 1.05| = 0.05 falls within 0.1.
    const std::vector<Case> cases = {
        {L"(= 1 1.0)", L"T"},
        {L"(= 1 1 2)", L"nil"},
        {L"(= \"a\" \"a\")", L"T"},
        {L"(= \"a\" \"A\")", L"nil"},
        {L"(/= 1 2)", L"T"},
        {L"(/= 1 1)", L"nil"},
        {L"(< 1 2 3)", L"T"},
        {L"(< 1 3 2)", L"nil"},
        {L"(> 3 2.5)", L"T"},
        {L"(<= 1 1 2)", L"T"},
        {L"(>= 3 3 4)", L"nil"},
        {L"(< \"abc\" \"abd\")", L"T"},
        {L"(eq 'a 'A)", L"T"},
        {L"(eq 1 1)", L"T"},
        {L"(eq \"a\" \"a\")", L"nil"},
        {L"(eq '(1) '(1))", L"nil"},
        {L"(equal '(1 (2 \"x\") . 3) (cons 1 (cons (list 2 \"x\") 3)))", L"T"},
        {L"(equal '(1 2) '(1 3))", L"nil"},
        {L"(equal 1.0 1.05 0.1)", L"T"},
        {L"(equal '(1.0 2.0) '(1.01 2.0) 0.001)", L"nil"},
        {L"(not nil)", L"T"},
        {L"(null '(1))", L"nil"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.expr), c.expected) << c.expr;
}

TEST_F(LispTest, Lists) {
    // car of nil and nth past the end both give nil. assoc and member find string and list keys,
    // so they compare by structure. mapcar stops at the shortest list: (+ 1 10) and (+ 2 20) give
    // (11 22).
    const std::vector<Case> cases = {
        {L"(list 1 \"a\" 'b nil)", L"(1 \"a\" B nil)"},
        {L"(list)", L"nil"},
        {L"(cons 1 2)", L"(1 . 2)"},
        {L"(cons 1 '(2))", L"(1 2)"},
        {L"(car '(1 2))", L"1"},
        {L"(cdr '(1 2))", L"(2)"},
        {L"(cdr '(1 . 2))", L"2"},
        {L"(car nil)", L"nil"},
        {L"(cadr '(1 2 3))", L"2"},
        {L"(cddr '(1 2 3))", L"(3)"},
        {L"(caar '((1) 2))", L"1"},
        {L"(caddr '(1 2 3))", L"3"},
        {L"(cdar '((1 . 5)))", L"5"},
        {L"(last '(1 2 3))", L"3"},
        {L"(last nil)", L"nil"},
        {L"(nth 1 '(a b c))", L"B"},
        {L"(nth 5 '(a))", L"nil"},
        {L"(length '(1 2 3))", L"3"},
        {L"(length nil)", L"0"},
        {L"(append '(1) '(2 3) nil '(4))", L"(1 2 3 4)"},
        {L"(append)", L"nil"},
        {L"(reverse '(1 2 3))", L"(3 2 1)"},
        {L"(assoc 8 '((0 . \"LINE\") (8 . \"0\")))", L"(8 . \"0\")"},
        {L"(assoc \"b\" '((\"a\" 1) (\"b\" 2)))", L"(\"b\" 2)"},
        {L"(assoc 9 '((0 . \"LINE\")))", L"nil"},
        {L"(member 2 '(1 2 3))", L"(2 3)"},
        {L"(member '(2) '(1 (2) 3))", L"((2) 3)"},
        {L"(subst 9 2 '(1 2 3 2))", L"(1 9 3 9)"},
        {L"(mapcar '1+ '(1 2 3))", L"(2 3 4)"},
        {L"(mapcar '+ '(1 2) '(10 20 30))", L"(11 22)"},
        {L"(mapcar '(lambda (x) (* x x)) '(1 2 3))", L"(1 4 9)"},
        {L"(mapcar (function (lambda (x) (strcat x \"!\"))) '(\"a\" \"b\"))", L"(\"a!\" \"b!\")"},
        {L"(apply '+ '(1 2 3))", L"6"},
        {L"(apply (function (lambda (a b) (- a b))) '(5 3))", L"2"},
        {L"(apply 'and '(1 nil))", L"nil"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.expr), c.expected) << c.expr;
}

TEST_F(LispTest, Strings) {
    // substr counts from 1 and clamps a start or length that runs past the end. strcase folds
    // accented letters too. atoi reads a leading integer and saturates, so 99999999999 gives
    // 2147483647 rather than wrapping as arithmetic does.
    const std::vector<Case> cases = {
        {L"(strcat \"a\" \"bc\" \"\")", L"\"abc\""},
        {L"(strcat)", L"\"\""},
        {L"(strlen \"abc\")", L"3"},
        {L"(strlen \"ab\" \"c\")", L"3"},
        {L"(substr \"abcdef\" 2 3)", L"\"bcd\""},
        {L"(substr \"abc\" 2)", L"\"bc\""},
        {L"(substr \"abc\" 5)", L"\"\""},
        {L"(substr \"abc\" 2 10)", L"\"bc\""},
        {L"(strcase \"ação e Ñ\")", L"\"AÇÃO E Ñ\""},
        {L"(strcase \"ABÇ\" t)", L"\"abç\""},
        {L"(itoa -12)", L"\"-12\""},
        {L"(atoi \"12abc\")", L"12"},
        {L"(atoi \" -7\")", L"-7"},
        {L"(atoi \"x\")", L"0"},
        {L"(atoi \"99999999999\")", L"2147483647"},
        {L"(atof \"2.5m\")", L"2.5"},
        {L"(atof \"1e2\")", L"100.0"},
        {L"(atof \"\")", L"0.0"},
        {L"(chr 65)", L"\"A\""},
        {L"(ascii \"A\")", L"65"},
        {L"(ascii \"\")", L"0"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.expr), c.expected) << c.expr;
}

TEST_F(LispTest, TypesAndPredicates) {
    // type names each kind of value, while nil has no type and prints as nil. A built-in function
    // prints as <Subr: NAME>.
    const std::vector<Case> cases = {
        {L"(type 1)", L"INT"},
        {L"(type 1.0)", L"REAL"},
        {L"(type \"\")", L"STR"},
        {L"(type 'a)", L"SYM"},
        {L"(type '(1))", L"LIST"},
        {L"(type car)", L"SUBR"},
        {L"(type (lambda (x) x))", L"USUBR"},
        {L"(type nil)", L"nil"},
        {L"(numberp 1)", L"T"},
        {L"(numberp \"1\")", L"nil"},
        {L"(listp nil)", L"T"},
        {L"(listp 1)", L"nil"},
        {L"(atom '(1))", L"nil"},
        {L"(atom nil)", L"T"},
        {L"(boundp 'zz_never_set)", L"nil"},
        {L"(progn (setq zz 1) (boundp 'zz))", L"T"},
        {L"(progn (set 'zz2 4) zz2)", L"4"},
        {L"car", L"<Subr: CAR>"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.expr), c.expected) << c.expr;
}

TEST_F(LispTest, ControlAndFunctions) {
    // setq returns its last value. Only nil is false, so 0 counts as true. or gives T rather than
    // its first true value. A name after / in a defun list is a local restored when the function
    // returns, and foreach binds its variable only for the loop.
    const std::vector<Case> cases = {
        {L"(setq a 1 b 2)", L"2"},
        {L"(progn (setq a 1 b (+ a 1)) (list a b))", L"(1 2)"},
        {L"(if nil 1 2)", L"2"},
        {L"(if nil 1)", L"nil"},
        {L"(if 0 'yes 'no)", L"YES"},
        {L"(cond ((= 1 2) 'a) ((= 1 1) 'b) (t 'c))", L"B"},
        {L"(cond (5))", L"5"},
        {L"(cond ((= 1 2) 'a))", L"nil"},
        {L"(progn 1 2 3)", L"3"},
        {L"(progn)", L"nil"},
        {L"(progn (setq i 0 s 0) (while (< i 5) (setq s (+ s i) i (1+ i))) s)", L"10"},
        {L"(while nil 1)", L"nil"},
        {L"(progn (setq n 0) (repeat 4 (setq n (+ n 2))))", L"8"},
        {L"(repeat 0 1)", L"nil"},
        {L"(progn (setq s 0) (foreach x '(1 2 3) (setq s (+ s x))) s)", L"6"},
        {L"(progn (setq x 'outer) (foreach x '(1 2) x) x)", L"OUTER"},
        {L"(and 1 nil)", L"nil"},
        {L"(and)", L"T"},
        {L"(or nil 2)", L"T"},
        {L"(or)", L"nil"},
        {L"(defun sq (x) (* x x))", L"SQ"},
        {L"(progn (defun sq (x) (* x x)) (sq 5))", L"25"},
        {L"(progn (defun fact (n) (if (< n 2) 1 (* n (fact (1- n))))) (fact 10))", L"3628800"},
        {L"(progn (setq v 1) (defun f (/ v) (setq v 2)) (f) v)", L"1"},
        {L"(progn (defun g () y) (defun h (y) (g)) (h 7))", L"7"},  // dynamic scope, as CAD Lisp
        {L"((lambda (x y) (+ x y)) 1 2)", L"3"},
        {L"(eval '(+ 1 2))", L"3"},
        {L"(eval (read \"(* 2 21)\"))", L"42"},
        {L"(read \"(a . 1) ignored\")", L"(A . 1)"},
        {L"(read \"\")", L"nil"},
        {L"(quote (1 2))", L"(1 2)"},
        {L"(polar '(0 0) 0 2)", L"(2.0 0.0)"},
        {L"(polar '(1.0 1.0 5.0) (/ pi 2) 1)", L"(1.0 2.0 5.0)"},
        {L"(distance '(0 0) '(3 4))", L"5.0"},
        {L"(distance '(0 0 0) '(0 3 4))", L"5.0"},
        {L"(angle '(0 0) '(0 -1))", L"4.71239"},
        {L"(angle '(1 1) '(2 2))", L"0.785398"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.expr), c.expected) << c.expr;
}

TEST_F(LispTest, LongAndDeepDataAreSafe) {
    // Building, printing and freeing a long list and a deeply nested one must not exhaust the stack.
    EXPECT_EQ(run(L"(progn (setq l nil) (repeat 300000 (setq l (cons 1 l))) (length l))"), L"300000");
    // Each step wraps the previous value in a one-element list, so d ends 200000 levels deep
    // around nil.
    EXPECT_EQ(run(L"(progn (setq d nil) (repeat 200000 (setq d (list d))) 1)"), L"1");
    std::wstring printed = lisp.to_string(lisp.get(L"d"), false);
    // Each of the 200000 wrappers adds one "(" and one ")", and the inner nil adds 3 more: 400003
    // characters.
    EXPECT_EQ(printed.size(), 200000u * 2 + 3);  // "((...(nil)...))"
    EXPECT_EQ(run(L"(progn (setq e nil) (repeat 200000 (setq e (list e))) (equal d e))"), L"T");
    // d is one level shallower than (list e), so equal has to walk the full depth before it finds
    // the difference.
    EXPECT_EQ(run(L"(equal d (list e))"), L"nil");
    // Setting the three variables to nil releases the long and deep structures while the test is
    // still running.
    EXPECT_EQ(run(L"(setq l nil d nil e nil)"), L"nil");
}

// ------------------------------------------------------------------------ errors

TEST_F(LispTest, ErrorsStopAndLeaveTheInterpreterUsable) {
    // Reader, type, arity and runtime errors all come back as "; error: ..." text, with the
    // offending argument in PRIN1 form. Recursion through defun and through two symbols that name
    // each other both end in stack overflow.
    const std::vector<Case> cases = {
        {L"(+ 1 2", L"; error: malformed list on input"},
        {L"(list \"abc)", L"; error: malformed string on input"},
        {L"\"abc\\", L"; error: malformed string on input"},
        {L")", L"; error: extra right paren on input"},
        {L"(+ 1 2))", L"; error: extra right paren on input"},
        {L"'(1 . )", L"; error: extra right paren on input"},
        {L"'(. 1)", L"; error: malformed dotted pair on input"},
        {L"'(1 . 2 3)", L"; error: malformed dotted pair on input"},
        {L"'", L"; error: malformed list on input"},
        {L"(foo 1)", L"; error: no function definition: FOO"},
        {L"(+ 1 \"a\")", L"; error: bad argument type: numberp: \"a\""},
        {L"(< 1 'a)", L"; error: bad argument type: numberp: A"},
        {L"(car 5)", L"; error: bad argument type: consp: 5"},
        {L"(strcat \"a\" 1)", L"; error: bad argument type: stringp: 1"},
        {L"(itoa 1.5)", L"; error: bad argument type: fixnump: 1.5"},
        {L"(length '(1 . 2))", L"; error: bad list: (1 . 2)"},
        {L"(polar 1 0 1)", L"; error: bad argument type: 2D/3D point: 1"},
        {L"(/ 1 0)", L"; error: divide by zero"},
        {L"(/ 1.0 0.0)", L"; error: divide by zero"},
        {L"(rem 1 0)", L"; error: divide by zero"},
        {L"(sqrt -1)", L"; error: function undefined for argument: -1"},
        {L"(setq a)", L"; error: too few arguments"},
        {L"(car)", L"; error: too few arguments"},
        {L"(car '(1) '(2))", L"; error: too many arguments"},
        {L"(progn (defun two (a b) a) (two 1))", L"; error: too few arguments"},
        {L"(1 2)", L"; error: bad function: 1"},
        {L"(progn (setq notfn 3) (notfn))", L"; error: bad function: 3"},
        {L"(setq t 1)", L"; error: attempt to set a constant: T"},
        {L"(setq 5 1)", L"; error: bad argument type: symbolp: 5"},
        {L"(substr \"abc\" 0)", L"; error: bad argument value: positive: 0"},
        {L"(load \"missing.lsp\")", L"; error: LOAD failed: \"missing.lsp\""},
        {L"(exit)", L"; error: quit / exit abort"},
        {L"(princ 1 2)", L"; error: bad argument type: filep: 2"},
        {L"(defun r (n) (r (1+ n))) (r 0)", L"; error: stack overflow"},
        {L"(progn (setq sa 'sb sb 'sa) (sa))", L"; error: stack overflow"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.expr), c.expected) << c.expr;
        // A plain sum must still work after every error, so no error case may leave the
        // interpreter stuck.
        EXPECT_EQ(run(L"(+ 1 2)"), L"3") << "after " << c.expr;
    }
}

TEST_F(LispTest, DeepInputIsRefused) {
    // 5000 open parens are refused before any evaluation, and so are 5000 quotes, since each quote
    // nests the form one level deeper.
    std::wstring deep(5000, L'(');
    EXPECT_EQ(run(deep), L"; error: input nested too deeply");
    std::wstring quotes(5000, L'\'');
    EXPECT_EQ(run(quotes + L"x"), L"; error: input nested too deeply");
    // Within the limit it reads.
    std::wstring ok = L"'" + std::wstring(500, L'(') + std::wstring(500, L')');
    // The quote returns the 500-deep list unevaluated. Its innermost () prints as nil, which
    // leaves 499 parens on each side.
    EXPECT_EQ(run(ok), std::wstring(499, L'(') + L"nil" + std::wstring(499, L')'));
}

// A step budget ends endless loops with an error; work inside the budget is untouched.
TEST_F(LispTest, StepBudgetEndsEndlessLoops) {
    // endless loops, and work that grows without end in few steps (a list or a string doubled)
    for (const wchar_t* endless : {L"(while t)", L"(repeat 2000000000)", L"(setq i 0)(while (< i 2) (setq i 0))",
                                   L"(defun f (x) (while t (setq x x)))(f 1)",
                                   L"(setq l '(1))(repeat 64 (setq l (append l l)))",
                                   L"(setq s \"abcdefgh\")(repeat 64 (setq s (strcat s s)))"}) {
        // The budget is set again before each case. The doubling cases run only 64 iterations, yet
        // they are expected to exhaust 10000 steps.
        lisp.set_step_budget(10000);
        EXPECT_EQ(run(endless), L"; error: step budget exhausted") << endless;
    }
    lisp.set_step_budget(10000);
    EXPECT_EQ(run(L"(setq i 0)(repeat 100 (setq i (1+ i)))i"), L"100");
    EXPECT_EQ(run(L"(mapcar '1+ '(1 2 3))"), L"(2 3 4)");
    // Without a budget the same work runs to its end.
    lisp.set_step_budget(0);
    // 50000 iterations go well past the earlier 10000 budget, so a budget of 0 means no limit.
    EXPECT_EQ(run(L"(setq i 0)(while (< i 50000) (setq i (1+ i)))i"), L"50000");
}

TEST_F(LispTest, ErrorStopsTheRestOfTheTextAndRestoresBindings) {
    // The error in (r 0) stops the text before (setq a 2), and the n bound by each call to r is
    // unwound back to OUTER.
    Interpreter::Result r = lisp.eval_text(L"(setq n 'outer a 1)(defun r (n) (r (1+ n)))(r 0)(setq a 2)");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, L"; error: stack overflow");
    EXPECT_EQ(run(L"(list n a)"), L"(OUTER 1)");
    // Recursion of ordinary depth still works after the overflow.
    EXPECT_EQ(run(L"(progn (defun cnt (k) (if (= k 0) 0 (1+ (cnt (1- k))))) (cnt 500))"), L"500");
    // Locals of a function are restored when an error leaves it.
    EXPECT_FALSE(lisp.eval_text(L"(setq loc 'kept)(defun bad (/ loc) (setq loc 1) (car 1))(bad)").ok);
    EXPECT_EQ(run(L"loc"), L"KEPT");
}

TEST_F(LispTest, UserErrorFunctionGetsTheMessage) {
    // *error* gets the message without the "; error: " prefix, while the result still reports the
    // failure and sets handled.
    run(L"(defun *error* (msg) (princ (strcat \"ERR:\" msg)))");
    Interpreter::Result r = lisp.eval_text(L"(car 1)");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.handled);
    EXPECT_EQ(r.error, L"; error: bad argument type: consp: 1");
    EXPECT_EQ(host.out, L"ERR:bad argument type: consp: 1");
    // An error inside *error* itself does not loop.
    run(L"(defun *error* (msg) (car msg))");
    // When *error* itself fails, the original message is still the one reported.
    r = lisp.eval_text(L"(foo)");
    EXPECT_EQ(r.error, L"; error: no function definition: FOO");
}

// ----------------------------------------------------------------- host boundary

TEST_F(LispTest, PrintFunctionsGoThroughTheHost) {
    // Function names ignore case. PRINC writes the raw text to the host but returns its argument,
    // which then prints with escapes.
    EXPECT_EQ(run(L"(PRINC \"a\\nb\")"), L"\"a\\nb\"");
    EXPECT_EQ(host.out, L"a\nb");
    host.out.clear();
    run(L"(prin1 \"a\\nb\")");
    EXPECT_EQ(host.out, L"\"a\\nb\"");
    host.out.clear();
    // print writes a newline before its value and a space after it, and princ prints strings
    // inside a list without quotes.
    run(L"(print 'x)(princ 1.5)(terpri)(princ '(1 \"s\"))(prompt \"\\n-> ok\")");
    EXPECT_EQ(host.out, L"\nX 1.5\n(1 s)\n-> ok");
    host.out.clear();
    // With no argument PRINC returns the void value, which prints as empty text and sends nothing
    // to the host.
    Interpreter::Result r = lisp.eval_text(L"(PRINC)");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(qvlisp::is_void(r.value));
    EXPECT_EQ(lisp.to_string(r.value, true), L"");
    EXPECT_EQ(host.out, L"");
}

TEST_F(LispTest, CommandPassesEvaluatedArguments) {
    // The arguments are evaluated before the host sees them: p arrives as the list, "" and nil
    // pass through as they are, and command itself returns nil.
    Interpreter::Result r =
        lisp.eval_text(L"(setq p (list 1.0 2.0 3.0))(command \"_.LINE\" '(0 0) p \"\" nil 5 2.5)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value, nullptr);
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0], (std::vector<std::wstring>{L"\"_.LINE\"", L"(0 0)", L"(1.0 2.0 3.0)", L"\"\"", L"nil",
                                                          L"5", L"2.5"}));
    // A host that refuses turns command into an error, so the setq after it never runs.
    host.cancel_commands = true;
    r = lisp.eval_text(L"(command \"_.ZOOM\")(setq after 1)");
    EXPECT_EQ(r.error, L"; error: Function cancelled");
    EXPECT_EQ(lisp.get(L"after"), nullptr);
}

TEST_F(LispTest, LoaderMessageWithAndWithoutTheFile) {
    // LOAD's second argument is the value it returns when the file is missing.
    const std::wstring message =
        L"(SETQ kz_pode 1)(LOAD \"C:/Quintavelo/Elf/K037.elf\" 0)(SETQ kz_pode nil)(PRINC)";
    // Missing file: LOAD gives its on-failure value and the rest runs.
    EXPECT_EQ(run(L"(LOAD \"missing.elf\" 0)"), L"0");
    Interpreter::Result r = lisp.eval_text(message);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(qvlisp::is_void(r.value));
    // The final (SETQ kz_pode nil) still ran after the failed load, so the symbol is unbound.
    EXPECT_EQ(lisp.get(L"kz_pode"), nullptr);

    // Present: the file runs while kz_pode is 1 and its last value is LOAD's value.
    host.files[L"C:/Quintavelo/Elf/K037.elf"] = L"; loaded file\n(setq seen kz_pode)\n(defun c:portas () (princ \"portas\"))\n'done";
    r = lisp.eval_text(message);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(run(L"seen"), L"1");
    // A second load runs the file again, and its last form, 'done, gives LOAD's value.
    EXPECT_EQ(run(L"(load \"C:/Quintavelo/Elf/K037.elf\")"), L"DONE");
    // A function defined by a loaded file is found whatever the case of the name.
    EXPECT_TRUE(lisp.is_function(L"c:PORTAS"));
    EXPECT_EQ(host.loads.back(), L"C:/Quintavelo/Elf/K037.elf");

    // An error inside a loaded file stops it and the message.
    host.files[L"C:/bad.elf"] = L"(setq x1 1)(undefined_fn)(setq x2 2)";
    // The on-failure argument covers only a missing file. An error inside the file stops both the
    // file and the outer text, so x2 and x3 stay unset.
    r = lisp.eval_text(L"(load \"C:/bad.elf\" 0)(setq x3 3)");
    EXPECT_EQ(r.error, L"; error: no function definition: UNDEFINED_FN");
    EXPECT_EQ(run(L"(list x1 x2 x3)"), L"(1 nil nil)");
}

TEST_F(LispTest, StartappGetvarSetvarAlert) {
    // STARTAPP hands the application and its argument text to the host unchanged.
    Interpreter::Result r = lisp.eval_text(L"(STARTAPP \"NOTEPAD\" \"C:/Quintavelo/Dat/a.txt\")(PRINC)");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(host.started.size(), 1u);
    EXPECT_EQ(host.started[0].first, L"NOTEPAD");
    EXPECT_EQ(host.started[0].second, L"C:/Quintavelo/Dat/a.txt");
    // With one argument the host gets empty argument text. Success gives a non-nil result and
    // failure gives nil.
    EXPECT_NE(run(L"(startapp \"C:/Quintavelo/Exe/Dicionario.exe\")"), L"nil");
    EXPECT_EQ(host.started.back().second, L"");
    host.start_ok = false;
    EXPECT_EQ(run(L"(startapp \"nothing.exe\")"), L"nil");

    host.vars[L"OSMODE"] = qvlisp::make_int(0);
    // setvar returns the new value, and the case of the name does not matter because the host
    // upper-cases it.
    EXPECT_EQ(run(L"(setvar \"osmode\" 33)"), L"33");
    EXPECT_EQ(run(L"(getvar \"OSMODE\")"), L"33");
    EXPECT_EQ(run(L"(getvar \"NOSUCH\")"), L"nil");
    // Unlike getvar, which answers nil, setting an unknown variable is an error.
    EXPECT_EQ(run(L"(setvar \"NOSUCH\" 1)"), L"; error: variable setting rejected: \"NOSUCH\"");

    // alert passes its text to the host and returns nil.
    EXPECT_EQ(run(L"(alert \"Aviso\")"), L"nil");
    EXPECT_EQ(host.alerts, std::vector<std::wstring>{L"Aviso"});
}

TEST_F(LispTest, ExternalFunctionsOfThePlugin) {
    // Unknown function names are offered to the host as externals, with the name upper-cased and
    // the arguments evaluated; integers stay integers, as the 20 shows.
    Interpreter::Result r = lisp.eval_text(L"(cubo3d (list 0.0 0.0 0.0) 10.0 20 30.0 0)(c:bancadas)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(qvlisp::is_void(r.value));
    ASSERT_EQ(host.externals.size(), 2u);
    EXPECT_EQ(host.externals[0].first, L"CUBO3D");
    EXPECT_EQ(host.externals[0].second,
              (std::vector<std::wstring>{L"(0.0 0.0 0.0)", L"10.0", L"20", L"30.0", L"0"}));
    EXPECT_EQ(host.externals[1].first, L"C:BANCADAS");
    EXPECT_TRUE(host.externals[1].second.empty());
    // When the host declines a name, the usual missing-function error follows.
    EXPECT_EQ(run(L"(c:nada)"), L"; error: no function definition: C:NADA");
    // apply reaches externals too, passing the elements of its list as the arguments.
    EXPECT_EQ(run(L"(apply 'cubo3d '(1))"), L"");  // the void result prints as nothing
    EXPECT_EQ(host.externals.back().second, std::vector<std::wstring>{L"1"});
}

TEST_F(LispTest, NestedEvaluationFromAnExternalFunction) {
    // The inner error is reported to the inner caller; the outer text goes on.
    Interpreter::Result r = lisp.eval_text(L"(setq got (kz_sends))(setq after 1)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(run(L"(list got inner_set after)"), L"(\"; error: bad argument type: consp: 1\" 5 1)");
}

TEST_F(LispTest, HostFunctionsAreForwarded) {
    // Entity names come from the host as their own type, and eq treats two copies of the same name
    // as equal.
    EXPECT_EQ(run(L"(entlast)"), L"<Entity name: 1a2b>");
    EXPECT_EQ(run(L"(type (entlast))"), L"ENAME");
    EXPECT_EQ(run(L"(eq (entlast) (entlast))"), L"T");
    EXPECT_EQ(run(L"(wcmatch \"abc\" \"a*\")"), L"T");
    // An error string set by the host becomes the Lisp error.
    EXPECT_EQ(run(L"(wcmatch 1 \"a*\")"), L"; error: bad argument type: stringp: 1");
    // A host function the host declines gives "function not available" rather than "no function
    // definition", because the interpreter already knows the name as a host function.
    EXPECT_EQ(run(L"(getpoint)"), L"; error: function not available: GETPOINT");
    // These names count as functions even though the fake host provides none of them.
    for (const wchar_t* name : {L"GETPOINT", L"ENTGET", L"SSGET", L"RTOS", L"FINDFILE", L"INITGET"})
        EXPECT_TRUE(lisp.is_function(name)) << name;
}

TEST_F(LispTest, SymbolsFromTheHostSide) {
    // Symbols set from the host side also ignore case, and a nullptr value unbinds the symbol.
    lisp.set(L"Telmora_uni", qvlisp::make_real(10));
    EXPECT_EQ(run(L"telmora_uni"), L"10.0");
    run(L"(setq kz_ret_layer (list \"Alvenaria\"))");
    EXPECT_EQ(lisp.to_string(lisp.get(L"KZ_RET_LAYER"), false), L"(\"Alvenaria\")");
    lisp.set(L"kz_ret_layer", nullptr);
    EXPECT_EQ(run(L"(boundp 'kz_ret_layer)"), L"nil");
    lisp.set(L"t", nullptr);  // T stays T
    EXPECT_EQ(run(L"t"), L"T");

    run(L"(defun dbl (x) (* 2 x))");
    // call takes the function name in any case and its arguments as values. It reports arity and
    // missing-function errors in the same text as evaluation does.
    Interpreter::Result r = lisp.call(L"DBL", {qvlisp::make_int(21)});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(lisp.to_string(r.value, false), L"42");
    EXPECT_EQ(lisp.call(L"dbl", {}).error, L"; error: too few arguments");
    EXPECT_EQ(lisp.call(L"c:nada", {}).error, L"; error: no function definition: C:NADA");
}

// ---------------------------------------------------------------- result buffers

struct Chain {
    // Owns a result-buffer chain and releases it when the object goes out of scope, so each case
    // frees its buffers even when an ASSERT returns early.
    sds_resbuf* rb;
    explicit Chain(sds_resbuf* r) : rb(r) {}
    ~Chain() {
        if (rb) sds_relrb(rb);
    }
    // Collects restype along the rbnext links, which is the shape the tests compare.
    std::vector<int> types() const {
        std::vector<int> out;
        for (const sds_resbuf* p = rb; p; p = p->rbnext) out.push_back(p->restype);
        return out;
    }
};

// Evaluates the text, marks the test failed on an error, and returns the value either way.
ValuePtr read_value(Interpreter& lisp, const std::wstring& text) {
    Interpreter::Result r = lisp.eval_text(text);
    EXPECT_TRUE(r.ok) << r.error;
    return r.value;
}

TEST_F(LispTest, ValuesToResultBuffers) {
    struct RbCase {
        const wchar_t* expr;
        bool points;
        std::vector<int> types;
    };
    // Integers in 16-bit range become RTSHORT and larger ones RTLONG. With points enabled, a list
    // of two or three numbers becomes one point entry, while four numbers or mixed types stay an
    // RTLB...RTLE list. In a dotted pair, RTDOTE comes before the tail.
    const std::vector<RbCase> cases = {
        {L"5", true, {RTSHORT}},
        {L"-32768", true, {RTSHORT}},
        {L"70000", true, {RTLONG}},
        {L"2.5", true, {RTREAL}},
        {L"\"x\"", true, {RTSTR}},
        {L"nil", true, {RTNIL}},
        {L"t", true, {RTT}},
        {L"(princ)", true, {RTVOID}},
        {L"'(1.0 2.0 3.0)", true, {RT3DPOINT}},
        {L"'(1 2)", true, {RTPOINT}},
        {L"'(1 2)", false, {RTLB, RTSHORT, RTSHORT, RTLE}},
        {L"'(1.0 2.0 3.0 4.0)", true, {RTLB, RTREAL, RTREAL, RTREAL, RTREAL, RTLE}},
        {L"'(1 \"a\")", true, {RTLB, RTSHORT, RTSTR, RTLE}},
        {L"'(\"Alvenaria\")", true, {RTLB, RTSTR, RTLE}},
        {L"'(8 . \"0\")", true, {RTLB, RTSHORT, RTDOTE, RTSTR, RTLE}},
        {L"'((1.0 2.0) \"x\" (nil))", true, {RTLB, RTPOINT, RTSTR, RTLB, RTNIL, RTLE, RTLE}},
        {L"'(1.0 2.0 3.0 0.5 \"Esquadria\" 1)", true, {RTLB, RTREAL, RTREAL, RTREAL, RTREAL, RTSTR, RTSHORT, RTLE}},
    };
    for (const RbCase& c : cases) {
        Chain chain(qvlisp::to_resbuf(read_value(lisp, c.expr), c.points));
        EXPECT_EQ(chain.types(), c.types) << c.expr;
    }

    // The one-argument form also converts points: '(1 2.5 3) gives one RT3DPOINT, with the integer
    // 1 stored as 1.0.
    Chain pt(qvlisp::to_resbuf(read_value(lisp, L"'(1 2.5 3)")));
    ASSERT_EQ(pt.types(), std::vector<int>{RT3DPOINT});
    EXPECT_EQ(pt.rb->resval.rpoint[0], 1.0);
    EXPECT_EQ(pt.rb->resval.rpoint[1], 2.5);
    EXPECT_EQ(pt.rb->resval.rpoint[2], 3.0);
    Chain s(qvlisp::to_resbuf(qvlisp::make_str(L"Alvenaria")));
    EXPECT_STREQ(s.rb->resval.rstring, L"Alvenaria");
    Chain big(qvlisp::to_resbuf(qvlisp::make_int(-70000)));
    EXPECT_EQ(big.rb->resval.rlong, -70000);

    // to_resbuf_values chains several values side by side with no enclosing RTLB/RTLE, and nullptr
    // becomes RTNIL.
    Chain args(qvlisp::to_resbuf_values({qvlisp::make_point(0, 0, 0), qvlisp::make_real(10), nullptr}));
    EXPECT_EQ(args.types(), (std::vector<int>{RT3DPOINT, RTREAL, RTNIL}));
}

TEST_F(LispTest, ResultBuffersToValues) {
    // Round trips keep the printed value (integer points come back as reals).
    const std::vector<Case> cases = {
        {L"5", L"5"},
        {L"70000", L"70000"},
        {L"\"a\\\"b\"", L"\"a\\\"b\""},
        {L"'(1 2)", L"(1.0 2.0)"},
        {L"'(1.0 2.0 3.0)", L"(1.0 2.0 3.0)"},
        {L"'(1 . \"x\")", L"(1 . \"x\")"},
        {L"'((0 . \"LINE\") (10 1.0 2.0 0.0) (a b (c)))", L"((0 . \"LINE\") (10 1.0 2.0 0.0) (\"A\" \"B\" (\"C\")))"},
        {L"'(1 2 . 3)", L"(1 2 . 3)"},
        {L"t", L"T"},
        {L"nil", L"nil"},
    };
    // A symbol has no result-buffer type of its own, so A, B and C come back as strings.
    for (const Case& c : cases) {
        Chain chain(qvlisp::to_resbuf(read_value(lisp, c.expr)));
        EXPECT_EQ(qvlisp::to_string(qvlisp::from_resbuf(chain.rb), false), c.expected) << c.expr;
    }
    // Several top-level values make a list; from_resbuf_values keeps them apart.
    Chain several(qvlisp::to_resbuf_values({qvlisp::make_int(1), qvlisp::make_str(L"a")}));
    EXPECT_EQ(qvlisp::to_string(qvlisp::from_resbuf(several.rb), false), L"(1 \"a\")");
    EXPECT_EQ(qvlisp::from_resbuf_values(several.rb).size(), 2u);
    // A null chain converts to nil.
    EXPECT_EQ(qvlisp::from_resbuf(nullptr), nullptr);
}

TEST_F(LispTest, MalformedChainsAreReadWithoutHarm) {
    // Builds a chain of the given types by hand and gives each RTSHORT the value 7, so the
    // resulting text is easy to predict.
    auto build = [](std::vector<short> types) {
        sds_resbuf* head = nullptr;
        sds_resbuf** tail = &head;
        for (short t : types) {
            *tail = sds_newrb(t);
            if (t == RTSHORT) (*tail)->resval.rint = 7;
            tail = &(*tail)->rbnext;
        }
        return head;
    };
    // An unclosed list is closed at the end of the chain, stray RTLE entries are skipped, and an
    // RTDOTE with nothing before it is ignored.
    Chain unclosed(build({RTLB, RTSHORT, RTLB, RTSHORT}));
    EXPECT_EQ(qvlisp::to_string(qvlisp::from_resbuf(unclosed.rb), false), L"(7 (7))");
    Chain stray(build({RTLE, RTSHORT, RTLE}));
    EXPECT_EQ(qvlisp::to_string(qvlisp::from_resbuf(stray.rb), false), L"7");
    Chain dot_first(build({RTLB, RTDOTE, RTSHORT, RTLE}));
    EXPECT_EQ(qvlisp::to_string(qvlisp::from_resbuf(dot_first.rb), false), L"(7)");
    // 100000 nested RTLB entries must still convert; the test asks only for a non-null result.
    std::vector<short> deep(100000, RTLB);
    Chain nested(build(deep));
    EXPECT_NE(qvlisp::from_resbuf(nested.rb), nullptr);
}

TEST_F(LispTest, EntityListsAndDxfGroups) {
    // A chain as sds_entget gives it.
    const int64_t ename[2] = {0x2a, 1};
    // Group -1 carries the entity name in rlname. The groups are chained by hand, and Chain frees
    // them together.
    sds_resbuf* head = sds_newrb(-1);
    head->resval.rlname[0] = ename[0];
    head->resval.rlname[1] = ename[1];
    sds_resbuf* p = head;
    auto add = [&](short type) {
        p->rbnext = sds_newrb(type);
        p = p->rbnext;
        return p;
    };
    add(0)->resval.rstring = qvhost_strdup(L"LINE");
    add(8)->resval.rstring = qvhost_strdup(L"Alvenaria");
    // Only x and y are set for group 10, and z prints as 0.0.
    sds_resbuf* start = add(10);
    start->resval.rpoint[0] = 1;
    start->resval.rpoint[1] = 2;
    add(62)->resval.rint = 3;
    add(40)->resval.rreal = 2.5;
    // Group -3 starts extended data. The groups after it nest under it, grouped by the 1001
    // application name.
    add(-3);
    add(1001)->resval.rstring = qvhost_strdup(L"Telmora_I_Esq");
    add(1000)->resval.rstring = qvhost_strdup(L"J1");
    add(1070)->resval.rint = 5;
    Chain entity(head);

    ValuePtr alist = qvlisp::from_resbuf(entity.rb);
    EXPECT_EQ(qvlisp::to_string(alist, false),
              L"((-1 . <Entity name: 2a>) (0 . \"LINE\") (8 . \"Alvenaria\") (10 1.0 2.0 0.0) (62 . 3) (40 . 2.5) "
              L"(-3 (\"Telmora_I_Esq\" (1000 . \"J1\") (1070 . 5))))");

    // And back, as ENTMAKE hands it to the host.
    std::wstring error;
    // Converting back gives the same group types in the same order, and keeps the entity name and
    // the strings.
    Chain back(qvlisp::to_dxf_resbuf(alist, &error));
    ASSERT_NE(back.rb, nullptr) << error;
    EXPECT_EQ(back.types(), entity.types());
    EXPECT_STREQ(back.rb->rbnext->rbnext->resval.rstring, L"Alvenaria");
    EXPECT_EQ(back.rb->resval.rlname[0], 0x2a);

    // Each group code fixes its value's type and range: 8 takes a string, 10 a point, and 62
    // refuses 100000. On refusal the result is nullptr and error names the offending group or
    // list.
    const std::vector<Case> refused = {
        {L"'((8 . 5))", L"bad DXF group: (8 . 5)"},
        {L"'((10 . \"x\"))", L"bad DXF group: (10 . \"x\")"},
        {L"'((62 . 100000))", L"bad DXF group: (62 . 100000)"},
        {L"'(5)", L"bad DXF group: 5"},
        {L"'((0 . \"LINE\") . 1)", L"bad DXF list: ((0 . \"LINE\") . 1)"},
        {L"'((-3 (\"APP\" (8 . \"x\"))))", L"bad extended data: (8 . \"x\")"},
    };
    for (const Case& c : refused) {
        error.clear();
        Chain none(qvlisp::to_dxf_resbuf(read_value(lisp, c.expr), &error));
        EXPECT_EQ(none.rb, nullptr) << c.expr;
        EXPECT_EQ(error, c.expected) << c.expr;
    }
    error.clear();
    // Group -4 filter operators pass through as plain string groups.
    Chain filter(qvlisp::to_dxf_resbuf(read_value(lisp, L"'((-4 . \"<OR\") (0 . \"TEXT\") (-4 . \"OR>\"))"), &error));
    EXPECT_EQ(filter.types(), (std::vector<int>{-4, 0, -4})) << error;
}

TEST_F(LispTest, DeepValueToResultBuffers) {
    // Starting from '(1) gives 100001 nested lists, each an RTLB/RTLE pair, around the one
    // integer: 200003 entries.
    ASSERT_EQ(run(L"(progn (setq d '(1)) (repeat 100000 (setq d (list d))) 1)"), L"1");
    Chain chain(qvlisp::to_resbuf(lisp.get(L"d")));
    size_t n = chain.types().size();
    EXPECT_EQ(n, 100001u * 2 + 1);  // RTLB/RTLE pairs around one RTSHORT
    run(L"(setq d nil)");
}

}  // namespace
