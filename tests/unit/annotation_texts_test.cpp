// The text-list command across drawings: what it remembers from one drawing must not reach past
// the style and layer lists of the next.
#include <gtest/gtest.h>

#include <filesystem>

#include "api/plugin_host.h"
#include "session/session.h"
#include "frontend/script.h"
#include "commands/engine.h"
#include "commands/support.h"
#include "db/drawing.h"
#include "plugin_fixture.h"
#include "sds/sds.h"

using namespace qvhost;

namespace {

class AnnotationTexts : public PluginTest {
protected:
    static std::wstring last_group(int code) {
        const qvdb::Drawing& d = drawing();
        const qvdb::Entity* e = d.entity(d.main_entities().back());
        const qvdb::Group* g = e ? e->find(code) : nullptr;
        return g ? g->text() : L"";
    }
};

TEST_F(AnnotationTexts, RememberedStyleAndLayerBeyondTheNextDrawingsListsGiveTheCurrentOnes) {
    const int textos1 = *registered_code(L"c:textos1");
    // a drawing with more styles and layers: the last of each is chosen
    qvdb::Drawing& first = drawing();
    qvdb::Handle h;
    for (const wchar_t* style : {L"Romano", L"Itálico", L"Técnico"})
        ASSERT_TRUE(first.make({qvdb::Group{0, std::wstring(L"STYLE")}, qvdb::Group{2, std::wstring(style)},
                                qvdb::Group{3, std::wstring(L"romans.shx")}}, &h).ok);
    invoke_code(0, {}, nullptr, L"layers");  // the standard layers
    const size_t styles = first.table(L"STYLE")->size();
    const size_t layers = first.table(L"LAYER")->size();
    ASSERT_GE(styles, 4u);
    ASSERT_GE(layers, 30u);
    use_script({L"<tile @@@#@@=0>", L"<tile ##@@@#=" + std::to_wstring(styles - 1) + L">",
                L"<tile GLAYER=" + std::to_wstring(std::min<size_t>(layers, 49) - 1) + L">", L"<click accept>",
                L"0,0"});
    invoke_code(textos1, {}, nullptr, L"textos1");
    EXPECT_EQ(last_group(1), L"J1");
    EXPECT_EQ(last_group(7), L"Técnico");
    const std::wstring chosen_layer = last_group(8);
    EXPECT_NE(chosen_layer, L"0");

    // a fresh drawing has one style and one layer: the text takes the current ones
    replace_drawing(std::make_unique<qvdb::Drawing>());
    ASSERT_EQ(drawing().table(L"LAYER")->size(), 1u);
    use_script({L"<tile @@@#@@=1>", L"<click accept>", L"0,0"});
    invoke_code(textos1, {}, nullptr, L"textos1 again");
    EXPECT_EQ(last_group(1), L"J2");
    EXPECT_EQ(last_group(7), L"Standard");
    EXPECT_EQ(last_group(8), L"0");
}

}  // namespace
