// Linetype definition files (.lin):
//   ;; comment
//   *NAME,description shown in lists __ __ __
//   A,dash,gap,dash,...     (dash > 0, gap < 0, 0 a dot; "A" is the alignment, the only one)
// Complex elements in brackets ([...] with text or shapes) are kept as text and left out of
// the dash pattern. An "A," line with no elements defines a continuous line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qvhost {

struct LinetypeDef {
    std::wstring name;
    std::wstring description;
    std::vector<double> pattern;          // simple elements in order
    std::vector<std::wstring> complex;    // bracketed elements, brackets included
    double length() const;                // sum of |elements|: the length of one repetition
};

// Definitions in file order. A header without its "A" line, a pattern line without a header,
// a bad number or an unclosed bracket drop that definition; nothing else is affected.
std::vector<LinetypeDef> parse_lin(const std::vector<std::wstring>& lines);

// The first definition whose name equals `name` ignoring case (accented letters too).
const LinetypeDef* find_linetype(const std::vector<LinetypeDef>& defs, const std::wstring& name);

}  // namespace qvhost
