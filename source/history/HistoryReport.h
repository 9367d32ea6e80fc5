#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One clip as tessaline-history prints it.
struct HistoryLine {
    int position = 0;      // window position: 11 is the newest clip
    int sticky = -1;
    QString title;         // custom title, else the clip description (limit 80)
    QStringList types;
};

struct HistoryReadResult {
    QList<HistoryLine> lines; // newest first
    QString error;            // empty when the file was read
    bool missing = false;     // no clip file: nothing was copied yet
    bool ok() const { return error.isEmpty(); }
};

namespace HistoryReport {

constexpr int titleLimit = 80;

// Reads the clip file at path without ever writing it. The list is cleaned
// in memory the way the program cleans it at start-up, so that positions and
// sticky values are the ones its window shows.
// Only a regular file of at most largestFile bytes is read.
HistoryReadResult read(const QString &path, qint64 largestFile);

// One line per clip: position, sticky value, title, types joined by "|",
// separated by tabs.
QByteArray tabSeparated(const QList<HistoryLine> &lines);

// The same as a JSON array of objects.
QByteArray json(const QList<HistoryLine> &lines);

// The MIME names of stored type names, in order, each once; the clip's
// preview picture is left out.
QStringList mimeTypes(const QStringList &storedTypes);

// The whole program: arguments without the program name; writes to the
// given streams and answers the exit status.
int run(const QStringList &arguments, FILE *out, FILE *err);

} // namespace HistoryReport
