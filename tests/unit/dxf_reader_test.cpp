/*
 * Tests the DXF reader. Text written from a sample drawing must read back to the same entities,
 * blocks, tables and header variables. Hand-written files exercise R12 input, block order, the
 * nesting limit, left-out entities, text encodings and errors that name the offending line. The
 * describe helpers flatten a Drawing into lines of text, so two drawings compare even when their
 * handles differ. Truncated or damaged input must either give a drawing or fill
 * DxfReadReport::error. The last test uses real files and the session's drawing, then resets that
 * drawing.
 */
#include "io/dxf_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "db/drawing.h"
#include "session/session.h"
#include "io/drawing_files.h"
#include "io/dxf_writer.h"

using namespace qvhost;
using qvdb::Drawing;
using qvdb::Group;
using qvdb::Handle;
using qvdb::Point3;

namespace {

// These overloads build a Group from each value kind the database keeps, so that group lists read
// like DXF, a code followed by its value.
Group G(int code, const wchar_t* v) { return Group{int16_t(code), std::wstring(v)}; }
Group G(int code, std::wstring v) { return Group{int16_t(code), std::move(v)}; }
Group G(int code, double v) { return Group{int16_t(code), v}; }
Group G(int code, int v) { return Group{int16_t(code), int64_t(v)}; }
Group G(int code, Point3 v) { return Group{int16_t(code), v}; }

// Prints nine significant digits and turns any value smaller than 1e-12 in size into 0. For
// example -1e-15 and 0 both print "0", so tiny rounding left by a round trip does not show up as a
// difference.
std::string num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.9g", std::fabs(v) < 1e-12 ? 0.0 : v);
    return b;
}

std::string narrow(const std::wstring& w) {
    std::string out;
    for (wchar_t c : w) {
        if (c < 0x80) out += char(c);
        else out += "\\u" + std::to_string(unsigned(c));
    }
    return out;
}

// Feeds one group list to Drawing::make and returns the handle it reports. A status that is not ok
// fails the test with the drawing's error message.
Handle make(Drawing& d, std::vector<Group> list) {
    Handle h = 0;
    qvdb::Status st = d.make(list, &h);
    EXPECT_TRUE(st.ok) << narrow(st.error);
    return h;
}

// An entity as text: type, then its groups (reals to 9 digits); a reference (340, 1005) shows
// the type of what it points at, so drawings whose handles differ still compare.
std::string describe(const Drawing& d, Handle h) {
    const qvdb::Entity* e = d.entity(h);
    if (!e) return "?";
    auto value = [&](const Group& g) -> std::string {
        if (g.code == 340 || g.code == 1005) {
            const qvdb::Entity* t = d.entity(Handle(g.integer()));
            return t ? "->" + narrow(t->type) : "->none";
        }
        if (auto* s = std::get_if<std::wstring>(&g.value)) return "\"" + narrow(*s) + "\"";
        if (auto* r = std::get_if<double>(&g.value)) return num(*r);
        if (auto* p = std::get_if<Point3>(&g.value)) return "(" + num(p->x) + " " + num(p->y) + " " + num(p->z) + ")";
        return std::to_string(std::get<int64_t>(g.value));
    };
    std::string out = narrow(e->type);
    for (const Group& g : e->groups) out += " " + std::to_string(g.code) + "=" + value(g);
    for (const qvdb::XData& x : e->xdata) {
        out += " {" + narrow(x.app);
        for (const Group& g : x.groups) out += " " + std::to_string(g.code) + "=" + value(g);
        out += "}";
    }
    return out;
}

// Lists every main entity that is not erased, each followed by its indented children. Then come
// each block with its entities, then the records of four tables. Record lines hold values only,
// without group codes.
std::vector<std::string> describe(const Drawing& d) {
    std::vector<std::string> out;
    for (Handle h : d.main_entities()) {
        if (d.entity(h)->erased) continue;
        out.push_back(describe(d, h));
        for (Handle k : d.children(h)) out.push_back("  " + describe(d, k));
    }
    for (const auto& [key, b] : d.blocks()) {
        // An anonymous block name is cut to its first two characters, so "*U" plus any number
        // prints as "*U". This keeps the comparison working when the reader renames anonymous
        // blocks.
        out.push_back("BLOCK " + narrow(b.name[0] == L'*' ? b.name.substr(0, 2) : b.name) + " " + num(b.base.x) + " " +
                      num(b.base.y) + " flags " + std::to_string(b.flags));
        for (Handle h : b.entities) out.push_back("  " + describe(d, h));
    }
    for (const wchar_t* table : {L"LAYER", L"LTYPE", L"STYLE", L"APPID"}) {
        for (const qvdb::TableRecord& r : *d.table(table)) {
            std::string line = narrow(table);
            for (const Group& g : r.groups) {
                if (auto* s = std::get_if<std::wstring>(&g.value)) line += " " + narrow(*s);
                else if (auto* v = std::get_if<double>(&g.value)) line += " " + num(*v);
                else if (auto* i = std::get_if<int64_t>(&g.value)) line += " " + std::to_string(*i);
            }
            out.push_back(line);
        }
    }
    return out;
}

// Falls back to a local report when the caller passes none, so read_dxf_text always has somewhere
// to put errors.
std::unique_ptr<Drawing> read(const std::string& text, DxfReadReport* rep = nullptr) {
    DxfReadReport local;
    auto d = read_dxf_text(text, rep ? rep : &local);
    return d;
}

// A drawing holding one of nearly everything the database keeps.
std::unique_ptr<Drawing> sample_drawing() {
    auto d = std::make_unique<Drawing>();
    Drawing& dw = *d;
    // The negative color -5 is the DXF way of marking a layer turned off, and the round trip must
    // keep the sign.
    make(dw, {G(0, L"LAYER"), G(2, L"Paredes"), G(70, 0), G(62, 3)});
    make(dw, {G(0, L"LAYER"), G(2, L"Cotas desligadas"), G(70, 0), G(62, -5)});
    // The database keeps angles in radians, so the 15-degree oblique angle is given as about
    // 0.2618.
    make(dw, {G(0, L"STYLE"), G(2, L"Romans"), G(70, 0), G(41, 0.8), G(50, 15 * 3.14159265358979 / 180), G(3, L"romans.shx")});
    make(dw, {G(0, L"APPID"), G(2, L"QVTESTE"), G(70, 0)});
    Handle circle = make(dw, {G(0, L"CIRCLE"), G(8, L"Paredes"), G(10, Point3{5, 5, 0}), G(40, 2.0), G(62, 1)});
    // Group -3 opens extended data, and 1001 names the application registered by the APPID above.
    // The 1005 group refers to the circle by handle, which the reader must remap.
    make(dw, {G(0, L"LINE"), G(8, L"Paredes"), G(10, Point3{0, 0, 0}), G(11, Point3{10, 0, 0}), G(-3, 0),
              G(1001, L"QVTESTE"), G(1000, L"olá ç"), G(1040, 2.5), G(1070, 7), G(1005, int(circle))});
    make(dw, {G(0, L"ARC"), G(10, Point3{1, 2, 0}), G(40, 3.0), G(50, 0.5), G(51, 2.0)});
    // The text holds a caret, a tab and a Greek capital omega, each needing an escape or an
    // encoding in DXF text.
    make(dw, {G(0, L"TEXT"), G(10, Point3{1, 1, 0}), G(40, 2.5), G(1, L"Sala ç \u03A9 ^ \tfim"), G(50, 0.3),
              G(7, L"Romans"), G(72, 1), G(11, Point3{4, 1, 0})});
    // Bulge (42) and start and end widths (40, 41) follow the vertex they belong to.
    make(dw, {G(0, L"LWPOLYLINE"), G(70, 1), G(10, Point3{0, 0, 0}), G(42, 0.5), G(10, Point3{10, 0, 0}),
              G(40, 1.0), G(41, 2.0), G(10, Point3{10, 10, 0})});
    // 66=1 says VERTEX entities follow until SEQEND, and describe shows them as the polyline's
    // children.
    make(dw, {G(0, L"POLYLINE"), G(66, 1), G(70, 0)});
    make(dw, {G(0, L"VERTEX"), G(10, Point3{0, 0, 0})});
    make(dw, {G(0, L"VERTEX"), G(10, Point3{5, 5, 0}), G(42, -0.25)});
    make(dw, {G(0, L"VERTEX"), G(10, Point3{10, 0, 0})});
    make(dw, {G(0, L"SEQEND")});
    std::wstring long_text;
    // Ten lines of 9 characters plus thirty of 10 give 390 characters, longer than one
    // 250-character DXF string group.
    for (int i = 0; i < 40; ++i) long_text += L"linha " + std::to_wstring(i) + L"\\P";
    Handle mtext = make(dw, {G(0, L"MTEXT"), G(10, Point3{0, 50, 0}), G(40, 3.0), G(1, long_text)});
    // Group 340 holds the MTEXT's handle, and ReferencesFollowTheNewHandles checks that it still
    // points at an MTEXT after reading.
    make(dw, {G(0, L"LEADER"), G(10, Point3{0, 0, 0}), G(10, Point3{5, 5, 0}), G(340, int(mtext))});
    make(dw, {G(0, L"ELLIPSE"), G(10, Point3{0, 0, 0}), G(11, Point3{10, 0, 0}), G(40, 0.5)});
    make(dw, {G(0, L"SPLINE"), G(71, 3), G(42, 1e-10), G(43, 1e-10), G(10, Point3{0, 0, 0}), G(10, Point3{1, 2, 0}), G(10, Point3{3, 2, 0}),
              G(10, Point3{4, 0, 0})});
    // One boundary path made of a polyline (92=2) with three vertices, filled solid and with no
    // seed points.
    make(dw, {G(0, L"HATCH"), G(2, L"SOLID"), G(70, 1), G(91, 1), G(92, 2), G(72, 0), G(73, 1), G(93, 3),
              G(10, Point3{0, 0, 0}), G(10, Point3{10, 0, 0}), G(10, Point3{0, 10, 0}), G(97, 0), G(75, 0), G(76, 1),
              G(98, 0)});
    make(dw, {G(0, L"SOLID"), G(10, Point3{0, 0, 0}), G(11, Point3{1, 0, 0}), G(12, Point3{0, 1, 0})});
    // blocks: one nested in another, with an attribute definition
    make(dw, {G(0, L"BLOCK"), G(2, L"Folha"), G(70, 0), G(10, Point3{0, 0, 0})});
    make(dw, {G(0, L"LINE"), G(10, Point3{0, 0, 0}), G(11, Point3{0, 80, 0})});
    make(dw, {G(0, L"ENDBLK")});
    make(dw, {G(0, L"BLOCK"), G(2, L"Porta"), G(70, 0), G(10, Point3{1, 2, 0})});
    make(dw, {G(0, L"INSERT"), G(2, L"Folha"), G(10, Point3{0, 0, 0})});
    make(dw, {G(0, L"ARC"), G(10, Point3{0, 0, 0}), G(40, 80.0), G(50, 0.0), G(51, 1.5707963267949)});
    make(dw, {G(0, L"ATTDEF"), G(10, Point3{10, 10, 0}), G(40, 5.0), G(1, L"P1"), G(3, L"Número"), G(2, L"NUM"),
              G(70, 0)});
    make(dw, {G(0, L"ENDBLK")});
    // Flag 1 with the name *U makes an anonymous block. last_block returns the name the drawing
    // actually gave it, and the insert below uses that name.
    make(dw, {G(0, L"BLOCK"), G(2, L"*U"), G(70, 1), G(10, Point3{0, 0, 0})});
    make(dw, {G(0, L"CIRCLE"), G(10, Point3{0, 0, 0}), G(40, 1.0)});
    make(dw, {G(0, L"ENDBLK")});
    std::wstring anonymous = dw.last_block();
    // 66=1 announces ATTRIB entities, closed by SEQEND. The 2.0 is the X scale and the 1.0 an
    // angle in radians.
    make(dw, {G(0, L"INSERT"), G(66, 1), G(2, L"Porta"), G(10, Point3{100, 100, 0}), G(41, 2.0), G(50, 1.0)});
    make(dw, {G(0, L"ATTRIB"), G(10, Point3{110, 110, 0}), G(40, 5.0), G(1, L"P7"), G(2, L"NUM"), G(70, 0)});
    make(dw, {G(0, L"SEQEND")});
    // 70 and 71 are the column and row counts and 44 and 45 their spacings, so this insert is a 2
    // by 3 array.
    make(dw, {G(0, L"INSERT"), G(2, L"Porta"), G(10, Point3{0, 300, 0}), G(70, 2), G(71, 3), G(44, 90.0),
              G(45, 120.0)});
    make(dw, {G(0, L"INSERT"), G(2, anonymous), G(10, Point3{7, 7, 0})});
    // Each variable carries a type code and a value, and the three cover a real, a string and a
    // point.
    dw.set_var(L"LTSCALE", Drawing::Var{5001, 2.5, false});
    dw.set_var(L"CLAYER", Drawing::Var{5005, std::wstring(L"Paredes"), false});
    dw.set_var(L"INSBASE", Drawing::Var{5009, Point3{1, 2, 3}, false});
    return d;
}

// Gives a header variable as text, or "?" when the drawing lacks it. A point prints as x,y,z, so
// INSBASE 5,6,0 prints as "5,6,0".
std::string qv_var_text(const Drawing& d, const wchar_t* name) {
    auto v = d.var(name);
    if (!v) return "?";
    if (auto* s = std::get_if<std::wstring>(&v->value)) return narrow(*s);
    if (auto* r = std::get_if<double>(&v->value)) return num(*r);
    if (auto* p = std::get_if<Point3>(&v->value)) return num(p->x) + "," + num(p->y) + "," + num(p->z);
    return std::to_string(std::get<int64_t>(v->value));
}

}  // namespace


// ------------------------------------------------------------------ round trip

TEST(DxfReader, RoundTripKeepsEntitiesTablesBlocksAttributesAndExtendedData) {
    auto original = sample_drawing();
    std::string text = dxf_text(*original);
    DxfReadReport rep;
    auto back = read_dxf_text(text, &rep);
    ASSERT_TRUE(back) << rep.error;
    EXPECT_TRUE(rep.warnings.empty()) << rep.warnings.front();
    EXPECT_EQ(rep.skipped, 0u);
    // The drawings are compared line by line, so that a failure names the first entity that
    // differs rather than the whole list.
    std::vector<std::string> a = describe(*original), b = describe(*back);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
    for (const wchar_t* v : {L"LTSCALE", L"CLAYER", L"INSBASE"})
        EXPECT_EQ(qv_var_text(*original, v), qv_var_text(*back, v)) << narrow(v);
    // a second trip gives the same text again
    EXPECT_EQ(dxf_text(*back), dxf_text(*read_dxf_text(dxf_text(*back))));
}

TEST(DxfReader, ReferencesFollowTheNewHandles) {
    // Handles change on reading, so each reference is checked by the type it now points to: the
    // LEADER's 340 must reach the MTEXT and the LINE's 1005 the CIRCLE, two checks in all.
    auto original = sample_drawing();
    auto back = read(dxf_text(*original));
    ASSERT_TRUE(back);
    int checked = 0;
    for (Handle h : back->main_entities()) {
        const qvdb::Entity* e = back->entity(h);
        if (e->type == L"LEADER") {
            const Group* g = e->find(340);
            ASSERT_TRUE(g);
            EXPECT_EQ(back->entity(Handle(g->integer()))->type, L"MTEXT");
            ++checked;
        }
        for (const qvdb::XData& x : e->xdata)
            for (const Group& g : x.groups)
                if (g.code == 1005) {
                    EXPECT_EQ(back->entity(Handle(g.integer()))->type, L"CIRCLE");
                    ++checked;
                }
    }
    EXPECT_EQ(checked, 2);
}

// ------------------------------------------------------------------ R12 and other writers' files

namespace {
// Joins the items with newlines, one DXF line per item, so codes and values can be written
// alternately.
std::string lines(std::initializer_list<const char*> l) {
    std::string out;
    for (const char* s : l) (out += s) += "\n";
    return out;
}
}  // namespace

// R12 as older programs write it: no handles, no subclass markers, and here an INSERT whose
// attributes follow without its 66 flag.
TEST(DxfReader, ReadsR12WithoutHandles) {
    // The TEXT value is written with single-byte characters, as AC1009 files are not UTF-8. It
    // must come back as the accented word checked below.
    std::string r12 = lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "9", "$INSBASE", "10", "5.0",
                             "20", "6.0", "30", "0.0", "0", "ENDSEC", "0", "SECTION", "2", "TABLES", "0", "TABLE", "2",
                             "LAYER", "70", "1", "0", "LAYER", "2", "MUROS", "70", "0", "62", "5", "6", "CONTINUOUS", "0",
                             "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B12",
                             "70", "2", "10", "0.0", "20", "0.0", "30", "0.0", "3", "B12", "0", "CIRCLE", "8", "0", "10",
                             "0.0", "20", "0.0", "30", "0.0", "40", "1.0", "0", "ATTDEF", "8", "0", "10", "0.0", "20",
                             "2.0", "30", "0.0", "40", "1.0", "1", "x", "3", "Valor", "2", "T", "70", "0", "0", "ENDBLK",
                             "8", "0", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "POLYLINE", "8", "MUROS", "66",
                             "1", "10", "0.0", "20", "0.0", "30", "0.0", "70", "1", "0", "VERTEX", "8", "MUROS", "10",
                             "0.0", "20", "0.0", "30", "0.0", "0", "VERTEX", "8", "MUROS", "10", "4.0", "20", "0.0", "30",
                             "0.0", "42", "1.0", "0", "VERTEX", "8", "MUROS", "10", "4.0", "20", "4.0", "30", "0.0", "0",
                             "SEQEND", "8", "MUROS", "0", "INSERT", "8", "0", "2", "B12", "10", "5.0", "20",
                             "5.0", "30", "0.0", "50", "90.0", "0", "ATTRIB", "8", "0", "10", "5.0", "20", "7.0", "30",
                             "0.0", "40", "1.0", "1", "valor", "2", "T", "70", "0", "0", "SEQEND", "8", "0", "0", "TEXT",
                             "8", "0", "10", "1.0", "20", "1.0", "40", "2.0", "1", "Cora\xE7\xE3o", "50", "45", "0",
                             "ENDSEC", "0", "EOF"});
    DxfReadReport rep;
    auto d = read_dxf_text(r12, &rep);
    ASSERT_TRUE(d) << rep.error;
    std::vector<std::string> got;
    for (Handle h : d->main_entities()) got.push_back(narrow(d->entity(h)->type) + "/" + std::to_string(d->children(h).size()));
    // POLYLINE/4 counts its three vertices plus SEQEND, and INSERT/2 counts the ATTRIB plus the
    // SEQEND the reader supplies even though the 66 flag is missing.
    EXPECT_EQ(got, (std::vector<std::string>{"POLYLINE/4", "INSERT/2", "TEXT/0"}));
    const qvdb::Entity* insert = d->entity(d->main_entities()[1]);
    // The file gives 90 degrees, which the database keeps as pi/2 radians.
    EXPECT_NEAR(insert->find(50)->real(), 3.14159265358979 / 2, 1e-12);
    const qvdb::Entity* attrib = d->entity(d->children(insert->handle)[0]);
    EXPECT_EQ(attrib->find(1)->text(), L"valor");
    EXPECT_EQ(d->entity(d->main_entities()[2])->find(1)->text(), L"Coração");
    // Block and table lookups ignore case, since B12 and MUROS are found as b12 and muros.
    ASSERT_TRUE(d->block(L"b12"));
    EXPECT_EQ(d->block(L"b12")->flags & 2, 2);
    auto layer = d->record(L"LAYER", L"muros");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->find(62)->integer(), 5);
    // $INSBASE from the header becomes the point variable INSBASE.
    EXPECT_EQ(qv_var_text(*d, L"INSBASE"), "5,6,0");
}

TEST(DxfReader, BlocksAreDefinedBeforeTheBlocksThatInsertThem) {
    // "Fora" inserts "Dentro", which the file defines after it; and an anonymous block is renamed
    std::string text = lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "Fora", "70", "0", "10", "0", "20", "0",
                              "0", "INSERT", "2", "Dentro", "10", "1", "20", "1", "0", "ENDBLK", "0", "BLOCK", "2", "Dentro",
                              "70", "0", "10", "0", "20", "0", "0", "LINE", "10", "0", "20", "0", "11", "1", "21", "1",
                              "0", "ENDBLK", "0", "BLOCK", "2", "*U7", "70", "1", "10", "0", "20", "0", "0", "POINT", "10",
                              "3", "20", "3", "0", "ENDBLK", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "INSERT",
                              "2", "Fora", "10", "0", "20", "0", "0", "INSERT", "2", "*U7", "10", "0", "20", "0", "0",
                              "ENDSEC", "0", "EOF"});
    DxfReadReport rep;
    auto d = read_dxf_text(text, &rep);
    ASSERT_TRUE(d) << rep.error;
    EXPECT_TRUE(rep.warnings.empty()) << rep.warnings.front();
    // Fora's INSERT names Dentro before Dentro's BLOCK appears, and reading must still succeed
    // without warnings. *U7 is renamed, so the test follows whatever name the second INSERT now
    // holds.
    ASSERT_TRUE(d->block(L"Fora") && d->block(L"Dentro"));
    ASSERT_EQ(d->block(L"Fora")->entities.size(), 1u);
    // Only the two INSERTs of the ENTITIES section are expected here.
    ASSERT_EQ(d->entity_count(), 2u);
    std::wstring anon = d->entity(d->main_entities()[1])->find(2)->text();
    const qvdb::Block* b = d->block(anon);
    ASSERT_TRUE(b) << narrow(anon);
    EXPECT_EQ(d->entity(b->entities[0])->type, L"POINT");
}

TEST(DxfReader, AChainOfNestedBlocksIsCutAtItsDepthLimit) {
    // 3000 blocks each inserting the next: read quickly, the levels past the limit left out
    std::string text = lines({"0", "SECTION", "2", "BLOCKS"});
    const int n = 3000;
    // Block B(i) inserts B(i+1), which makes a chain 3000 levels deep that the reader must cut at
    // 100 levels.
    for (int i = 0; i < n; ++i) {
        text += lines({"0", "BLOCK", "2"}) + "B" + std::to_string(i) + "\n" + lines({"70", "0", "10", "0", "20", "0"});
        if (i + 1 < n) text += lines({"0", "INSERT", "2"}) + "B" + std::to_string(i + 1) + "\n" + lines({"10", "0", "20", "0"});
        text += lines({"0", "ENDBLK"});
    }
    text += lines({"0", "ENDSEC", "0", "EOF"});
    DxfReadReport rep;
    auto d = read_dxf_text(text, &rep);
    ASSERT_TRUE(d) << rep.error;
    ASSERT_FALSE(rep.warnings.empty());
    EXPECT_NE(rep.warnings.front().find("nested more than 100 levels"), std::string::npos) << rep.warnings.front();
    ASSERT_TRUE(d->block(L"B0"));
    // B0 keeps its one INSERT even though deeper levels are left out.
    EXPECT_EQ(d->block(L"B0")->entities.size(), 1u);
}

TEST(DxfReader, WhatTheDrawingCannotHoldIsLeftOutAndCounted) {
    // The VIEWPORT, the paper-space LINE (67=1) and the CIRCLE with radius -1 are left out, so
    // skipped is 3. The TEXT with an unknown style is kept and only gives a warning.
    std::string text = lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0", "10", "0", "20", "0", "11", "1", "21",
                              "1", "0", "VIEWPORT", "8", "0", "10", "0", "20", "0", "0", "LINE", "67", "1", "10", "0", "20",
                              "0", "11", "2", "21", "2", "0", "CIRCLE", "10", "0", "20", "0", "40", "-1", "0", "TEXT", "10",
                              "0", "20", "0", "40", "1", "1", "t", "7", "NaoExiste", "0", "ENDSEC", "0", "EOF"});
    DxfReadReport rep;
    auto d = read_dxf_text(text, &rep);
    ASSERT_TRUE(d) << rep.error;
    EXPECT_EQ(d->entity_count(), 2u);  // the first line and the text (with the standard style)
    EXPECT_EQ(rep.skipped, 3u);
    std::string all;
    for (const std::string& w : rep.warnings) all += w + "\n";
    EXPECT_NE(all.find("1 VIEWPORT entity left out"), std::string::npos) << all;
    EXPECT_NE(all.find("1 paper space entity left out"), std::string::npos) << all;
    EXPECT_NE(all.find("line 37: CIRCLE left out"), std::string::npos) << all;
    EXPECT_NE(all.find("text style \"NaoExiste\""), std::string::npos) << all;
}

TEST(DxfReader, TextOfLaterVersionsIsUtf8) {
    // From AC1027 on, text bytes are read as UTF-8, and a \U+ escape with four hex digits is
    // decoded as well.
    std::string text = lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1027", "0", "ENDSEC", "0", "SECTION",
                              "2", "ENTITIES", "0", "TEXT", "10", "0", "20", "0", "40", "1", "1", "A\xC3\xA7\xC3\xA3o \\U+00D1",
                              "0", "ENDSEC", "0", "EOF"});
    auto d = read(text);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->entity(d->first())->find(1)->text(), L"Ação Ñ");
}

TEST(DxfReader, DecodesEscapes) {
    const std::pair<const char*, std::wstring> cases[] = {
        {"plain", L"plain"},
        {"caret ^ and tab^I.", L"caret ^and tab\t."},
        {"^J^M", L"\n\r"},
        {"a^b", L"a^b"},  // not an escape: the letter is lower case
        {"\\U+00E7\\U+03a9", L"ç\u03A9"},
        {"\\U+D834\\U+DD1E", L"\U0001D11E"},
        {"\\U+12", L"\\U+12"},
        {"\\P new paragraph", L"\\P new paragraph"},
        {"\xE7\x80", L"ç€"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(dxf_decode(in), out) << in;
    EXPECT_EQ(dxf_decode("\xC3\xA7\xFF", true), L"çÿ");  // a stray byte falls back to Windows-1252
    // what the writer encodes comes back
    const std::wstring samples[] = {L"Fiação ^ \u20AC \u0152 \t \u65E5\u672C \U0001F600", std::wstring(1, wchar_t(0x81))};
    // The samples hold multi-byte and non-BMP characters plus 0x81, which Windows-1252 leaves
    // unassigned, so each must be encoded by an escape and decoded back unchanged.
    for (const std::wstring& s : samples) EXPECT_EQ(dxf_decode(dxf_encode(s)), s);
}

// ------------------------------------------------------------------ malformed files

TEST(DxfReader, MalformedFilesGiveTheLine) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "the file is empty"},
        {"hello\nworld\n", "not a DXF drawing: line 1: a group code was expected, found \"hello\""},
        {lines({"0", "LINE"}), "line 1: not a DXF drawing"},
        {lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "10", "abc"}), "line 8: group 10 must hold a number, found \"abc\""},
        {lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "62", "1.5"}), "line 8: group 62 must hold a whole number"},
        {lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "5", "XYZ"}), "line 8: group 5 must hold a handle"},
        {lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8"}), "line 7: the file ends after group code 8"},
        {lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0"}), "the ENTITIES section (no ENDSEC)"},
        {lines({"0", "SECTION", "2", "ENTITIES", "x1", "LINE"}), "line 5: a group code was expected, found \"x1\""},
        {lines({"0", "SECTION", "2", "ENTITIES", "2000", "LINE"}), "line 5: a group code was expected"},
        {lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "0", "LINE", "0", "ENDSEC"}),
         "line 11: block \"B\" has no ENDBLK"},
        {lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "0", "LAYER", "2", "A", "0", "ENDSEC"}),
         "line 13: ENDSEC before the ENDTAB of table LAYER"},
        {lines({"0", "SECTION", "0", "ENDSEC"}), "a section name (group 2) must follow SECTION"},
        {lines({"0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "LINE"}), "line 7: SECTION or EOF expected"},
        {std::string("AutoXXX Binary DXF\r\n\x1A\0", 22), "binary DXF"},
        {std::string("0\nSECTION\n\0\0\0", 13), "binary data"},
    };
    for (const auto& [text, want] : cases) {
        DxfReadReport rep;
        auto d = read_dxf_text(text, &rep);
        EXPECT_FALSE(d) << want;
        EXPECT_NE(rep.error.find(want), std::string::npos) << "got: " << rep.error << "\nwant: " << want;
    }
}

TEST(DxfReader, EveryCutOfAFileIsReadOrRefusedWithoutHarm) {
    std::string text = dxf_text(*sample_drawing());
    // cut at a few thousand places spread over the whole text, and at the last bytes
    std::vector<size_t> cuts;
    // The step is a fifteen-hundredth of the size and at least 1. For example 30000 bytes gives a
    // step of 20 and 1500 cuts.
    for (size_t i = 0; i < text.size(); i += std::max<size_t>(1, text.size() / 1500)) cuts.push_back(i);
    // The last 40 cuts fall inside the closing ENDSEC and EOF lines, where a cut can still leave a
    // readable file.
    for (size_t i = text.size() - 40; i < text.size(); ++i) cuts.push_back(i);
    size_t read_ok = 0;
    for (size_t cut : cuts) {
        DxfReadReport rep;
        auto d = read_dxf_text(std::string_view(text).substr(0, cut), &rep);
        if (d) ++read_ok;
        else EXPECT_FALSE(rep.error.empty());
    }
    EXPECT_LT(read_ok, cuts.size());  // most cuts leave an unfinished section
}

TEST(DxfReader, DamagedBytesNeverCrash) {
    std::string text = dxf_text(*sample_drawing());
    std::mt19937 rng(1234);
    // Line breaks, digits, signs, letters, Ctrl-Z and 0xFF break codes, numbers and encodings. The
    // fixed seed 1234 makes each of the 300 rounds repeatable.
    const char junk[] = {'\n', '\r', '0', '9', '-', 'x', ' ', '\x1A', '.', 'e', '\xFF'};
    for (int round = 0; round < 300; ++round) {
        std::string t = text;
        // Six random positions per round are replaced with junk characters.
        for (int k = 0; k < 6; ++k) t[rng() % t.size()] = junk[rng() % sizeof junk];
        DxfReadReport rep;
        auto d = read_dxf_text(t, &rep);
        EXPECT_TRUE(d || !rep.error.empty());
    }
}

TEST(DxfReader, FilesByPath) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("qv_dxf_reader_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    DxfReadReport rep;
    // A missing path and a folder path both fail, and each error names what went wrong.
    EXPECT_FALSE(read_dxf(dir / "missing.dxf", &rep));
    EXPECT_NE(rep.error.find("missing.dxf"), std::string::npos) << rep.error;
    EXPECT_FALSE(read_dxf(dir, &rep));
    EXPECT_NE(rep.error.find("not a file"), std::string::npos) << rep.error;
    std::string error;
    auto original = sample_drawing();
    ASSERT_TRUE(write_dxf(*original, dir / "amostra.dxf", &error)) << error;
    auto back = read_dxf(dir / "amostra.dxf", &rep);
    ASSERT_TRUE(back) << rep.error;
    // Writing to a real file and reading it back must match the in-memory round trip.
    EXPECT_EQ(describe(*original), describe(*back));
    // opened as the session's drawing, with the variables that follow the file
    ASSERT_TRUE(open_drawing_file(dir / "amostra.dxf", &error)) << error;
    EXPECT_EQ(describe(drawing()), describe(*original));
    EXPECT_EQ(qv_var_text(drawing(), L"DWGNAME"), "amostra.dxf");
    EXPECT_EQ(qv_var_text(drawing(), L"DWGTITLED"), "1");
    // DWGPREFIX ends with a backslash, as a Windows folder path does.
    std::string prefix = qv_var_text(drawing(), L"DWGPREFIX");
    EXPECT_EQ(prefix.back(), '\\') << prefix;
    EXPECT_FALSE(open_drawing_file(dir / "missing.dxf", &error));
    EXPECT_NE(error.find("missing.dxf"), std::string::npos) << error;
    // Replaces the session's drawing with an empty one, so later tests do not see the file just
    // opened.
    replace_drawing(std::make_unique<Drawing>());
    fs::remove_all(dir);
}
