#include "ClipboardPasteboard.h"

#include <QColor>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Data read from another owner is kept for the current change count up to
// this many bytes. A poll reads each type once, so only the small blocks
// that are read twice (the URL list, which decides the type) need the cache;
// a 20 MB picture is better not held a second time.
constexpr qint64 CacheBudget = 4 * 1024 * 1024;

// What we put on the clipboard: the targets of the declared types in the
// declared order, each with the bytes given so far. QMimeData's own list
// would follow the order of setData() calls instead of the declaration.
class DeclaredMimeData : public QMimeData
{
public:
    void announce(const QString &target)
    {
        if (!m_targets.contains(target))
            m_targets.append(target);
    }
    void setTargetBytes(const QString &target, const QByteArray &bytes)
    {
        m_bytes.insert(target, bytes);
    }

    // Told about every request served for one of our targets.
    std::function<void(const QString &target)> onServed;

    QStringList formats() const override { return m_targets; }
    bool hasFormat(const QString &mimeType) const override
    {
        return m_targets.contains(mimeType);
    }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        const auto found = m_bytes.constFind(mimeType);
        if (found == m_bytes.constEnd())
            return {};
        if (onServed)
            onServed(mimeType);
        // Qt's xcb backend does not send application/x-color as stored: it
        // asks for a QColor and writes its four 16-bit channels itself.
        if (mimeType == u"application/x-color"_s && type.id() == QMetaType::QColor) {
            if (found->size() < 8)
                return {};
            quint16 channels[4];
            std::memcpy(channels, found->constData(), sizeof channels);
            return QColor::fromRgba64(channels[0], channels[1], channels[2], channels[3]);
        }
        return *found;
    }

private:
    QStringList m_targets;
    QHash<QString, QByteArray> m_bytes;
};

} // namespace

ClipboardPasteboard::ClipboardPasteboard(QObject *parent)
    : ClipboardPasteboard(QGuiApplication::clipboard(), parent)
{
}

ClipboardPasteboard::ClipboardPasteboard(QClipboard *clipboard, QObject *parent)
    : Pasteboard(parent), m_clipboard(clipboard)
{
    connect(m_clipboard, &QClipboard::changed, this, &ClipboardPasteboard::clipboardChanged);
}

ClipboardPasteboard::~ClipboardPasteboard() = default;

void ClipboardPasteboard::clipboardChanged(QClipboard::Mode mode)
{
    if (mode != QClipboard::Clipboard)
        return;
    if (m_writing) {
        // The announcement of our own setMimeData(), made inside the call.
        if (m_writeCounted)
            return;
        m_writeCounted = true;
    } else if (ownsCurrentContent()) {
        // Nothing changed since our own write, which is counted already: a
        // late notice of that write.
        return;
    }
    countChange();
}

void ClipboardPasteboard::countChange()
{
    ++m_changeCount;
    // Listeners hear of the change from the event loop, never from inside
    // declareTypes() or Qt's clipboard code: a listener that polls at once
    // would otherwise read our half-written content (types without data yet)
    // and take the count of our own write as a change by someone else.
    if (m_changedPending)
        return;
    m_changedPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_changedPending = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

bool ClipboardPasteboard::ownsCurrentContent() const
{
    return m_declared && m_clipboard->mimeData(QClipboard::Clipboard) == m_declared.data();
}

void ClipboardPasteboard::refreshCache() const
{
    if (m_cacheCount == m_changeCount)
        return;
    m_cacheCount = m_changeCount;
    m_sources.clear();
    m_targetBytes.clear();
    m_cachedBytes = 0;
    const QMimeData *mime = m_clipboard->mimeData(QClipboard::Clipboard);
    if (!mime)
        return;
    // formats() asks the owner for TARGETS once; Qt keeps the answer until
    // the next change. Qt names the text targets (UTF8_STRING, STRING, TEXT)
    // "text/plain" and reads them as UTF-8, Latin-1 converted.
    m_sources = X11TypeMapping::typesForTargets(
        mime->formats(), [this](const QString &target) { return fetchTarget(target); });
}

QByteArray ClipboardPasteboard::fetchTarget(const QString &target) const
{
    const auto cached = m_targetBytes.constFind(target);
    if (cached != m_targetBytes.constEnd())
        return *cached;
    const QMimeData *mime = m_clipboard->mimeData(QClipboard::Clipboard);
    if (!mime)
        return {};
    // A round trip to the owner; Qt reads large data (INCR) piece by piece.
    const QByteArray bytes = mime->data(target);
    if (m_cachedBytes + bytes.size() <= CacheBudget) {
        m_targetBytes.insert(target, bytes);
        m_cachedBytes += bytes.size();
    }
    return bytes;
}

QStringList ClipboardPasteboard::types() const
{
    if (ownsCurrentContent())
        return m_declaredTypes;
    refreshCache();
    QStringList result;
    for (const X11TypeMapping::TypeSource &source : std::as_const(m_sources))
        result << source.type;
    return result;
}

std::optional<QByteArray> ClipboardPasteboard::dataForType(const QString &type) const
{
    if (ownsCurrentContent()) {
        const auto found = m_declaredData.constFind(type);
        if (found == m_declaredData.constEnd())
            return std::nullopt;
        return *found;
    }
    refreshCache();
    for (const X11TypeMapping::TypeSource &source : std::as_const(m_sources)) {
        if (source.type == type)
            return X11TypeMapping::dataForType(type, source.target, fetchTarget(source.target));
    }
    return std::nullopt;
}

qint64 ClipboardPasteboard::declareTypes(const QStringList &types, QObject *)
{
    // The data is handed over at once by setData(), so the owner is never
    // asked for anything later.
    auto *mime = new DeclaredMimeData;
    m_declaredTypes.clear();
    m_declaredData.clear();
    for (const QString &type : types) {
        if (m_declaredTypes.contains(type))
            continue;
        m_declaredTypes << type;
        for (const QString &target : X11TypeMapping::targetsForType(type))
            mime->announce(target);
    }
    m_declared = mime;
    // Qt asks our data when it serves another program's request (and when a
    // widget of ours pastes); the reads of this class take m_declaredData.
    mime->onServed = [self = QPointer<ClipboardPasteboard>(this)](const QString &target) {
        if (self)
            self->announceServed(target);
    };

    // An empty list still takes the clipboard (with nothing on it) rather
    // than clearing it: Qt reports a clear twice, once at once and once more
    // when the X server's notice of the ownerless selection arrives.
    const qint64 before = m_changeCount;
    m_writing = true;
    m_writeCounted = false;
    m_clipboard->setMimeData(mime, QClipboard::Clipboard); // Qt owns it from here
    m_writing = false;
    if (m_changeCount == before)
        countChange(); // a backend that announces the write later, or never
    return m_changeCount;
}

bool ClipboardPasteboard::setData(const QByteArray &data, const QString &type)
{
    if (!m_declaredTypes.contains(type) || !ownsCurrentContent())
        return false;
    m_declaredData.insert(type, data);
    auto *mime = static_cast<DeclaredMimeData *>(m_declared.data());
    // A target shared by two declared types (text/uri-list of a file list
    // and of a URL) carries the data of the first of them.
    for (const X11TypeMapping::TargetData &target : X11TypeMapping::targetDataForType(type, data)) {
        bool claimedEarlier = false;
        for (const QString &earlier : std::as_const(m_declaredTypes)) {
            if (earlier == type)
                break;
            if (X11TypeMapping::targetsForType(earlier).contains(target.target)) {
                claimedEarlier = true;
                break;
            }
        }
        if (!claimedEarlier)
            mime->setTargetBytes(target.target, target.bytes);
    }
    return true;
}

void ClipboardPasteboard::announceServed(const QString &target)
{
    for (const QString &type : std::as_const(m_declaredTypes)) {
        if (X11TypeMapping::targetsForType(type).contains(target)) {
            emit dataServed(type);
            return;
        }
    }
}
