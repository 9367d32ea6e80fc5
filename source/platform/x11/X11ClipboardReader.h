#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// Everything one owner of the CLIPBOARD offered at one moment: our type
// names in the owner's order and the data of each, read completely before
// anybody sees it.
struct ClipboardSnapshot {
    quint32 owner = 0;     // the owner's window; 0 when nobody owns the selection
    quint32 timestamp = 0; // when that owner took the selection (X server time)
    QStringList types;
    QHash<QString, QByteArray> data;
};

// The windows of one X client: every resource a client creates lies in the
// id range the server gave its connection.
struct X11ClientIds {
    quint32 base = 0;
    quint32 mask = 0;
    bool owns(quint32 window) const { return mask != 0 && window != 0 && (window & ~mask) == base; }
};

// Reads other programs' CLIPBOARD (or PRIMARY) on a thread of its own, with
// an X connection of its own, so that an owner that is slow, stalls or never
// answers costs this thread time and never the program's event loop.
//
// The thread learns of a new owner from XFixes selection events (and checks
// the owner twice a second in case a notice is missed), then asks the owner
// for TARGETS and the targets that X11TypeMapping chooses, each into a
// property of a requestor window made for this one read. Large data comes
// with the INCR protocol. A target that makes no progress for 5 s is given
// up; one that would take the clip past the size limit is skipped. Only a
// complete read of one owner is handed over: when the owner changes while it
// is being read, the read is thrown away and the new owner is read instead.
//
// Changes made by `ours` (the program's own clipboard, served by Qt on
// another connection, and the PRIMARY it takes to paste into terminals) are
// not read: the pasteboard counts them itself, or they are no one's new data.
//
// PRIMARY changes with every selection the user makes, many times a second
// while a selection is dragged out. Its reader waits until the selection
// has settled: no new owner (or owner's time) for half a second and the
// first mouse button up; only then is it read, and a newer change while it
// is read throws the read away. What PRIMARY held when the reader started is
// not read (it was selected before anybody asked for it), and an owner that
// ends is no change to hand over.
class X11ClipboardReader
{
public:
    // Called on the reader thread with each complete snapshot.
    using Deliver = std::function<void(const ClipboardSnapshot &)>;

    enum class Selection { Clipboard, Primary };

    X11ClipboardReader(X11ClientIds ours, Deliver deliver, Selection selection = Selection::Clipboard);
    ~X11ClipboardReader(); // stops the thread and waits for it

    // False when no X connection could be opened (said on stderr).
    bool isRunning() const;

    // The largest clip, in bytes, read from another program.
    void setSizeLimit(qint64 bytes) { m_sizeLimit.store(bytes); }

    static constexpr qint64 DefaultSizeLimit = qint64(256) * 1024 * 1024;

private:
    class Session;

    void stop();

    std::unique_ptr<Session> m_session;
    QThread *m_thread = nullptr;
    std::atomic<qint64> m_sizeLimit{DefaultSizeLimit};
};
