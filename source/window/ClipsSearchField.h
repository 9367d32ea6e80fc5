#pragma once

#include <QLineEdit>

#include <functional>

class ClipMainView;

// The clip window's search field. Typing narrows the clip buttons at every
// keystroke; leaving the field (Return, Tab, a click elsewhere) gives the
// keyboard back to the clip window with the narrowed list still in force;
// Escape brings back the whole list.
class ClipsSearchField : public QLineEdit
{
    Q_OBJECT
public:
    explicit ClipsSearchField(QWidget *parent = nullptr);

    void setController(ClipMainView *controller) { m_controller = controller; }
    // The recent searches are read from `read` and each new list is handed
    // to `write`, which keeps it in the settings.
    void setRecentsAutosave(std::function<QStringList()> read,
                            std::function<void(const QStringList &)> write);
    QStringList recentSearches() const;

    bool isBezeled() const { return false; }
    // Whether the field says that only the beginning of its text is searched.
    bool showsCutNotice() const;

    // The hint shown while the field is empty ("Search clips"), and its
    // colour. The field draws it itself: a style sheet's text colour gives
    // a line edit's own placeholder a fixed half-transparent tone of it,
    // too faint to read on the field's dark panel.
    QString hint() const { return m_hint; }
    void setHintColour(const QColor &colour);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void textDidChange(const QString &text);
    void textDidEndEditing();
    void rememberSearch(const QString &text);
    void redrawController();
    // Whether the list of recent searches is on screen.
    bool recentsListOpen() const;

    void showCutNotice(bool cut);

    ClipMainView *m_controller = nullptr;
    QString m_hint;
    QColor m_hintColour{255, 255, 255, 170};
    class QAction *m_cutNotice = nullptr;
    bool m_editing = false;
    std::function<QStringList()> m_readRecents;
    std::function<void(const QStringList &)> m_writeRecents;
};
