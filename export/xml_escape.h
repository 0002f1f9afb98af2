// Words of the track log as XML character data. An edited log may hold anything, so every
// word that goes into a KML or GPX document is escaped: markup characters become entity
// references and characters that the document's encoding cannot carry become what it can.
// The words the program writes itself (digits, "-", ".", "/", letters) need none of this and
// come out byte for byte, through a fast path.
#pragma once

#include <string_view>

#include "platform/file_writer.h"

// The encoding that a document declares: KML is UTF-8, GPX ISO-8859-1.
enum class XmlEncoding { Utf8, Latin1 };

// Appends the word as element content: &, < and > escaped.
void AppendXmlText(FileWriter& out, std::string_view word, XmlEncoding encoding);
// Appends the word as an attribute value between double quotes: " escaped too.
void AppendXmlAttribute(FileWriter& out, std::string_view word, XmlEncoding encoding);
