#pragma once

#include "PreviewController.h"

#include <QHash>

class ClipControl;

// The selected clip as the render thread reads it: a deep copy of its record
// (the data blocks are implicitly shared and never changed afterwards) with
// the date and the interface-designer texts read on the main thread. Its
// descriptions come from ClipDescriptions on the copy alone, so drawing it
// never touches the store's lists, loads a library or writes a record.
class ClipSnapshot : public PreviewController
{
public:
    // Main thread. Null when the selected position shows no clip.
    static std::shared_ptr<const ClipSnapshot> ofSelectedClip(ClipControl &store);
    // Main thread: a snapshot of any record (the store only answers the
    // Trellion texts).
    static std::shared_ptr<const ClipSnapshot> ofRecord(const ClipRecord &record, ClipControl *store);

    bool isForPreview() const override { return false; }
    QStringList types() const override;
    std::optional<QByteArray> currentDataForType(const QString &type) const override;
    std::optional<QString> currentString() const override;
    std::unique_ptr<QTextDocument> previewString() const override;
    ClipRecord currentDict() const override { return m_record; }
    std::optional<PlistDate> currentDate() const override;
    QString fromTrellionForType(const QString &type) const override;

    // The record the copy was made from. Only for the main thread, to
    // store something into the live clip (a web page's picture); never read
    // on the render thread.
    const ClipRecord &liveRecord() const { return m_live; }

private:
    ClipRecord m_record;
    ClipRecord m_live;
    QHash<QString, QString> m_trellionShort;   // by type, for descriptions
    QHash<QString, QString> m_trellionPreview; // by type, for the renderers
};

// A deep copy of a record: new dictionaries and arrays all the way down.
ClipRecord deepCopyOfRecord(const ClipRecord &record);
