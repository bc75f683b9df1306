// Reading the sentence and letter files, and upper-casing MTEXT without touching its codes.
#include "annotation/texts.h"

namespace {

constexpr size_t kMostSentenceLines = 500;
constexpr size_t kMostLetterEntries = 100;

// MTEXT codes that take a value ending in ';'. \S (stacked text) also ends in ';' but its value
// is shown text.
bool code_with_value(wchar_t c) {
    switch (c) {
    case L'A': case L'C': case L'c': case L'F': case L'f': case L'H': case L'Q': case L'T': case L'W':
    case L'p':
        return true;
    default:
        return false;
    }
}

}  // namespace

std::vector<std::wstring> sentence_lines(const std::vector<std::wstring>& lines) {
    std::vector<std::wstring> out;
    for (size_t i = 0; i < lines.size() && i < kMostSentenceLines; ++i)
        if (lines[i].size() > 2) out.push_back(lines[i]);
    return out;
}

std::vector<std::wstring> letter_file_entries(const std::vector<std::wstring>& lines) {
    std::vector<std::wstring> out;
    for (const std::wstring& line : lines) {
        if (line.empty() || line[0] == L':' || out.size() >= kMostLetterEntries) break;
        out.push_back(line);
    }
    return out;
}

std::wstring upper_mtext(const std::wstring& text, int (*upper)(int)) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        wchar_t c = text[i];
        if (c != L'\\' || i + 1 >= text.size()) {
            out += (c == L'{' || c == L'}') ? c : wchar_t(upper(c));
            ++i;
            continue;
        }
        wchar_t code = text[i + 1];
        out += c;
        out += code;
        i += 2;
        if (code_with_value(code)) {
            // the value stays as written, up to and with its ';'
            while (i < text.size() && text[i] != L';') out += text[i++];
            if (i < text.size()) out += text[i++];
        } else if (code == L'S') {
            while (i < text.size() && text[i] != L';') {
                out += wchar_t(upper(text[i]));
                ++i;
            }
            if (i < text.size()) out += text[i++];
        }
        // every other code (\P, \l, \L, \O, \o, \K, \k, \X, \~, \\, \{, \}) is the two characters
    }
    return out;
}
