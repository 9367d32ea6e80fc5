#include "ClipboardPasteboard.h"

#include "ClipMimeData.h"
#include "X11LateAnswers.h"

#include <QGuiApplication>
#include <QMimeData>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

ClipboardPasteboard::ClipboardPasteboard(QObject *parent)
    : ClipboardPasteboard(QGuiApplication::clipboard(), parent)
{
}

ClipboardPasteboard::ClipboardPasteboard(QClipboard *clipboard, QObject *parent)
    : Pasteboard(parent), m_clipboard(clipboard)
{
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        m_qtConnection = x11->connection();
    if (m_qtConnection) {
        const xcb_setup_t *setup = xcb_get_setup(m_qtConnection);
        m_ourIds = {setup->resource_id_base, setup->resource_id_mask};
    }
    if (!m_qtConnection) {
        // Without X11 (Qt's offscreen platform of the tests) the clipboard
        // lives in this process: a change is read at once, without waiting
        // on anybody.
        connect(m_clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard && !m_writing)
                takeSnapshot(inProcessSnapshot());
        });
        return;
    }
    m_lateAnswers = std::make_unique<X11LateAnswers>(m_qtConnection, m_clipboard);
    // The reader calls back on its own thread; the snapshot is taken over
    // here, on this object's thread, from the event loop.
    m_reader = std::make_unique<X11ClipboardReader>(m_ourIds, [this](const ClipboardSnapshot &snapshot) {
        QMetaObject::invokeMethod(
            this, [this, snapshot] { takeSnapshot(snapshot); }, Qt::QueuedConnection);
    });
}

ClipboardSnapshot ClipboardPasteboard::inProcessSnapshot() const
{
    ClipboardSnapshot snapshot;
    const QMimeData *mime = m_clipboard->mimeData(QClipboard::Clipboard);
    if (!mime)
        return snapshot;
    const auto read = [mime](const QString &target) { return mime->data(target); };
    for (const X11TypeMapping::TypeSource &source : X11TypeMapping::typesForTargets(mime->formats(), read)) {
        const std::optional<QByteArray> data =
            X11TypeMapping::dataForType(source.type, source.target, read(source.target));
        if (!data || data->isEmpty())
            continue;
        snapshot.types << source.type;
        snapshot.data.insert(source.type, *data);
    }
    return snapshot;
}

ClipboardPasteboard::~ClipboardPasteboard()
{
    // No snapshot is handed over from here on.
    m_primaryReader.reset();
    m_reader.reset();
    m_lateAnswers.reset(); // joins its thread; what still waits is refused
}

void ClipboardPasteboard::setClipSizeLimitMB(int megabytes)
{
    m_sizeLimit = megabytes > 0 ? qint64(megabytes) * 1024 * 1024 : X11ClipboardReader::DefaultSizeLimit;
    if (m_reader)
        m_reader->setSizeLimit(m_sizeLimit);
    if (m_primaryReader)
        m_primaryReader->setSizeLimit(m_sizeLimit);
}

void ClipboardPasteboard::setRecordsPrimary(bool on)
{
    if (!m_qtConnection || on == recordsPrimary())
        return;
    if (!on) {
        m_primaryReader.reset();
        return;
    }
    m_primaryReader = std::make_unique<X11ClipboardReader>(
        m_ourIds,
        [this](const ClipboardSnapshot &snapshot) {
            QMetaObject::invokeMethod(
                this, [this, snapshot] { takePrimarySnapshot(snapshot); }, Qt::QueuedConnection);
        },
        X11ClipboardReader::Selection::Primary);
    if (!m_primaryReader->isRunning()) {
        m_primaryReader.reset();
        return;
    }
    m_primaryReader->setSizeLimit(m_sizeLimit);
}

void ClipboardPasteboard::takePrimarySnapshot(const ClipboardSnapshot &snapshot)
{
    // Read before the reader was stopped, one of ours, or nothing readable.
    if (!m_primaryReader || m_ourIds.owns(snapshot.owner) || snapshot.types.isEmpty())
        return;
    // Selecting text and copying it gives the same text twice; so does
    // selecting the text of a clip just pasted. The text shown now is the
    // newest clip's: only a different one is a new clip.
    const QByteArray text = snapshot.data.value(X11TypeMapping::StringType);
    if (!text.isEmpty() && dataForType(X11TypeMapping::StringType) == text)
        return;
    m_showingOwn = false;
    m_snapshot = snapshot;
    countChange();
}

void ClipboardPasteboard::takeSnapshot(const ClipboardSnapshot &snapshot)
{
    if (m_ourIds.owns(snapshot.owner))
        return;
    if (m_showingOwn && !snapshotIsCurrent(snapshot))
        return;
    m_showingOwn = false;
    m_snapshot = snapshot;
    countChange();
}

// After our own write, a snapshot may still arrive that was read from the
// owner before us. It counts only if its owner holds the clipboard now, as
// the X server (not Qt, which may not have handled the loss of our
// ownership yet) says. Otherwise a newer snapshot is on its way.
bool ClipboardPasteboard::snapshotIsCurrent(const ClipboardSnapshot &snapshot) const
{
    if (!m_qtConnection)
        return !ownsCurrentContent();
    static xcb_atom_t clipboardAtom = XCB_NONE;
    if (clipboardAtom == XCB_NONE) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(m_qtConnection, xcb_intern_atom(m_qtConnection, false, 9, "CLIPBOARD"),
                                  nullptr),
            &std::free);
        if (!atom)
            return false;
        clipboardAtom = atom->atom;
    }
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(m_qtConnection, xcb_get_selection_owner(m_qtConnection, clipboardAtom),
                                      nullptr),
        &std::free);
    return owner && owner->owner == snapshot.owner;
}

void ClipboardPasteboard::countChange()
{
    ++m_changeCount;
    // Listeners hear of the change from the event loop, never from inside
    // declareTypes(): a listener that polls at once would otherwise read our
    // half-written content (types without data yet) and take the count of
    // our own write as a change by someone else.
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

QStringList ClipboardPasteboard::types() const
{
    if (m_showingOwn)
        return ownsCurrentContent() ? m_declaredTypes : QStringList();
    return m_snapshot.types;
}

std::optional<QByteArray> ClipboardPasteboard::dataForType(const QString &type) const
{
    const QHash<QString, QByteArray> &data = m_showingOwn ? m_declaredData : m_snapshot.data;
    if (m_showingOwn && !ownsCurrentContent())
        return std::nullopt;
    const auto found = data.constFind(type);
    if (found == data.constEnd())
        return std::nullopt;
    return *found;
}

qint64 ClipboardPasteboard::declareTypes(const QStringList &types, QObject *)
{
    // The data is handed over at once by setData(), so the owner is never
    // asked for anything later.
    auto *mime = new ClipMimeData;
    m_declaredTypes.clear();
    m_declaredData.clear();
    for (const QString &type : types) {
        if (m_declaredTypes.contains(type))
            continue;
        m_declaredTypes << type;
        mime->announceType(type);
    }
    m_declared = mime;
    m_showingOwn = true;
    m_snapshot = {};
    // Qt asks our data when it serves another program's request (and when a
    // widget of ours pastes); the reads of this class take m_declaredData.
    mime->onServed = [self = QPointer<ClipboardPasteboard>(this)](const QString &target) {
        if (self)
            self->announceServed(target);
    };

    // An empty list still takes the clipboard (with nothing on it) rather
    // than clearing it, so that the last content is not read back.
    m_writing = true;
    m_clipboard->setMimeData(mime, QClipboard::Clipboard); // Qt owns it from here
    m_writing = false;
    if (m_lateAnswers)
        m_lateAnswers->follow(mime);
    countChange();
    return m_changeCount;
}

bool ClipboardPasteboard::setData(const QByteArray &data, const QString &type)
{
    if (!m_declaredTypes.contains(type) || !ownsCurrentContent())
        return false;
    m_declaredData.insert(type, data);
    static_cast<ClipMimeData *>(m_declared.data())->setTypeData(type, data);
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
    // An encoding made from a picture is a fetch of the picture.
    for (const QString &type : std::as_const(m_declaredTypes)) {
        for (const X11TypeMapping::DerivedTarget &derived :
             X11TypeMapping::derivedTargetsForType(type, ClipMimeData::writableImageTypes())) {
            if (derived.target == target) {
                emit dataServed(type);
                return;
            }
        }
    }
}
