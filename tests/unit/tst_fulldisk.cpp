// A store whose HOME lies on a full filesystem: a 1 MB tmpfs mounted in a
// mount namespace of this process only. The save fails; the small history on
// disk must survive whole, and the failure must be told.
#include "FileFaults.h"
#include "StoreFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

class TestFullDisk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Before the first store makes its writer thread: threads made
        // later by this one live in the same private namespace.
        if (::unshare(CLONE_NEWNS) != 0)
            QSKIP(qPrintable(QStringLiteral("needs root to mount a small tmpfs (unshare: %1)")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            QSKIP(qPrintable(QStringLiteral("cannot make the mounts private (%1)")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        QVERIFY(m_mountPoint.isValid());
        if (::mount("tessaline-full-disk", QFile::encodeName(m_mountPoint.path()).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV, "size=1m,mode=0700")
            != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a 1 MB tmpfs (%1)")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        m_mounted = true;
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_mountPoint.path()));
        // The history and settings live under the XDG folders, which the
        // test runner points into the test's own home: onto the full disk.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_mountPoint.path() + QStringLiteral("/.local/share")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_mountPoint.path() + QStringLiteral("/.config")));
    }

    void cleanupTestCase()
    {
        if (!m_mounted)
            return;
        qputenv("HOME", m_oldHome);
        ::umount2(QFile::encodeName(m_mountPoint.path()).constData(), MNT_DETACH);
    }

    void smallHistoryOnAFullDiskIsKept()
    {
        // The three-clip history of about 280 bytes that a full disk used to
        // turn into an empty file.
        auto list = std::make_shared<PlistArray>();
        for (const char *text : {"first clip", "second clip", "third clip"})
            list->append(PlistValue(StoreFixture::textRecord(text)));
        const QByteArray history = Plist::writeBinary(PlistValue(list));
        QVERIFY(QDir().mkpath(ClipControl::supportFolderPath()));
        QFile file(ClipControl::clipFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(history), history.size());
        file.close();

        const QString filler = m_mountPoint.filePath(QStringLiteral("filler"));
        fill(filler);

        FileFaults::StderrCapture err;
        StoreFixture f;
        f.store.init();
        f.captureText("copied on a full disk");
        f.store.waitForSaves();

        QCOMPARE(readAll(ClipControl::clipFilePath()), history);
        QCOMPARE(FileFaults::temporaryFilesIn(ClipControl::supportFolderPath()), QStringList());
        QCOMPARE(f.alerts.shown.size(), 1); // no welcome: the history was read
        QCOMPARE(f.alerts.shown.first().title, QStringLiteral("Tessaline can't save the clipboard history"));
        QVERIFY(f.alerts.shown.first().message.contains(ClipControl::clipFilePath()));
        QVERIFY2(f.alerts.shown.first().message.contains(qt_error_string(ENOSPC)),
                 qPrintable(f.alerts.shown.first().message));
        const QByteArray said = err.text();
        QVERIFY2(said.contains("[-] ") && said.contains(ClipControl::clipFilePath().toUtf8()), said.constData());
        QCOMPARE(f.store.clips().size(), 4);

        // Room again: the next save writes everything kept in memory.
        QVERIFY(QFile::remove(filler));
        f.captureText("copied with room");
        const PlistValue saved = f.readClipFile();
        QVERIFY(saved.isArray());
        QCOMPARE(saved.array()->size(), 5);
        QCOMPARE(f.alerts.shown.size(), 1);
    }

private:
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Writes until the filesystem takes no single byte more.
    static void fill(const QString &path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray chunk(64 * 1024, 'f');
        for (qsizetype size = chunk.size(); size > 0; size /= 2) {
            while (::write(fd, chunk.constData(), size_t(size)) == size) {
            }
        }
        QCOMPARE(errno, ENOSPC);
        ::close(fd);
    }

    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
    QByteArray m_oldHome;
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
