// The product's own dialog files load and draw.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "session/session.h"
#include "dcl/dcl.h"

namespace {

// Maps drive C: to the build tree's drive_c directory, draws the setup dialog from one of the
// product's dialog files to an SVG in the temp directory, and checks that the three unit choices
// and the OK and Cancelar buttons appear as text, printing the error if drawing fails.
TEST(DialogFiles, UnitsDialogDrawsItsThreeChoices) {
    qvhost::set_drive(L'C', std::filesystem::path(QV_BINARY_DIR) / "drive_c");
    std::filesystem::path svg = std::filesystem::temp_directory_path() / "qv_setup_dialog.svg";
    std::wstring error;
    ASSERT_TRUE(qvdcl::write_dcl_dialog_svg(L"C:/Quintavelo/Dlg/Telmora-020.dcl", L"setup", svg, &error)) << qvhost::to_utf8(error);
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    for (const char* label : {"Milímetros", "Centímetros", "Metros", "OK", "Cancelar"})
        EXPECT_NE(text.str().find(label), std::string::npos) << label;
}

}  // namespace

namespace {

// Draws one dialog of a file to an SVG in the temp directory and returns its text; a failed draw
// is reported through EXPECT_TRUE, and the file is still read.
std::string dialog_picture(const wchar_t* file, const wchar_t* name, const char* out) {
    qvhost::set_drive(L'C', std::filesystem::path(QV_BINARY_DIR) / "drive_c");
    std::filesystem::path svg = std::filesystem::temp_directory_path() / out;
    std::wstring error;
    EXPECT_TRUE(qvdcl::write_dcl_dialog_svg(file, name, svg, &error)) << qvhost::to_utf8(error);
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each case names a file, a dialog in it and labels that must appear in its picture; several
// dialogs share a file, and the output name comes from the dialog name, so cases never overwrite
// one another.
TEST(DialogFiles, AnnotationTextDialogsDrawTheirChoices) {
    struct Case {
        const wchar_t* file;
        const wchar_t* name;
        std::vector<const char*> labels;
    };
    const Case cases[] = {
        {L"C:/Quintavelo/Dlg/Telmora-002.dcl", L"palavras", {"Administração", "Entrada/Serviço", "Área construída", "MAIÚSCULAS", "Girar na tela"}},
        {L"C:/Quintavelo/Dlg/Telmora-002.dcl", L"normo", {"Normógrafo", "Escala 1:", "Centímetros"}},
        {L"C:/Quintavelo/Dlg/Telmora-005.dcl", L"frase", {"Frases", "Vertical"}},
        {L"C:/Quintavelo/Dlg/Telmora-001.dcl", L"nivel", {"Prefixo:", "Nível do primeiro ponto:"}},
        {L"C:/Quintavelo/Dlg/Telmora-001.dcl", L"numerar", {"Número inicial:", "Razão:", "Sufixo:"}},
        {L"C:/Quintavelo/Dlg/Telmora-009.dcl", L"textos1", {"Lista A", "Lista D", "Prosseguir", "Camadas..."}},
        {L"C:/Quintavelo/Dlg/Telmora-009.dcl", L"GLAYER", {"Camadas"}},
        {L"C:/Quintavelo/Dlg/Telmora-015.dcl", L"confios", {"1.5 mm²", "300.0 mm²", "Número de fios:", "Prosseguir"}},
        {L"C:/Quintavelo/Dlg/Telmora-018.dcl", L"alfabeto", {"Meio centro", "Superior direita", "Editar lista", "Girar na tela"}},
    };
    for (const Case& c : cases) {
        const std::string out = "qv_dialog_" + qvhost::to_utf8(c.name) + ".svg";
        std::string picture = dialog_picture(c.file, c.name, out.c_str());
        // Labels are searched as plain narrow strings, so each must appear literally in the SVG
        // text.
        for (const char* label : c.labels) EXPECT_NE(picture.find(label), std::string::npos) << label;
    }
}

}  // namespace
