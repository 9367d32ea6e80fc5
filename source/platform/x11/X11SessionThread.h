#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QThread>

#include <cstdlib>
#include <memory>

// What the X11 threads with a connection of their own (the selection
// readers, the picture answers) share: replies freed as xcb wants, and the
// start and the stop of a thread that runs one session object.

struct FreeDeleter {
    void operator()(void *pointer) const { std::free(pointer); }
};
// An xcb reply or event, freed with free().
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Starts a thread that runs session.run().
template <typename Session>
QThread *startSessionThread(Session &session, const QString &name)
{
    QThread *thread = QThread::create([session = &session] { session->run(); });
    thread->setObjectName(name);
    thread->start();
    return thread;
}

// Asks the session to stop and joins its thread. A thread blocked on an X
// server that neither answers nor reads is given 2 s; then its connection
// is cut, which ends any wait on it.
template <typename Session>
void stopSessionThread(QThread *&thread, Session &session)
{
    if (!thread)
        return;
    session.requestStop();
    if (!thread->wait(QDeadlineTimer(2000))) {
        session.breakConnection();
        thread->wait();
    }
    delete thread;
    thread = nullptr;
}
