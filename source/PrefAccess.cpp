// Settings accessors of the application object. Every setter writes its key
// and forces the settings file to disk before it returns; getters read the
// settings on every call.
#include "VuvuRozuzUva.h"

void VuvuRozuzUva::storeBool(const QString &key, bool value)
{
    m_defaults.setValue(key, PlistValue(value));
    m_defaults.synchronize();
}

// A boolean with a stored default: the first read of an absent key stores the
// default through the setter, with the setter's side effects.
bool VuvuRozuzUva::boolWithStoredDefault(const QString &key, bool fallback,
                                         void (VuvuRozuzUva::*setter)(bool))
{
    const PlistValue stored = m_defaults.value(key);
    if (stored.isNone()) {
        (this->*setter)(fallback);
        return fallback;
    }
    return stored.boolean();
}

bool VuvuRozuzUva::checkForDuplicates()
{
    return boolWithStoredDefault(QStringLiteral("checkForDuplicates"), true,
                                 &VuvuRozuzUva::checkForDuplicates);
}

void VuvuRozuzUva::checkForDuplicates(bool on)
{
    storeBool(QStringLiteral("checkForDuplicates"), on);
}

bool VuvuRozuzUva::createPreview()
{
    return boolWithStoredDefault(QStringLiteral("createPreview"), true, &VuvuRozuzUva::createPreview);
}

void VuvuRozuzUva::createPreview(bool on)
{
    storeBool(QStringLiteral("createPreview"), on);
}
