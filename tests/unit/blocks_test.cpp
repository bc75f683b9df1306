/*
 * Checks three parts of block handling: importing a whole drawing into another as a block, the SVG
 * picture of an insert repeated in rows and columns, and the group list rebuilt from an entity
 * with extended data. Small helpers build groups by value kind and add entity lists to a drawing,
 * asserting that each is accepted. The import test fills a source drawing with a layer, an
 * application name, a named and an anonymous block, inserts of both, a circle with extended data
 * and an attribute definition, then checks what the target holds.
 */
#include "commands/blocks.h"

#include <gtest/gtest.h>

#include "db/drawing.h"
#include "io/svg_writer.h"

using namespace qvhost;
using qvdb::Drawing;
using qvdb::Group;
using qvdb::Point3;

namespace {

Group T(int code, const wchar_t* v) { return Group{int16_t(code), std::wstring(v)}; }
Group I(int code, int v) { return Group{int16_t(code), int64_t(v)}; }
Group R(int code, double v) { return Group{int16_t(code), v}; }
Group P(int code, double x, double y) { return Group{int16_t(code), Point3{x, y, 0}}; }

// A failed ASSERT_TRUE here leaves only this helper, not the calling test, which then goes on with
// the drawing as it is.
void make(Drawing& d, std::vector<Group> list) {
    qvdb::Status st = d.make(list, nullptr);
    ASSERT_TRUE(st.ok);
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Each search restarts one character past the last match, so overlapping matches are counted
    // too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A block drawing as a file holds it: a layer of its own, a nested block, an anonymous block,
// an attribute definition and extended data.
void fill_source(Drawing& s) {
    make(s, {T(0, L"LAYER"), T(2, L"Portas"), I(70, 0), I(62, 3)});
    make(s, {T(0, L"APPID"), T(2, L"QVTESTE"), I(70, 0)});
    make(s, {T(0, L"BLOCK"), T(2, L"Folha"), I(70, 0), P(10, 0, 0)});
    make(s, {T(0, L"LINE"), P(10, 0, 0), P(11, 0, 80)});
    make(s, {T(0, L"ENDBLK")});
    // The name recorded for this block is read back with last_block below and is what the second
    // insert refers to.
    make(s, {T(0, L"BLOCK"), T(2, L"*U"), I(70, 1), P(10, 0, 0)});
    make(s, {T(0, L"POINT"), P(10, 1, 1)});
    make(s, {T(0, L"ENDBLK")});
    std::wstring anonymous = s.last_block();
    make(s, {T(0, L"INSERT"), T(8, L"Portas"), T(2, L"Folha"), P(10, 0, 0)});
    make(s, {T(0, L"INSERT"), T(2, anonymous.c_str()), P(10, 0, 0)});
    make(s, {T(0, L"CIRCLE"), T(8, L"Portas"), P(10, 0, 0), R(40, 5), I(-3, 0), T(1001, L"QVTESTE"), T(1000, L"x")});
    make(s, {T(0, L"ATTDEF"), P(10, 0, 0), R(40, 2.5), T(1, L"P1"), T(2, L"NUM"), I(70, 0)});
    // This base point becomes the imported block's base, checked below as x == 5.
    s.set_var(L"INSBASE", Drawing::Var{5009, Point3{5, 0, 0}, false});
}

}  // namespace

TEST(Blocks, ADrawingBecomesABlockWithWhatItNeeds) {
    Drawing source, target;
    fill_source(source);
    // the target has its own "Folha": it wins over the file's
    make(target, {T(0, L"BLOCK"), T(2, L"FOLHA"), I(70, 0), P(10, 0, 0)});
    make(target, {T(0, L"CIRCLE"), P(10, 0, 0), R(40, 1)});
    make(target, {T(0, L"ENDBLK")});
    std::wstring error;
    ASSERT_TRUE(import_drawing_as_block(target, source, L"Porta80", &error)) << std::string(error.begin(), error.end());
    // Block names compare without regard to case here: the block is found as porta80 after being
    // imported as Porta80.
    const qvdb::Block* b = target.block(L"porta80");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->base.x, 5);
    EXPECT_EQ(b->flags & 2, 2);  // it has attributes
    std::vector<std::wstring> types;
    for (qvdb::Handle h : b->entities) types.push_back(target.entity(h)->type);
    // Only the source's main entities become the block's contents, in their order; the line and
    // the point stay inside their own blocks.
    EXPECT_EQ(types, (std::vector<std::wstring>{L"INSERT", L"INSERT", L"CIRCLE", L"ATTDEF"}));
    // The target's FOLHA matches the source's Folha, and it keeps its circle instead of taking the
    // source's line.
    EXPECT_EQ(target.entity(target.block(L"FOLHA")->entities[0])->type, L"CIRCLE");
    // the anonymous block came along under a name of the target's
    std::wstring anon = target.entity(b->entities[1])->find(2)->text();
    ASSERT_TRUE(target.block(anon));
    EXPECT_EQ(target.entity(target.block(anon)->entities[0])->type, L"POINT");
    // the layer keeps its colour, the circle its extended data
    ASSERT_TRUE(target.record(L"LAYER", L"portas"));
    EXPECT_EQ(target.record(L"LAYER", L"portas")->find(62)->integer(), 3);
    const qvdb::Entity* circle = target.entity(b->entities[2]);
    ASSERT_EQ(circle->xdata.size(), 1u);
    EXPECT_EQ(circle->xdata[0].groups[0].text(), L"x");
    // a name the table cannot hold is refused
    EXPECT_FALSE(import_drawing_as_block(target, source, L"a/b", &error));
}

TEST(Blocks, AMultipleInsertShowsEveryCopyInThePicture) {
    Drawing d;
    make(d, {T(0, L"BLOCK"), T(2, L"Marco"), I(70, 0), P(10, 0, 0)});
    make(d, {T(0, L"CIRCLE"), P(10, 0, 0), R(40, 2)});
    make(d, {T(0, L"ENDBLK")});
    // Two columns and three rows spaced 10 apart make six copies of the one circle, so the SVG
    // holds six circle elements.
    make(d, {T(0, L"INSERT"), T(2, L"Marco"), P(10, 0, 0), I(70, 2), I(71, 3), R(44, 10), R(45, 10)});
    EXPECT_EQ(count(svg_text(d), "<circle"), 6u);
}

TEST(Blocks, EntityListsCarryTheirExtendedData) {
    qvdb::Entity e;
    e.type = L"LINE";
    e.groups = {P(10, 0, 0), P(11, 1, 1)};
    e.xdata = {qvdb::XData{L"APP", {T(1000, L"v")}}};
    std::vector<Group> l = entity_make_list(e);
    // Six groups: the type, the two points, the -3 marker, the application name and its one value.
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0].text(), L"LINE");
    EXPECT_EQ(l[3].code, -3);
    EXPECT_EQ(l[4].text(), L"APP");
    EXPECT_EQ(l[5].text(), L"v");
}
