// DXF text: read, then written as DXF and as an SVG picture, and the written DXF read again.
// What the writer gives must read back with every entity, and from the second writing on the
// text must stay the same (the first may renumber handles).
#include <memory>

#include "db/drawing.h"
#include "fuzz_support.h"
#include "io/dxf_reader.h"
#include "io/dxf_writer.h"
#include "io/svg_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvhost::DxfReadReport report;
    std::unique_ptr<qvdb::Drawing> d = qvhost::read_dxf_text(qvfuzz::as_text(data, size), &report);
    if (!d) return 0;
    std::string dxf = qvhost::dxf_text(*d);
    std::string svg = qvhost::svg_text(*d);
    if (svg.find("nan") != std::string::npos || svg.find("inf") != std::string::npos)
        qvfuzz::broken("the picture holds a number that is not one");
    qvhost::DxfReadReport again_report;
    std::unique_ptr<qvdb::Drawing> again = qvhost::read_dxf_text(dxf, &again_report);
    if (!again) qvfuzz::broken("the written DXF does not read back", again_report.error);
    if (again->main_entities().size() != d->main_entities().size())
        qvfuzz::broken("the written DXF reads back with other entities",
                       std::to_string(d->main_entities().size()) + " then " +
                           std::to_string(again->main_entities().size()));
    std::string second = qvhost::dxf_text(*again);
    std::unique_ptr<qvdb::Drawing> third = qvhost::read_dxf_text(second);
    if (!third || qvhost::dxf_text(*third) != second) qvfuzz::broken("the written DXF does not settle");
    return 0;
}
