// The application object's settings accessors: thin forwards to the settings
// object (prefs/PrefAccess), kept under the names the other parts call.
#include "VuvuRozuzUva.h"

#include "ColorArchive.h"
#include "HotKey.h"

// Most settings below are overload pairs: the call without an argument reads from m_prefs, the
// call with one hands it the new value. Leaving out the argument therefore still compiles, but
// reads instead of writing.
bool VuvuRozuzUva::checkForDuplicates() { return m_prefs.checkForDuplicates(); }
void VuvuRozuzUva::checkForDuplicates(bool on) { m_prefs.checkForDuplicates(on); }
bool VuvuRozuzUva::createPreview() { return m_prefs.createPreview(); }
void VuvuRozuzUva::createPreview(bool on) { m_prefs.createPreview(on); }
bool VuvuRozuzUva::placeClipsOnTop() { return m_prefs.placeClipsOnTop(); }
void VuvuRozuzUva::placeClipsOnTop(bool on) { m_prefs.placeClipsOnTop(on); }
bool VuvuRozuzUva::hideSplash() { return m_prefs.hideSplash(); }
void VuvuRozuzUva::hideSplash(bool on) { m_prefs.hideSplash(on); }
std::unique_ptr<HotKey> VuvuRozuzUva::openHotKey() { return m_prefs.openHotKey(); }
// Changes the setting only. The key grabbed on the desktop stays the old one until
// registerHotKeys() runs, which setOpenHotKey() does right after storing.
void VuvuRozuzUva::openHotKey(const HotKey &key) { m_prefs.openHotKey(key); }
PlistValue VuvuRozuzUva::openHotKeyArray() { return m_prefs.openHotKeyArray(); }
// A shared pointer, where openHotKey() gives the caller an object of its own: the quit key is read
// once per run and that one is kept.
std::shared_ptr<HotKey> VuvuRozuzUva::quitHotKey() { return m_prefs.quitHotKey(); }
void VuvuRozuzUva::quitHotKey(const HotKey &key) { m_prefs.quitHotKey(key); }
PlistValue VuvuRozuzUva::quitHotKeyArray() { return m_prefs.quitHotKeyArray(); }
bool VuvuRozuzUva::dvorak() { return m_prefs.dvorak(); }
void VuvuRozuzUva::dvorak(bool pure) { m_prefs.dvorak(pure); }
// Can be empty, unlike dvorak(), so test it before use: an optional holding false also differs
// from an empty one.
std::optional<bool> VuvuRozuzUva::pureDvorak() { return m_prefs.pureDvorak(); }
// The same write as dvorak(bool), under a second name.
void VuvuRozuzUva::setPureDvorak(bool pure) { m_prefs.dvorak(pure); }
QColor VuvuRozuzUva::bgColor() { return m_prefs.bgColor(); }
void VuvuRozuzUva::bgColor(const QColor &color) { m_prefs.bgColor(color); }
double VuvuRozuzUva::opacity() { return m_prefs.opacity(); }
void VuvuRozuzUva::opacity(double alpha) { m_prefs.opacity(alpha); }
bool VuvuRozuzUva::showStatusItem() { return m_prefs.showStatusItem(); }
void VuvuRozuzUva::showStatusItem(bool on) { m_prefs.showStatusItem(on); }
bool VuvuRozuzUva::allwaysPastePlain() { return m_prefs.allwaysPastePlain(); }
void VuvuRozuzUva::allwaysPastePlain(bool on) { m_prefs.allwaysPastePlain(on); }
bool VuvuRozuzUva::autoHide() { return m_prefs.autoHide(); }
void VuvuRozuzUva::autoHide(bool on) { m_prefs.autoHide(on); }
bool VuvuRozuzUva::dateAs24h() { return m_prefs.dateAs24h(); }
void VuvuRozuzUva::dateAs24h(bool on) { m_prefs.dateAs24h(on); }
// Answers a reference, while pasteKeys() answers a map by value. Take a copy if the contents must
// outlast a later initLocaleDictionary().
const QMap<QString, QString> &VuvuRozuzUva::localeDictionary() { return m_prefs.localeDictionary(); }
void VuvuRozuzUva::initLocaleDictionary() { m_prefs.initLocaleDictionary(); }
void VuvuRozuzUva::canMoveByBackground(bool on) { m_prefs.canMoveByBackground(on); }
bool VuvuRozuzUva::checkForUpdates() { return m_prefs.checkForUpdates(); }
void VuvuRozuzUva::checkForUpdates(bool on) { m_prefs.checkForUpdates(on); }
int VuvuRozuzUva::updateCheckInterval() { return m_prefs.updateCheckInterval(); }
QString VuvuRozuzUva::supportAddress() { return m_prefs.supportAddress(); }
QMap<QString, QString> VuvuRozuzUva::pasteKeys() { return m_prefs.pasteKeys(); }
// Goes to the class, not to m_prefs, so the answer does not depend on this object's settings
// object.
QMap<QString, QString> VuvuRozuzUva::standardPasteKeys() { return PrefAccess::standardPasteKeys(); }
int VuvuRozuzUva::clipSizeLimitMB() { return m_prefs.clipSizeLimitMB(); }
// 0 means that no button shows the clip window.
int VuvuRozuzUva::mouseButton() { return m_prefs.mouseButton(); }
// The grab is not touched here: applyMouseButton() is connected to the settings object's
// mouseButtonChanged signal and follows from there.
void VuvuRozuzUva::mouseButton(int button) { m_prefs.mouseButton(button); }
QString VuvuRozuzUva::updateServer() { return m_prefs.updateServer(); }
void VuvuRozuzUva::updateServer(const QString &address) { m_prefs.updateServer(address); }
QString VuvuRozuzUva::windowPos() { return m_prefs.windowPos(); }
void VuvuRozuzUva::windowPos(const QString &frame) { m_prefs.windowPos(frame); }
int VuvuRozuzUva::screenNum() { return m_prefs.screenNum(); }
void VuvuRozuzUva::screenNum(int number) { m_prefs.screenNum(number); }
QStringList VuvuRozuzUva::recentSearches() { return m_prefs.recentSearches(); }
void VuvuRozuzUva::recentSearches(const QStringList &searches) { m_prefs.recentSearches(searches); }

// The colour functions here are plain conversions that leave m_prefs alone; bgColor() is the one
// that reads or changes the setting.
QColor VuvuRozuzUva::defaultBgColor() { return ColorArchive::defaultBgColor(); }
QByteArray VuvuRozuzUva::archivedColor(const QColor &color) { return ColorArchive::archived(color); }
// Empty when the bytes do not yield a colour, so the caller has to choose a fallback.
std::optional<QColor> VuvuRozuzUva::unarchivedColor(const QByteArray &data)
{
    return ColorArchive::unarchived(data);
}

QString VuvuRozuzUva::openHotKeyText()
{
    // Goes through defaults() rather than m_prefs.openHotKey(), to share the read that stores
    // nothing.
    return openHotKeyTextIn(defaults());
}

QString VuvuRozuzUva::quitHotKeyText()
{
    // Names the quit key as stored now. After a change this can differ from the key still
    // registered, since quitHotKey() keeps the one read at its first use.
    return quitHotKeyTextIn(defaults());
}

// Read without storing: naming a key must not write settings.
QString VuvuRozuzUva::openHotKeyTextIn(const Preferences &defaults)
{
    // Null when the stored value makes no key, as when "openKey" was never written; the standard
    // key is then described instead, and is not saved.
    const std::unique_ptr<HotKey> stored =
        HotKey::hotKeyFromArray(defaults.value(QStringLiteral("openKey")));
    return stored ? stored->description() : HotKey::standardOpenKey()->description();
}

// Works like openHotKeyTextIn(), with "quitKey" and the standard quit key as fallback.
QString VuvuRozuzUva::quitHotKeyTextIn(const Preferences &defaults)
{
    const std::unique_ptr<HotKey> stored =
        HotKey::hotKeyFromArray(defaults.value(QStringLiteral("quitKey")));
    return stored ? stored->description() : HotKey::standardQuitKey()->description();
}
