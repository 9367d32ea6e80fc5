/*
 * Settles whether this process may write the user's clip history, using a lock file that one
 * process at a time can hold. claim() first tightens the folders, then tries the lock once; if
 * another process has it, the user is told and recording stays off. waitForTheOther() then retries
 * the same lock from a timer, so it needs a running event loop, and reports the moment the lock
 * changes hands.
 */
#include "HistoryOwner.h"

#include "Alerts.h"
#include "ClipControl.h"
#include "Preferences.h"
#include "PrivateFiles.h"
#include "PrivateFolder.h"
#include "UserPlaces.h"

#include <QFileInfo>

#include <cstdio>

bool HistoryOwner::claim(Alerts &alerts)
{
    // Folders made by an older version or by hand may be open to others;
    // clipboard history holds passwords and private text.
    const QString support = ClipControl::supportFolderPath();
    // filePath() names the settings file; path() cuts that down to the folder holding it.
    const QString preferences = QFileInfo(Preferences(QStringLiteral("Tessaline")).filePath()).path();
    for (const QString &folder : {support, preferences, UserPlaces::lockFolder()}) {
        // A folder that cannot be tightened is reported, but does not stop the claim. The message
        // appears only when the folder was there or could be made.
        if (PrivateFiles::makeFolder(folder) && !PrivateFolder::tighten(folder))
            std::fprintf(stderr, "[-] the folder %s is open to other users and could not be made private\n",
                         qPrintable(folder));
    }

    const QString lockPath = ClipControl::instanceLockPath();
    // Tried after the folder loop, so that the folders have been created, where possible, before
    // the lock file is opened.
    switch (m_lock.lock(lockPath, FileLock::Mode::Exclusive)) {
    case FileLock::Result::Locked:
        return true;
    case FileLock::Result::Failed:
        std::fprintf(stderr, "[-] can't lock %s (%s): not checking for another Tessaline of this user\n",
                     qPrintable(lockPath), qPrintable(m_lock.error()));
        return true;
    case FileLock::Result::Busy:
        break;
    }
    std::fprintf(stderr, "[-] another Tessaline is running for this user (it holds %s): this one shows "
                         "the history but records no clips\n",
                 qPrintable(lockPath));
    alerts.run(Alerts::Style::Warning, QStringLiteral("Tessaline is already running for this user"),
               QStringLiteral("Another Tessaline, perhaps on another display, keeps your clip history. "
                              "This one shows the clips as they were when it started, but records no "
                              "new clips and does not change the history.\n\nQuit one of them to record "
                              "clips here."),
               {QStringLiteral("OK")});
    return false;
}

void HistoryOwner::waitForTheOther(std::function<void()> tookOver)
{
    // A poll rather than a blocking lock on a thread: nothing to stop at
    // quit, and a second is soon enough to start recording.
    m_retry = std::make_unique<QTimer>();
    // The first new attempt comes a full second after the call, not at once.
    m_retry->setInterval(1000);
    // The timer is also the connection's context object, so destroying or replacing m_retry drops
    // this lambda along with `tookOver`.
    QObject::connect(m_retry.get(), &QTimer::timeout, m_retry.get(), [this, tookOver = std::move(tookOver)] {
        // Failed counts as not yet here, unlike in claim(): recording must not begin while the
        // other process may still be writing.
        if (m_lock.lock(ClipControl::instanceLockPath(), FileLock::Mode::Exclusive) != FileLock::Result::Locked)
            return;
        // Stopped before the callback, so that an event loop run inside `tookOver` cannot bring a
        // second call.
        m_retry->stop();
        tookOver();
    });
    m_retry->start();
}
