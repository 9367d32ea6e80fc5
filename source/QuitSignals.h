#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop normally when the session asks the program to stop
// (SIGTERM at logout, SIGHUP when the terminal goes, SIGINT from Ctrl+C), so
// that what runs at quit still runs: the last clips reach the disk and the
// hot keys are let go, as with the quit key or the status menu's Quit.
//
// A signal handler may do almost nothing; it writes the signal's number into
// a pipe, and the event loop reads it from there (the self-pipe trick).
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // A signal came before the event loop ran (while starting up).
    bool requested() const { return m_requested; }
    // The main event loop runs from now on: a signal quits it. Before, a
    // signal ends whatever loop waits (a start-up alert's) and start-up
    // goes on to its end, where main() asks requested().
    void mainLoopStarts() { m_mainLoop = true; }

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    bool m_requested = false;
    bool m_mainLoop = false;
};
