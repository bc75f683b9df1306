// A test with the plug-in loaded into a fresh host: an empty drawing, no script, the installed
// drive C: and support folder, the host's commands registered.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "api/plugin_host.h"
#include "commands/engine.h"
#include "commands/support.h"
#include "db/drawing.h"
#include "frontend/script.h"
#include "session/session.h"

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvhost::replace_drawing(std::make_unique<qvdb::Drawing>());
        qvhost::use_script({});
        qvhost::set_drive(L'C', std::filesystem::path(QV_BINARY_DIR) / "drive_c");
        qvhost::set_support_folder(std::filesystem::path(QV_BINARY_DIR) / "support");
        qvhost::register_builtin_commands();
        std::string error;
        ASSERT_TRUE(qvhost::load_plugin(std::filesystem::path(QV_BINARY_DIR) / "libquintavelo.so", &error)) << error;
    }
    void TearDown() override { qvhost::unload_plugin(); }
};
