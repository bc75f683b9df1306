// UTF-8 and wide text: the one codec of the host (wide text is UTF-16 on Windows, so a character
// beyond U+FFFF there is a surrogate pair).
#pragma once

#include <string>

namespace qvhost {

// Decodes UTF-8 (malformed sequences become U+FFFD) and encodes wide text as UTF-8.
std::wstring decode_utf8(const std::string& bytes);
std::string encode_utf8(const std::wstring& text);

}  // namespace qvhost
