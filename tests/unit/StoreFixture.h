#pragma once

#include "ClipControl.h"
#include "MemoryAlerts.h"
#include "MemoryPasteboard.h"
#include "PasteboardTypes.h"
#include "PlistCodec.h"
#include "StoreSettings.h"

#include <QFile>
#include <QSignalSpy>

// Settings answered directly by the test.
class FixedSettings : public StoreSettings
{
public:
    bool duplicates = true;
    bool previews = true;
    bool checkForDuplicates() override { return duplicates; }
    bool createPreview() override { return previews; }
};

// A store on the memory platform. Each test gets its own HOME from the test
// runner, so the clip file starts missing.
struct StoreFixture {
    MemoryPasteboard pasteboard;
    MemoryAlerts alerts;
    FixedSettings settings;
    PlainSelection selection;
    ClipControl store{ClipControlServices{&pasteboard, &alerts, &settings, &selection}};

    StoreFixture() { selection.setStore(&store); }

    static QByteArray bytes(const char *text) { return QByteArray(text); }

    void copyText(const QByteArray &text)
    {
        pasteboard.copyFromOtherApplication({{NSStringPboardType, text}});
    }

    // Copies and lets the watcher see it.
    void captureText(const QByteArray &text)
    {
        copyText(text);
        store.observerMethod();
    }

    QStringList texts()
    {
        QStringList result;
        for (const ClipRecord &record : store.clips())
            result << QString::fromUtf8(record->value(QStringLiteral("dates")).array()->at(0).data());
        return result;
    }

    static ClipRecord record(const QStringList &types, const QList<QByteArray> &data, int sticky = -2)
    {
        const ClipRecord dict = makeClipRecord(types, data);
        if (sticky != -2)
            dict->insert(ClipKeys::sticky, PlistValue(sticky));
        return dict;
    }

    static ClipRecord textRecord(const char *text, int sticky = -1)
    {
        return record({NSStringPboardType}, {QByteArray(text)}, sticky);
    }

    // The clip file once every save handed to the writer thread is done.
    PlistValue readClipFile()
    {
        store.waitForSaves();
        QFile file(ClipControl::clipFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return Plist::read(file.readAll()).value;
    }
};
