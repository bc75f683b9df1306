// RTF as the desktop programs read it: into a text document, written back as RTF and read again;
// the same bytes through the RTF-or-plain-text loader.
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "rtf.h"

namespace {
[[noreturn]] void broken(const char* what, const QByteArray& detail) {
    std::fprintf(stderr, "fuzz: %s:\n%s\n", what, detail.constData());
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // fonts and text layout want an application; no screen is needed
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    if (qvtools::readRtf(bytes, &doc)) {
        const QByteArray written = qvtools::writeRtf(&doc);
        QTextDocument again;
        if (!qvtools::readRtf(written, &again)) broken("written RTF does not read back", written);
        if (again.toPlainText() != doc.toPlainText())
            broken("written RTF reads back as another text",
                   doc.toPlainText().toUtf8().toPercentEncoding(" ") + "\n  then\n" +
                       again.toPlainText().toUtf8().toPercentEncoding(" ") + "\n  written as\n" + written);
    }
    QTextDocument plain;
    qvtools::loadRichOrPlainText(bytes, &plain);
    return 0;
}
