#pragma once

#include "PreviewController.h"

// Answers the preview controller's questions for one clip record. The
// preview picture maker draws through it, on the main thread for a light
// clip and on a worker thread, from a snapshot, for a heavy one.
class RecordController : public PreviewController
{
public:
    RecordController(ClipRecord record, bool forPreview) : m_record(std::move(record)), m_forPreview(forPreview) {}

    // A copy of the record that another thread may read while the main
    // thread changes the original: new dictionaries and lists, the data
    // blocks shared (Qt's implicit sharing detaches whoever writes first).
    static ClipRecord snapshotOf(const ClipRecord &record);

    bool isForPreview() const override { return m_forPreview; }
    QStringList types() const override;
    std::optional<QByteArray> currentDataForType(const QString &type) const override;
    // The clip's description of at most 500 characters.
    std::optional<QString> currentString() const override;
    std::unique_ptr<QTextDocument> previewString() const override;
    ClipRecord currentDict() const override { return m_record; }
    std::optional<PlistDate> currentDate() const override;
    // Interface Builder texts are drawn only on screen, from the store.
    QString fromTrellionForType(const QString &) const override { return {}; }

private:
    ClipRecord m_record;
    bool m_forPreview;
};
