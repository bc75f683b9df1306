// What the script and console back-ends share: how a line answers a message box or a file
// dialog.
#pragma once

#include <optional>
#include <string>

#include "session/front_end.h"

namespace qvhost {

// The answer a "<answer NAME>" line gives to a box, nullopt when NAME is none of its answers.
std::optional<std::wstring> box_answer(const MessageBoxRequest& box, const std::wstring& name);

// Reads the answer to a file dialog: "<file PATH>", or (when `typed_path` is true) a path typed
// as it is. Any other line is left for whoever asks next and cancels the dialog, as Esc does.
std::optional<std::wstring> read_file_answer(const std::wstring& title, bool typed_path);

}  // namespace qvhost
