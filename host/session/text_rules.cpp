/*
 * Holds the host's text rules: a simple case mapping for Latin-1, Latin Extended-A, Greek and
 * Cyrillic, case-insensitive comparison, letter and digit tests, wildcard matching, keyword
 * matching and the shown form of text. Wildcard patterns are compiled by compile and read_class
 * into alternatives of tokens, which match_tokens runs against the text. wcmatch compiles on every
 * call, while WildPattern compiles once and shortcuts plain prefix patterns. Keyword lists split
 * into local words and global names paired by position, and match_keyword resolves an answer
 * through keyword_matches.
 */
#include "session/text_rules.h"

#include "qv/wide.h"

#include <memory>

#include <cstddef>

namespace qvhost {

// ------------------------------------------------------------------ case mapping

namespace {

// Latin Extended-A (U+0100..U+017F) comes in pairs; which member is the capital depends on the run.
// İ (U+0130) and ı (U+0131) are not a pair: each one's partner is a plain ASCII letter.
bool latin_a_even_upper(wchar_t c) {
    // In these runs the capital has the even code point, so U+0100 and U+0101 are a pair; U+0130
    // and U+0131 are left out because neither pairs with the other.
    return (c >= 0x100 && c <= 0x137 && c != 0x130 && c != 0x131) || (c >= 0x14A && c <= 0x177);
}
// In these runs the capital has the odd code point: U+0139 pairs with U+013A.
bool latin_a_odd_upper(wchar_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }

}  // namespace

// Anything outside ASCII, Latin-1, Latin Extended-A, basic Greek and Cyrillic is returned
// unchanged. U+0101 is odd in an even-capital run and becomes U+0100; U+013A is even in an
// odd-capital run and becomes U+0139.
wchar_t to_upper(wchar_t c) {
    if (c < 0x80) return (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return wchar_t(c - 0x20);
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if (latin_a_even_upper(c)) return (c & 1) ? wchar_t(c - 1) : c;
        if (latin_a_odd_upper(c)) return (c & 1) ? c : wchar_t(c - 1);
        return c;  // ĸ ŉ ſ İ ı Ÿ have no simple partner here (Ÿ is already upper)
    }
    // Final sigma U+03C2 maps to U+03A3, the same capital as U+03C3.
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? wchar_t(0x3A3) : wchar_t(c - 0x20);
    if (c >= 0x430 && c <= 0x44F) return wchar_t(c - 0x20);
    if (c >= 0x450 && c <= 0x45F) return wchar_t(c - 0x50);
    return c;
}

wchar_t to_lower(wchar_t c) {
    if (c < 0x80) return (c >= L'A' && c <= L'Z') ? wchar_t(c + 32) : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return wchar_t(c + 0x20);
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {
        if (latin_a_even_upper(c)) return (c & 1) ? c : wchar_t(c + 1);
        if (latin_a_odd_upper(c)) return (c & 1) ? wchar_t(c + 1) : c;
        return c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return wchar_t(c + 0x20);
    if (c >= 0x410 && c <= 0x42F) return wchar_t(c + 0x20);
    if (c >= 0x400 && c <= 0x40F) return wchar_t(c + 0x50);
    return c;
}

// Maps each wchar_t unit on its own, so surrogate halves pass through unchanged.
std::wstring to_lower(const std::wstring& text) {
    std::wstring out(text);
    for (auto& c : out) c = to_lower(c);
    return out;
}

std::wstring to_upper(const std::wstring& text) {
    std::wstring out(text);
    for (auto& c : out) c = to_upper(c);
    return out;
}

namespace {
// Folding through upper then lower makes ς and σ (both upper Σ) compare equal.
wchar_t fold(wchar_t c) { return to_lower(to_upper(c)); }

// Compares unit by unit after folding; an empty prefix is a prefix of any text.
bool is_prefix_nocase(const std::wstring& prefix, const std::wstring& text) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (fold(prefix[i]) != fold(text[i])) return false;
    return true;
}
}  // namespace

bool same_text_nocase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && is_prefix_nocase(a, b);
}

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool is_letter(wchar_t c) {
    if (c < 0x80) return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;  // ª µ º
    if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
    if (c >= 0x100 && c <= 0x24F) return true;              // Latin Extended-A and -B
    if (c >= 0x386 && c <= 0x3FF) return c != 0x387;        // Greek
    if (c >= 0x400 && c <= 0x481) return true;              // Cyrillic
    if (c >= 0x48A && c <= 0x52F) return true;
    return false;
}

// ------------------------------------------------------------------ wildcards

namespace {

// Patterns and texts are read a character (code point) at a time, whatever the width of wchar_t:
// "?" takes a character beyond U+FFFF whole where it is a surrogate pair.
bool one_unit(char32_t c) { return !qv_wide_is_utf16 || c <= 0xFFFF; }
// With a 16-bit wchar_t, a character beyond U+FFFF is neither digit nor letter, so the '.' token
// matches it.
bool digit_char(char32_t c) { return one_unit(c) && is_digit(wchar_t(c)); }
bool letter_char(char32_t c) { return one_unit(c) && is_letter(wchar_t(c)); }

struct Token {
    enum Kind { Literal, Digit, Letter, NonAlnum, AnyOne, Star, Class } kind = Literal;
    char32_t ch = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;  // for Class

    // Star never matches a character here: match_tokens consumes it as a gap before asking any
    // token for a character.
    bool matches(char32_t c) const {
        switch (kind) {
        case Literal: return c == ch;
        case Digit: return digit_char(c);
        case Letter: return letter_char(c);
        case NonAlnum: return !digit_char(c) && !letter_char(c);
        case AnyOne: return true;
        case Star: return false;
        case Class: {
            bool in = false;
            for (const auto& r : ranges)
                if (c >= r.first && c <= r.second) { in = true; break; }
            return in != negated;
        }
        }
        return false;
    }
};

// A negated alternative succeeds exactly when its tokens fail.
struct SubPattern {
    bool negated = false;
    std::vector<Token> tokens;
};

// Reads a bracket class starting at p[i] == '['. On success fills tok, moves i past ']' and
// returns true; an unclosed class returns false and leaves i alone.
bool read_class(const std::wstring& p, size_t& i, Token& tok) {
    size_t j = i + 1;
    tok = Token{};
    tok.kind = Token::Class;
    if (j + 1 < p.size() && p[j] == L'~') {
        tok.negated = true;
        ++j;
    }
    std::vector<char32_t> members;     // characters read so far, in order
    std::vector<bool> escaped;
    bool first = true;
    while (j < p.size()) {
        wchar_t c = p[j];
        // A ']' in first place is a member, so "[]a]" holds ']' and 'a'.
        if (c == L']' && !first) break;
        if (c == L'`' && j + 1 < p.size()) {
            ++j;
            members.push_back(qv_wide_next(p, j));
            escaped.push_back(true);
        } else {
            members.push_back(qv_wide_next(p, j));
            escaped.push_back(false);
        }
        first = false;
    }
    if (j >= p.size()) return false;  // no closing bracket
    // Turn members into ranges: x - y (an unescaped '-' between two members) is a range.
    for (size_t k = 0; k < members.size(); ++k) {
        // An unescaped '-' between two members makes a range and reversed bounds are swapped, so
        // "[z-a]" equals "[a-z]"; a '-' first, last or escaped with a backquote is a plain member.
        if (k + 2 < members.size() && members[k + 1] == L'-' && !escaped[k + 1]) {
            char32_t a = members[k], b = members[k + 2];
            if (a > b) std::swap(a, b);
            tok.ranges.emplace_back(a, b);
            k += 2;
        } else {
            tok.ranges.emplace_back(members[k], members[k]);
        }
    }
    i = j + 1;
    return true;
}

// Alternatives are split at ','; a '~' opening an alternative negates it, '`' makes the next
// character literal, '#' is a digit, '@' a letter, '.' any character that is neither, '?' any one
// character and '*' any run. An empty pattern gives one alternative with no tokens, which matches
// only empty text.
std::vector<SubPattern> compile(const std::wstring& p) {
    std::vector<SubPattern> subs(1);
    size_t i = 0;
    bool at_start = true;
    while (i < p.size()) {
        SubPattern& sub = subs.back();
        wchar_t c = p[i];
        if (at_start && c == L'~') {
            sub.negated = true;
            at_start = false;
            ++i;
            continue;
        }
        at_start = false;
        Token t;
        switch (c) {
        case L',':
            subs.emplace_back();
            at_start = true;
            ++i;
            continue;
        case L'`':
            t.kind = Token::Literal;
            if (i + 1 < p.size()) {
                ++i;
                t.ch = qv_wide_next(p, i);
            } else {
                t.ch = c;  // trailing backquote: itself
                ++i;
            }
            break;
        case L'#': t.kind = Token::Digit; ++i; break;
        case L'@': t.kind = Token::Letter; ++i; break;
        case L'.': t.kind = Token::NonAlnum; ++i; break;
        case L'?': t.kind = Token::AnyOne; ++i; break;
        case L'*':
            t.kind = Token::Star;
            ++i;
            // Two stars in a row are kept as one; the continue skips the push below.
            if (!sub.tokens.empty() && sub.tokens.back().kind == Token::Star) continue;  // ** is *
            break;
        case L'[':
            // An unclosed '[' is a literal bracket, and what follows it is read as ordinary
            // pattern.
            if (!read_class(p, i, t)) {
                t = Token{};
                t.kind = Token::Literal;
                t.ch = c;
                ++i;
            }
            break;
        default:
            t.kind = Token::Literal;
            t.ch = qv_wide_next(p, i);
            break;
        }
        sub.tokens.push_back(std::move(t));
    }
    return subs;
}

// Every token but Star takes exactly one character, so the classic last-star backtracking is
// complete and runs in O(text x tokens).
// With `upper` the text is read as its upper-case form (no copy of it is made).
template <bool upper = false>
bool match_tokens(const std::wstring& text, const std::vector<Token>& tokens) {
    // star is the last star seen and mark the text position where that star's run currently ends;
    // on a mismatch the star takes one more character and matching restarts after it. Tokens A, *,
    // B on "AXB": A matches, the star records mark 1, 'X' fails against B, the star takes 'X'
    // (mark 2), 'B' matches and every token is used, so the result is true.
    size_t t = 0, p = 0, star = std::wstring::npos, mark = 0;
    const size_t n = text.size(), m = tokens.size();
    while (t < n) {
        if (p < m && tokens[p].kind == Token::Star) {
            star = p++;
            mark = t;
            continue;
        }
        size_t next = t;
        char32_t c = qv_wide_next(text, next);
        // Only single-unit characters are upper-cased; a surrogate pair is compared as read.
        if (upper && one_unit(c)) c = char32_t(to_upper(wchar_t(c)));
        if (p < m && tokens[p].matches(c)) {
            t = next;
            ++p;
        } else if (star != std::wstring::npos) {
            p = star + 1;
            qv_wide_next(text, mark);
            t = mark;
        } else {
            return false;
        }
    }
    while (p < m && tokens[p].kind == Token::Star) ++p;
    return p == m;
}

}  // namespace

// Alternatives are tried in order and one success is enough. In "*.dwg" the '.' is the
// non-alphanumeric token, so both "A.dwg" and "A_dwg" match; "~A*" matches "BOX" because its
// tokens fail.
bool wcmatch(const std::wstring& text, const std::wstring& pattern) {
    for (const SubPattern& sub : compile(pattern))
        if (match_tokens(text, sub.tokens) != sub.negated) return true;
    return false;
}

// Both sides are upper-cased first, so class ranges are compared in upper case as well.
bool wcmatch_nocase(const std::wstring& text, const std::wstring& pattern) {
    return wcmatch(to_upper(text), to_upper(pattern));
}

struct WildPattern::Compiled {
    std::vector<SubPattern> subs;
    // "ABC*": one alternative of literal characters and a final star; matched as a prefix
    bool prefix_only = false;
    std::wstring prefix;
};

WildPattern::WildPattern(const std::wstring& pattern) {
    auto c = std::make_shared<Compiled>(Compiled{compile(pattern), false, {}});
    // The shortcut applies only to one non-negated alternative made of literals followed by a
    // single final star: "AB*" becomes the prefix "AB", and "*" becomes the empty prefix that
    // every text has. "A#*" keeps the general matcher.
    if (c->subs.size() == 1 && !c->subs[0].negated && !c->subs[0].tokens.empty() &&
        c->subs[0].tokens.back().kind == Token::Star) {
        const auto& tokens = c->subs[0].tokens;
        bool literal = true;
        for (size_t i = 0; i + 1 < tokens.size() && literal; ++i) {
            if (tokens[i].kind != Token::Literal) literal = false;
            else qv_wide_append(c->prefix, tokens[i].ch);
        }
        c->prefix_only = literal;
    }
    compiled_ = std::move(c);
}

bool WildPattern::matches(const std::wstring& text) const {
    if (compiled_->prefix_only) return text.compare(0, compiled_->prefix.size(), compiled_->prefix) == 0;
    for (const SubPattern& sub : compiled_->subs)
        if (match_tokens(text, sub.tokens) != sub.negated) return true;
    return false;
}

// The text is upper-cased as it is read but the pattern is not, so case is ignored only for
// pattern letters already in upper case.
bool WildPattern::matches_upper(const std::wstring& text) const {
    if (compiled_->prefix_only) {
        const std::wstring& p = compiled_->prefix;
        if (text.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (to_upper(text[i]) != p[i]) return false;
        return true;
    }
    for (const SubPattern& sub : compiled_->subs)
        if (match_tokens<true>(text, sub.tokens) != sub.negated) return true;
    return false;
}

// ------------------------------------------------------------------ keywords

namespace {

// A letter is lower-case when it has an upper-case partner, and upper-case in the reverse case
// below; a letter without a partner is neither.
bool is_lower_letter(wchar_t c) { return is_letter(c) && to_upper(c) != c; }
bool is_upper_letter(wchar_t c) { return is_letter(c) && to_lower(c) != c; }

// The abbreviation a word declares by its capitals.
std::wstring abbrev_of(const std::wstring& word) {
    // The leading run of characters that are not lower-case letters is the abbreviation: "LTscale"
    // gives "LT" and "EXIT" the whole word. A word starting in lower case uses its capitals
    // ("eXit" gives "X"), and a word with none is its own abbreviation.
    size_t lead = 0;
    while (lead < word.size() && !is_lower_letter(word[lead])) ++lead;
    if (lead > 0) return word.substr(0, lead);
    std::wstring caps;
    for (wchar_t c : word)
        if (is_upper_letter(c)) caps += c;
    return caps.empty() ? word : caps;
}

// Splits at spaces, tabs and line ends and never yields an empty word, so parse_keywords can read
// word[0].
std::vector<std::wstring> split_words(const std::wstring& list) {
    std::vector<std::wstring> words;
    std::wstring cur;
    for (wchar_t c : list) {
        if (c == L' ' || c == L'\t' || c == L'\n' || c == L'\r') {
            if (!cur.empty()) words.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) words.push_back(std::move(cur));
    return words;
}

// "Full,Ab" gives the full word and the abbreviation explicitly; an empty side takes the other
// side's text.
Keyword make_keyword(const std::wstring& word) {
    Keyword k;
    size_t comma = word.find(L',');
    if (comma != std::wstring::npos) {
        k.full = word.substr(0, comma);
        k.abbrev = word.substr(comma + 1);
        if (k.full.empty()) k.full = k.abbrev;
        if (k.abbrev.empty()) k.abbrev = k.full;
    } else {
        k.full = word;
        k.abbrev = abbrev_of(word);
    }
    return k;
}

// An answer equal to the abbreviation matches. Otherwise it must be a prefix of the full word, at
// least as long as the abbreviation when that is a prefix of the word, or else reaching the last
// capital. "LTscale" with "LT" accepts "lts" but not "l"; "eXit" with "X" accepts "ex" (past the
// capital, length 2) but not "e".
bool keyword_matches(const std::wstring& full, const std::wstring& abbrev, const std::wstring& answer) {
    if (answer.empty()) return false;
    if (same_text_nocase(answer, abbrev)) return true;
    if (!is_prefix_nocase(answer, full)) return false;
    size_t min_len;
    if (!abbrev.empty() && is_prefix_nocase(abbrev, full)) {
        min_len = abbrev.size();
    } else {
        min_len = full.size();
        for (size_t i = full.size(); i > 0; --i)
            if (is_upper_letter(full[i - 1])) { min_len = i; break; }
    }
    return answer.size() >= min_len;
}

std::wstring trim(const std::wstring& s) {
    size_t a = s.find_first_not_of(L" \t\r\n");
    if (a == std::wstring::npos) return L"";
    size_t b = s.find_last_not_of(L" \t\r\n");
    return s.substr(a, b - a + 1);
}

}  // namespace

// Words before the first one starting with '_' are local keywords; that word and every later one
// is a global name with one leading '_' removed, paired with the locals by position. "Si No _Yes
// No" pairs Si with Yes and No with No; extra words on either side stay unpaired.
std::vector<Keyword> parse_keywords(const std::wstring& list) {
    std::vector<Keyword> locals;
    std::vector<std::wstring> globals;
    bool in_globals = false;
    for (std::wstring& word : split_words(list)) {
        if (!in_globals && word[0] == L'_') in_globals = true;
        if (in_globals) {
            if (word[0] == L'_') word.erase(0, 1);
            if (!word.empty()) globals.push_back(word);
        } else {
            locals.push_back(make_keyword(word));
        }
    }
    for (size_t i = 0; i < locals.size() && i < globals.size(); ++i) {
        // The global word may carry its own comma abbreviation; only the word itself is kept.
        locals[i].global = globals[i].substr(0, globals[i].find(L','));
    }
    return locals;
}

// The first keyword in list order that matches wins, giving its global name when it has one. An
// answer starting with '_' is matched against the global names alone, each with the abbreviation
// its capitals give; when there are no global names the '_' is dropped and the locals are tried.
std::optional<std::wstring> match_keyword(const std::vector<Keyword>& keywords, const std::wstring& answer) {
    std::wstring a = trim(answer);
    if (a.empty()) return std::nullopt;
    bool has_globals = false;
    for (const Keyword& k : keywords)
        if (!k.global.empty()) has_globals = true;
    if (a[0] == L'_') {
        a.erase(0, 1);
        if (has_globals) {
            for (const Keyword& k : keywords)
                if (!k.global.empty() && keyword_matches(k.global, abbrev_of(k.global), a)) return k.global;
            return std::nullopt;
        }
    }
    for (const Keyword& k : keywords)
        if (keyword_matches(k.full, k.abbrev, a)) return k.global.empty() ? k.full : k.global;
    return std::nullopt;
}

// Unlike trim, only spaces and tabs are removed, so line-end characters stay.
std::wstring trim_blanks(const std::wstring& text) {
    size_t a = text.find_first_not_of(L" \t");
    if (a == std::wstring::npos) return L"";
    size_t b = text.find_last_not_of(L" \t");
    return text.substr(a, b - a + 1);
}

// %%d, %%c and %%p become the degree, diameter and plus-minus signs, and %%u, %%o and %%k add
// nothing. %% followed by decimal digits gives that code point ("%%65" gives 'A'), and %% followed
// by any other character gives that character.
std::u32string shown_characters(const std::wstring& s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        size_t at = i;
        char32_t c = qv_wide_next(s, at);
        // i is set to the last unit of the character just read, so the loop's ++i steps past a
        // whole surrogate pair.
        i = at - 1;
        if (c == U'%' && i + 2 < s.size() && s[i + 1] == L'%') {
            wchar_t k = s[i + 2];
            i += 2;
            switch (k) {
            case L'd': case L'D': c = U'\u00B0'; break;
            case L'c': case L'C': c = U'\u2300'; break;
            case L'p': case L'P': c = U'\u00B1'; break;
            case L'u': case L'U': case L'o': case L'O': case L'k': case L'K': continue;
            default:
                if (k >= L'0' && k <= L'9') {
                    unsigned v = unsigned(k - L'0');
                    // Digits are taken while the value is still under 100000, so at most six of
                    // them are read.
                    while (i + 1 < s.size() && s[i + 1] >= L'0' && s[i + 1] <= L'9' && v < 100000)
                        v = v * 10 + unsigned(s[++i] - L'0');
                    c = char32_t(v);
                } else {
                    c = char32_t(k);
                }
            }
        }
        // Control codes, surrogate values and anything past U+10FFFF, including an oversized %%
        // number, are shown as a space.
        if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = U' ';
        out += c;
    }
    return out;
}

}  // namespace qvhost
