// The drawing database: entmake validation, complex entities, blocks, entget/entmod/entdel,
// tables, header variables and extents.
#include <gtest/gtest.h>

#include <cmath>

#include "db/drawing.h"

using namespace qvdb;

namespace {

Group T(int code, const std::wstring& s) { return Group{int16_t(code), s}; }
Group R(int code, double v) { return Group{int16_t(code), v}; }
Group P(int code, double x, double y, double z = 0) { return Group{int16_t(code), Point3{x, y, z}}; }
Group I(int code, int64_t v) { return Group{int16_t(code), v}; }

// Each TEST_F builds its own fixture, so every test starts from a new Drawing with only the
// standard tables. Tables, layers and blocks made in one test never leak into another.
class DrawingTest : public ::testing::Test {
protected:
    Drawing d;

    // Non-fatal check: a refused list records a failure with the narrowed error text and the test
    // goes on. The returned handle then stays 0, because it starts at 0 and the validation test
    // expects a refused make to leave it at 0.
    Handle make(std::vector<Group> list) {
        Handle h = 0;
        Status st = d.make(list, &h);
        EXPECT_TRUE(st.ok) << std::string(st.error.begin(), st.error.end());
        return h;
    }
    // For lists a test expects to fail: it adds no expectation of its own and hands back the
    // Status, so the caller can check the error text.
    Status try_make(std::vector<Group> list) {
        Handle h = 0;
        return d.make(list, &h);
    }
    Handle line(double x0, double y0, double x1, double y1) {
        return make({T(0, L"LINE"), P(10, x0, y0), P(11, x1, y1)});
    }
    // Returns nullptr either for an unknown handle or for a group the entity lacks. Callers that
    // dereference the result at once rely on make having stored that group.
    const Group* group(Handle h, int code) {
        const Entity* e = d.entity(h);
        return e ? e->find(code) : nullptr;
    }
    // Defines a block as the host does it: a BLOCK header with base point at the origin, each item
    // made in order, then ENDBLK to close it. Every step goes through make, so a refused item
    // shows up as a failure.
    void define_block(const std::wstring& name, std::vector<std::vector<Group>> items) {
        make({T(0, L"BLOCK"), T(2, name), P(10, 0, 0)});
        for (auto& it : items) make(it);
        make({T(0, L"ENDBLK")});
    }
};

// Casts each wide character to char. Non-ASCII letters do not print faithfully, which only affects
// the failure messages that use it.
std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// ------------------------------------------------------------------ entmake validation

struct MakeCase {
    const char* what;
    std::vector<Group> list;
    // Whether make should succeed. When false, reason must be non-null, because find is called
    // with it.
    bool accepted;
    const wchar_t* reason;  // part of the refusal text
};

// Table-driven check of make. Accepted lists include case-folded type names and integers given
// where reals belong. Each refused list must fail with a message containing its reason.
TEST_F(DrawingTest, MakeAcceptsAndRefusesAsTheHostDoes) {
    const std::vector<MakeCase> cases = {
        {"line", {T(0, L"LINE"), P(10, 0, 0), P(11, 1, 1)}, true, nullptr},
        {"type in lower case", {T(0, L"line"), P(10, 0, 0), P(11, 1, 1)}, true, nullptr},
        {"integer given for a real", {T(0, L"CIRCLE"), P(10, 0, 0), I(40, 5)}, true, nullptr},
        {"arc", {T(0, L"ARC"), P(10, 0, 0), R(40, 5), R(50, 0), R(51, 1)}, true, nullptr},
        {"text", {T(0, L"TEXT"), P(10, 0, 0), R(40, 2), T(1, L"Sala")}, true, nullptr},
        {"mtext", {T(0, L"MTEXT"), P(10, 0, 0), T(1, L"a\\Pb")}, true, nullptr},
        {"point", {T(0, L"POINT"), P(10, 1, 2)}, true, nullptr},
        {"solid", {T(0, L"SOLID"), P(10, 0, 0), P(11, 1, 0), P(12, 0, 1)}, true, nullptr},
        {"3dface", {T(0, L"3DFACE"), P(10, 0, 0), P(11, 1, 0), P(12, 0, 1, 1)}, true, nullptr},
        {"lwpolyline", {T(0, L"LWPOLYLINE"), P(10, 0, 0), R(42, 0.5), P(10, 1, 0)}, true, nullptr},
        {"lwpolyline with count", {T(0, L"LWPOLYLINE"), I(90, 2), P(10, 0, 0), P(10, 1, 0)}, true, nullptr},
        {"ellipse", {T(0, L"ELLIPSE"), P(10, 0, 0), P(11, 2, 0), R(40, 0.5)}, true, nullptr},
        {"xline", {T(0, L"XLINE"), P(10, 0, 0), P(11, 2, 0)}, true, nullptr},
        {"spline", {T(0, L"SPLINE"), P(10, 0, 0), P(10, 1, 1), P(10, 2, 0), P(10, 3, 1)}, true, nullptr},
        {"leader", {T(0, L"LEADER"), P(10, 0, 0), P(10, 1, 1)}, true, nullptr},
        {"3dsolid", {T(0, L"3DSOLID"), T(1, L"opaque")}, true, nullptr},
        {"hatch", {T(0, L"HATCH"), T(2, L"SOLID"), I(70, 1), I(91, 1), I(92, 2), I(72, 0), I(73, 1), I(93, 3),
                   P(10, 0, 0), P(10, 1, 0), P(10, 0, 1), I(97, 0), I(75, 0), I(76, 1), I(98, 0)},
         true, nullptr},
        {"bylayer linetype", {T(0, L"LINE"), T(6, L"BYLAYER"), P(10, 0, 0), P(11, 1, 1)}, true, nullptr},

        {"no type first", {P(10, 0, 0), T(0, L"LINE")}, false, L"group 0"},
        {"unknown type", {T(0, L"BLOB"), P(10, 0, 0)}, false, L"unknown entity type"},
        {"viewport", {T(0, L"VIEWPORT"), P(10, 0, 0)}, false, L"VIEWPORT"},
        {"line without end", {T(0, L"LINE"), P(10, 0, 0)}, false, L"group 11"},
        {"circle without radius", {T(0, L"CIRCLE"), P(10, 0, 0)}, false, L"group 40"},
        {"circle of radius 0", {T(0, L"CIRCLE"), P(10, 0, 0), R(40, 0)}, false, L"radius"},
        {"arc without end angle", {T(0, L"ARC"), P(10, 0, 0), R(40, 1), R(50, 0)}, false, L"group 51"},
        {"text without text", {T(0, L"TEXT"), P(10, 0, 0), R(40, 2)}, false, L"group 1"},
        {"text of unknown style", {T(0, L"TEXT"), P(10, 0, 0), R(40, 2), T(1, L"x"), T(7, L"Nada")}, false,
         L"text style"},
        {"text alignment out of range", {T(0, L"TEXT"), P(10, 0, 0), R(40, 2), T(1, L"x"), I(72, 9)}, false,
         L"alignment"},
        {"insert of a missing block", {T(0, L"INSERT"), T(2, L"Nada"), P(10, 0, 0)}, false, L"does not exist"},
        {"linetype not loaded", {T(0, L"LINE"), T(6, L"HIDDEN"), P(10, 0, 0), P(11, 1, 1)}, false, L"not loaded"},
        {"zero extrusion", {T(0, L"CIRCLE"), P(10, 0, 0), R(40, 1), P(210, 0, 0, 0)}, false, L"zero vector"},
        {"text where a real belongs", {T(0, L"CIRCLE"), P(10, 0, 0), T(40, L"5")}, false, L"group 40"},
        {"real where an integer belongs", {T(0, L"LINE"), P(10, 0, 0), P(11, 1, 1), R(62, 1)}, false, L"group 62"},
        {"not a number", {T(0, L"CIRCLE"), P(10, 0, 0), R(40, std::nan(""))}, false, L"finite"},
        {"colour out of range", {T(0, L"LINE"), P(10, 0, 0), P(11, 1, 1), I(62, 300)}, false, L"colour"},
        {"16-bit group overflow", {T(0, L"POLYLINE"), I(70, 70000)}, false, L"16-bit"},
        {"bad layer name", {T(0, L"LINE"), T(8, L"a*b"), P(10, 0, 0), P(11, 1, 1)}, false, L"layer name"},
        {"paper space", {T(0, L"LINE"), I(67, 1), P(10, 0, 0), P(11, 1, 1)}, false, L"model space"},
        {"lwpolyline count disagrees", {T(0, L"LWPOLYLINE"), I(90, 3), P(10, 0, 0), P(10, 1, 0)}, false, L"90"},
        {"width before the first vertex", {T(0, L"LWPOLYLINE"), R(40, 1), P(10, 0, 0), P(10, 1, 0)}, false,
         L"before the first vertex"},
        {"ellipse ratio above 1", {T(0, L"ELLIPSE"), P(10, 0, 0), P(11, 2, 0), R(40, 2)}, false, L"ratio"},
        {"spline short of control points", {T(0, L"SPLINE"), P(10, 0, 0), P(10, 1, 1)}, false, L"control points"},
        {"vertex outside a polyline", {T(0, L"VERTEX"), P(10, 0, 0)}, false, L"VERTEX without"},
        {"attrib outside an insert", {T(0, L"ATTRIB"), P(10, 0, 0), R(40, 1), T(1, L"x"), T(2, L"T")}, false,
         L"ATTRIB without"},
        {"seqend alone", {T(0, L"SEQEND")}, false, L"SEQEND without"},
        {"endblk alone", {T(0, L"ENDBLK")}, false, L"ENDBLK without"},
        {"hatch path cut short", {T(0, L"HATCH"), I(91, 1), I(92, 2), I(72, 0), I(73, 1), I(93, 3), P(10, 0, 0)},
         false, L"boundary path 1"},
        {"xdata of an unregistered application",
         {T(0, L"LINE"), P(10, 0, 0), P(11, 1, 1), I(-3, 0), T(1001, L"NINGUEM"), T(1000, L"x")}, false,
         L"not registered"},
        {"xdata without application", {T(0, L"LINE"), P(10, 0, 0), P(11, 1, 1), I(-3, 0), T(1000, L"x")}, false,
         L"1001"},
        {"xdata braces unbalanced",
         {T(0, L"LINE"), P(10, 0, 0), P(11, 1, 1), I(-3, 0), T(1001, L"QVHOST"), T(1002, L"{")}, false, L"braces"},
    };
    // Every case gets a new Drawing, so an earlier case cannot leave behind a layer, an open
    // sequence or an open block. For example, "endblk alone" must see no BLOCK still open.
    for (const MakeCase& c : cases) {
        Drawing fresh;
        Handle h = 0;
        Status st = fresh.make(c.list, &h);
        EXPECT_EQ(st.ok, c.accepted) << c.what << ": " << narrow(st.error);
        // The success contract is a non-zero handle. The refusal contract is a zero handle, a
        // reason found in the error text, and no entity added.
        if (c.accepted) {
            EXPECT_NE(h, 0u) << c.what;
        } else {
            EXPECT_EQ(h, 0u) << c.what;
            EXPECT_NE(st.error.find(c.reason), std::wstring::npos) << c.what << ": " << narrow(st.error);
            EXPECT_EQ(fresh.entity_count(), 0u) << c.what;
        }
    }
}

TEST_F(DrawingTest, RefusedListLeavesNoLayerBehind) {
    // Layer "Nova" would be created on the fly, but the radius of 0 is refused. The layer must
    // therefore not exist afterwards, so validation has to finish before any table is touched.
    EXPECT_FALSE(try_make({T(0, L"CIRCLE"), T(8, L"Nova"), P(10, 0, 0), R(40, 0)}).ok);
    EXPECT_EQ(d.record(L"LAYER", L"Nova"), nullptr);
}

// A layer named by group 8 that doesn't exist yet is created with colour 7 and linetype
// Continuous. A list with no group 8 takes the current layer from CLAYER. Layer names match
// without regard to case, yet the entity keeps the table's spelling.
TEST_F(DrawingTest, MissingLayerIsCreatedAndNoLayerMeansCurrent) {
    Handle a = make({T(0, L"LINE"), T(8, L"Alvenaria"), P(10, 0, 0), P(11, 1, 0)});
    const TableRecord* rec = d.record(L"LAYER", L"Alvenaria");
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->find(62)->integer(), 7);
    EXPECT_EQ(rec->find(6)->text(), L"Continuous");
    EXPECT_EQ(group(a, 8)->text(), L"Alvenaria");

    Handle b = line(0, 0, 1, 1);
    EXPECT_EQ(group(b, 8)->text(), L"0");
    // CLAYER is set in upper case, yet the next line is expected on "Alvenaria": the name is
    // resolved against the LAYER table.
    ASSERT_TRUE(d.set_var(L"CLAYER", Drawing::Var{5005, std::wstring(L"ALVENARIA")}));
    Handle c = line(0, 0, 2, 2);
    EXPECT_EQ(group(c, 8)->text(), L"Alvenaria");  // the table's spelling
    Handle e = make({T(0, L"LINE"), T(8, L"alvenaria"), P(10, 0, 0), P(11, 1, 0)});
    EXPECT_EQ(group(e, 8)->text(), L"Alvenaria");
}

TEST_F(DrawingTest, MissingOptionalGroupsGetDefaults) {
    // A bare TEXT gains style Standard, width factor 1, rotation 0 and justification 0/0.
    Handle t = make({T(0, L"TEXT"), P(10, 1, 2), R(40, 2.5), T(1, L"Sala")});
    EXPECT_EQ(group(t, 7)->text(), L"Standard");
    EXPECT_EQ(group(t, 41)->real(), 1.0);
    EXPECT_EQ(group(t, 50)->real(), 0.0);
    EXPECT_EQ(group(t, 72)->integer(), 0);
    EXPECT_EQ(group(t, 73)->integer(), 0);
    // a justified text without its alignment point aligns on the insertion point
    Handle j = make({T(0, L"TEXT"), P(10, 1, 2), R(40, 2.5), T(1, L"Sala"), I(72, 1), I(73, 2)});
    EXPECT_EQ(group(j, 11)->point().x, 1.0);
    EXPECT_EQ(group(j, 11)->point().y, 2.0);

    // A three-corner SOLID gets its fourth corner, group 13, copied from the third, (0, 1). So its
    // y is 1.
    Handle s = make({T(0, L"SOLID"), P(10, 0, 0), P(11, 1, 0), P(12, 0, 1)});
    EXPECT_EQ(group(s, 13)->point().y, 1.0);

    define_block(L"Mesa", {{T(0, L"LINE"), P(10, 0, 0), P(11, 1, 0)}});
    // The block name is given as "MESA" but is stored as "Mesa". The insert also gains scales of
    // 1, rotation 0 and extrusion (0, 0, 1).
    Handle i = make({T(0, L"INSERT"), T(2, L"MESA"), P(10, 5, 5)});
    EXPECT_EQ(group(i, 2)->text(), L"Mesa");
    for (int code : {41, 42, 43}) EXPECT_EQ(group(i, code)->real(), 1.0);
    EXPECT_EQ(group(i, 50)->real(), 0.0);
    EXPECT_EQ(group(i, 210)->point().z, 1.0);
}

// The extrusion direction is stored as a unit vector. (0, 0, 100) becomes (0, 0, 1). (3, 0, 4) has
// length 5, so it becomes (0.6, 0, 0.8), which is checked with DOUBLE_EQ to allow rounding.
TEST_F(DrawingTest, ExtrusionIsNormalised) {
    Handle a = make({T(0, L"LINE"), P(10, 0, 0), P(11, 1, 0), P(210, 0, 0, 100)});
    EXPECT_EQ(group(a, 210)->point().z, 1.0);
    Handle b = make({T(0, L"CIRCLE"), P(10, 0, 0), R(40, 1), P(210, 3, 0, 4)});
    EXPECT_DOUBLE_EQ(group(b, 210)->point().x, 0.6);
    EXPECT_DOUBLE_EQ(group(b, 210)->point().z, 0.8);
}

TEST_F(DrawingTest, LastGroupOfARepeatedCodeWins) {
    // Two radius groups are given. The later one, 3, is kept.
    Handle c = make({T(0, L"CIRCLE"), P(10, 0, 0), R(40, 1), R(40, 3)});
    EXPECT_EQ(group(c, 40)->real(), 3.0);
}

// ------------------------------------------------------------------ complex entities

TEST_F(DrawingTest, PolylineIsInvisibleUntilSeqend) {
    // A POLYLINE and its VERTEX records stay outside the drawing while the sequence is open. Only
    // the earlier line counts, and last still names it.
    Handle before = line(0, 0, 1, 0);
    make({T(0, L"POLYLINE"), I(70, 1)});
    make({T(0, L"VERTEX"), P(10, 0, 0), R(42, 1)});
    make({T(0, L"VERTEX"), P(10, 5, 0)});
    EXPECT_TRUE(d.sequence_open());
    EXPECT_EQ(d.entity_count(), 1u);
    EXPECT_EQ(d.last(), before);
    // Making the SEQEND returns the polyline's own handle, not the SEQEND's. Only then does the
    // polyline appear in the count and become last.
    Handle pl = make({T(0, L"SEQEND")});
    EXPECT_FALSE(d.sequence_open());
    ASSERT_NE(pl, 0u);
    EXPECT_EQ(d.entity(pl)->type, L"POLYLINE");
    EXPECT_EQ(d.last(), pl);
    EXPECT_EQ(d.entity_count(), 2u);

    // entnext walks the vertices and the SEQEND, then goes on
    Handle after = line(9, 9, 8, 8);
    std::vector<std::wstring> walk;
    // Walking with first and next visits sub-entities too. So the order is the header, each
    // vertex, the SEQEND, and then the line made afterwards.
    for (Handle h = d.first(); h; h = d.next(h)) walk.push_back(d.entity(h)->type);
    EXPECT_EQ(walk, (std::vector<std::wstring>{L"LINE", L"POLYLINE", L"VERTEX", L"VERTEX", L"SEQEND", L"LINE"}));
    // The polyline owns two vertices plus its SEQEND, which gives three children. next from the
    // SEQEND leads on to the line made after it.
    const auto& kids = d.children(pl);
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(d.parent(kids[0]), pl);
    EXPECT_EQ(d.next(kids[2]), after);
    EXPECT_EQ(d.entity(kids[0])->find(42)->real(), 1.0);
    // vertex widths default to the polyline's
    EXPECT_EQ(d.entity(kids[1])->find(40)->real(), 0.0);
    // entget of a vertex names its polyline as owner
    EXPECT_EQ(d.get(kids[0])[2].integer(), int64_t(pl));
    // of_type lists main entities only
    EXPECT_EQ(d.of_type(L"VERTEX").size(), 0u);
    EXPECT_EQ(d.of_type(L"POLYLINE").size(), 1u);
}

TEST_F(DrawingTest, PolyfaceCountsAndFaceChecks) {
    // This follows DXF polyface conventions: polyline flag 64, vertex flag 192 for position
    // vertices, and 128 for face records whose groups 71 to 73 index the vertices from 1.
    make({T(0, L"POLYLINE"), I(70, 64)});
    for (auto p : {Point3{0, 0, 0}, Point3{1, 0, 0}, Point3{1, 1, 0}})
        make({T(0, L"VERTEX"), Group{10, p}, I(70, 192)});
    // Only three position vertices exist, so a face pointing at vertex 5 is refused and the
    // message names the vertex.
    Status bad = try_make({T(0, L"VERTEX"), I(70, 128), I(71, 1), I(72, 2), I(73, 5)});
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find(L"vertex 5"), std::wstring::npos);
    // A negative index such as -3 is accepted: its absolute value, 3, is in range. At SEQEND group
    // 71 is set to 3 vertices and group 72 to 1 face.
    make({T(0, L"VERTEX"), I(70, 128), I(71, 1), I(72, 2), I(73, -3)});
    Handle pf = make({T(0, L"SEQEND")});
    EXPECT_EQ(group(pf, 71)->integer(), 3);  // vertices
    EXPECT_EQ(group(pf, 72)->integer(), 1);  // faces
}

// Flag 16 with 71 = 2 and 72 = 2 is a 2 × 2 mesh, which needs 4 vertices. With only 1 given,
// SEQEND is refused, and the failed sequence is closed rather than left open.
TEST_F(DrawingTest, SequenceFailuresAndInterruptions) {
    // a mesh needs M x N vertices
    make({T(0, L"POLYLINE"), I(70, 16), I(71, 2), I(72, 2)});
    make({T(0, L"VERTEX"), P(10, 0, 0)});
    EXPECT_FALSE(try_make({T(0, L"SEQEND")}).ok);
    EXPECT_FALSE(d.sequence_open());
    // a polyline without vertices is refused
    make({T(0, L"POLYLINE")});
    EXPECT_FALSE(try_make({T(0, L"SEQEND")}).ok);
    // another main entity drops the open sequence
    make({T(0, L"POLYLINE")});
    make({T(0, L"VERTEX"), P(10, 0, 0)});
    line(0, 0, 1, 1);
    EXPECT_FALSE(d.sequence_open());
    EXPECT_FALSE(try_make({T(0, L"VERTEX"), P(10, 0, 0)}).ok);
    EXPECT_EQ(d.of_type(L"POLYLINE").size(), 0u);
    EXPECT_EQ(d.entity_count(), 1u);
}

TEST_F(DrawingTest, InsertWithAttributes) {
    // A block holding an ATTDEF gets flag bit 2 on its definition, which is looked up here in
    // lower case.
    define_block(L"Porta", {{T(0, L"LINE"), P(10, 0, 0), P(11, 1, 0)},
                            {T(0, L"ATTDEF"), P(10, 0, 0), R(40, 1), T(2, L"NUM"), T(3, L"Número")}});
    EXPECT_TRUE(d.block(L"porta")->flags & 2);
    // Group 66 = 1 opens an attribute sequence on the insert. Nothing counts as drawn until its
    // SEQEND arrives.
    make({T(0, L"INSERT"), T(2, L"Porta"), P(10, 10, 0), I(66, 1)});
    make({T(0, L"ATTRIB"), P(10, 10, 0), R(40, 1), T(1, L"P1"), T(2, L"NUM")});
    EXPECT_EQ(d.entity_count(), 0u);
    Handle ins = make({T(0, L"SEQEND")});
    ASSERT_NE(ins, 0u);
    EXPECT_EQ(group(ins, 66)->integer(), 1);
    const auto& kids = d.children(ins);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(d.entity(kids[0])->type, L"ATTRIB");
    EXPECT_EQ(d.entity(kids[0])->find(1)->text(), L"P1");
    EXPECT_EQ(d.entity(kids[1])->type, L"SEQEND");
    // Erasing an ATTRIB by itself is refused. Erasing the insert marks its children erased as
    // well.
    EXPECT_FALSE(d.erase(kids[0], true));  // sub-entities go with their owner only
    EXPECT_TRUE(d.erase(ins, true));
    EXPECT_TRUE(d.entity(kids[0])->erased);
}

TEST_F(DrawingTest, BlockDefinitions) {
    // While a BLOCK is open, a second BLOCK is refused, and so is an INSERT of the block being
    // defined. The block is not visible until ENDBLK.
    Handle outside = line(0, 0, 1, 1);
    make({T(0, L"BLOCK"), T(2, L"Pia"), P(10, 1, 1)});
    EXPECT_TRUE(d.block_open());
    EXPECT_FALSE(try_make({T(0, L"BLOCK"), T(2, L"Outro")}).ok);  // no nesting
    EXPECT_FALSE(try_make({T(0, L"INSERT"), T(2, L"Pia"), P(10, 0, 0)}).ok);  // nor itself
    make({T(0, L"LINE"), P(10, 0, 0), P(11, 2, 0)});
    make({T(0, L"CIRCLE"), P(10, 1, 1), R(40, 0.5)});
    EXPECT_EQ(d.block(L"Pia"), nullptr);
    // ENDBLK returns the handle of the definition's BLOCK entity, stored as begin. The
    // definition's entities are owned by its BLOCK_RECORD and are not counted among drawn
    // entities, so last still names the outside line.
    Handle begin = make({T(0, L"ENDBLK")});
    const Block* b = d.block(L"PIA");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->begin, begin);
    EXPECT_EQ(b->base.x, 1.0);
    ASSERT_EQ(b->entities.size(), 2u);
    EXPECT_EQ(d.entity(b->entities[0])->owner, b->record);
    EXPECT_EQ(d.entity_count(), 1u);
    EXPECT_EQ(d.last(), outside);
    EXPECT_EQ(d.next(begin), b->entities[0]);  // tblsearch -2 then entnext walks the definition
    // The walk through a definition ends after its last entity, where next returns 0.
    EXPECT_EQ(d.next(b->entities[1]), 0u);
    // block_list presents the definition as a list. The test only fixes the type at index 1 and
    // code -2 as the last group.
    std::vector<Group> bl = d.block_list(*b);
    EXPECT_EQ(bl[1].text(), L"BLOCK");
    EXPECT_EQ(bl.back().code, -2);
    EXPECT_NE(d.record(L"BLOCK_RECORD", L"pia"), nullptr);

    // redefinition replaces the entities
    define_block(L"Pia", {{T(0, L"POINT"), P(10, 0, 0)}});
    ASSERT_EQ(d.block(L"Pia")->entities.size(), 1u);
    EXPECT_EQ(d.entity(d.block(L"Pia")->entities[0])->type, L"POINT");
    EXPECT_EQ(d.block(L"Pia")->begin, begin);

    // anonymous blocks get a fresh *U name
    make({T(0, L"BLOCK"), T(2, L"*U"), I(70, 1)});
    make({T(0, L"POINT"), P(10, 0, 0)});
    make({T(0, L"ENDBLK")});
    EXPECT_EQ(d.last_block().substr(0, 2), L"*U");
    EXPECT_NE(d.block(d.last_block()), nullptr);
}

// A and B are defined, then A is redefined to insert B, which already inserts A. The cycle is only
// found at ENDBLK, and the refusal must leave A's first definition, the POINT, in place.
TEST_F(DrawingTest, BlockCannotContainItselfThroughAnother) {
    define_block(L"A", {{T(0, L"POINT"), P(10, 0, 0)}});
    define_block(L"B", {{T(0, L"INSERT"), T(2, L"A"), P(10, 0, 0)}});
    make({T(0, L"BLOCK"), T(2, L"A")});
    make({T(0, L"INSERT"), T(2, L"B"), P(10, 0, 0)});
    Status st = try_make({T(0, L"ENDBLK")});
    EXPECT_FALSE(st.ok);
    EXPECT_NE(st.error.find(L"contain itself"), std::wstring::npos);
    ASSERT_NE(d.block(L"A"), nullptr);
    EXPECT_EQ(d.entity(d.block(L"A")->entities[0])->type, L"POINT");  // the old definition stays
}

TEST_F(DrawingTest, DimensionGetsItsPictureBlock) {
    // Points 13 and 14 at (0, 0) and (10, 0) are 10 apart. The test expects a *D-named block whose
    // TEXT reads "10", and group 42 set to the measured 10.
    Handle dim = make({T(0, L"DIMENSION"), I(70, 1), P(10, 0, 5), P(13, 0, 0), P(14, 10, 0)});
    const Group* name = group(dim, 2);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text().substr(0, 2), L"*D");
    const Block* b = d.block(name->text());
    ASSERT_NE(b, nullptr);
    bool text = false;
    for (Handle h : b->entities) {
        const Entity* e = d.entity(h);
        if (e->type == L"TEXT") {
            text = true;
            EXPECT_EQ(e->find(1)->text(), L"10");
        }
    }
    EXPECT_TRUE(text);
    EXPECT_DOUBLE_EQ(group(dim, 42)->real(), 10.0);
}

// ------------------------------------------------------------------ entget, entmod, entdel

TEST_F(DrawingTest, GetGivesEntgetOrderAndFiltersExtendedData) {
    // The xdata names its applications in different case from the registration: TELMORA_I_ESQ
    // against Telmora_I_Esq.
    ASSERT_TRUE(d.register_app(L"Telmora_I_Esq"));
    ASSERT_TRUE(d.register_app(L"Outra"));
    Handle h = make({T(0, L"LINE"), P(10, 0, 0), P(11, 1, 0), I(-3, 0), T(1001, L"TELMORA_I_ESQ"), T(1000, L"J"),
                     T(1000, L"Alumínio"), T(1001, L"Outra"), I(1070, 3)});
    // Without an application filter, get returns no xdata. Its head is -1 with the handle, 0 with
    // the type, 330 with the owner (model space for a main entity), 5 with the handle as text,
    // then 8 with the layer.
    std::vector<Group> plain = d.get(h);
    ASSERT_GE(plain.size(), 5u);
    EXPECT_EQ(plain[0].code, -1);
    EXPECT_EQ(plain[0].integer(), int64_t(h));
    EXPECT_EQ(plain[1].text(), L"LINE");
    EXPECT_EQ(plain[2].code, 330);
    EXPECT_EQ(plain[2].integer(), int64_t(d.model_space()));
    EXPECT_EQ(plain[3].code, 5);
    EXPECT_EQ(plain[3].text(), handle_text(h));
    EXPECT_EQ(plain[4].code, 8);
    for (const Group& g : plain) EXPECT_NE(g.code, -3);

    // A filter of "telmora*" matches one application without regard to case. It appends -3, the
    // application name in its registered spelling, and that application's two 1000 groups: four
    // groups from -3 to the end.
    std::vector<std::wstring> apps{L"telmora*"};
    std::vector<Group> x = d.get(h, &apps);
    auto it = std::find_if(x.begin(), x.end(), [](const Group& g) { return g.code == -3; });
    ASSERT_NE(it, x.end());
    ASSERT_EQ(x.end() - it, 4);
    EXPECT_EQ(it[1].text(), L"Telmora_I_Esq");  // the registered spelling
    EXPECT_EQ(it[2].text(), L"J");
    EXPECT_EQ(it[3].text(), L"Alumínio");

    std::vector<std::wstring> all{L"*"};
    // "*" adds -3, then 1001 with two 1000s, then 1001 with one 1070: 1 + 3 + 2 = 6 groups.
    // "OUTR?" matches only Outra: -3, 1001 and 1070, which makes 3. A filter matching nothing adds
    // no -3 at all.
    EXPECT_EQ(d.get(h, &all).size(), plain.size() + 6);
    std::vector<std::wstring> one{L"OUTR?"};
    EXPECT_EQ(d.get(h, &one).size(), plain.size() + 3);
    std::vector<std::wstring> none{L"XYZ"};
    EXPECT_EQ(d.get(h, &none).size(), plain.size());
    EXPECT_TRUE(d.get(999999).empty());
}

TEST_F(DrawingTest, ModifyKeepsWhatTheListLeavesOut) {
    Handle c = make({T(0, L"CIRCLE"), T(8, L"A"), I(62, 3), P(10, 1, 1), R(40, 2)});
    // Only the layer is given, so modify replaces group 8, creates layer Nova, and keeps the
    // radius and colour from before.
    ASSERT_TRUE(d.modify(c, {Group{-1, int64_t(c)}, T(8, L"Nova")}).ok);
    EXPECT_EQ(group(c, 8)->text(), L"Nova");
    EXPECT_NE(d.record(L"LAYER", L"Nova"), nullptr);
    EXPECT_EQ(group(c, 40)->real(), 2.0);
    EXPECT_EQ(group(c, 62)->integer(), 3);

    // a round trip through entget changes nothing
    std::vector<Group> before = d.entity(c)->groups;
    // Feeding entget's own output back must not add or drop groups, even though it includes -1,
    // 330 and 5.
    ASSERT_TRUE(d.modify(c, d.get(c)).ok);
    ASSERT_EQ(d.entity(c)->groups.size(), before.size());

    // A radius of 0 is refused and the stored radius stays 2. Changing the type, giving a -1 that
    // names another handle, or naming an unknown handle is each refused as well.
    Status st = d.modify(c, {Group{-1, int64_t(c)}, R(40, 0)});
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(group(c, 40)->real(), 2.0);
    EXPECT_FALSE(d.modify(c, {Group{-1, int64_t(c)}, T(0, L"ARC")}).ok);
    EXPECT_FALSE(d.modify(c, {Group{-1, int64_t(c + 1000)}, R(40, 3)}).ok);
    EXPECT_FALSE(d.modify(123456, {R(40, 3)}).ok);
}

TEST_F(DrawingTest, ModifyReplacesVerticesAndExtendedData) {
    ASSERT_TRUE(d.register_app(L"APP"));
    Handle p = make({T(0, L"LWPOLYLINE"), P(10, 0, 0), P(10, 1, 0), P(10, 1, 1), I(-3, 0), T(1001, L"APP"),
                     T(1000, L"a")});
    // Any group 10 in the list replaces the whole vertex set. Count 90 is recomputed, here from 3
    // to 2, and the xdata, absent from the list, is kept.
    ASSERT_TRUE(d.modify(p, {Group{-1, int64_t(p)}, P(10, 5, 5), P(10, 6, 6)}).ok);
    EXPECT_EQ(group(p, 90)->integer(), 2);
    EXPECT_EQ(group(p, 10)->point().x, 5.0);
    ASSERT_EQ(d.entity(p)->xdata.size(), 1u);
    // A -3 section replaces the xdata of the application it names. Naming APP with no data groups
    // removes its entry, leaving the xdata empty.
    ASSERT_TRUE(d.modify(p, {Group{-1, int64_t(p)}, I(-3, 0), T(1001, L"APP"), T(1000, L"b")}).ok);
    EXPECT_EQ(d.entity(p)->xdata[0].groups[0].text(), L"b");
    EXPECT_EQ(group(p, 90)->integer(), 2);
    ASSERT_TRUE(d.modify(p, {Group{-1, int64_t(p)}, I(-3, 0), T(1001, L"APP")}).ok);
    EXPECT_TRUE(d.entity(p)->xdata.empty());
}

TEST_F(DrawingTest, ModifyRefusesLockedLayersAndTypeChanges) {
    // Layer flag 4 locks the layer. Making a line on it succeeds, but modifying that line is
    // refused with a message about the lock.
    make({T(0, L"LAYER"), T(2, L"Travada"), I(70, 4)});
    Handle l = make({T(0, L"LINE"), T(8, L"Travada"), P(10, 0, 0), P(11, 1, 1)});
    Status st = d.modify(l, {Group{-1, int64_t(l)}, P(11, 5, 5)});
    EXPECT_FALSE(st.ok);
    EXPECT_NE(st.error.find(L"locked"), std::wstring::npos);
}

TEST_F(DrawingTest, EraseToggles) {
    // Erasing is a flag, not a removal. An erased entity is skipped by next, first and last, drops
    // out of the count and cannot be modified. Erasing it again with false puts it back in its old
    // place, and an unknown handle gives false.
    Handle a = line(0, 0, 1, 0), b = line(0, 0, 2, 0), c = line(0, 0, 3, 0);
    EXPECT_TRUE(d.erase(b, true));
    EXPECT_EQ(d.entity_count(), 2u);
    EXPECT_EQ(d.next(a), c);
    EXPECT_TRUE(d.entity(b)->erased);
    EXPECT_FALSE(d.modify(b, {R(40, 1)}).ok);
    EXPECT_TRUE(d.erase(b, false));
    EXPECT_EQ(d.next(a), b);
    EXPECT_EQ(d.entity_count(), 3u);
    EXPECT_TRUE(d.erase(c, true));
    EXPECT_EQ(d.last(), b);
    EXPECT_TRUE(d.erase(a, true));
    EXPECT_EQ(d.first(), b);
    EXPECT_FALSE(d.erase(987654, true));
}

TEST_F(DrawingTest, OfTypeListsMainEntitiesInOrder) {
    Handle l1 = line(0, 0, 1, 1);
    Handle t = make({T(0, L"TEXT"), P(10, 0, 0), R(40, 1), T(1, L"a")});
    Handle l2 = line(0, 0, 2, 2);
    d.erase(l2, true);
    // of_type matches the type without regard to case and still lists erased entities.
    // main_entities likewise counts all three.
    EXPECT_EQ(d.of_type(L"LINE"), (std::vector<Handle>{l1, l2}));  // erased kept; callers check
    EXPECT_EQ(d.of_type(L"line"), (std::vector<Handle>{l1, l2}));
    EXPECT_EQ(d.of_type(L"TEXT"), (std::vector<Handle>{t}));
    EXPECT_TRUE(d.of_type(L"ARC").empty());
    EXPECT_EQ(d.main_entities().size(), 3u);
}

// The POLYLINE and VERTEX dropped by the next line were each made through make, yet handles still
// rise in the order things are made, and the seed stays above the last one given.
TEST_F(DrawingTest, HandlesGrowWithDrawingOrder) {
    Handle a = line(0, 0, 1, 1);
    make({T(0, L"POLYLINE")});
    make({T(0, L"VERTEX"), P(10, 0, 0)});
    Handle b = line(0, 0, 1, 1);  // drops the open polyline
    Handle c = line(0, 0, 1, 1);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_GT(d.handle_seed(), c);
    // handle_text writes a handle as upper-case hexadecimal: 0xAB gives "AB".
    EXPECT_EQ(handle_text(0xAB), L"AB");
}

// ------------------------------------------------------------------ tables

TEST(Names, CaseFoldingAndWildcards) {
    struct Case {
        const wchar_t *a, *b;
        bool same;
    };
    const Case cases[] = {
        {L"Área Construída", L"ÁREA CONSTRUÍDA", true}, {L"ação", L"AÇÃO", true},   {L"Fiação", L"FIACAO", false},
        {L"Continuous", L"CONTINUOUS", true},           {L"œuvre", L"ŒUVRE", true}, {L"ab", L"abc", false},
    };
    for (const Case& c : cases) EXPECT_EQ(same_name(c.a, c.b), c.same) << narrow(c.a);
    // In wild_match, * matches any run of characters, including none, and ? matches exactly one.
    // An empty pattern does not match "X". valid_name refuses '<' and the empty string.
    EXPECT_TRUE(wild_match(L"Telmora_I_Esq", L"TELMORA*"));
    EXPECT_TRUE(wild_match(L"Telmora__FIAÇÃO", L"*fiação"));
    EXPECT_TRUE(wild_match(L"ABC", L"A?C"));
    EXPECT_FALSE(wild_match(L"ABC", L"A?"));
    EXPECT_TRUE(wild_match(L"", L"*"));
    EXPECT_FALSE(wild_match(L"X", L""));
    EXPECT_TRUE(valid_name(L"Texto Esquadrias"));
    EXPECT_FALSE(valid_name(L"a<b"));
    EXPECT_FALSE(valid_name(L""));
}

TEST_F(DrawingTest, StandardTablesOfANewDrawing) {
    // A new drawing has the linetypes ByBlock, ByLayer and Continuous, layer 0, the Standard text
    // and dimension styles, the *ACTIVE viewport and the model-space block record, all found
    // without regard to case. UCS is empty, an unknown table name gives nullptr, and there are no
    // blocks.
    for (const wchar_t* lt : {L"BYBLOCK", L"bylayer", L"Continuous"}) EXPECT_NE(d.record(L"LTYPE", lt), nullptr);
    EXPECT_NE(d.record(L"LAYER", L"0"), nullptr);
    EXPECT_NE(d.record(L"STYLE", L"STANDARD"), nullptr);
    EXPECT_NE(d.record(L"DIMSTYLE", L"Standard"), nullptr);
    EXPECT_NE(d.record(L"VPORT", L"*ACTIVE"), nullptr);
    EXPECT_NE(d.record(L"BLOCK_RECORD", L"*Model_Space"), nullptr);
    EXPECT_TRUE(d.table(L"UCS")->empty());
    EXPECT_EQ(d.table(L"NOPE"), nullptr);
    EXPECT_TRUE(d.blocks().empty());
}

TEST_F(DrawingTest, TableRecordsMadeAsEntmakeMakesThem) {
    // make with a table type adds a record and returns its handle. A second layer whose name
    // differs only in case is refused as already existing. So is a layer with an unloaded
    // linetype, a colour of 0, or no name.
    Handle h = make({T(0, L"LAYER"), T(2, L"Área Construída"), I(62, 3)});
    EXPECT_NE(h, 0u);
    const TableRecord* rec = d.record(L"layer", L"ÁREA CONSTRUÍDA");
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->handle, h);
    EXPECT_EQ(rec->find(62)->integer(), 3);
    Status again = try_make({T(0, L"LAYER"), T(2, L"área construída")});
    EXPECT_FALSE(again.ok);
    EXPECT_NE(again.error.find(L"already exists"), std::wstring::npos);
    EXPECT_FALSE(try_make({T(0, L"LAYER"), T(2, L"X"), T(6, L"HIDDEN")}).ok);
    EXPECT_FALSE(try_make({T(0, L"LAYER"), T(2, L"X"), I(62, 0)}).ok);
    EXPECT_FALSE(try_make({T(0, L"LAYER")}).ok);

    // the record as tblsearch and entget give it
    std::vector<Group> list = d.record_list(L"LAYER", *rec);
    EXPECT_EQ(list[0].code, -1);
    EXPECT_EQ(list[1].text(), L"LAYER");
    EXPECT_EQ(list[2].text(), L"Área Construída");
    EXPECT_EQ(list[3].code, 70);
    std::vector<Group> got = d.get(h);
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[1].text(), L"LAYER");

    // entmod of a record
    ASSERT_TRUE(d.modify(h, {Group{-1, int64_t(h)}, I(62, 5)}).ok);
    EXPECT_EQ(d.record(L"LAYER", L"Área Construída")->find(62)->integer(), 5);
    // The list sent for layer 0 has no -1 group and carries a new name; the test expects this
    // modify to be refused.
    EXPECT_FALSE(d.modify(d.record(L"LAYER", L"0")->handle, {T(2, L"Zero")}).ok);

    // put_record replaces by name, keeping the handle
    TableRecord& put = d.put_record(L"LAYER", {T(2, L"ÁREA CONSTRUÍDA"), I(62, 9)});
    EXPECT_EQ(put.handle, h);
    EXPECT_EQ(d.table(L"LAYER")->size(), 2u);

    // Dash lengths 5 and -2.5 give a dash count of 2 in group 73 and a total pattern length of |5|
    // + |-2.5| = 7.5 in group 40. The new linetype can then be used, in another case, at once.
    Handle lt = make({T(0, L"LTYPE"), T(2, L"Tracejada"), T(3, L"__ __"), R(49, 5), R(49, -2.5)});
    const TableRecord* ltr = d.record_by_handle(lt);
    ASSERT_NE(ltr, nullptr);
    EXPECT_EQ(ltr->find(73)->integer(), 2);
    EXPECT_DOUBLE_EQ(ltr->find(40)->real(), 7.5);
    EXPECT_TRUE(make({T(0, L"LINE"), T(6, L"TRACEJADA"), P(10, 0, 0), P(11, 1, 1)}));

    EXPECT_TRUE(make({T(0, L"STYLE"), T(2, L"Romans"), T(3, L"romans.shx")}));
    EXPECT_TRUE(make({T(0, L"TEXT"), T(7, L"romans"), P(10, 0, 0), R(40, 1), T(1, L"x")}));
    // The test expects register_app of a name already made through make, differing in case, to
    // succeed, with the APPID table holding two rows afterwards. A name containing '/' is refused.
    EXPECT_TRUE(make({T(0, L"APPID"), T(2, L"Telmora__FIAÇÃO")}));
    EXPECT_TRUE(d.register_app(L"telmora__fiação"));
    EXPECT_EQ(d.table(L"APPID")->size(), 2u);
    EXPECT_FALSE(d.register_app(L"a/b"));
    EXPECT_TRUE(make({T(0, L"DIMSTYLE"), T(2, L"D_R100_cm"), R(147, 6.25)}));
    // The UCS Y axis, given as (0, 0, 3), is stored normalised, so its z is 1.
    EXPECT_TRUE(make({T(0, L"UCS"), T(2, L"Frente"), P(11, 2, 0), P(12, 0, 0, 3)}));
    EXPECT_EQ(d.record(L"UCS", L"frente")->find(12)->point().z, 1.0);
    EXPECT_TRUE(make({T(0, L"VIEW"), T(2, L"Vista")}));
}

// ------------------------------------------------------------------ header variables

TEST_F(DrawingTest, VariableTypesAndDefaults) {
    struct Case {
        const wchar_t* name;
        short type;
        bool read_only;
    };
    const Case cases[] = {
        {L"CMDECHO", 5003, false},   {L"OSMODE", 5003, false},     {L"DIMZIN", 5003, false},
        {L"CLAYER", 5005, false},    {L"VIEWSIZE", 5001, true},    {L"VIEWCTR", 5009, true},
        {L"LIMMAX", 5002, false},    {L"CDATE", 5001, true},       {L"DWGNAME", 5005, true},
        {L"AREA", 5001, true},       {L"DWGCODEPAGE", 5005, true}, {L"USERR5", 5001, false},
        {L"USERS1", 5005, false},    {L"TEXTSIZE", 5001, false},   {L"ACADVER", 5005, true},
        {L"LASTPOINT", 5009, false}, {L"ATTDIA", 5003, false},     {L"cmdactive", 5003, true},
    };
    for (const Case& c : cases) {
        auto v = d.var(c.name);
        ASSERT_TRUE(v.has_value()) << narrow(c.name);
        EXPECT_EQ(v->type, c.type) << narrow(c.name);
        EXPECT_EQ(v->read_only, c.read_only) << narrow(c.name);
    }
    // These are the default values a new drawing starts with.
    EXPECT_EQ(std::get<int64_t>(d.var(L"OSMODE")->value), 4133);
    EXPECT_EQ(std::get<int64_t>(d.var(L"DIMZIN")->value), 8);
    EXPECT_EQ(std::get<std::wstring>(d.var(L"CLAYER")->value), L"0");
    EXPECT_EQ(std::get<Point3>(d.var(L"LIMMAX")->value).x, 420.0);
    EXPECT_FALSE(d.var(L"NOSUCHVAR").has_value());
}

// set_var checks the type and range of each value. Every case runs on a new Drawing, so the
// linetype Tracejada and the dimension style D_R100_cm never exist and are refused. A whole real
// is accepted for a short and an integer for a real, but 0.5 is not. Read-only variables, a zero
// text size, unknown names and colours out of range are refused.
TEST_F(DrawingTest, SetVarChecksTypesRangesAndNames) {
    using V = Drawing::Var;
    struct Case {
        const wchar_t* name;
        V value;
        bool ok;
    };
    const Case cases[] = {
        {L"CMDECHO", V{5003, int64_t(0)}, true},
        {L"CMDECHO", V{5003, int64_t(2)}, false},
        {L"CMDECHO", V{5005, std::wstring(L"0")}, false},
        {L"ORTHOMODE", V{5001, 1.0}, true},  // a whole real is taken for a short
        {L"ORTHOMODE", V{5001, 0.5}, false},
        {L"OSMODE", V{5010, int64_t(512)}, true},
        {L"OSMODE", V{5003, int64_t(-1)}, false},
        {L"USERR5", V{5003, int64_t(15)}, true},  // an integer is taken for a real
        {L"USERR5", V{5005, std::wstring(L"15")}, false},
        {L"TEXTSIZE", V{5001, 0.0}, false},
        {L"CDATE", V{5001, 1.0}, false},
        {L"DWGNAME", V{5005, std::wstring(L"x.dwg")}, false},
        {L"CLAYER", V{5005, std::wstring(L"Inexistente")}, false},
        {L"TEXTSTYLE", V{5005, std::wstring(L"STANDARD")}, true},
        {L"CELTYPE", V{5005, std::wstring(L"Tracejada")}, false},
        {L"CECOLOR", V{5005, std::wstring(L"3")}, true},
        {L"CECOLOR", V{5005, std::wstring(L"300")}, false},
        {L"DIMSTYLE", V{5005, std::wstring(L"standard")}, true},
        {L"DIMSTYLE", V{5005, std::wstring(L"D_R100_cm")}, false},
        {L"LIMMAX", V{5009, Point3{100, 50, 7}}, true},
        {L"LIMMAX", V{5001, 3.0}, false},
        {L"NOSUCHVAR", V{5003, int64_t(1)}, false},
    };
    for (const Case& c : cases) {
        Drawing fresh;
        EXPECT_EQ(fresh.set_var(c.name, c.value), c.ok) << narrow(c.name);
    }
    // A name given through set_var is stored in the table's spelling, "Standard". A real of 1.0 is
    // stored as an int64_t. A LIMMAX given as a 3D point loses its z, which becomes 0.
    ASSERT_TRUE(d.set_var(L"textstyle", V{5005, std::wstring(L"STANDARD")}));
    EXPECT_EQ(std::get<std::wstring>(d.var(L"TEXTSTYLE")->value), L"Standard");
    ASSERT_TRUE(d.set_var(L"ORTHOMODE", V{5001, 1.0}));
    EXPECT_EQ(std::get<int64_t>(d.var(L"ORTHOMODE")->value), 1);
    ASSERT_TRUE(d.set_var(L"LIMMAX", V{5009, Point3{100, 50, 7}}));
    EXPECT_EQ(std::get<Point3>(d.var(L"LIMMAX")->value).z, 0.0);

    // a frozen layer cannot become current
    make({T(0, L"LAYER"), T(2, L"Gelo"), I(70, 1)});
    EXPECT_FALSE(d.set_var(L"CLAYER", V{5005, std::wstring(L"Gelo")}));

    // the host's own bookkeeping writes read-only ones
    d.force_var(L"DWGNAME", V{5005, std::wstring(L"planta.dwg"), false});
    EXPECT_EQ(std::get<std::wstring>(d.var(L"DWGNAME")->value), L"planta.dwg");
    EXPECT_TRUE(d.var(L"DWGNAME")->read_only);
    d.force_var(L"VIEWSIZE", V{5001, 50.0});
    EXPECT_EQ(std::get<double>(d.var(L"VIEWSIZE")->value), 50.0);
}

// ------------------------------------------------------------------ extents

TEST_F(DrawingTest, ExtentsCoverTheLiveEntities) {
    // An empty drawing has no extents. The line spans x 0 to 10 and y 0 to 5, and the circle of
    // radius 2 at (20, 0) adds x 18 to 22 and y -2 to 2. The erased far line is ignored, which
    // leaves (0, -2) to (22, 5).
    Point3 lo, hi;
    EXPECT_FALSE(d.extents(lo, hi));
    line(0, 0, 10, 5);
    make({T(0, L"CIRCLE"), P(10, 20, 0), R(40, 2)});
    Handle far = line(100, 100, 200, 200);
    d.erase(far, true);
    ASSERT_TRUE(d.extents(lo, hi));
    EXPECT_DOUBLE_EQ(lo.x, 0);
    EXPECT_DOUBLE_EQ(lo.y, -2);
    EXPECT_DOUBLE_EQ(hi.x, 22);
    EXPECT_DOUBLE_EQ(hi.y, 5);
}

TEST_F(DrawingTest, ExtentsOfArcsBulgesAndInserts) {
    // a quarter arc from 0 to 90 degrees: exactly its own quadrant
    make({T(0, L"ARC"), P(10, 0, 0), R(40, 10), R(50, 0), R(51, M_PI / 2)});
    Point3 lo, hi;
    ASSERT_TRUE(d.extents(lo, hi));
    EXPECT_NEAR(lo.x, 0, 1e-9);
    EXPECT_NEAR(lo.y, 0, 1e-9);
    EXPECT_NEAR(hi.x, 10, 1e-9);
    EXPECT_NEAR(hi.y, 10, 1e-9);

    // a half circle bulge bulges below a left-to-right chord
    Drawing b;
    // Passing nullptr for the handle out-pointer must still be accepted. Bulge 1 is a half circle
    // on the 10-long chord, radius 5, swinging down to y = -5.
    ASSERT_TRUE(b.make({T(0, L"LWPOLYLINE"), P(10, 0, 0), R(42, 1), P(10, 10, 0)}, nullptr).ok);
    ASSERT_TRUE(b.extents(lo, hi));
    EXPECT_NEAR(lo.y, -5, 1e-9);
    EXPECT_NEAR(hi.y, 0, 1e-9);

    // a block scaled by 2, rotated 90 degrees and placed at (100, 0)
    Drawing c;
    ASSERT_TRUE(c.make({T(0, L"BLOCK"), T(2, L"B"), P(10, 0, 0)}, nullptr).ok);
    ASSERT_TRUE(c.make({T(0, L"LINE"), P(10, 0, 0), P(11, 10, 0)}, nullptr).ok);
    ASSERT_TRUE(c.make({T(0, L"ENDBLK")}, nullptr).ok);
    ASSERT_TRUE(c.make({T(0, L"INSERT"), T(2, L"B"), P(10, 100, 0), R(41, 2), R(42, 2), R(50, M_PI / 2)}, nullptr).ok);
    ASSERT_TRUE(c.extents(lo, hi));
    EXPECT_NEAR(lo.x, 100, 1e-9);
    EXPECT_NEAR(hi.x, 100, 1e-9);
    EXPECT_NEAR(lo.y, 0, 1e-9);
    EXPECT_NEAR(hi.y, 20, 1e-9);
}

// The text width is taken as 0.6 × height × characters = 0.6 × 2 × 4 = 4.8. With 72 = 2 the text
// ends at the alignment point (50, 10), so x runs from 45.2 to 50 and y from 10 up to 10 + 2.
TEST_F(DrawingTest, ExtentsOfJustifiedText) {
    // right-aligned text of 4 characters, height 2: about 4.8 wide, ending at the alignment point
    make({T(0, L"TEXT"), P(10, 0, 0), P(11, 50, 10), R(40, 2), T(1, L"abcd"), I(72, 2)});
    Point3 lo, hi;
    ASSERT_TRUE(d.extents(lo, hi));
    EXPECT_NEAR(hi.x, 50, 1e-9);
    EXPECT_NEAR(lo.x, 50 - 0.6 * 2 * 4, 1e-9);
    EXPECT_NEAR(lo.y, 10, 1e-9);
    EXPECT_NEAR(hi.y, 12, 1e-9);
}

}  // namespace
