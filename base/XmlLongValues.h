#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// Expat reads an attribute value in four passes over its bytes, and a certificate list is
// little but such values. A long value in the plain form the tool writes (printable ASCII,
// blanks, the five predefined entities, character references) is therefore taken out of the
// document before Expat reads it, and decoded here as Expat would; Expat reads the rest with
// that value left empty and checks it as it checks any document. Every other value stays
// for Expat. The reader gives the values back to their attributes by tag and name.
struct LongValue
{
    qsizetype tag = 0; // offset of the start tag's '<' in the shortened document
    QByteArray name; // the attribute's name, as written
    QByteArray utf8; // its value, decoded
};

struct ShortenedDocument
{
    QByteArray bytes;
    std::vector<LongValue> values;
};

// False when nothing was taken out: no long plain value, or a document whose form this
// scan does not follow (another encoding, a declaration, a document type, an open
// construct); Expat then reads the document as it is.
bool takeOutLongValues(QByteArrayView document, ShortenedDocument &shortened);

// Decodes one attribute value's bytes, between its quotes, as Expat does for an attribute
// of no declared type; false for any form outside the plain one.
bool decodePlainAttributeValue(QByteArrayView raw, QByteArray &utf8);
