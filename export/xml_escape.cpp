#include "export/xml_escape.h"

#include <array>
#include <cstdio>

#include "export/xml_plain.h"

namespace {

enum : unsigned char { kInText = 1, kInAttribute = 2 };

// The bytes that leave the fast path: markup characters, control characters and every byte
// of a character beyond ASCII.
constexpr std::array<unsigned char, 256> kSpecial = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = kInText | kInAttribute;
  for (int c = 0x80; c < 0x100; ++c) table[c] = kInText | kInAttribute;
  table['&'] = table['<'] = table['>'] = kInText | kInAttribute;
  table['"'] = kInAttribute;
  return table;
}();

constexpr char32_t kReplacement = 0xFFFD;

bool Continuation(std::string_view s, std::size_t i, unsigned char low = 0x80,
                  unsigned char high = 0xBF) {
  if (i >= s.size()) return false;
  const auto c = static_cast<unsigned char>(s[i]);
  return c >= low && c <= high;
}

// The length of the well-formed UTF-8 character at the start of s, and its code point in
// cp; 0 when s does not start with one. Stricter than the decoder of file names
// (platform/wide_text.h), which lets surrogates through for the sake of names that are no
// UTF-8: XML cannot carry them.
std::size_t DecodeUtf8(std::string_view s, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = Continuation(s, 1) ? 2 : 0;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    length = Continuation(s, 1, low, high) && Continuation(s, 2) ? 3 : 0;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    length = Continuation(s, 1, low, high) && Continuation(s, 2) && Continuation(s, 3) ? 4 : 0;
  }
  if (length == 0) return 0;
  cp = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
  for (std::size_t i = 1; i < length; ++i) cp = cp << 6 | (static_cast<unsigned char>(s[i]) & 0x3F);
  return length;
}

void AppendUtf8(FileWriter& out, char32_t cp) {
  if (cp < 0x800) {
    out.Append(static_cast<char>(0xC0 | cp >> 6));
  } else {
    if (cp < 0x10000) {
      out.Append(static_cast<char>(0xE0 | cp >> 12));
    } else {
      out.Append(static_cast<char>(0xF0 | cp >> 18));
      out.Append(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    }
    out.Append(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
  }
  out.Append(static_cast<char>(0x80 | (cp & 0x3F)));
}

// A character beyond ASCII in the document's encoding: ISO-8859-1 holds U+0080..U+00FF as
// one byte each and needs a character reference for the rest.
void AppendNonAscii(FileWriter& out, char32_t cp, XmlEncoding encoding) {
  if (encoding == XmlEncoding::Utf8) {
    AppendUtf8(out, cp);
  } else if (cp <= 0xFF) {
    out.Append(static_cast<char>(cp));
  } else {
    char reference[16];
    std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(cp));
    out.Append(reference);
  }
}

// From the first byte that needs care on. The log's narrow text is UTF-8; a byte that is no
// part of a well-formed character is taken as ISO-8859-1, so that a log edited in that
// encoding keeps its letters. XML 1.0 cannot carry control characters at all, not even as
// references (tab and line ends never stand inside a word), nor U+FFFE and U+FFFF: they
// become U+FFFD.
void AppendEscapedFrom(FileWriter& out, std::string_view word, std::size_t i, XmlEncoding encoding,
                       bool attribute) {
  while (i < word.size()) {
    const auto c = static_cast<unsigned char>(word[i]);
    std::size_t length = 1;
    if (c == '&') {
      out.Append("&amp;");
    } else if (c == '<') {
      out.Append("&lt;");
    } else if (c == '>') {
      out.Append("&gt;");
    } else if (c == '"' && attribute) {
      out.Append("&quot;");
    } else if (c < 0x20) {
      AppendNonAscii(out, kReplacement, encoding);
    } else if (c < 0x80) {
      out.Append(static_cast<char>(c));
    } else {
      char32_t cp = c;
      length = DecodeUtf8(word.substr(i), cp);
      if (length == 0) {
        length = 1;
        cp = c;
      } else if (cp == 0xFFFE || cp == 0xFFFF) {
        cp = kReplacement;
      }
      AppendNonAscii(out, cp, encoding);
    }
    i += length;
  }
}

void AppendEscaped(FileWriter& out, std::string_view word, XmlEncoding encoding,
                   unsigned char context) {
  if (IsPlainXml(word)) {
    out.Append(word);
    return;
  }
  std::size_t i = 0;
  while (i < word.size() && !(kSpecial[static_cast<unsigned char>(word[i])] & context)) ++i;
  out.Append(word.substr(0, i));
  if (i < word.size()) AppendEscapedFrom(out, word, i, encoding, context == kInAttribute);
}

}  // namespace

void AppendXmlText(FileWriter& out, std::string_view word, XmlEncoding encoding) {
  AppendEscaped(out, word, encoding, kInText);
}

void AppendXmlAttribute(FileWriter& out, std::string_view word, XmlEncoding encoding) {
  AppendEscaped(out, word, encoding, kInAttribute);
}
