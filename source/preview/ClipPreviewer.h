#pragma once

#include "PreviewController.h"
#include "PreviewSize.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>

#include <functional>

// Makes the preview picture of each new clip: the clip drawn off screen at
// 178 x 280 over the "magic_carpet_middle" ground, stored as TIFF in the
// record under ZedoVorozOzevezoZuzurevUdizOvod. Only the picture-like
// renderers (files, pictures, colours) make one; text and web content do not.
//
// A light clip gets its picture at once. A heavy picture (more than a
// megapixel, more than a megabyte of data, or a PDF page) is drawn on a
// worker thread from a snapshot of the record, so that the capture never
// waits for its decode; the picture joins the record on the main thread
// later, and previewAdded() tells the program to save and redraw.
//
// Between pictures it is the preview controller of the record it draws.
class ClipPreviewer : public QObject, public PreviewController
{
    Q_OBJECT
public:
    static constexpr QSize previewSize = kPreviewSize;

    explicit ClipPreviewer(QObject *parent = nullptr);
    ~ClipPreviewer() override;

    // The createPreview setting; without one pictures are made.
    void setCreatePreview(std::function<bool()> createPreview) { m_createPreview = std::move(createPreview); }

    // A new record with the same entries, sharing "types" and "dates" with
    // the one handed in, so both gain the picture when one is made.
    ClipRecord createDictWithPreviewImageFor(const ClipRecord &record);
    // Adds the picture data to the record, or replaces the one it has. The
    // data goes in before its type name, so whoever finds the type finds
    // its data. Nothing when there is no data.
    static void addPreview(const std::optional<QByteArray> &data, const ClipRecord &dict);
    // The TIFF of the picture of currentDict(), or nothing (createPreview
    // off, or a clip that makes no picture).
    std::optional<QByteArray> previewImage() const;
    // The same for any record, with nothing shared: safe on any thread.
    static std::optional<QByteArray> previewImageOf(const ClipRecord &record);
    // The TIFF form in which pictures are kept in a record.
    static QByteArray tiffOf(const QImage &picture);

    // Stores a web archive's picture into the clip of the history that the
    // record (a snapshot or the clip itself) shows, and saves the history.
    // Main thread.
    static void storeWebPicture(const QImage &picture, const ClipRecord &record);

    // Whether `kept`, a clip of the history, is the clip that `record` shows:
    // the same dictionary, one sharing its lists, or a snapshot of it (same
    // capture time and data).
    static bool isSameClip(const ClipRecord &kept, const ClipRecord &record);

    void currentDict(const ClipRecord &dict);
    // Blocks until every picture being drawn in the background is drawn and
    // queued for the main thread. For tests and benchmarks.
    void waitForPictures();

    // PreviewController, for currentDict().
    bool isForPreview() const override { return true; }
    QStringList types() const override;
    std::optional<QByteArray> currentDataForType(const QString &type) const override;
    std::optional<QString> currentString() const override;
    std::unique_ptr<QTextDocument> previewString() const override;
    ClipRecord currentDict() const override { return m_currentDict; }
    std::optional<PlistDate> currentDate() const override;
    QString fromTrellionForType(const QString &type) const override;

signals:
    // A picture drawn in the background has been added to this record (the
    // one createDictWithPreviewImageFor() answered).
    void previewAdded(const ClipRecord &record);

private:
    bool createPreview() const { return !m_createPreview || m_createPreview(); }
    // Whether drawing this record would stall the main thread.
    static bool isHeavy(const ClipRecord &record);
    void drawInBackground(const ClipRecord &record);

    ClipRecord m_currentDict;
    std::function<bool()> m_createPreview;
    QThreadPool m_pool;
};
