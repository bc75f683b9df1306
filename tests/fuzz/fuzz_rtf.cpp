// RTF as the desktop programs read it: into a text document, written back as RTF and read again;
// the same bytes through the RTF-or-plain-text loader.
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "rtf.h"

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
        if (!qvtools::readRtf(written, &again)) std::abort();  // what is written must read back
        if (again.toPlainText() != doc.toPlainText()) std::abort();
    }
    QTextDocument plain;
    qvtools::loadRichOrPlainText(bytes, &plain);
    return 0;
}
