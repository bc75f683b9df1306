// Text list files and linetype files: the host's reader (any line ends, Windows-1252 or UTF-8
// with a byte order mark) and the .lin parser; the plug-in's own reader of list files; and the
// lines written back and read again.
#include "fuzz_support.h"
#include "frame/text_file.h"
#include "io/lin_file.h"
#include "session/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes = qvfuzz::as_text(data, size);
    qvfuzz::put_file("lista.txt", bytes);
    std::optional<std::vector<std::wstring>> lines = qvhost::read_text_lines(qvfuzz::scratch_drive() / "lista.txt");
    if (!lines) qvfuzz::broken("a file that exists is not read");
    std::vector<qvhost::LinetypeDef> defs = qvhost::parse_lin(*lines);
    for (const qvhost::LinetypeDef& d : defs) {
        d.length();
        if (qvhost::find_linetype(defs, d.name) == nullptr) qvfuzz::broken("a linetype is not found by its name");
    }
    std::optional<std::vector<std::wstring>> plugin_lines = read_text_lines(L"C:/lista.txt");
    if (!plugin_lines) qvfuzz::broken("the plug-in cannot read a file that exists");
    // written as the product writes its files and read again: the same lines
    if (!write_text_file(L"C:/copia.txt", *plugin_lines)) qvfuzz::broken("a list is not written");
    std::optional<std::vector<std::wstring>> again = read_text_lines(L"C:/copia.txt");
    if (!again) qvfuzz::broken("a written list is not read");
    // a second round gives the same lines: what was written once is written the same again
    if (!write_text_file(L"C:/copia.txt", *again)) qvfuzz::broken("a list is not written again");
    std::optional<std::vector<std::wstring>> third = read_text_lines(L"C:/copia.txt");
    if (!third || *third != *again) qvfuzz::broken("a written list reads back as other lines");
    return 0;
}
