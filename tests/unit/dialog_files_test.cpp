// The product's own dialog files load and draw.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/session.h"
#include "dcl/dcl.h"

namespace {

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
