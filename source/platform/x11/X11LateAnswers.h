#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <xcb/xcb.h>

#include <memory>

class ClipMimeData;
class QClipboard;
class QThread;

// Answers, on a thread and X connection of its own, the requests of other
// programs for the encodings of our clipboard's picture that are made on
// the conversion thread (image/bmp, image/jpeg, ... made from the stored
// PNG), so that the main thread never waits for a conversion nor writes
// their megabytes.
//
// Qt's xcb backend answers every request for our CLIPBOARD from the event
// loop, with what QMimeData::data() gives back: asked for an image/bmp not
// made yet, it would wait for the conversion (about a second for a 4K
// picture), and then write the 24 MB answer, all on the main thread, while
// the hot key and the window wait. This filter takes those requests before
// Qt sees them and hands them to the answer thread. X11 lets an owner answer
// a SelectionRequest whenever it likes, and from any connection: the thread
// answers each as soon as its encoding is made, with ICCCM's INCR protocol
// (in pieces, each written when the reader has taken the last) where the
// answer is larger than the server takes in one request. Every other
// request (TARGETS, the stored picture, text, and MULTIPLE, which few
// programs use) goes to Qt as before, also while a picture's request waits.
//
// A request whose content is no longer ours by the time its encoding is
// made (a newer clip put on the clipboard, another program's copy) is
// refused, never answered with the newer content; so are those still
// waiting when the program quits (the thread is joined then). At most
// MaxWaiting requests wait at one time; a reader that asks for more
// meanwhile is refused the rest at once.
class X11LateAnswers : public QObject, public QAbstractNativeEventFilter
{
public:
    // Filters the events of Qt's own connection (installed on the
    // application from here on), for the content that Qt serves through
    // the clipboard's Clipboard mode. Without an X connection of its own
    // (said on stderr) it filters nothing and Qt answers everything.
    X11LateAnswers(xcb_connection_t *qtConnection, QClipboard *clipboard, QObject *parent = nullptr);
    ~X11LateAnswers() override; // stops the thread and waits for it

    // The content now put on the clipboard.
    void follow(ClipMimeData *content);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    static constexpr int MaxWaiting = 64;

    class Session;

private:
    // The content if it is still on the clipboard, as the X server says (Qt
    // keeps the content after another program took the selection, and
    // would answer from it); nullptr otherwise.
    ClipMimeData *contentStillOurs() const;
    // Requests for content that is no longer ours are refused from here on.
    void checkContent();
    xcb_atom_t intern(const char *name);

    xcb_connection_t *m_qtConnection = nullptr;
    QPointer<QClipboard> m_clipboard;
    xcb_atom_t m_clipboardAtom = XCB_NONE;
    // The targets that are made from pictures: atom -> name.
    QHash<xcb_atom_t, QString> m_madeTargets;

    QPointer<ClipMimeData> m_content;
    const ClipMimeData *m_answeredContent = nullptr; // only compared

    std::unique_ptr<Session> m_session;
    QThread *m_thread = nullptr;
};
