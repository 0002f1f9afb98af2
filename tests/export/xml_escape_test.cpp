/*
 * Checks XML escaping by writing words through a FileWriter and comparing the bytes that come out.
 * A table fixes the exact output for text and for attributes, in UTF-8 and in ISO-8859-1. A second
 * test holds IsPlainXml to a rule applied byte by byte, and a third gives whole documents to
 * xmllint. The tests share no state, only the two helpers that write one word each.
 */
#include "export/xml_escape.h"

#include <gtest/gtest.h>

#include <string>

#include "export/xml_plain.h"
#include "export_support.h"

namespace {

// Text and Attribute keep one signature because the table test stores both as plain function
// pointers.
std::string Text(const std::string& word, XmlEncoding encoding) {
  return Written([&](FileWriter& out) { AppendXmlText(out, word, encoding); });
}

std::string Attribute(const std::string& word, XmlEncoding encoding) {
  return Written([&](FileWriter& out) { AppendXmlAttribute(out, word, encoding); });
}

struct Case {
  const char* name;
  std::string word;
  // What must come out for each way of writing; a failure shows which column disagrees.
  std::string utf8Text, utf8Attribute, latin1Text, latin1Attribute;
};

TEST(XmlEscapeTest, Table) {
  // Bytes that form no valid UTF-8 are expected one by one as ISO-8859-1: C0 AF becomes U+00C0 and
  // U+00AF, so C3 80 C2 AF in UTF-8, and stays C0 AF in ISO-8859-1. E2 82 AC is valid and gives
  // U+20AC, which is above FF and so becomes a reference there. Literals are split after \x01
  // because a hex escape would take the following b as another digit.
  const Case cases[] = {
      {"the program's own words pass unchanged", "05/03/2009", "05/03/2009", "05/03/2009",
       "05/03/2009", "05/03/2009"},
      {"", "-45.123456", "-45.123456", "-45.123456", "-45.123456", "-45.123456"},
      {"", "Track 3, 05/03/2009 14.07.09", "Track 3, 05/03/2009 14.07.09",
       "Track 3, 05/03/2009 14.07.09", "Track 3, 05/03/2009 14.07.09",
       "Track 3, 05/03/2009 14.07.09"},
      {"empty", "", "", "", "", ""},
      {"markup", "a<b&c>d", "a&lt;b&amp;c&gt;d", "a&lt;b&amp;c&gt;d", "a&lt;b&amp;c&gt;d",
       "a&lt;b&amp;c&gt;d"},
      {"a quote needs escaping in attributes only", "9.1\"4", "9.1\"4", "9.1&quot;4", "9.1\"4",
       "9.1&quot;4"},
      {"an apostrophe never does", "it's", "it's", "it's", "it's", "it's"},
      {"an entity is not taken for one", "&amp;", "&amp;amp;", "&amp;amp;", "&amp;amp;",
       "&amp;amp;"},
      {"UTF-8 letters: as they are in UTF-8, one byte each in ISO-8859-1", "Z\xC3\xBCrich",
       "Z\xC3\xBCrich", "Z\xC3\xBCrich", "Z\xFCrich", "Z\xFCrich"},
      {"beyond ISO-8859-1: a character reference", "5\xE2\x82\xAC", "5\xE2\x82\xAC",
       "5\xE2\x82\xAC", "5&#x20AC;", "5&#x20AC;"},
      {"four-byte characters", "\xF0\x9F\x97\xBA", "\xF0\x9F\x97\xBA", "\xF0\x9F\x97\xBA",
       "&#x1F5FA;", "&#x1F5FA;"},
      {"a byte that is no UTF-8 is taken as ISO-8859-1", "caf\xE9", "caf\xC3\xA9", "caf\xC3\xA9",
       "caf\xE9", "caf\xE9"},
      {"an overlong form is no UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF", "\xC3\x80\xC2\xAF",
       "\xC0\xAF", "\xC0\xAF"},
      {"a surrogate is no UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80",
       "\xC3\xAD\xC2\xA0\xC2\x80", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"a cut character is no UTF-8", "x\xE2\x82", "x\xC3\xA2\xC2\x82", "x\xC3\xA2\xC2\x82",
       "x\xE2\x82", "x\xE2\x82"},
      {"control characters cannot stand in XML",
       "a\x01"
       "b\x1F",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD",
       "a&#xFFFD;b&#xFFFD;", "a&#xFFFD;b&#xFFFD;"},
      {"an overlong three-byte form is no UTF-8", "\xE0\x80\xAF", "\xC3\xA0\xC2\x80\xC2\xAF",
       "\xC3\xA0\xC2\x80\xC2\xAF", "\xE0\x80\xAF", "\xE0\x80\xAF"},
      {"an overlong four-byte form is no UTF-8", "\xF0\x8F\xBF\xBF",
       "\xC3\xB0\xC2\x8F\xC2\xBF\xC2\xBF", "\xC3\xB0\xC2\x8F\xC2\xBF\xC2\xBF", "\xF0\x8F\xBF\xBF",
       "\xF0\x8F\xBF\xBF"},
      {"the last surrogate is no UTF-8", "\xED\xBF\xBF", "\xC3\xAD\xC2\xBF\xC2\xBF",
       "\xC3\xAD\xC2\xBF\xC2\xBF", "\xED\xBF\xBF", "\xED\xBF\xBF"},
      {"nor is a character beyond U+10FFFF", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80",
       "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
      {"the shortest three-byte form is UTF-8", "\xE0\xA0\x80", "\xE0\xA0\x80", "\xE0\xA0\x80",
       "&#x800;", "&#x800;"},
      {"the character before the surrogates is UTF-8", "\xED\x9F\xBF", "\xED\x9F\xBF",
       "\xED\x9F\xBF", "&#xD7FF;", "&#xD7FF;"},
      {"the character after them is UTF-8", "\xEE\x80\x80", "\xEE\x80\x80", "\xEE\x80\x80",
       "&#xE000;", "&#xE000;"},
      {"the shortest four-byte form is UTF-8", "\xF0\x90\x80\x80", "\xF0\x90\x80\x80",
       "\xF0\x90\x80\x80", "&#x10000;", "&#x10000;"},
      {"nor U+FFFF", "\xEF\xBF\xBF", "\xEF\xBF\xBD", "\xEF\xBF\xBD", "&#xFFFD;", "&#xFFFD;"},
  };
  // Each case in both encodings, as text and as an attribute.
  const struct {
    const char* how;
    std::string (*write)(const std::string&, XmlEncoding);
    XmlEncoding encoding;
    // Picks the column that belongs to this writer and encoding; the three must agree within a
    // row.
    std::string Case::*expected;
  } ways[] = {
      {"UTF-8 text", Text, XmlEncoding::Utf8, &Case::utf8Text},
      {"UTF-8 attribute", Attribute, XmlEncoding::Utf8, &Case::utf8Attribute},
      {"ISO-8859-1 text", Text, XmlEncoding::Latin1, &Case::latin1Text},
      {"ISO-8859-1 attribute", Attribute, XmlEncoding::Latin1, &Case::latin1Attribute},
  };
  for (const Case& c : cases) {
    // Some cases have an empty name, so the word is added to tell them apart.
    SCOPED_TRACE(std::string(c.name) + ": " + c.word);
    for (const auto& way : ways) {
      EXPECT_EQ(way.write(c.word, way.encoding), c.*way.expected) << way.how;
    }
  }
}

// The fast path's test, against the byte table, for every byte value at every place of words
// of every length that its eight-byte words cover differently.
TEST(XmlEscapeTest, PlainWordsAreThoseWithoutASpecialByte) {
  // Holds plain bytes only, so the one replaced byte alone decides the answer. Its 30 characters
  // give words shorter than eight bytes, exact multiples of eight and every remainder between.
  const std::string background = "05/03/2009 14.07.12 -45.123456";
  // Takes an unsigned char, since a signed one would make bytes from 0x80 up negative and match
  // the first test. The quote counts although only attributes escape it, so one answer serves both
  // writers.
  const auto special = [](unsigned char c) {
    return c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"';
  };
  // The loops start at length 1, as an empty word has no byte to replace.
  EXPECT_TRUE(IsPlainXml(""));
  for (std::size_t length = 1; length <= background.size(); ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        std::string word = background.substr(0, length);
        word[at] = static_cast<char>(value);
        bool plain = true;
        for (char c : word) plain = plain && !special(static_cast<unsigned char>(c));
        // Stops at the first mismatch; the loops try 465 places with 256 values each, 119040
        // words.
        ASSERT_EQ(IsPlainXml(word), plain) << length << " " << at << " " << value;
      }
    }
  }
}

// Every byte value in every place: what comes out is well-formed in both encodings.
TEST(XmlEscapeTest, AnyBytesMakeWellFormedDocuments) {
  std::string word;
  for (int c = 1; c < 256; ++c) word += static_cast<char>(c);
  // In the ascending run no lead byte is followed by a continuation byte (C3 is followed by C4),
  // so valid characters of two, three and four bytes are added here.
  word += "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x97\xBA";
  const struct {
    // Must match the declared name, because the parser decodes by the declaration: a lone FC is a
    // letter in ISO-8859-1 but malformed in UTF-8.
    XmlEncoding encoding;
    const char* name;  // as the declaration names it
  } encodings[] = {{XmlEncoding::Utf8, "UTF-8"}, {XmlEncoding::Latin1, "ISO-8859-1"}};
  for (const auto& e : encodings) {
    SCOPED_TRACE(e.name);
    const std::string document = Written([&](FileWriter& out) {
      out.Append(std::string("<?xml version=\"1.0\" encoding=\"") + e.name + "\"?>\n<a b=\"");
      AppendXmlAttribute(out, word, e.encoding);
      out.Append("\">");
      AppendXmlText(out, word, e.encoding);
      out.Append("</a>");
    });
    // Proves only that the document parses; the exact bytes are the table's concern.
    EXPECT_EQ(XmllintErrorsOf(document), "");
  }
}

}  // namespace
