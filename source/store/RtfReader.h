#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QTextCursor;
class QTextDocument;

// Reads Rich Text Format, as other programs put it on the clipboard, into a
// QTextDocument that keeps what a preview shows: fonts, sizes, bold, italic,
// underline, strike-out, super/subscript, text and highlight colours and
// paragraph alignment. Everything else (pictures, tables, lists, styles,
// page layout) is dropped; the text of tables and lists is kept.
//
// The reader is a single forward pass over the bytes and is safe on any
// input: malformed RTF gives some text (possibly none), never a crash or a
// hang. Group nesting deeper than maxGroupDepth is read with the state of the
// deepest group kept.
class RtfReader
{
public:
    static constexpr int maxGroupDepth = 200;

    // Whether the bytes can be read at all: an RTF group "{\rtf" after
    // optional leading white space. Everything else is "cannot be read".
    static bool looksLikeRtf(const QByteArray &rtf);

    // The document, or nothing when the bytes are not RTF.
    static std::unique_ptr<QTextDocument> readDocument(const QByteArray &rtf);

    // Inserts the text at the cursor. Answers false, inserting nothing, when
    // the bytes are not RTF.
    static bool read(const QByteArray &rtf, QTextCursor &cursor);

    // The characters alone, without building a document: paragraphs and line
    // breaks end in '\n', tabs are '\t'. Nothing when the bytes are not RTF.
    static std::optional<QString> readPlainText(const QByteArray &rtf);

    // The same, for a preview that shows only the start of the text: reading
    // stops once the text holds maxCharacters characters after its leading
    // blanks (white space, control characters, line and paragraph marks).
    // The text may run a little past that; a negative limit reads all.
    // A cut-off RTF (groups left open, a control word cut short) reads as
    // far as it goes.
    static bool read(const QByteArray &rtf, QTextCursor &cursor, qsizetype maxCharacters);
    static std::optional<QString> readPlainText(const QByteArray &rtf, qsizetype maxCharacters);
};
