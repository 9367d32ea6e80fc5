#include "HotKey.h"

#include "Alerts.h"

#include <QKeyEvent>

#include <cstdio>

namespace {
HotKey::Services installed;
std::shared_ptr<HotKey> classOpenKey;
std::shared_ptr<HotKey> classQuitKey;
} // namespace

void HotKey::setServices(const Services &services)
{
    installed = services;
}

const HotKey::Services &HotKey::services()
{
    return installed;
}

HotKey::HotKey(quint16 modifiers, quint8 keyCode, quint8 charCode)
    : charCode(charCode), keyCode(keyCode), modifiers(modifiers)
{
}

HotKey::~HotKey()
{
    unRegister();
}

std::shared_ptr<HotKey> HotKey::openKey()
{
    if (!classOpenKey) {
        std::unique_ptr<HotKey> key;
        if (installed.openHotKeyArray)
            key = hotKeyFromArray(installed.openHotKeyArray());
        classOpenKey = key ? std::move(key) : standardOpenKey();
    }
    return classOpenKey;
}

std::shared_ptr<HotKey> HotKey::quitKey()
{
    if (!classQuitKey) {
        std::unique_ptr<HotKey> key;
        if (installed.quitHotKeyArray)
            key = hotKeyFromArray(installed.quitHotKeyArray());
        classQuitKey = key ? std::move(key) : standardQuitKey();
    }
    return classQuitKey;
}

void HotKey::resetClassKeys()
{
    classOpenKey.reset();
    classQuitKey.reset();
}

std::unique_ptr<HotKey> HotKey::hotKeyFromArray(const PlistValue &array)
{
    const PlistArrayRef items = array.array();
    if (!items || items->size() < 3)
        return nullptr;
    for (int i = 0; i < 3; ++i) {
        const PlistValue::Type type = items->at(i).type();
        if (type != PlistValue::Type::Integer && type != PlistValue::Type::Real
            && type != PlistValue::Type::Boolean)
            return nullptr;
    }
    return std::make_unique<HotKey>(quint16(items->at(0).integer()),
                                    quint8(items->at(1).integer()),
                                    quint8(items->at(2).integer()));
}

std::unique_ptr<HotKey> HotKey::fromEvent(quint32 message, quint16 eventModifiers)
{
    const quint8 code = quint8((message >> 8) & 0xFF);
    // Only Command, Shift, Option and Control count: a key recorded with
    // Caps Lock on is the same key.
    const quint16 mods = eventModifiers & KeyboardServices::hotKeyModifierMask;
    char32_t character = installed.keyboard ? installed.keyboard->translateKey(code) : 0;
    // The record keeps one byte; a character beyond Latin-1 has no faithful
    // byte, so the key is shown by its name instead of by a wrong letter.
    if (character > 0xFF)
        character = 0;
    return std::make_unique<HotKey>(mods, code, quint8(character));
}

std::unique_ptr<HotKey> HotKey::fromKeyEvent(const QKeyEvent &event)
{
    if (!installed.keyboard)
        return nullptr;
    const int code = installed.keyboard->keyCodeFromNativeScanCode(event.nativeScanCode());
    if (code < 0)
        return nullptr;
    quint16 mods = 0;
    const Qt::KeyboardModifiers qtMods = event.modifiers();
    if (qtMods & Qt::ControlModifier)
        mods |= KeyboardServices::cmdKey;
    if (qtMods & Qt::ShiftModifier)
        mods |= KeyboardServices::shiftKey;
    if (qtMods & Qt::AltModifier)
        mods |= KeyboardServices::optionKey;
    if (qtMods & Qt::MetaModifier)
        mods |= KeyboardServices::controlKey;
    return fromEvent(quint32(code) << 8, mods);
}

std::unique_ptr<HotKey> HotKey::standardOpenKey()
{
    // Super+V: no common program binds it (Ctrl+Shift+V is the paste key of
    // most terminals and a browser's plain-text paste), and it is the key
    // that clipboard histories of other desktops use.
    return std::make_unique<HotKey>(KeyboardServices::controlKey, 9, 118); // Super+V
}

std::unique_ptr<HotKey> HotKey::standardQuitKey()
{
    // The open key with Alt added, as before the open key changed.
    return std::make_unique<HotKey>(KeyboardServices::controlKey | KeyboardServices::optionKey, 9,
                                    118); // Super+Alt+V
}

PlistValue HotKey::asArray() const
{
    PlistValue array = PlistValue::newArray();
    array.array()->append(PlistValue(int(modifiers)));
    array.array()->append(PlistValue(int(keyCode)));
    array.array()->append(PlistValue(int(charCode)));
    return array;
}

KeyboardServices::HotKeyRef HotKey::setWithID(quint32 id)
{
    // A second registration of the same object replaces the first instead of
    // leaking a grab that nothing could release any more.
    unRegister();
    hotKeyID = {signature, id};
    int error = KeyboardServices::paramErr;
    if (installed.keyboard)
        error = installed.keyboard->registerHotKey(keyCode, modifiers, hotKeyID.signature,
                                                   hotKeyID.id, &hotKeyRef);
    if (error == KeyboardServices::eventHotKeyUnavailableErr) {
        // Not a fault of this key: the keyboard said once how to bind it in
        // the desktop instead.
        hotKeyRef = 0;
    } else if (error != KeyboardServices::noErr) {
        hotKeyRef = 0;
        if (error == KeyboardServices::eventHotKeyExistsErr && installed.alerts) {
            installed.alerts->run(Alerts::Style::Warning, QStringLiteral("Error"),
                                  QStringLiteral("Another program already uses %1.\n\nChoose "
                                                 "another hot key in Tessaline's preferences.")
                                      .arg(description()),
                                  {QStringLiteral("OK")});
        }
        std::fprintf(stderr, "[-] can't register the hot key %s: %s\n",
                     description().toUtf8().constData(), refusalInWords(error));
    }
    return hotKeyRef;
}

const char *HotKey::refusalInWords(int error)
{
    switch (error) {
    case KeyboardServices::eventHotKeyExistsErr:
        return "another program already uses it";
    case KeyboardServices::eventHotKeyInvalidErr:
        return "this keyboard has no such key";
    default:
        return "the desktop refused it";
    }
}

void HotKey::unRegister()
{
    if (hotKeyRef && installed.keyboard)
        installed.keyboard->unregisterHotKey(hotKeyRef);
    hotKeyRef = 0;
}

QString HotKey::keyName(quint8 code)
{
    switch (code) {
    case 10: return QStringLiteral("^");
    case 48: return QStringLiteral("Tab");
    case 49: return QStringLiteral("Space");
    case 51: return QStringLiteral("Backspace");
    case 53: return QStringLiteral("Esc");
    case 57: return QStringLiteral("Caps Lock");
    case 96: return QStringLiteral("F5");
    case 97: return QStringLiteral("F6");
    case 98: return QStringLiteral("F7");
    case 99: return QStringLiteral("F3");
    case 100: return QStringLiteral("F8");
    case 101: return QStringLiteral("F9");
    case 103: return QStringLiteral("F11");
    case 105: return QStringLiteral("F13");
    case 107: return QStringLiteral("F14");
    case 109: return QStringLiteral("F10");
    case 111: return QStringLiteral("F12");
    case 113: return QStringLiteral("F15");
    case 114: return QStringLiteral("Insert"); // the Help key's place
    case 115: return QStringLiteral("Home");
    case 116: return QStringLiteral("PgUp");
    case 117: return QStringLiteral("Delete");
    case 118: return QStringLiteral("F4");
    case 119: return QStringLiteral("End");
    case 120: return QStringLiteral("F2");
    case 121: return QStringLiteral("PgDn");
    case 122: return QStringLiteral("F1");
    case 123: return QStringLiteral("Left");
    case 124: return QStringLiteral("Right");
    case 125: return QStringLiteral("Down");
    case 126: return QStringLiteral("Up");
    default: return QStringLiteral("Unknown Key");
    }
}

// The key as the keyboards of this desktop label it, modifiers first in a
// fixed order: "Super+V", "Ctrl+Alt+Shift+V". Every text that names a
// hot key (the welcome alert, the taken-key alert, the settings) uses it.
QString HotKey::description() const
{
    QString text;
    if (modifiers & KeyboardServices::cmdKey)
        text += QStringLiteral("Ctrl+");
    if (modifiers & KeyboardServices::optionKey)
        text += QStringLiteral("Alt+");
    if (modifiers & KeyboardServices::controlKey)
        text += QStringLiteral("Super+");
    if (modifiers & KeyboardServices::shiftKey)
        text += QStringLiteral("Shift+");
    if (charCode >= 0x21 && charCode <= 0x7E) {
        char c = char(charCode);
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        text += QChar::fromLatin1(c);
    } else {
        text += keyName(keyCode);
    }
    return text;
}
