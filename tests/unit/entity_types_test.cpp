// The table of entity types: every kind has one row, and each row's name leads back to it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "db/drawing.h"

using qvdb::EntityKind;

// Checks the entity type table against its lookup functions. The first test walks entity_types,
// requiring each row to have a real kind, a kind and a name used only once, and a name that
// find_entity_type maps back to that kind; the count of kinds then equals the value of Solid3D.
// The other tests pin exact, case-sensitive name matching, that table-record and block names give
// Unknown, and which type and group code pairs hold angles or vertical alignment.
TEST(EntityTypes, EveryKindHasOneRowThatItsNameFinds) {
    std::set<EntityKind> kinds;
    std::set<std::wstring_view> names;
    for (const qvdb::EntityType& t : qvdb::entity_types()) {
        EXPECT_NE(t.kind, EntityKind::Unknown);
        EXPECT_TRUE(kinds.insert(t.kind).second) << "two rows for one kind";
        EXPECT_TRUE(names.insert(t.name).second) << "two rows for one name";
        const qvdb::EntityType* found = qvdb::find_entity_type(t.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->kind, t.kind);
    }
    // the kinds run from Unknown to Solid3D without gaps
    EXPECT_EQ(kinds.size(), size_t(EntityKind::Solid3D));
}

TEST(EntityTypes, NamesAreExactAndTableRecordsAreNotEntities) {
    const struct {
        const wchar_t* name;
        EntityKind kind;
    } cases[] = {
        {L"LINE", EntityKind::Line}, {L"3DFACE", EntityKind::Face3D}, {L"SEQEND", EntityKind::SeqEnd},
        {L"line", EntityKind::Unknown}, {L"LIN", EntityKind::Unknown}, {L"LINES", EntityKind::Unknown},
        {L"BLOCK", EntityKind::Unknown}, {L"LAYER", EntityKind::Unknown}, {L"", EntityKind::Unknown},
    };
    // The name's length is printed so a failure on the empty name can be told apart.
    for (const auto& c : cases) EXPECT_EQ(qvdb::entity_kind(c.name), c.kind) << std::wstring(c.name).size();
}

TEST(EntityTypes, AnglesAndVerticalAlignment) {
    EXPECT_TRUE(qvdb::is_angle_group(L"ARC", 51));
    EXPECT_FALSE(qvdb::is_angle_group(L"CIRCLE", 50));
    EXPECT_TRUE(qvdb::is_angle_group(L"HATCH", 52));
    EXPECT_FALSE(qvdb::is_angle_group(L"HATCH", 53));
    EXPECT_FALSE(qvdb::is_angle_group(L"DIMENSION", 54));
    EXPECT_EQ(qvdb::valign_group(L"TEXT"), 73);
    EXPECT_EQ(qvdb::valign_group(L"ATTRIB"), 74);
    // Vertical alignment is group 73 on TEXT and 74 on ATTRIB; MTEXT gives 0, meaning no such
    // group.
    EXPECT_EQ(qvdb::valign_group(L"MTEXT"), 0);
}
