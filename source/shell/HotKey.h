#pragma once

#include "KeyboardServices.h"
#include "PlistValue.h"

#include <QString>

#include <functional>
#include <memory>

class Alerts;
class QKeyEvent;

// One global key combination: a key, its modifiers, the character the key
// gave when it was recorded, and its registration with the keyboard
// services. Stored in the settings as the array [modifiers, keyCode,
// charCode].
class HotKey
{
public:
    struct HotKeyID {
        quint32 signature = 0;
        quint32 id = 0;
    };

    // What every HotKey is built on. The application object installs the
    // desktop's; tests install their own.
    struct Services {
        KeyboardServices *keyboard = nullptr;
        Alerts *alerts = nullptr;
        // The stored arrays of the open and quit keys ("openKey", "quitKey");
        // a value that is not an array means none is stored.
        std::function<PlistValue()> openHotKeyArray;
        std::function<PlistValue()> quitHotKeyArray;
    };
    static void setServices(const Services &services);
    static const Services &services();

    static constexpr quint32 signature = fourCharCode("TSLN");

    HotKey() = default;
    HotKey(quint16 modifiers, quint8 keyCode, quint8 charCode);
    ~HotKey(); // unregisters
    HotKey(const HotKey &) = delete;
    HotKey &operator=(const HotKey &) = delete;

    // The class-level keys, made at first use from the settings (or the
    // standard keys when nothing is stored) and kept for the run.
    static std::shared_ptr<HotKey> openKey();
    static std::shared_ptr<HotKey> quitKey();
    // Forgets the class-level keys, as a new run would; for tests.
    static void resetClassKeys();

    // nullptr for anything but an array of three numbers.
    static std::unique_ptr<HotKey> hotKeyFromArray(const PlistValue &array);
    // From a classic key event record: the key code in bits 8-15 of the
    // message, the modifiers in the event's modifier field.
    static std::unique_ptr<HotKey> fromEvent(quint32 message, quint16 eventModifiers);
    // From a key press seen by a Qt widget (the preferences' recorder).
    static std::unique_ptr<HotKey> fromKeyEvent(const QKeyEvent &event);
    static std::unique_ptr<HotKey> standardOpenKey();
    static std::unique_ptr<HotKey> standardQuitKey();

    PlistValue asArray() const;

    // Registers the key under ('TSLN', id); answers the handle, 0 after a
    // refusal (reported with an alert and/or a "[-] " line).
    KeyboardServices::HotKeyRef setWithID(quint32 id);
    // Why the desktop refused a registration, for the diagnostic line.
    static const char *refusalInWords(int error);
    void unRegister();

    QString description() const;
    static QString keyName(quint8 keyCode);

    quint8 charCode = 0;
    quint8 keyCode = 0;
    quint16 modifiers = 0;
    HotKeyID hotKeyID;
    KeyboardServices::HotKeyRef hotKeyRef = 0;
};
