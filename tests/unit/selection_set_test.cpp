// Selection set members (ssadd / ssdel / ssmemb / ssname order) against a plain list kept the
// slow way, and the collector that merges selection answers without repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "session/selection.h"

using qvdb::Handle;
using qvhost::HandleCollector;
using qvhost::SelectionMembers;

namespace {

void expect_same(const SelectionMembers& s, const std::vector<Handle>& model, const char* where) {
    ASSERT_EQ(s.size(), model.size()) << where;
    for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(s.at(i), model[i]) << where << " index " << i;
    EXPECT_EQ(s.list(), model) << where;
}

}  // namespace

TEST(SelectionMembers, FollowsAPlainListThroughAddsRemovesAndCompaction) {
    // Sizes on both sides of the compaction threshold; removals from the front, the back and at
    // random, re-adding removed members (they go to the end) and adding present ones (no change).
    for (size_t start : {0u, 5u, 200u}) {
        std::vector<Handle> model;
        for (Handle h = 1; h <= start; ++h) model.push_back(h * 3);
        SelectionMembers s(model);
        std::mt19937 rng(unsigned(start) + 7);
        Handle next = start * 3 + 3;
        for (int step = 0; step < 3000; ++step) {
            int op = int(rng() % 6);
            if (op <= 1 || model.empty()) {
                Handle h = (rng() % 4 == 0 && next > 3) ? Handle(3 * (1 + rng() % (next / 3))) : (next += 3);
                bool present = std::find(model.begin(), model.end(), h) != model.end();
                EXPECT_EQ(s.add(h), !present);
                if (!present) model.push_back(h);
            } else if (op <= 4) {
                size_t i = op == 2 ? 0 : op == 3 ? model.size() - 1 : rng() % model.size();
                EXPECT_TRUE(s.remove(model[i]));
                EXPECT_FALSE(s.contains(model[i]));
                EXPECT_FALSE(s.remove(model[i]));
                model.erase(model.begin() + long(i));
            } else {
                Handle h = Handle(1 + rng() % (next + 3));
                EXPECT_EQ(s.contains(h), std::find(model.begin(), model.end(), h) != model.end());
            }
            if (step % 97 == 0) expect_same(s, model, "during");
        }
        expect_same(s, model, "at the end");
    }
}

TEST(SelectionMembers, RemovingWhatALoopVisitsKeepsTheOthersInOrder) {
    // the common plug-in loop: look at member 0, remove it, until the set is empty
    std::vector<Handle> model;
    for (Handle h = 10; h < 1010; ++h) model.push_back(h);
    SelectionMembers s(model);
    for (Handle want = 10; want < 1010; ++want) {
        ASSERT_EQ(s.at(0), want);
        ASSERT_TRUE(s.remove(s.at(0)));
    }
    EXPECT_EQ(s.size(), 0u);
}

TEST(HandleCollector, MergesAnswersWithoutRepeatsInFirstSeenOrder) {
    std::vector<Handle> out;
    HandleCollector c(out);
    c.add_distinct({5, 6, 7});   // into an empty list: taken as it is
    c.add(6);                    // already there
    c.add(4);
    c.add_distinct({7, 8, 4, 9});
    out.push_back(1);            // a caller's own addition is noticed too
    c.add(1);
    c.add(2);
    EXPECT_EQ(out, (std::vector<Handle>{5, 6, 7, 4, 8, 9, 1, 2}));
}
