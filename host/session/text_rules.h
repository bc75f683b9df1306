// Text rules of the host: wildcard matching, case mapping of accented Latin letters and the
// keyword matching behind initget/getkword.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qvhost {

// ------------------------------------------------------------------ case mapping
// Simple one-to-one case mapping for ASCII, Latin-1 (à/À ... þ/Þ, ÿ/Ÿ), Latin Extended-A
// (ã, ç, œ, š, ž and friends), basic Greek and Cyrillic. Characters without a single-character
// partner (ß, ĸ, ı, İ, digits, symbols) are returned unchanged. Independent of the C locale.
wchar_t to_lower(wchar_t c);
wchar_t to_upper(wchar_t c);
// The characters a one-line text shows: %%d degree, %%c diameter, %%p plus-minus, %%nnn the
// character of that code, %%u %%o %%k (underline, overline, strike toggles) left out; control
// characters, lone surrogates and codes beyond U+10FFFF shown as spaces.
std::u32string shown_characters(const std::wstring& text);
// The text without the spaces and tabs at either end.
std::wstring trim_blanks(const std::wstring& text);
std::wstring to_lower(const std::wstring& text);
std::wstring to_upper(const std::wstring& text);

// True when a and b are equal ignoring case, accented letters included (á/Á, ç/Ç, ã/Ã).
bool same_text_nocase(const std::wstring& a, const std::wstring& b);

// Classes used by the wildcard language.
bool is_letter(wchar_t c);  // ASCII, Latin-1 and Latin Extended letters (accented ones count), Greek, Cyrillic
bool is_digit(wchar_t c);   // '0'..'9' only

// ------------------------------------------------------------------ wildcards
// The CAD wildcard language:
//   #      one digit                 @     one letter (accented letters count)
//   .      one non-alphanumeric      *     any sequence, also empty
//   ?      any one character         ~     at the start of a (sub-)pattern: match anything but it
//   [...]  one character of the class: single characters and ranges a-z; [~...] negated.
//          A ']' right after '[' or '[~' is a member; '-' first or last is a member.
//   ,      separates alternatives: the text matches when any alternative matches
//   `      (backquote) takes the next character literally: `, `* `# `` ...
// Matching is case-sensitive, as the CAD function is: callers upper-case both sides when they
// want otherwise (wcmatch_nocase does that). The empty pattern matches only the empty text.
// Malformed patterns degrade to literals: an unclosed '[' is a literal '[', a trailing
// backquote a literal backquote. Worst case time is O(text x pattern).
bool wcmatch(const std::wstring& text, const std::wstring& pattern);
bool wcmatch_nocase(const std::wstring& text, const std::wstring& pattern);

// A wildcard pattern compiled once for matching many texts (selection filters).
// matches(t) is wcmatch(t, pattern); matches_upper(t) is wcmatch(to_upper(t), pattern) without
// making the upper-case copy.
class WildPattern {
public:
    explicit WildPattern(const std::wstring& pattern = L"");
    bool matches(const std::wstring& text) const;
    bool matches_upper(const std::wstring& text) const;

private:
    struct Compiled;
    std::shared_ptr<const Compiled> compiled_;
};

// ------------------------------------------------------------------ keywords
// One keyword of an initget list.
//   full    the keyword as declared ("MEtros")
//   abbrev  the shortest answer accepted ("ME")
//   global  the language-independent keyword paired with it (see parse_keywords), or empty
struct Keyword {
    std::wstring full;
    std::wstring abbrev;
    std::wstring global;
};

// Parses an initget keyword list. Words are separated by spaces (or tabs).
//  - "Milímetros Centímetros MEtros": the leading capital letters (and digits) of each word form
//    its abbreviation: "M", "C", "ME". A word in lower case only ("sim") has the whole word as
//    its abbreviation; a word whose capitals are not leading ("eXit") has those capitals ("X").
//  - "LTYPE,LT": the part after the comma is the abbreviation.
//  - "Sim Não _Yes No": a word starting with '_' starts the global keywords, paired by position
//    with the local ones before it (the underscore is dropped).
// Empty words are ignored.
std::vector<Keyword> parse_keywords(const std::wstring& list);

// The keyword an answer selects, or nullopt. Comparison ignores case (accented letters too).
// An answer matches a keyword when it is
//  - its abbreviation, or
//  - a prefix of the full word at least as long as the abbreviation (when the abbreviation is a
//    prefix of the word), or at least reaching its last capital letter (otherwise; "eXit": "ex").
// The first keyword in list order that matches wins. An answer beginning with '_' is matched
// against the global keywords (against the local ones when the list has none).
// Returns the global keyword when the list declared one, else the keyword as declared.
std::optional<std::wstring> match_keyword(const std::vector<Keyword>& keywords, const std::wstring& answer);

}  // namespace qvhost
