// The host command table and the engine's rule about threads.
#include <gtest/gtest.h>

#include <set>

#include "commands/command_table.h"
#include "commands/engine.h"
#include "frontend/script.h"
#include "session/text_rules.h"
#include "sds/sds.h"
#include "session/session.h"

using namespace qvhost;

namespace {

TEST(HostCommandTable, EveryRowIsRegisteredOnce) {
    register_builtin_commands();
    std::set<std::wstring> names;
    for (const HostCommandRow& row : host_command_rows()) {
        EXPECT_TRUE(names.insert(row.name).second) << to_utf8(row.name) << " has two rows";
        EXPECT_NE(row.handler, nullptr) << to_utf8(row.name);
        EXPECT_NE(std::wstring(row.asks), L"") << to_utf8(row.name);
        // typed with the prefixes a user or a program may give
        for (const std::wstring& typed : {std::wstring(row.name), L"_." + std::wstring(row.name),
                                          L"-" + to_lower(std::wstring(row.name))})
            EXPECT_TRUE(is_host_command(typed)) << to_utf8(typed);
    }
    EXPECT_FALSE(is_host_command(L"NOSUCHCOMMAND"));
}

// Starting or cancelling a host command from inside a handler would wait for ever: the process
// stops at once, naming the command.
TEST(HostCommandThreadDeathTest, AHandlerMayNotStartOrCancelACommand) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    register_builtin_commands();
    register_host_command(L"NESTSTART", [](CommandContext&) {
        feed_tokens({Token::text_of(L"LINE")});
        return true;
    });
    register_host_command(L"NESTCANCEL", [](CommandContext&) {
        cancel_open_command();
        return true;
    });
    use_script({});
    EXPECT_DEATH(feed_tokens({Token::text_of(L"NESTSTART")}),
                 "feed_tokens called on the thread of the host command NESTSTART");
    EXPECT_DEATH(feed_tokens({Token::text_of(L"NESTCANCEL")}),
                 "cancel_open_command called on the thread of the host command NESTCANCEL");
    // From the caller's thread both stay allowed.
    EXPECT_EQ(feed_tokens({Token::text_of(L"LINE")}), RTNORM);
    cancel_open_command();
}

}  // namespace
