// What the store does when another program changed the clip file while
// Tessaline runs (a restore, a sync tool, an editor, `: > Clips.plist`).
//
// Three things hold: Tessaline goes on with everything it still holds, it
// never writes over or onto a file it did not write last, and the other
// program's file is kept aside as it is. The loaded clips' data blocks are
// views of the mapped file, so they are first copied into memory as far as
// they are still the bytes that were loaded; what was only in the file and
// is gone is reported once. The history is then written as a new file.

#include "Alerts.h"
#include "ClipControl.h"
#include "ClipFileWriter.h"
#include "PrivateFiles.h"
#include "UnreadableFiles.h"

#include <QFile>
#include <QTimer>

#include <cstdio>

#include <sys/stat.h>

void ClipControl::checkClipFile()
{
    if (!mayWriteClipFile() || m_recovering)
        return;
    QString why;
    if (m_mappedData.lostPages() > 0)
        why = QStringLiteral("the file was cut short while its clips were read");
    if (why.isEmpty())
        why = m_writer->changedByOthersAt(clipFilePath());
    if (why.isEmpty() && !m_writer->waitsForStore())
        return;
    recoverFromOthersChange(why);
}

void ClipControl::clipFileChangedByOthers(const QString &path, const QString &why)
{
    // Told once per dropped save; the first one is dealt with, and the
    // poll (checkClipFile) catches what a later change brings.
    if (path == clipFilePath() && mayWriteClipFile() && m_writer->waitsForStore())
        recoverFromOthersChange(why);
}

void ClipControl::recoverFromOthersChange(const QString &why)
{
    if (m_recovering)
        return;
    m_recovering = true;
    const QString path = clipFilePath();
    // The writer is idle afterwards (it drops saves until forgetFile), so
    // its stamp of our last file is final.
    m_writer->waitForWrites();
    const bool othersFileAtPath = !m_writer->changedByOthersAt(path).isEmpty();

    // 1. Everything still held, into memory.
    const MappedClipData::Outcome lost = m_mappedData.detach(m_clips);

    // 2. The other program's file, as it is.
    QString aside;
    struct stat there {};
    if (othersFileAtPath && ::lstat(QFile::encodeName(path).constData(), &there) == 0) {
        QString error;
        aside = UnreadableFiles::keepAside(path, UnreadableFiles::How::Move, &error,
                                           UnreadableFiles::Kind::Changed);
        if (aside.isEmpty()) {
            m_fileWritable = false;
            std::fprintf(stderr,
                         "[-] the clip file %s was changed by another program (%s) and could not be kept "
                         "aside (%s): it is left as it is, and the history stays in memory only until "
                         "Tessaline quits\n",
                         qPrintable(path), qPrintable(why), qPrintable(error));
        }
    }
    if (!aside.isEmpty())
        std::fprintf(stderr, "[-] the clip file %s was changed by another program (%s); its file was moved to %s\n",
                     qPrintable(path), qPrintable(why), qPrintable(aside));
    else if (m_fileWritable)
        std::fprintf(stderr, "[-] the clip file %s was changed by another program (%s)\n", qPrintable(path),
                     qPrintable(why));

    // 3. A new file with the history as it is now.
    m_writer->forgetFile();
    m_recovering = false;
    saveClips();
    if (window())
        window()->redrawSubsAndSelect(pos());

    // 4. What was only in the file and is gone, once.
    if (lost.lostBlocks == 0)
        return;
    std::fprintf(stderr,
                 "[-] %d clip(s) and %d data block(s) (%lld bytes) that were only in the clip file are gone: "
                 "another program changed those bytes\n",
                 lost.lostClips, lost.lostBlocks, static_cast<long long>(lost.lostBytes));
    if (m_quitting || !m_services.alerts)
        return;
    // Told from the event loop, not from here: this runs inside the watcher,
    // and a modal alert there would hold back the copies made meanwhile.
    const QString message =
                 QStringLiteral("Another program changed the clip file %1 while Tessaline was running.\n\n"
                                "%2 clip(s) and %3 piece(s) of clip data that were only in that file are "
                                "gone. Tessaline keeps every other clip and has written them to a new "
                                "file.%4")
                     .arg(path)
                     .arg(lost.lostClips)
                     .arg(lost.lostBlocks)
                     .arg(aside.isEmpty() ? QString()
                                          : QStringLiteral("\n\nThe other program's file was kept as %1.").arg(aside));
    QTimer::singleShot(0, this, [this, message] {
        if (!m_quitting)
            alerts().run(Alerts::Style::Warning, QStringLiteral("Clips were lost"), message, {QStringLiteral("OK")});
    });
}
