// The built-in glossary of construction terms: 412 rows, in the program's own order.
#pragma once

#include <QString>

namespace dicionario {

struct GlossaryRow {
    const char* term;        // UTF-8
    const char* definition;  // UTF-8, one paragraph
};

int glossarySize();
const GlossaryRow& glossaryRow(int index);
QString glossaryTerm(int index);
QString glossaryDefinition(int index);

}  // namespace dicionario
