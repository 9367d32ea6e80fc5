#pragma once

#include <QByteArray>
#include <QString>

// The few pieces of the freedesktop.org Desktop Entry format that an
// autostart entry needs: writing a program path into "Exec" so that any
// session manager runs exactly that file, and reading it back.
namespace DesktopEntry {

// The Exec value (before the file's own string escaping) that runs the
// program at programPath with no arguments: "%" doubled, and the path in
// double quotes, with " ` $ and \ escaped by a backslash, when it holds a
// reserved character (space, quote, $, ~, ...).
QString execValueFor(const QString &programPath);

// The file's string escaping of a value: \ \n \t \r written as \\ \n \t \r.
QString escapeValue(const QString &value);
QString unescapeValue(const QString &value);

// The program that an Exec value (already unescaped) runs: its first
// argument, unquoted, with "%%" turned back into "%". Empty when the value
// is malformed (an unclosed quote, a lone field code).
QString programOfExec(const QString &exec);

// A small entry of type Application that starts programPath, named name.
QByteArray applicationEntry(const QString &name, const QString &programPath);

// The unescaped value of key in the [Desktop Entry] group of the file's
// text; empty when absent.
QString valueOf(const QByteArray &entryText, const QString &key);

} // namespace DesktopEntry
