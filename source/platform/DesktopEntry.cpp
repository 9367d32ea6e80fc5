/*
 * Writes and reads the text of a desktop entry, where a program path passes through two layers of
 * encoding. applicationEntry() quotes the path with execValueFor() and then applies escapeValue();
 * a reader undoes them in reverse, valueOf() removing the string escapes and programOfExec() the
 * quoting. The functions share no changing state, but each layer must be undone exactly once.
 */
#include "DesktopEntry.h"

#include <QStringList>

namespace {

const QString reservedCharacters = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

bool needsQuotes(const QString &argument)
{
    for (const QChar c : argument) {
        if (reservedCharacters.contains(c))
            return true;
    }
    // An empty argument has to be written as "" or it would vanish from the command line.
    return argument.isEmpty();
}

} // namespace

namespace DesktopEntry {

QString execValueFor(const QString &programPath)
{
    QString argument = programPath;
    // Doubled before quoting, since a single "%" would start a field code; "%" alone does not call
    // for quotes, so /opt/50% becomes /opt/50%%.
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (!needsQuotes(argument))
        return argument;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : std::as_const(argument)) {
        // These four stay special inside double quotes: /opt/a$b becomes "/opt/a\$b", and
        // escapeValue() later doubles that backslash.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString escapeValue(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': escaped += QStringLiteral("\\\\"); break;
        case '\n': escaped += QStringLiteral("\\n"); break;
        case '\t': escaped += QStringLiteral("\\t"); break;
        case '\r': escaped += QStringLiteral("\\r"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

QString unescapeValue(const QString &value)
{
    QString plain;
    plain.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            plain += c;
            continue;
        }
        switch (value.at(++i).unicode()) {
        case 's': plain += QLatin1Char(' '); break;
        case 'n': plain += QLatin1Char('\n'); break;
        case 't': plain += QLatin1Char('\t'); break;
        case 'r': plain += QLatin1Char('\r'); break;
        case '\\': plain += QLatin1Char('\\'); break;
        // An unknown escape keeps its backslash, so \q stays \q.
        default: plain += c; plain += value.at(i);
        }
    }
    return plain;
}

// Unquotes first and resolves "%%" afterwards; arguments after the first are ignored.
QString programOfExec(const QString &exec)
{
    QString argument;
    qsizetype i = 0;
    if (exec.startsWith(QLatin1Char('"'))) {
        for (i = 1;; ++i) {
            if (i >= exec.size())
                return {}; // no closing quote
            const QChar c = exec.at(i);
            if (c == QLatin1Char('"'))
                break;
            // Takes the escaped character literally, so \" does not end the argument.
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                argument += exec.at(++i);
            else
                argument += c;
        }
    } else {
        while (i < exec.size() && exec.at(i) != QLatin1Char(' ') && exec.at(i) != QLatin1Char('\t'))
            argument += exec.at(i++);
    }
    // Field codes: only "%%" may stand in a program's path.
    QString program;
    for (qsizetype j = 0; j < argument.size(); ++j) {
        if (argument.at(j) != QLatin1Char('%')) {
            program += argument.at(j);
            continue;
        }
        // A field code such as %f, or a "%" at the end, makes the whole value malformed.
        if (j + 1 >= argument.size() || argument.at(j + 1) != QLatin1Char('%'))
            return {};
        program += QLatin1Char('%');
        ++j;
    }
    return program;
}

QByteArray applicationEntry(const QString &name, const QString &programPath)
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n");
    text += QStringLiteral("Name=") + escapeValue(name) + QLatin1Char('\n');
    // The order matters: quoting adds backslashes that the file's own escaping must then double.
    text += QStringLiteral("Exec=") + escapeValue(execValueFor(programPath)) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n"
                           "NoDisplay=true\n");
    return text.toUtf8();
}

// The first matching line in the main group wins; keys of other groups are passed over.
QString valueOf(const QByteArray &entryText, const QString &key)
{
    const QStringList lines = QString::fromUtf8(entryText).split(QLatin1Char('\n'));
    bool inMainGroup = false;
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || line.left(equals).trimmed() != key)
            continue;
        // Trimmed before unescaping, so a leading space written as \s survives.
        return unescapeValue(line.mid(equals + 1).trimmed());
    }
    return {};
}

} // namespace DesktopEntry
