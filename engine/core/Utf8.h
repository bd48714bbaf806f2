// Utf8: the one definition of valid UTF-8 that every reader of outside text shares (the
// cloud files, the cloud record, the text field, the text layout): no stray continuation
// byte, no cut sequence, no overlong form, no surrogate, nothing past U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

/// Decodes the character at text[i] into `cp`: its length in bytes (1 to 4), or 0 when the
/// bytes there are not valid UTF-8 (then `cp` means nothing). `i` must be inside `text`.
size_t DecodeUtf8Strict(std::string_view text, size_t i, char32_t& cp);

/// Whether the whole text is valid UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace engine
