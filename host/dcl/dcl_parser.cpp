// The DCL language: tokens, definitions, prototypes with inheritance, @include, and the
// standard definitions every file sees.
#include <cwctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "dcl/dcl.h"
#include "dcl/dcl_runtime.h"
#include "session/text_file.h"

namespace qvdcl {

// Returns a pointer into attrs, or nullptr when the key is absent. The pointer stays valid while
// the TileDef is unchanged.
const Attr* TileDef::attr(const std::wstring& key) const {
    auto it = attrs.find(key);
    return it == attrs.end() ? nullptr : &it->second;
}

namespace {

// primitive() turns each name here into a base TileDef whose kind and name are that name; every
// inherited kind traces back to one of them.
const wchar_t* const kPrimitives[] = {
    L"dialog", L"row", L"column", L"boxed_row", L"boxed_column", L"radio_row", L"radio_column",
    L"boxed_radio_row", L"boxed_radio_column", L"concatenation", L"paragraph", L"button", L"edit_box",
    L"list_box", L"popup_list", L"radio_button", L"toggle", L"image", L"image_button", L"slider", L"text",
    L"text_part", L"spacer"};

// Bounds that keep a hostile or broken file from exhausting the stack or memory.
constexpr int kMaxNesting = 64;
// The top-level file takes one entry of the include stack, so at most 15 levels of @include can
// nest below it.
constexpr int kMaxIncludeDepth = 16;
// Limits the tiles counted by Resolver::flatten while flattening one top-level definition.
constexpr size_t kMaxTilesPerDefinition = 20000;
// 8u << 20 bytes, that is 8 MiB; larger files are refused before they are read.
constexpr uintmax_t kMaxFileBytes = 8u << 20;

// An empty message means no error; Lexer::next checks it after skipping space.
struct Failure {
    std::wstring file;
    int line = 0;
    std::wstring message;
};

// ------------------------------------------------------------------- tokens
struct Token {
    // Include stands for the whole "@include" word. End is also returned, again and again, once
    // the text is used up.
    enum Type { End, Name, String, Number, Colon, LBrace, RBrace, Semicolon, Equals, Include } type = End;
    std::wstring text;
    // Decides between Attr::Real and Attr::Integer when the value is stored.
    bool real = false;  // numbers: written with a point or an exponent
    int line = 1;
};

// Describes the token that was found in "expected ..., found ..." messages.
std::wstring describe(const Token& t) {
    switch (t.type) {
    case Token::End: return L"the end of the file";
    case Token::Name: return L"'" + t.text + L"'";
    case Token::String: return L"the string \"" + t.text + L"\"";
    case Token::Number: return L"the number " + t.text;
    case Token::Colon: return L"':'";
    case Token::LBrace: return L"'{'";
    case Token::RBrace: return L"'}'";
    case Token::Semicolon: return L"';'";
    case Token::Equals: return L"'='";
    case Token::Include: return L"'@include'";
    }
    return L"?";
}

// Letters beyond ASCII count as letters whatever the C library's locale says.
bool name_start(wchar_t c) {
    // In ASCII only letters and '_' start a name. Above ASCII, every code from 0xC0 up counts
    // except 0xD7 and 0xF7, and 0x80 to 0xBF never do.
    if (c < 0x80) return c == L'_' || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}
// Digits may continue a name but never start one, so "9a" is read as a number and refused as
// malformed.
bool name_char(wchar_t c) { return name_start(c) || (c >= L'0' && c <= L'9'); }

// Holds only a reference to the text, so the text must outlive the lexer. Parser keeps its Lexer
// and the caller's text for the whole parse.
class Lexer {
public:
    Lexer(const std::wstring& text, const std::wstring& file) : s_(text), file_(file) {}

    // False with `fail` set on a lexical error.
    bool next(Token& t, Failure& fail) {
        // An error found while skipping, such as an unclosed comment, is passed on through fail.
        skip_space_and_comments(fail);
        if (!fail.message.empty()) return false;
        t = Token{};
        t.line = line_;
        if (i_ >= s_.size()) return true;
        wchar_t c = s_[i_];
        switch (c) {
        case L':': ++i_; t.type = Token::Colon; return true;
        case L'{': ++i_; t.type = Token::LBrace; return true;
        case L'}': ++i_; t.type = Token::RBrace; return true;
        case L';': ++i_; t.type = Token::Semicolon; return true;
        case L'=': ++i_; t.type = Token::Equals; return true;
        case L'"': return string(t, fail);
        case L'@': {
            size_t j = i_ + 1;
            while (j < s_.size() && name_char(s_[j])) ++j;
            // The directive is compared exactly and case-sensitively, so "@Include" and "@import"
            // are refused.
            if (s_.compare(i_ + 1, j - i_ - 1, L"include") != 0) {
                return error(fail, L"unknown directive '" + s_.substr(i_, j - i_) + L"'");
            }
            i_ = j;
            t.type = Token::Include;
            return true;
        }
        default: break;
        }
        if (name_start(c)) {
            size_t j = i_;
            while (j < s_.size() && name_char(s_[j])) ++j;
            t.type = Token::Name;
            t.text = s_.substr(i_, j - i_);
            i_ = j;
            return true;
        }
        // A sign or a point starts a number, so a stray "-" or "." is reported as a malformed
        // number.
        if ((c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'.') return number(t, fail);
        if (c < 0x20) return error(fail, L"unexpected control character " + to_wide(int(c)));
        return error(fail, std::wstring(L"unexpected character '") + c + L"'");
    }

private:
    bool error(Failure& fail, const std::wstring& message) {
        fail = Failure{file_, line_, message};
        return false;
    }

    // The byte-order mark U+FEFF is skipped as white space anywhere in the text. A // comment
    // stops before its newline, which the next pass counts.
    void skip_space_and_comments(Failure& fail) {
        while (i_ < s_.size()) {
            wchar_t c = s_[i_];
            if (c == L'\n') {
                ++line_;
                ++i_;
            } else if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\f' || c == L'\v' || c == 0xFEFF) {
                ++i_;
            } else if (c == L'/' && i_ + 1 < s_.size() && s_[i_ + 1] == L'/') {
                while (i_ < s_.size() && s_[i_] != L'\n') ++i_;
            } else if (c == L'/' && i_ + 1 < s_.size() && s_[i_ + 1] == L'*') {
                int start = line_;
                i_ += 2;
                while (i_ + 1 < s_.size() && !(s_[i_] == L'*' && s_[i_ + 1] == L'/')) {
                    if (s_[i_] == L'\n') ++line_;
                    ++i_;
                }
                // An unclosed block comment is reported at the line where it opened, not at the
                // end of the file.
                if (i_ + 1 >= s_.size()) {
                    fail = Failure{file_, start, L"comment opened with /* is never closed"};
                    return;
                }
                i_ += 2;
            } else {
                return;
            }
        }
    }

    bool string(Token& t, Failure& fail) {
        ++i_;
        std::wstring out;
        while (true) {
            if (i_ >= s_.size() || s_[i_] == L'\n' || s_[i_] == L'\r') {
                return error(fail, L"string not closed on its line");
            }
            wchar_t c = s_[i_++];
            if (c == L'"') break;
            if (c != L'\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size() || s_[i_] == L'\n') return error(fail, L"string not closed on its line");
            wchar_t e = s_[i_++];
            switch (e) {
            case L'n': out += L'\n'; break;
            case L't': out += L'\t'; break;
            case L'r': out += L'\r'; break;
            case L'"': out += L'"'; break;
            case L'\\': out += L'\\'; break;
            default:  // an unknown escape keeps both characters
                out += L'\\';
                out += e;
            }
        }
        t.type = Token::String;
        t.text = std::move(out);
        return true;
    }

    // Accepts an optional sign, digits, an optional point with digits, and at least one digit
    // overall, so "5." and ".5" are reals. An exponent must have digits. A name character right
    // after the number, as in "10px", makes the whole run malformed.
    bool number(Token& t, Failure& fail) {
        size_t j = i_;
        if (s_[j] == L'-' || s_[j] == L'+') ++j;
        size_t digits = 0;
        while (j < s_.size() && s_[j] >= L'0' && s_[j] <= L'9') ++j, ++digits;
        bool real = false;
        if (j < s_.size() && s_[j] == L'.') {
            real = true;
            ++j;
            while (j < s_.size() && s_[j] >= L'0' && s_[j] <= L'9') ++j, ++digits;
        }
        if (digits == 0) return error(fail, L"malformed number '" + s_.substr(i_, j - i_ + 1) + L"'");
        if (j < s_.size() && (s_[j] == L'e' || s_[j] == L'E')) {
            size_t k = j + 1;
            if (k < s_.size() && (s_[k] == L'-' || s_[k] == L'+')) ++k;
            size_t exp_digits = 0;
            while (k < s_.size() && s_[k] >= L'0' && s_[k] <= L'9') ++k, ++exp_digits;
            if (exp_digits == 0) return error(fail, L"malformed number '" + s_.substr(i_, k - i_) + L"'");
            real = true;
            j = k;
        }
        if (j < s_.size() && name_char(s_[j])) {
            size_t k = j;
            while (k < s_.size() && name_char(s_[k])) ++k;
            return error(fail, L"malformed number '" + s_.substr(i_, k - i_) + L"'");
        }
        t.type = Token::Number;
        t.text = s_.substr(i_, j - i_);
        t.real = real;
        i_ = j;
        return true;
    }

    const std::wstring& s_;
    std::wstring file_;
    size_t i_ = 0;
    int line_ = 1;
};

// ------------------------------------------------------------------ raw tree
struct RawTile;
// Holds either a reference (`name;`, with tile null) or an anonymous tile (`: parent { ... }`,
// with ref empty).
struct RawChild {
    std::wstring ref;  // `name;`
    int line = 0;
    std::shared_ptr<RawTile> tile;  // `: parent { ... }`
};
// An unresolved definition. Parents and attributes are kept in written order, with a repeated
// attribute kept twice; flatten lets the later one win. attr_lines runs parallel to attrs.
struct RawTile {
    std::wstring name;
    std::vector<std::pair<std::wstring, int>> parents;  // name, line
    std::vector<std::pair<std::wstring, Attr>> attrs;
    std::vector<int> attr_lines;
    std::vector<RawChild> children;
    int line = 0;
};

// Attribute types the runtime relies on; other attributes may hold anything (files may define
// attributes of their own and read them with get_attr).
std::wstring check_attribute(const std::wstring& name, const Attr& a) {
    // Only the listed attribute names are checked; any other name passes. "color" refuses only
    // strings, and an empty result means the value is acceptable.
    static const std::set<std::wstring> booleans = {
        L"fixed_width", L"fixed_height", L"is_default", L"is_cancel", L"is_enabled", L"is_tab_stop",
        L"is_bold", L"multiple_select", L"allow_accept", L"children_fixed_width", L"children_fixed_height",
        L"is_error_tile", L"is_help"};
    static const std::set<std::wstring> numbers = {
        L"width", L"height", L"edit_width", L"edit_limit", L"min_value", L"max_value", L"small_increment",
        L"big_increment", L"aspect_ratio"};
    static const std::set<std::wstring> strings = {L"key", L"label", L"list", L"action", L"mnemonic",
                                                   L"initial_focus", L"password_char", L"tabs"};
    static const std::set<std::wstring> alignments = {L"left", L"right", L"centered", L"top", L"bottom"};
    if (booleans.count(name) && a.type != Attr::Bool) return L"'" + name + L"' takes true or false";
    if (numbers.count(name) && a.type != Attr::Integer && a.type != Attr::Real) {
        return L"'" + name + L"' takes a number";
    }
    if (strings.count(name) && a.type != Attr::String) return L"'" + name + L"' takes a quoted string";
    if ((name == L"alignment" || name == L"children_alignment") &&
        (a.type != Attr::Keyword || !alignments.count(a.text))) {
        return L"'" + name + L"' takes left, right, centered, top or bottom";
    }
    if (name == L"layout" && (a.type != Attr::Keyword || (a.text != L"horizontal" && a.text != L"vertical"))) {
        return L"'layout' takes horizontal or vertical";
    }
    if (name == L"color" && a.type == Attr::String) return L"'color' takes a number or a colour name";
    return L"";
}

// Paths are stored with backslashes turned to slashes and lower-cased, so "A\B.dcl" and "a/b.dcl"
// count as the same open file.
struct ParseContext {
    std::vector<std::wstring> include_stack;  // Windows paths being read, lower-cased
};

// Builds the combined message as "file, line N: message" and leaves module empty.
LoadResult failure(const Failure& f) {
    LoadResult r;
    r.error_file = f.file;
    r.error_line = f.line;
    r.message = f.message;
    r.error = f.file + L", line " + to_wide(f.line) + L": " + f.message;
    return r;
}

LoadResult load_file(const std::wstring& windows_path, ParseContext& ctx);
std::shared_ptr<const Module> base_module();

// The first pass builds raw trees without resolving any names. Each @include is loaded at once
// into a finished module, which Resolver later searches.
class Parser {
public:
    Parser(const std::wstring& text, const std::wstring& file, ParseContext* ctx)
        : lex_(text, file), file_(file), ctx_(ctx) {}

    // Stray semicolons between top-level definitions are skipped.
    bool parse(Failure& fail) {
        if (!advance(fail)) return false;
        while (tok_.type != Token::End) {
            if (tok_.type == Token::Semicolon) {
                if (!advance(fail)) return false;
                continue;
            }
            if (tok_.type == Token::Include) {
                if (!include(fail)) return false;
                continue;
            }
            if (tok_.type != Token::Name) {
                return expected(fail, L"a definition (name : prototype { ... }) or @include");
            }
            auto raw = std::make_shared<RawTile>();
            raw->name = tok_.text;
            raw->line = tok_.line;
            if (!advance(fail)) return false;
            if (tok_.type != Token::Colon) return expected(fail, L"':' after the name '" + raw->name + L"'");
            if (!advance(fail)) return false;
            if (!parents_and_body(*raw, 1, fail)) return false;
            // A name defined twice keeps the place of its first definition in order but takes the
            // second body.
            if (!definitions.count(raw->name)) order.push_back(raw->name);
            definitions[raw->name] = raw;  // a later definition of the same name wins
        }
        return true;
    }

    std::map<std::wstring, std::shared_ptr<RawTile>> definitions;
    std::vector<std::wstring> order;
    std::vector<std::shared_ptr<const Module>> includes;

private:
    bool advance(Failure& fail) { return lex_.next(tok_, fail); }

    bool expected(Failure& fail, const std::wstring& what) {
        fail = Failure{file_, tok_.line, L"expected " + what + L", found " + describe(tok_)};
        return false;
    }

    bool include(Failure& fail) {
        int line = tok_.line;
        if (!advance(fail)) return false;
        if (tok_.type != Token::String) return expected(fail, L"a quoted file name after @include");
        std::wstring name = tok_.text;
        if (!advance(fail)) return false;
        // The standard definitions are parsed with no context, so they can never include files.
        if (!ctx_) {
            fail = Failure{file_, line, L"@include is not allowed here"};
            return false;
        }
        // A relative name is looked up beside the including file.
        std::wstring path = name;
        // A name is absolute when it starts with a drive letter and ':' or with a slash of either
        // kind.
        bool absolute = (name.size() >= 2 && name[1] == L':') || (!name.empty() && (name[0] == L'/' || name[0] == L'\\'));
        if (!absolute) {
            size_t slash = file_.find_last_of(L"/\\");
            // "sub/x.dcl" included from "C:\dlg\main.dcl" becomes "C:\dlg\sub/x.dcl". When file_
            // has no slash, the name is used as written.
            if (slash != std::wstring::npos) path = file_.substr(0, slash + 1) + name;
        }
        std::wstring lowered = path;
        for (wchar_t& c : lowered) c = c == L'\\' ? L'/' : wchar_t(std::towlower(c));
        // The check is against every file still being read, so A including B including A fails.
        // Including the same file twice in a row is allowed.
        for (const std::wstring& open : ctx_->include_stack) {
            if (open == lowered) {
                fail = Failure{file_, line, L"\"" + name + L"\" includes itself"};
                return false;
            }
        }
        if (int(ctx_->include_stack.size()) >= kMaxIncludeDepth) {
            fail = Failure{file_, line, L"@include nested too deeply"};
            return false;
        }
        LoadResult r = load_file(path, *ctx_);
        if (r.not_found) {
            fail = Failure{file_, line, L"cannot find the included file \"" + name + L"\""};
            return false;
        }
        if (!r.module) {
            // An error inside an included file keeps that file's own name and line.
            fail = Failure{r.error_file, r.error_line, r.message};
            return false;
        }
        includes.push_back(r.module);
        return true;
    }

    // After the first ':' of a definition or anonymous child.
    bool parents_and_body(RawTile& raw, int depth, Failure& fail) {
        // A top-level definition has depth 1 and each anonymous child adds one, so the 65th level
        // fails.
        if (depth > kMaxNesting) {
            fail = Failure{file_, tok_.line, L"tiles nested too deeply"};
            return false;
        }
        // "a : b : c {" collects the parents b and c in that order.
        while (true) {
            if (tok_.type != Token::Name) return expected(fail, L"a prototype name after ':'");
            raw.parents.emplace_back(tok_.text, tok_.line);
            if (!advance(fail)) return false;
            if (tok_.type != Token::Colon) break;
            if (!advance(fail)) return false;
        }
        if (tok_.type != Token::LBrace) return expected(fail, L"'{'");
        int open_line = tok_.line;
        if (!advance(fail)) return false;
        while (tok_.type != Token::RBrace) {
            switch (tok_.type) {
            case Token::End:
                fail = Failure{file_, tok_.line, L"'{' of line " + to_wide(open_line) + L" is never closed"};
                return false;
            case Token::Semicolon:
                if (!advance(fail)) return false;
                break;
            case Token::Colon: {
                if (!advance(fail)) return false;
                RawChild child;
                child.line = tok_.line;
                child.tile = std::make_shared<RawTile>();
                child.tile->line = tok_.line;
                if (!parents_and_body(*child.tile, depth + 1, fail)) return false;
                raw.children.push_back(std::move(child));
                break;
            }
            case Token::Name: {
                std::wstring name = tok_.text;
                int line = tok_.line;
                if (!advance(fail)) return false;
                // `name;` is a child reference, while `name = value;` is an attribute.
                if (tok_.type == Token::Semicolon) {
                    raw.children.push_back(RawChild{name, line, nullptr});
                    if (!advance(fail)) return false;
                    break;
                }
                if (tok_.type != Token::Equals) {
                    return expected(fail, L"'=' or ';' after '" + name + L"'");
                }
                if (!advance(fail)) return false;
                Attr a;
                switch (tok_.type) {
                case Token::String: a.type = Attr::String; break;
                case Token::Number: a.type = tok_.real ? Attr::Real : Attr::Integer; break;
                case Token::Name: {
                    std::wstring lower = tok_.text;
                    for (wchar_t& c : lower) c = wchar_t(std::towlower(c));
                    // true and false are recognised in any case and stored lower-case. Other bare
                    // words stay keywords with their case kept.
                    if (lower == L"true" || lower == L"false") {
                        a.type = Attr::Bool;
                        tok_.text = lower;
                    } else {
                        a.type = Attr::Keyword;
                    }
                    break;
                }
                default: return expected(fail, L"a value for '" + name + L"'");
                }
                a.text = tok_.text;
                std::wstring problem = check_attribute(name, a);
                if (!problem.empty()) {
                    fail = Failure{file_, line, problem};
                    return false;
                }
                if (!advance(fail)) return false;
                if (tok_.type != Token::Semicolon) return expected(fail, L"';' after the value of '" + name + L"'");
                if (!advance(fail)) return false;
                raw.attrs.emplace_back(name, std::move(a));
                raw.attr_lines.push_back(line);
                break;
            }
            default: return expected(fail, L"an attribute, a tile or '}'");
            }
        }
        // Steps past the closing brace so the caller sees the token after it.
        return advance(fail);
    }

    Lexer lex_;
    Token tok_;
    std::wstring file_;
    ParseContext* ctx_;
};

// ------------------------------------------------------------- resolution
const TileDef* primitive(const std::wstring& name) {
    // Built once, on first use; the pointers it returns stay valid for the program's life.
    static const std::map<std::wstring, TileDef> table = [] {
        std::map<std::wstring, TileDef> m;
        for (const wchar_t* p : kPrimitives) {
            TileDef d;
            d.kind = p;
            d.name = p;
            m[p] = d;
        }
        return m;
    }();
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

// Turns raw definitions into flattened TileDefs that carry their whole inherited attributes and
// children. Results are memoised in done_, and busy_ holds the names being resolved, so cycles are
// found.
class Resolver {
public:
    Resolver(const std::wstring& file, const std::map<std::wstring, std::shared_ptr<RawTile>>& raw,
             const std::vector<std::shared_ptr<const Module>>& includes, const Module* base)
        : file_(file), raw_(raw), includes_(includes), base_(base) {}

    std::shared_ptr<const TileDef> resolve(const std::wstring& name, Failure& fail) {
        auto done = done_.find(name);
        if (done != done_.end()) return done->second;
        auto it = raw_.find(name);
        // A name not defined in this file returns nullptr without setting fail. lookup only calls
        // resolve for names found in raw_.
        if (it == raw_.end()) return nullptr;
        // For "a : b {}" and "b : a {}", resolving a enters b, which asks for a again. The error
        // is then reported at a's line.
        if (busy_.count(name)) {
            fail = Failure{file_, it->second->line, L"the definition of '" + name + L"' refers to itself"};
            return nullptr;
        }
        busy_.insert(name);
        // The budget restarts for each top-level definition that is resolved.
        size_t budget = 0;
        auto def = std::make_shared<TileDef>();
        bool ok = flatten(*it->second, *def, budget, fail);
        busy_.erase(name);
        if (!ok) return nullptr;
        def->name = name;
        done_[name] = def;
        return def;
    }

    std::map<std::wstring, std::shared_ptr<const TileDef>> done_;

private:
    // Own definitions, then included files (the last include first), the standard ones and
    // the primitive kinds.
    const TileDef* lookup(const std::wstring& name, int line, Failure& fail) {
        // The file's own names shadow included and standard ones. Among includes, a later @include
        // shadows an earlier one.
        if (raw_.count(name)) {
            auto d = resolve(name, fail);
            return d.get();
        }
        for (auto inc = includes_.rbegin(); inc != includes_.rend(); ++inc) {
            auto f = (*inc)->defs.find(name);
            if (f != (*inc)->defs.end()) return f->second.get();
        }
        if (base_) {
            auto f = base_->defs.find(name);
            if (f != base_->defs.end()) return f->second.get();
        }
        if (const TileDef* p = primitive(name)) return p;
        fail = Failure{file_, line, L"unknown tile '" + name + L"'"};
        return nullptr;
    }

    static size_t count_tiles(const TileDef& d) {
        size_t n = 1;
        for (const TileDef& c : d.children) n += count_tiles(c);
        return n;
    }

    // Parents are merged in written order: the kind comes from the first parent, later parents'
    // attributes override earlier ones, and the tile's own attributes override all. Inherited
    // children come before the tile's own children.
    bool flatten(const RawTile& raw, TileDef& out, size_t& budget, Failure& fail) {
        out.file = file_;
        out.line = raw.line;
        for (const auto& [parent, line] : raw.parents) {
            const TileDef* p = lookup(parent, line, fail);
            if (!p) return false;
            if (out.kind.empty()) out.kind = p->kind;
            for (const auto& [k, v] : p->attrs) out.attrs[k] = v;
            for (const TileDef& c : p->children) out.children.push_back(c);
        }
        for (const auto& [k, v] : raw.attrs) out.attrs[k] = v;
        for (const RawChild& child : raw.children) {
            TileDef c;
            if (child.tile) {
                if (!flatten(*child.tile, c, budget, fail)) return false;
            } else {
                const TileDef* p = lookup(child.ref, child.line, fail);
                if (!p) return false;
                c = *p;
                // A referenced child is a full copy of the definition, renamed to the reference
                // and positioned at the place of use.
                c.name = child.ref;
                c.file = file_;
                c.line = child.line;
            }
            if (c.kind == L"dialog") {
                fail = Failure{file_, child.line, L"a dialog cannot be placed inside another tile"};
                return false;
            }
            out.children.push_back(std::move(c));
        }
        // Only container kinds may hold children, whether inherited or written.
        if (!out.children.empty() && !is_container(kind_of(out.kind))) {
            fail = Failure{file_, raw.line, L"a " + out.kind + L" cannot hold other tiles"};
            return false;
        }
        // Nested flatten calls add to the same budget, so it grows with the whole definition being
        // resolved.
        budget += 1;
        for (const TileDef& c : out.children) budget += count_tiles(c);
        if (budget > kMaxTilesPerDefinition) {
            fail = Failure{file_, raw.line, L"definition too large (over " + to_wide(kMaxTilesPerDefinition) +
                                                L" tiles)"};
            return false;
        }
        return true;
    }

    std::wstring file_;
    const std::map<std::wstring, std::shared_ptr<RawTile>>& raw_;
    const std::vector<std::shared_ptr<const Module>>& includes_;
    const Module* base_;
    std::set<std::wstring> busy_;
};

// Definitions of included files are copied in first, so the file's own definitions replace any
// with the same name. Their dialog names are listed before the file's own dialogs, in order.
LoadResult parse_module(const std::wstring& text, const std::wstring& file, ParseContext* ctx, const Module* base) {
    Parser parser(text, file, ctx);
    Failure fail;
    if (!parser.parse(fail)) return failure(fail);
    Resolver resolver(file, parser.definitions, parser.includes, base);
    auto module = std::make_shared<Module>();
    module->file = file;
    for (const auto& inc : parser.includes) {
        for (const auto& [name, def] : inc->defs) module->defs[name] = def;
        for (const std::wstring& d : inc->dialogs) module->dialogs.push_back(d);
    }
    for (const std::wstring& name : parser.order) {
        auto def = resolver.resolve(name, fail);
        if (!def) return failure(fail);
        module->defs[name] = def;
        // Only definitions whose kind is "dialog" are listed as dialogs that can be opened.
        if (def->kind == L"dialog") module->dialogs.push_back(name);
    }
    LoadResult r;
    r.module = module;
    return r;
}

// Parsed once, with no include context and no base of its own. On failure an empty module is used,
// so lookups fall through to the primitives.
std::shared_ptr<const Module> base_module() {
    static const std::shared_ptr<const Module> base = [] {
        LoadResult r = parse_module(base_definitions_text(), L"(standard definitions)", nullptr, nullptr);
        // The standard text is ours and tested; a failure here is a programming error.
        return r.module ? r.module : std::make_shared<const Module>();
    }();
    return base;
}

// io().resolve maps the Windows path to a local file. A missing hook, a path that is not a regular
// file, or an unreadable file gives not_found. A file over 8 MiB gives an error instead.
LoadResult load_file(const std::wstring& windows_path, ParseContext& ctx) {
    LoadResult missing;
    missing.not_found = true;
    missing.error = windows_path + L": file not found";
    missing.error_file = windows_path;
    if (!io().resolve) return missing;
    std::optional<std::filesystem::path> local = io().resolve(windows_path);
    std::error_code ec;
    if (!local || !std::filesystem::is_regular_file(*local, ec)) return missing;
    uintmax_t size = std::filesystem::file_size(*local, ec);
    if (ec) return missing;
    if (size > kMaxFileBytes) return failure(Failure{windows_path, 0, L"file too large for a dialog file"});
    std::ifstream in(*local, std::ios::binary);
    if (!in) return missing;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::wstring lowered = windows_path;
    for (wchar_t& c : lowered) c = c == L'\\' ? L'/' : wchar_t(std::towlower(c));
    // The normalised path stays on the include stack while the file is parsed, so its own
    // @includes can find cycles through it.
    ctx.include_stack.push_back(lowered);
    LoadResult r = parse_module(decode_dcl_bytes(bytes.str()), windows_path, &ctx, base_module().get());
    ctx.include_stack.pop_back();
    return r;
}

}  // namespace

bool is_primitive_kind(const std::wstring& name) { return primitive(name) != nullptr; }

// Definitions from included files are already copied into defs, so only the standard module is
// searched besides them. It is skipped when this is the standard module itself.
const TileDef* Module::find(const std::wstring& name) const {
    auto it = defs.find(name);
    if (it != defs.end()) return it->second.get();
    const Module* base = base_module().get();
    if (base != this) {
        auto b = base->defs.find(name);
        if (b != base->defs.end()) return b->second.get();
    }
    return nullptr;
}

// The text is given directly. file is still used to place relative includes and as the first entry
// for cycle checks.
LoadResult parse_dcl(const std::wstring& text, const std::wstring& file) {
    ParseContext ctx;
    std::wstring lowered = file;
    for (wchar_t& c : lowered) c = c == L'\\' ? L'/' : wchar_t(std::towlower(c));
    ctx.include_stack.push_back(lowered);
    return parse_module(text, file, &ctx, base_module().get());
}

LoadResult load_dcl_file(const std::wstring& windows_path) {
    ParseContext ctx;
    return load_file(windows_path, ctx);
}

// With a UTF-8 byte-order mark, the rest is decoded as UTF-8 without the mark. Otherwise each byte
// becomes one character: 0x80 to 0x9F go through the table, and every other byte keeps its own
// code.
std::wstring decode_dcl_bytes(const std::string& bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    if (bytes.size() >= 3 && (unsigned char)bytes[0] == 0xEF && (unsigned char)bytes[1] == 0xBB &&
        (unsigned char)bytes[2] == 0xBF) {
        return qvhost::decode_utf8(bytes.substr(3));
    }
    // Windows-1252: 0x80-0x9F hold typographic signs; the rest is Latin-1.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (unsigned char c : bytes) {
        out += (c >= 0x80 && c < 0xA0) ? wchar_t(high[c - 0x80]) : wchar_t(c);
    }
    return out;
}

// Built once and parsed by base_module. Its definitions are visible to every file unless a file
// redefines them.
const std::wstring& base_definitions_text() {
    static const std::wstring text = LR"DCL(
// Standard definitions every dialog file sees.

spacer_0 : spacer { width = 0; height = 0; horizontal_margin = none; vertical_margin = none; }
spacer_1 : spacer { width = 1; height = 1; horizontal_margin = none; vertical_margin = none; }

default_button : button { is_default = true; }
retirement_button : button { fixed_width = true; width = 11; alignment = centered; }

ok_button : retirement_button { label = "OK"; key = "accept"; is_default = true; }
cancel_button : retirement_button { label = "Cancelar"; key = "cancel"; is_cancel = true; }
help_button : retirement_button { label = "&Ajuda..."; key = "help"; is_help = true; }
info_button : retirement_button { label = "&Info..."; key = "info"; }

errtile : text { label = ""; key = "error"; width = 35; is_error_tile = true; }

ok_only : column {
    fixed_width = true;
    alignment = centered;
    : ok_button { is_cancel = true; }
}

ok_cancel : column {
    : row {
        fixed_width = true;
        alignment = centered;
        ok_button;
        : spacer { width = 2; }
        cancel_button;
    }
}

ok_cancel_help : column {
    : row {
        fixed_width = true;
        alignment = centered;
        ok_button;
        : spacer { width = 2; }
        cancel_button;
        : spacer { width = 2; }
        help_button;
    }
}

ok_cancel_help_info : column {
    : row {
        fixed_width = true;
        alignment = centered;
        ok_button;
        : spacer { width = 2; }
        cancel_button;
        : spacer { width = 2; }
        help_button;
        : spacer { width = 2; }
        info_button;
    }
}

ok_cancel_err : column {
    ok_cancel;
    errtile;
}

ok_cancel_help_errtile : column {
    ok_cancel_help;
    errtile;
}
)DCL";
    return text;
}

}  // namespace qvdcl
