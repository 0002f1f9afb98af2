// Conversion between the layer's UTF-16 text and the UTF-8 of the file system and the log.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

// UTF-16 to UTF-8 without loss: a lone surrogate U+DC80..U+DCFF stands for the raw byte
// that Utf8ToUtf16 could not decode (so any file name survives the round trip); other lone
// surrogates are kept in their three-byte form.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; a byte that is not part of a valid sequence becomes U+DC00 + byte.
std::u16string Utf8ToUtf16(std::string_view text);

// Length of a zero-terminated wide text.
std::size_t WideLength(const WCHAR* text);
// A zero-terminated wide text as a string; nullptr gives the empty string.
std::u16string WideString(const WCHAR* text);
