// The description operations of the clip store: the type catalogue, the
// plain text, one-line description and styled preview text of a clip, its
// custom title, the Interface Builder decoder and the drag image.
#include "ClipControl.h"

#include "ClipDescriptions.h"
#include "ClipTitleCache.h"
#include "PreviewSize.h"
#include "ProgramResources.h"
#include "Trellion.h"
#include "TypeCatalogue.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QLibrary>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

#include <cstdio>

namespace {

constexpr int dragImageWidth = kPreviewSize.width();
constexpr int dragImageHeight = kPreviewSize.height();

QString noPreview()
{
    return QStringLiteral("No Preview");
}

} // namespace

// --- type catalogue

std::optional<QString> ClipControl::stringFromType(const QString &type)
{
    return TypeCatalogue::displayName(type);
}

QStringList ClipControl::types()
{
    return ClipDescriptions::typesOf(currentDict());
}

// --- texts of a clip

std::optional<QByteArray> ClipControl::dataForDict(const ClipRecord &dict, const QString &type)
{
    return ClipDescriptions::dataForDict(dict, type);
}

std::optional<QString> ClipControl::stringForDict(const ClipRecord &dict)
{
    return ClipDescriptions::stringForDict(dict);
}

ClipDescriptions::TrellionShortText ClipControl::trellionShortText()
{
    return [this](const QString &type, const ClipRecord &dict) { return shortFromTrellionForType(type, dict); };
}

QString ClipControl::stringForDict(const ClipRecord &dict, int length)
{
    return ClipDescriptions::stringForDict(dict, length, trellionShortText());
}

std::unique_ptr<QTextDocument> ClipControl::getPreviewStringForDict(const ClipRecord &dict)
{
    return ClipDescriptions::previewStringForDict(dict, trellionShortText());
}

QString ClipControl::charactersOf(const QTextDocument &text)
{
    return ClipDescriptions::charactersOf(text);
}

std::unique_ptr<QTextDocument> ClipControl::previewStringAtIndex(int position, bool plainText)
{
    if (correctIndexForClipIndex(position) < 0)
        return nullptr;
    const ClipRecord dict = clipAtIndex(position);
    if (!dict)
        return nullptr;
    return ClipDescriptions::previewTextForDict(dict, plainText, trellionShortText());
}

std::unique_ptr<QTextDocument> ClipControl::previewString()
{
    std::unique_ptr<QTextDocument> text = previewStringAtIndex(pos(), false);
    return text ? std::move(text) : ClipDescriptions::newDocument();
}

std::optional<QString> ClipControl::currentString()
{
    const std::unique_ptr<QTextDocument> text = previewStringAtIndex(pos(), true);
    if (!text)
        return std::nullopt;
    return charactersOf(*text);
}

std::optional<QString> ClipControl::stringForIndex(int position)
{
    if (position < 0)
        return std::nullopt;
    const int index = correctIndexForClipIndex(position);
    if (index < 0 || index >= count())
        return std::nullopt;
    const ClipRecord dict = filteredClips().at(index);
    const PlistValue title = plistLookup(dict, ZediDirezEvirereZeradeZuzaDeru);
    if (title.isString())
        return title.string();
    // Every paint of a clip button asks again: the computed title is kept
    // with the record until its types or data change.
    if (!m_titleCache)
        m_titleCache = std::make_shared<ClipTitleCache>();
    if (std::optional<QString> kept = m_titleCache->find(dict))
        return kept;
    const std::unique_ptr<QTextDocument> text = previewStringAtIndex(position, true);
    if (!text)
        return std::nullopt;
    QString computed = charactersOf(*text);
    m_titleCache->insert(dict, computed);
    return computed;
}

void ClipControl::setPreviewString(const QString &title, int forIndex)
{
    if (forIndex < 0)
        return;
    const int index = correctIndexForClipIndex(forIndex);
    // An empty position of the window (negative index) has no clip to name.
    if (index < 0 || index >= count())
        return;
    const ClipRecord dict = filteredClips().at(index);
    if (!dict)
        return;
    if (!title.isEmpty())
        dict->insert(ZediDirezEvirereZeradeZuzaDeru, PlistValue(title));
    else
        dict->remove(ZediDirezEvirereZeradeZuzaDeru);
    saveClips();
}

// --- the current clip

ClipRecord ClipControl::currentDict()
{
    const int index = filteredPos();
    ClipList &list = filteredClips();
    if (index < 0 || index >= list.size())
        return {};
    return list.at(index);
}

std::optional<PlistDate> ClipControl::currentDate()
{
    const PlistValue date = plistLookup(currentDict(), ClipKeys::date);
    if (date.type() != PlistValue::Type::Date)
        return std::nullopt;
    return date.date();
}

std::optional<QByteArray> ClipControl::currentDataForType(const QString &type)
{
    return dataForDict(currentDict(), type);
}

// --- Interface Builder clips

namespace {

// What the Trellion plug-in may read of the store: a clip's data and the
// selected clip, through opaque handles.
class StoreForTrellion : public TrellionHost
{
public:
    explicit StoreForTrellion(ClipControl &store) : m_store(store) {}

    static TrellionClip handleOf(const ClipRecord &record) { return record; }
    static ClipRecord recordOf(const TrellionClip &handle)
    {
        // Every handle the plug-in holds came from handleOf().
        return std::static_pointer_cast<PlistDict>(std::const_pointer_cast<void>(handle));
    }

    QByteArray dataForType(const TrellionClip &clip, const QString &type) override
    {
        return ClipControl::dataForDict(recordOf(clip), type).value_or(QByteArray());
    }
    TrellionClip currentClip() override { return handleOf(m_store.currentDict()); }

private:
    ClipControl &m_store;
};

} // namespace

bool ClipControl::loadTrellion()
{
    // Loaded once, at the first use: a plug-in put in the resource folder
    // later counts from the next start.
    if (m_trellionTried)
        return m_trellion != nullptr;
    m_trellionTried = true;
    const QString path = ProgramResources::pathFor(QStringLiteral("Trellion"), QStringLiteral("bundle"));
    if (path.isEmpty())
        return false;
    QLibrary library(path);
    if (!library.load())
        return false;
    const auto versionOf = reinterpret_cast<TrellionInterfaceVersion>(library.resolve(trellionVersionEntryPoint));
    const int version = versionOf ? versionOf() : 0;
    if (version != trellionInterfaceVersion) {
        std::fprintf(stderr, "[-] %s was built for interface version %d, not %d: not used\n",
                     qPrintable(path), version, trellionInterfaceVersion);
        library.unload();
        return false;
    }
    const auto interfaceForController =
        reinterpret_cast<TrellionInterfaceForController>(library.resolve(trellionEntryPoint));
    if (!interfaceForController) {
        library.unload();
        return false;
    }
    auto host = std::make_unique<StoreForTrellion>(*this);
    TrellionInterface *interface = interfaceForController(host.get());
    if (!interface)
        return false;
    // The library stays loaded: the interface object's code lives in it.
    m_trellionHost = std::move(host);
    m_trellion.reset(interface);
    return true;
}

QString ClipControl::shortFromTrellionForType(const QString &type, const ClipRecord &fromDict)
{
    if (!loadTrellion())
        return noPreview();
    return m_trellion->shortStringForType(type, StoreForTrellion::handleOf(fromDict));
}

QString ClipControl::fromTrellionForType(const QString &type)
{
    if (!loadTrellion())
        return noPreview();
    return m_trellion->previewForType(type);
}

// --- drag image

QImage ClipControl::dragImageAt(int position)
{
    if (position < 0)
        return {};
    QImage image(dragImageWidth, dragImageHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const std::unique_ptr<QTextDocument> text = previewStringAtIndex(position, false);
    if (!text)
        return image;

    // Unwrapped, without the document's margin, and with the bottom of the
    // text's box on the image's bottom edge: the text grows upwards from the
    // lower-left corner, and what does not fit is cut off.
    text->setDocumentMargin(0);
    QTextOption option = text->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    text->setDefaultTextOption(option);
    text->setTextWidth(-1);
    const qreal height = text->size().height();

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(0, dragImageHeight - height);
    QAbstractTextDocumentLayout::PaintContext context;
    // Text without a colour of its own is black, whatever the desktop theme.
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(0, height - dragImageHeight, dragImageWidth, dragImageHeight);
    text->documentLayout()->draw(&painter, context);
    return image;
}
