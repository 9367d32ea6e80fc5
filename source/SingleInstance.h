#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>

#include <functional>

// One Tessaline per session, through the D-Bus session bus: the first
// instance owns the service name; a later launch asks it to show its window
// and exits. Any process may also post the signal ShowTessalineNotification
// of our interface, from any path, to bring up the window.
class SingleInstance : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tessaline.Tessaline")
public:
    static const QString serviceName;
    static const QString objectPath;
    static const QString interfaceName;

    explicit SingleInstance(QObject *parent = nullptr);

    // First: we own the name. AnotherRuns: another instance owns it and was
    // asked to show its window. NoService: no bus, or the bus refused the
    // name for another reason; said on stderr, and the program runs on
    // without the service.
    enum class Claim { First, AnotherRuns, NoService };
    // Takes the service name, or asks the running instance to reopen.
    Claim claim();

public slots:
    // The reopen request of a second launch.
    void reopen();
    // Scripting keys: both show the window as well.
    QString version();
    void activate();
    // Opens the preferences panel.
    void showPreferences();
    // The quit action (tessaline --quit).
    void quit();
    // Pastes the clip at a clip window position into the program in front
    // (tessaline --paste N). Answered before the paste runs, with an error
    // for a position outside 0 to 11 or one that shows no clip.
    void paste(int position);

public:
    // Whether a clip window position shows a clip; paste() asks it.
    void setClipAtPosition(std::function<bool(int)> shows) { m_clipAtPosition = std::move(shows); }

signals:
    void showRequested();
    void prefsRequested();
    void quitRequested();
    // Delivered after the caller has its answer (queued).
    void pasteRequested(int position);

private slots:
    void showTessalineNotification();

private:
    void requestShow();

    std::function<bool(int)> m_clipAtPosition;
};
