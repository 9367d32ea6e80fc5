#include "ClipDescriptions.h"

#include "ColourData.h"
#include "OfflineTextDocument.h"
#include "PasteboardTypes.h"
#include "PictureTypes.h"
#include "PlistCodec.h"
#include "RtfReader.h"
#include "TextPrefix.h"
#include "TypeCatalogue.h"

#include <QStringDecoder>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextTable>

namespace ClipDescriptions {

namespace {

QString shortTrellionText(const TrellionShortText &trellion, const QString &type, const ClipRecord &dict)
{
    return trellion ? trellion(type, dict) : QStringLiteral("No Preview");
}

// UTF-8 that does not decode is no text at all, as the platform's string
// reader answers it, rather than text with replacement characters.
std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The plain text of a clip (ClipControl::stringForDict) cut to at most limit
// characters, read from no more of the data than that needs.
std::optional<QString> plainTextPrefix(const ClipRecord &dict, int limit)
{
    const qsizetype wanted = qMax(0, limit);
    const QStringList types = typesOf(dict);
    if (types.contains(NSStringPboardType)) {
        if (const std::optional<QByteArray> data = dataForDict(dict, NSStringPboardType)) {
            // Whether the string is UTF-8 is judged on the prefix read.
            std::optional<QString> text = decodeUtf8(TextPrefix::utf8(*data, TextPrefix::utf8BytesFor(wanted)));
            if (text && !text->isEmpty())
                return text->left(wanted);
        }
    }
    if (types.contains(NSRTFPboardType)) {
        const std::optional<QByteArray> data = dataForDict(dict, NSRTFPboardType);
        if (!data)
            return std::nullopt;
        std::optional<QString> text =
            RtfReader::readPlainText(data->first(qMin(data->size(), TextPrefix::rtfBytes)), qMax<qsizetype>(wanted, 1));
        if (text)
            return text->left(wanted);
        return text;
    }
    return std::nullopt;
}

std::unique_ptr<QTextDocument> plainDocument(const QString &text)
{
    auto document = newDocument();
    document->setPlainText(text);
    return document;
}

// The characters of a document by document position: block and line
// separators as '\n', frame (table) boundaries kept as the one position each
// of them takes, so that index i is position i.
QString charactersByPosition(const QTextDocument &document)
{
    QString text = document.toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return text;
}

// The text of one property-list object in a description: a string as it is,
// a number in decimal; other objects (data, arrays, dictionaries) give none.
// These are the objects that a keyed archive or a URL list holds in practice.
std::optional<QString> objectText(const PlistValue &value)
{
    switch (value.type()) {
    case PlistValue::Type::String:
        return value.string();
    case PlistValue::Type::Integer:
        return value.integerIsUnsigned() ? QString::number(value.unsignedInteger())
                                         : QString::number(value.integer());
    case PlistValue::Type::Real:
        return QString::number(value.real());
    default:
        return std::nullopt;
    }
}

QString describeClass(const std::optional<QByteArray> &data)
{
    // The class name is the fourth object of the keyed archive. An archive
    // that cannot be read gives the bare label.
    const QString label = QStringLiteral("IB-Class");
    if (!data)
        return label;
    const PlistReadResult archive = Plist::read(*data);
    if (!archive.ok() || !archive.value.isDict())
        return label;
    const PlistArrayRef objects = plistLookup(archive.value.dict(), QStringLiteral("$objects")).array();
    if (!objects || objects->size() < 4)
        return label;
    PlistValue entry = objects->at(3);
    if (entry.type() == PlistValue::Type::Uid && entry.uid().value < quint64(objects->size()))
        entry = objects->at(qsizetype(entry.uid().value));
    const std::optional<QString> name = objectText(entry);
    return name ? QStringLiteral("IB-Class: ") + *name : label;
}

QString describeUrl(const std::optional<QByteArray> &data)
{
    const QString label = QStringLiteral("URL");
    if (!data)
        return label;
    const PlistReadResult list = Plist::read(*data);
    const PlistArrayRef urls = list.ok() ? list.value.array() : PlistArrayRef();
    if (!urls || urls->isEmpty())
        return label;
    const std::optional<QString> first = objectText(urls->first());
    return first ? QStringLiteral("URL: ") + *first : label;
}

// The last path component as the platform's path strings answer it:
// trailing slashes do not count, and "/" stays "/".
QString lastPathComponent(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == QLatin1String("/"))
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString describeFiles(const std::optional<QByteArray> &data)
{
    // A list that gives no path at all is described by the bare label.
    const QString label = QStringLiteral("Files");
    if (!data)
        return label;
    const PlistReadResult list = Plist::read(*data);
    const PlistArrayRef paths = list.ok() ? list.value.array() : PlistArrayRef();
    if (!paths || paths->isEmpty())
        return label;
    if (paths->size() > 1)
        return QStringLiteral("%1 Files").arg(paths->size());
    return QStringLiteral("a File: ") + lastPathComponent(paths->first().string());
}

} // namespace

QStringList typesOf(const ClipRecord &dict)
{
    QStringList types;
    if (!dict)
        return types;
    const PlistArrayRef array = plistLookup(dict, ClipKeys::types).array();
    if (!array)
        return types;
    types.reserve(array->size());
    for (const PlistValue &value : *array)
        types << value.string();
    return types;
}

std::unique_ptr<QTextDocument> newDocument()
{
    auto document = std::make_unique<OfflineTextDocument>();
    document->setUndoRedoEnabled(false);
    return document;
}

bool mayNeedTrellion(const ClipRecord &dict)
{
    const QStringList types = typesOf(dict);
    return types.contains(IBMenuItemPboardType) || types.contains(IBSubmenuItemPboardType);
}

std::optional<QByteArray> dataForDict(const ClipRecord &dict, const QString &type)
{
    if (!dict)
        return std::nullopt;
    const qsizetype index = typesOf(dict).indexOf(type);
    if (index < 0)
        return std::nullopt;
    const PlistArrayRef dates = plistLookup(dict, ClipKeys::dates).array();
    if (!dates || index >= dates->size())
        return std::nullopt;
    // QByteArray is copied on write: the caller's copy never changes the
    // record.
    return dates->at(index).data();
}

std::optional<QString> stringForDict(const ClipRecord &dict)
{
    const QStringList types = typesOf(dict);
    if (types.contains(NSStringPboardType)) {
        if (const std::optional<QByteArray> data = dataForDict(dict, NSStringPboardType)) {
            std::optional<QString> text = decodeUtf8(*data);
            if (text && !text->isEmpty())
                return text;
        }
    }
    if (types.contains(NSRTFPboardType)) {
        const std::optional<QByteArray> data = dataForDict(dict, NSRTFPboardType);
        if (!data)
            return std::nullopt;
        return RtfReader::readPlainText(*data);
    }
    return std::nullopt;
}

QString stringForDict(const ClipRecord &dict, int length, const TrellionShortText &trellion)
{
    if (std::optional<QString> text = plainTextPrefix(dict, length))
        return *text;
    const QStringList types = typesOf(dict);
    const QList<TypeCatalogueRow> &rows = TypeCatalogue::rows();
    for (int row = TypeCatalogue::firstDescribingRow; row <= TypeCatalogue::lastDescribingRow; ++row) {
        const QString &type = rows.at(row).type;
        if (!types.contains(type))
            continue;
        if (type == IBClassPboardType)
            return describeClass(dataForDict(dict, type));
        if (type == IBMenuItemPboardType)
            return QStringLiteral("IBMenuItem: ") + shortTrellionText(trellion, type, dict);
        if (type == IBSubmenuItemPboardType)
            return QStringLiteral("IBSubMenu: ") + shortTrellionText(trellion, type, dict);
        if (type == NSURLPboardType)
            return describeUrl(dataForDict(dict, type));
        if (type == NSFilenamesPboardType)
            return describeFiles(dataForDict(dict, type));
        return *rows.at(row).description;
    }
    if (const std::optional<QString> picture = PictureTypes::firstReadablePicture(types))
        return PictureTypes::descriptionOf(*picture);
    if (types.contains(NSColorPboardType)) {
        if (const std::optional<QByteArray> data = dataForDict(dict, NSColorPboardType)) {
            if (const std::optional<QColor> colour = ColourData::colourOf(*data))
                return ColourData::descriptionOf(*colour);
        }
    }
    return QStringLiteral("Unknown Data");
}

std::unique_ptr<QTextDocument> previewStringForDict(const ClipRecord &dict, const TrellionShortText &trellion)
{
    // The styled text prefers rich text, then HTML, then the plain string;
    // the plain text of stringForDict() prefers the string. Each source is
    // read only as far as 500 characters after the leading blanks need (rich
    // text: at most TextPrefix's bytes), so a huge clip costs no more than a
    // small one.
    const QStringList types = typesOf(dict);
    std::unique_ptr<QTextDocument> source;
    if (types.contains(NSRTFPboardType)) {
        if (const std::optional<QByteArray> data = dataForDict(dict, NSRTFPboardType)) {
            auto document = newDocument();
            QTextCursor cursor(document.get());
            if (RtfReader::read(data->first(qMin(data->size(), TextPrefix::rtfBytes)), cursor, previewLimit))
                source = std::move(document);
        }
    } else if (types.contains(NSHTMLPboardType)) {
        const std::optional<QByteArray> data = dataForDict(dict, NSHTMLPboardType);
        if (data && !data->isEmpty()) {
            // The page's own charset declaration decides; UTF-8 otherwise. A
            // character cut in two at the end of the prefix is left out by
            // the decoder, which keeps it as state.
            const QByteArray prefix = data->first(qMin(data->size(), TextPrefix::htmlBytes));
            const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForHtml(prefix);
            QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
            const QString html = decoder.decode(prefix);
            auto document = std::make_unique<OfflineTextDocument>();
            document->setUndoRedoEnabled(false);
            document->setOfflineHtml(html);
            source = std::move(document);
        }
    } else if (types.contains(NSStringPboardType)) {
        if (const std::optional<QByteArray> data = dataForDict(dict, NSStringPboardType)) {
            // The leading blanks go anyway; of the rest twice the limit is
            // read, as a document turns "\r\n" into one line break.
            const QByteArray prefix = TextPrefix::utf8(*data, TextPrefix::utf8BytesFor(2 * previewLimit),
                                                       TextPrefix::leadingBlanks(*data));
            if (const std::optional<QString> text = decodeUtf8(prefix))
                source = plainDocument(*text);
        }
    }
    if (!source)
        source = plainDocument(stringForDict(dict, previewLimit, trellion));

    // Leading blanks and control characters go; at most 500 characters stay.
    const QString characters = charactersByPosition(*source);
    const qsizetype n = characters.size();
    qsizetype skipped = 0;
    while (skipped < n && characters.at(skipped).unicode() <= 0x20)
        ++skipped;
    const qsizetype kept = qMin<qsizetype>(n - skipped, previewLimit);
    if (kept <= 0)
        return plainDocument(QStringLiteral("no text to preview"));
    if (skipped == 0 && kept == n)
        return source;

    QTextCursor selection(source.get());
    selection.setPosition(int(skipped));
    selection.setPosition(int(skipped + kept), QTextCursor::KeepAnchor);
    auto result = newDocument();
    result->setDefaultFont(source->defaultFont());
    QTextCursor(result.get()).insertFragment(selection.selection());
    return result;
}

QString charactersOf(const QTextDocument &text)
{
    // Block by block: each block on a line of its own, except that the
    // cells of one table row are set apart by tabs (a table's frame marks
    // are positions of the document but no characters, so reading the raw
    // text ran the cells together).
    QString characters;
    const QTextTable *previousTable = nullptr;
    int previousRow = -1;
    int previousColumn = -1;
    bool first = true;
    const auto tableOf = [](const QTextBlock &block) {
        return block.isValid() ? QTextCursor(block).currentTable() : nullptr;
    };
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const QTextTable *table = tableOf(block);
        // The empty blocks the document keeps before and after a table are
        // no lines of the text.
        if (!table && block.text().isEmpty() && (tableOf(block.next()) || previousTable))
            continue;
        const QTextTableCell cell = table ? table->cellAt(block.position()) : QTextTableCell();
        if (!first) {
            const bool nextCell = table && table == previousTable && cell.row() == previousRow
                && cell.column() != previousColumn;
            characters += nextCell ? QLatin1Char('\t') : QLatin1Char('\n');
        }
        characters += block.text();
        first = false;
        previousTable = table;
        previousRow = cell.isValid() ? cell.row() : -1;
        previousColumn = cell.isValid() ? cell.column() : -1;
    }
    for (QChar &c : characters) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    characters.remove(QChar(0xFDD0));
    characters.remove(QChar(0xFDD1));
    return characters;
}

std::unique_ptr<QTextDocument> previewTextForDict(const ClipRecord &dict, bool plainText,
                                                  const TrellionShortText &trellion)
{
    std::unique_ptr<QTextDocument> styled = previewStringForDict(dict, trellion);
    if (plainText)
        return plainDocument(charactersOf(*styled));
    return styled;
}

} // namespace ClipDescriptions
