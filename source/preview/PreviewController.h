#pragma once

#include "ClipRecord.h"
#include "PlistValue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <memory>
#include <optional>

// What the preview pane and the type renderers read about the clip they
// draw. The on-screen pane reads a snapshot of the selected clip taken on the
// main thread (so the render thread never touches live data); the preview
// picture maker answers for the record it is drawing. Every operation is
// const and must be safe to call from the render thread.
class PreviewController
{
public:
    virtual ~PreviewController() = default;

    // True while a preview picture is being made (off screen).
    virtual bool isForPreview() const = 0;
    // The clip's type names, in the clip's order; empty when there is none.
    virtual QStringList types() const = 0;
    // A copy of the data stored for a type, or nothing.
    virtual std::optional<QByteArray> currentDataForType(const QString &type) const = 0;
    // The clip's plain text, or nothing.
    virtual std::optional<QString> currentString() const = 0;
    // The styled preview text (a fresh document the caller owns), or null.
    virtual std::unique_ptr<QTextDocument> previewString() const = 0;
    // The clip record being drawn (null when none).
    virtual ClipRecord currentDict() const = 0;
    // When the clip was copied.
    virtual std::optional<PlistDate> currentDate() const = 0;
    // A short text for interface-builder data of that type.
    virtual QString fromTrellionForType(const QString &type) const = 0;
};
