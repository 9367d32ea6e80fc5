/*
 * Turns the text of a paste setting into modifier key codes plus one key, and recognises the two
 * strokes that the paste engine treats specially. Parsing is all or nothing: a part that fits
 * nowhere gives nullopt, and the caller then falls back to standard(). Named keys carry a fixed
 * code, while letters and digits stay characters until the engine looks them up in the current
 * layout.
 */
#include "PasteKeystroke.h"

#include "KeyboardServices.h"

#include <QStringList>

namespace {

// Ctrl maps to kVK_Command and Super to kVK_Control, so the constants' names don't match the key
// names here.
std::optional<quint8> modifierNamed(const QString &name)
{
    const QString n = name.toLower();
    if (n == u"ctrl" || n == u"control")
        return KeyboardServices::kVK_Command;
    if (n == u"shift")
        return KeyboardServices::kVK_Shift;
    if (n == u"alt")
        return KeyboardServices::kVK_Option;
    if (n == u"super" || n == u"meta")
        return KeyboardServices::kVK_Control;
    return std::nullopt;
}

std::optional<quint8> keyNamed(const QString &name)
{
    const QString n = name.toLower();
    if (n == u"insert" || n == u"ins")
        return KeyboardServices::kVK_Help;
    if (n == u"delete" || n == u"del")
        return KeyboardServices::kVK_ForwardDelete;
    if (n == u"home")
        return KeyboardServices::kVK_Home;
    if (n == u"end")
        return KeyboardServices::kVK_End;
    if (n == u"return" || n == u"enter")
        return KeyboardServices::kVK_Return;
    if (n == u"tab")
        return KeyboardServices::kVK_Tab;
    if (n == u"space")
        return KeyboardServices::kVK_Space;
    return std::nullopt;
}

} // namespace

std::optional<PasteKeystroke> PasteKeystroke::fromText(const QString &text)
{
    const QStringList parts = text.trimmed().split(u'+');
    PasteKeystroke stroke;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = parts.at(i).trimmed();
        // Empty text and "Ctrl++" both end here, since split() yields an empty part.
        if (part.isEmpty())
            return std::nullopt;
        if (i + 1 < parts.size()) {
            const std::optional<quint8> modifier = modifierNamed(part);
            // "Ctrl+Control+V" is refused: both names give one code, which would be pressed twice.
            if (!modifier || stroke.modifiers.contains(*modifier))
                return std::nullopt;
            stroke.modifiers.append(*modifier);
            continue;
        }
        if (const std::optional<quint8> key = keyNamed(part)) {
            stroke.keyCode = *key;
        } else if (part.size() == 1 && part.at(0).isLetterOrNumber() && part.at(0).unicode() < 0x80) {
            // Lower case makes "Ctrl+V" equal standard(), so isStandard() holds and hot keys stay
            // active.
            stroke.character = part.at(0).toLower().unicode();
        } else {
            return std::nullopt;
        }
    }
    return stroke;
}

PasteKeystroke PasteKeystroke::standard()
{
    PasteKeystroke stroke;
    stroke.modifiers = {KeyboardServices::kVK_Command};
    stroke.character = U'v';
    return stroke;
}

bool PasteKeystroke::isStandard() const
{
    return modifiers == QList<quint8>{KeyboardServices::kVK_Command} && keyCode < 0
        && character == U'v';
}

bool PasteKeystroke::pastesPrimary() const
{
    // The match is exact: Ctrl+Shift+Insert does not count.
    return modifiers == QList<quint8>{KeyboardServices::kVK_Shift}
        && keyCode == KeyboardServices::kVK_Help;
}
