/*
 * Offers typed clip data in one of two modes. Built without dropped data, it stores bytes under
 * declared types, and makeMimeData() turns them into the targets of an outgoing drag. Built on a
 * drop, types() and dataForType() translate the drop's formats through X11TypeMapping at each
 * call, so the dropped object must still exist then.
 */
#include "DragPasteboard.h"

#include "X11TypeMapping.h"

#include <QMimeData>

DragPasteboard::DragPasteboard() = default;

DragPasteboard::DragPasteboard(const QMimeData *dropped) : m_dropped(dropped) {}

DragPasteboard::~DragPasteboard() = default;

QStringList DragPasteboard::types() const
{
    if (!m_dropped)
        return m_declared;
    QStringList result;
    const auto fetch = [this](const QString &target) { return m_dropped->data(target); };
    for (const X11TypeMapping::TypeSource &source : X11TypeMapping::typesForTargets(m_dropped->formats(), fetch))
        result << source.type;
    return result;
}

std::optional<QByteArray> DragPasteboard::dataForType(const QString &type) const
{
    if (!m_dropped) {
        // A type declared but not yet filled gives nullopt, while one filled with empty data gives
        // an empty array.
        const auto found = m_data.constFind(type);
        if (found == m_data.constEnd())
            return std::nullopt;
        return *found;
    }
    const auto fetch = [this](const QString &target) { return m_dropped->data(target); };
    for (const X11TypeMapping::TypeSource &source : X11TypeMapping::typesForTargets(m_dropped->formats(), fetch)) {
        if (source.type == type)
            return X11TypeMapping::dataForType(type, source.target, m_dropped->data(source.target));
    }
    return std::nullopt;
}

qint64 DragPasteboard::declareTypes(const QStringList &types, QObject *)
{
    m_declared = types;
    // A new declaration discards the earlier bytes, so setData() has to follow declareTypes(), not
    // precede it.
    m_data.clear();
    return ++m_changeCount;
}

bool DragPasteboard::setData(const QByteArray &data, const QString &type)
{
    // Undeclared types are refused, which keeps every stored entry reachable through types().
    if (!m_declared.contains(type))
        return false;
    m_data.insert(type, data);
    return true;
}

QMimeData *DragPasteboard::makeMimeData() const
{
    auto *mime = new QMimeData;
    // Going by the declared list, not the stored map, keeps the declared order, which settles who
    // wins a shared target below.
    for (const QString &type : m_declared) {
        const auto found = m_data.constFind(type);
        if (found == m_data.constEnd())
            continue;
        for (const X11TypeMapping::TargetData &target : X11TypeMapping::targetDataForType(type, *found)) {
            // Two types may map to the same target; the one declared first keeps it. The caller
            // owns the returned object.
            if (!mime->hasFormat(target.target))
                mime->setData(target.target, target.bytes);
        }
    }
    return mime;
}
