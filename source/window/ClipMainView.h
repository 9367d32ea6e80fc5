#pragma once

#include "ClipWindowLink.h"
#include "ClipWindowServices.h"
#include "PreviewPaneHost.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class ClipControl;
class ClipPreview;
class ClipView;
class ClipWindow;
class ClipsSearchField;
class CloseView;
class QLabel;
class RenamePanel;
struct KeyCharacter;

// The clip window's content view and, at the same time, its controller: it
// keeps the selected position, shows and hides the window, runs the rename
// panel and hands the user's choices to the store. The store reaches it as
// its ClipWindowLink.
//
// Positions: 0 to 11; with n clips in the filtered list, position p shows
// the clip at filtered index n + p - 12, so 11 is the newest clip and the
// positions below 12 - n are empty buttons.
//
// Every change that must show is repainted at once (repaint(), not
// update()): nothing waits for a later event.
class ClipMainView : public QWidget, public ClipWindowLink, public PreviewPaneHost
{
    Q_OBJECT
public:
    // The layout of the window, in pixels.
    static constexpr int windowWidth = 496;
    static constexpr int windowHeight = 376;

    // When the window's parts are built: the twelve buttons, the preview
    // pane, the search field and the background picture.
    // A program that runs in the background builds them when the window is
    // first shown: until then they would only take memory.
    enum class Parts { AtOnce, AtFirstShowing };

    // Builds the clip window with this view as its content and runs the
    // one-time set-up; the parts are built now or at the first showing.
    static ClipMainView *create(const ClipWindowServices &services, Parts parts = Parts::AtOnce);

    ClipMainView(const ClipWindowServices &services, ClipWindow *window);
    ~ClipMainView() override;

    void awakeFromNib();
    // Builds the parts and sets them up, once; showWindow() calls it.
    void buildParts();
    bool hasParts() const { return m_hasParts; }

    // --- showing and hiding
    void showWindow();
    void showWindowEvent();
    // Notes the window that has the keyboard, so that hiding gives it back.
    void activateProgram();
    // Hides every window of the program and gives the keyboard back.
    void hideProgram();
    int screenNumber();
    void screenNumber(int number);
    void setWindowBackground();
    void setWindowBackgroundImageNamed(const QString &name, class BorderLessWindow *window,
                                       double fraction, bool stroked);

    // --- the selection (ClipWindowLink)
    int pos() const override { return m_pos; }
    // Selects a position that holds a clip and answers true; answers false
    // and changes nothing for any other. Does not mark the new button.
    bool setPos(int position);
    void pos(int position) override { setPos(position); }
    void selectClipAt(int position) { selectClipAt(position, false); }
    void selectClipAt(int position, bool forceRedraw);
    void redrawSubsAndSelect(int position) override;
    void redrawAllButtons() override;
    void redrawSubs();
    void redrawSubAtIndex(int position) override;
    bool showNumbers() const { return m_showNumbers; }
    void showNumbers(bool on) { m_showNumbers = on; }
    int clipMax() const;
    QColor backgroundColor() const;
    bool drawPreview() const override;
    QString timeDateFormat() const override;

    // --- pasting
    void prepareForPaste() override;
    void pasteCurrentType(int typeIndex) override;
    void pasteCurrentPlain(bool plain) override;
    void reportUnknown() override;
    void menuWasPressed(int position);

    // --- searching
    // Searches for the field's text (ClipWindowLink: the store asks after
    // every save, so that the hits follow the list).
    void search() override;
    void closing();

    // --- the rename panel
    QString newPreviewString();
    void acceptNewName();
    void cancelNewName();

    // --- the window's delegate
    void windowWillClose();
    void windowDidResignKey();
    bool canMoveByBackground() const;
    // False while the pointer rests where it was when the window was shown:
    // hovering selects only once it has moved. The first other point ends
    // the rest.
    bool pointerMovedTo(const QPoint &global);

    // --- Events (ClipMainViewEvents.cpp)
    void keyDown(const KeyCharacter &key);
    void keyUp(const KeyCharacter &key);
    void flagsChanged(Qt::KeyboardModifiers modifiers);
    // A press on this view or one of its parts (`from`, or this view).
    void mouseDown(QMouseEvent *event, QWidget *from) override;
    void mouseDragged(QMouseEvent *event, QWidget *from) override;
    void mouseUp(QMouseEvent *event, QWidget *from) override;
    void draggedImageEndedAt(const QPoint &origin);
    bool isSearching() const;
    bool isDraggingWindow() const override { return m_windowDrag.active; }
    // Gives this view the keyboard focus within the clip window (the search
    // field loses it), so that the window's key commands reach it.
    void takeKeyboardFocus();
    bool isFirstResponder() const;

    // --- parts
    ClipControl *store() const override { return m_services.store; }
    // Opens the preferences panel, when the program has one.
    void showPrefs();
    ClipCommands &commands() const { return *m_services.commands; }
    const ClipWindowServices &services() const { return m_services; }
    ClipWindow *myWindow() const { return m_myWindow; }
    ClipPreview *preView() const { return m_preView; }
    ClipsSearchField *searchField() const { return m_searchField; }
    CloseView *closeView() const { return m_closeView; }
    // The rename panel, made when first asked for.
    RenamePanel *newNamePanel();
    const QList<ClipView *> &subs() const { return m_subs; }
    ClipView *sub(int position) const;
    bool ignoreKeyUp() const { return m_ignoreKeyUp; }
    // Whether a modal loop of the program runs (the rename panel, an alert).
    bool modalWindowIsUp() const;

    // The frames of the layout.
    static QRect buttonFrame(int position);
    static QRect previewFrame();
    static QRect searchFrame();

signals:
    // The quit command was confirmed or the close box clicked.
    void terminateRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // A right click on the window's background offers the preferences.
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab and back-tab are commands of the window (they move the selection),
    // not a way around its views.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void terminate();
    void confirmQuit();
    void makeSearchFieldFirstResponder();
    void initSubViews();

    ClipWindowServices m_services;
    int m_awake = 0;
    bool m_hasParts = false;
    bool m_ignoreKeyUp = false;
    ClipWindow *m_myWindow;
    ClipPreview *m_preView = nullptr;
    QLabel *m_metaData = nullptr;
    ClipsSearchField *m_searchField = nullptr;
    QWidget *m_searchViewBackground = nullptr;
    RenamePanel *m_newNamePanel = nullptr;
    QList<ClipView *> m_subs;
    CloseView *m_closeView = nullptr;
    int m_pos = 0;
    bool m_showNumbers = false;
    bool m_closingWindow = false;
    std::optional<QPoint> m_restingPointer;

    struct WindowDrag {
        bool pressed = false;
        bool active = false;
        QPoint pressGlobal;
        QPoint windowOrigin;
    } m_windowDrag;
};
