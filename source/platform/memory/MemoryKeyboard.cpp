/*
 * Simulates the keyboard in plain containers: layout answers translateKey(), registrations holds
 * the hot keys, and posted collects keystrokes, waits and suspend changes in one list, so their
 * relative order can be checked. A registration passes failWith, then taken and refFor(), before
 * it gets a handle. wakeUp() has an effect only while delay() runs, in practice from duringDelay.
 */
#include "MemoryKeyboard.h"

MemoryKeyboard::MemoryKeyboard(QObject *parent) : KeyboardServices(parent)
{
    useQwerty();
}

void MemoryKeyboard::useQwerty()
{
    // Drops what setKey() or useDvorak() put there, so no earlier mapping survives.
    layout.clear();
    // The letters of the Apple ANSI layout by key code (10 is the ISO key),
    // enough for every test.
    static const char letters[] = {'a', 's', 'd', 'f', 'h', 'g', 'z', 'x', 'c', 'v',
                                   0,   'b', 'q', 'w', 'e', 'r', 'y', 't'};
    // The index is the key code: 'b' at index 11 becomes key 11, while the 0 at index 10 is
    // skipped, so translateKey(10) answers 0.
    for (int code = 0; code < int(sizeof letters); ++code) {
        if (letters[code])
            layout[quint8(code)] = char32_t(letters[code]);
    }
    layout[0x1F] = U'o'; layout[0x20] = U'u'; layout[0x22] = U'i'; layout[0x23] = U'p';
    layout[0x25] = U'l'; layout[0x26] = U'j'; layout[0x28] = U'k'; layout[0x2D] = U'n';
    layout[0x2E] = U'm'; layout[0x2F] = U'.'; layout[0x2B] = U','; layout[0x31] = U' ';
    layout[0x12] = U'1'; layout[0x13] = U'2'; layout[0x14] = U'3';
    layout[kVK_V] = U'v';
}

void MemoryKeyboard::useDvorak()
{
    // Only the three keys below differ; the rest keep their Qwerty characters.
    useQwerty();
    layout[kVK_V] = U'k';
    layout[kVK_Period] = U'v';
    layout[0x28] = U't'; // the Qwerty K key
}

int MemoryKeyboard::registerHotKey(quint8 keyCode, quint16 modifiers, quint32 signature,
                                   quint32 id, HotKeyRef *outRef)
{
    // Counted before any check, so refused attempts count too.
    ++registerCalls;
    if (outRef)
        *outRef = 0;
    if (failWith)
        return failWith;
    // Only the key and modifiers decide a clash; signature and id are not compared.
    if (taken.contains(qMakePair(keyCode, modifiers)) || refFor(keyCode, modifiers))
        return eventHotKeyExistsErr;
    // Handles count up from 1 and are not reused after unregisterHotKey(), which leaves 0 free to
    // mean "none".
    const HotKeyRef ref = m_next++;
    registrations.insert(ref, {keyCode, modifiers, signature, id});
    if (outRef)
        *outRef = ref;
    return noErr;
}

void MemoryKeyboard::unregisterHotKey(HotKeyRef ref)
{
    registrations.remove(ref);
}

void MemoryKeyboard::setHotKeysSuspended(bool suspend)
{
    suspended = suspend;
    // Logged even when the state stays the same, so repeated calls show up.
    Posted p;
    p.kind = suspend ? Posted::Suspend : Posted::Resume;
    posted.append(p);
}

char32_t MemoryKeyboard::translateKey(quint8 keyCode)
{
    return layout.value(keyCode, 0);
}

void MemoryKeyboard::postKeyboardEvent(char16_t character, quint8 keyCode, bool keyDown)
{
    Posted p;
    p.character = character;
    p.keyCode = keyCode;
    p.down = keyDown;
    posted.append(p);
}

bool MemoryKeyboard::delay(int ticks)
{
    m_waiting = true;
    // Cleared before the hook runs, or a wake from an earlier delay would end this one too.
    m_woken = false;
    if (duringDelay)
        duringDelay(ticks);
    m_waiting = false;
    // Appended after the hook, so whatever duringDelay posts stands before its Delay entry.
    Posted p;
    p.kind = Posted::Delay;
    p.ticks = ticks;
    p.woken = m_woken;
    posted.append(p);
    return m_woken;
}

void MemoryKeyboard::wakeUp()
{
    if (m_waiting)
        m_woken = true;
}

int MemoryKeyboard::keyCodeFromNativeScanCode(quint32 nativeScanCode) const
{
    // Tests speak in virtual key codes directly.
    return nativeScanCode < 128 ? int(nativeScanCode) : -1;
}

QList<MemoryKeyboard::Posted> MemoryKeyboard::keyEvents() const
{
    QList<Posted> keys;
    for (const Posted &p : posted) {
        if (p.kind == Posted::Key)
            keys.append(p);
    }
    return keys;
}

void MemoryKeyboard::pressAndRelease(HotKeyRef ref)
{
    emit hotKeyPressed(ref);
    emit hotKeyReleased(ref);
}

KeyboardServices::HotKeyRef MemoryKeyboard::refFor(quint8 keyCode, quint16 modifiers) const
{
    for (auto it = registrations.cbegin(); it != registrations.cend(); ++it) {
        if (it->keyCode == keyCode && it->modifiers == modifiers)
            return it.key();
    }
    return 0;
}
