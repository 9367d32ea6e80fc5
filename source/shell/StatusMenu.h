#pragma once

#include <QString>

#include <functional>
#include <memory>

class ClipControl;
class QMenu;

// The status item's menu, built fresh at every request: the sticky clips,
// newest first, each titled by its first 25 characters and tagged with the
// position that shows it, then a separator and "Quit".
namespace StatusMenu {

// A clip description as an item's title: '&' doubled and tabs as spaces, so
// the menu shows the text as it is.
QString itemTitle(const QString &description);

// menuWasPressed gets the tag of the chosen clip item; terminate runs for
// "Quit"; showPrefs, when given, adds "Preferences..." above "Quit", and
// showShortcuts "Keyboard Shortcuts..." above that. The
// caller owns the menu.
std::unique_ptr<QMenu> getMenu(ClipControl &store, std::function<void(int tag)> menuWasPressed,
                               std::function<void()> terminate,
                               std::function<void()> showPrefs = {},
                               std::function<void()> showShortcuts = {});

} // namespace StatusMenu
