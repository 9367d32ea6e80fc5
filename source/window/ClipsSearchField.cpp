#include "ClipsSearchField.h"

#include "ClipMainView.h"
#include "SearchBounds.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QKeyEvent>
#include <QPainter>
#include <QStringListModel>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
constexpr int recentsKept = 10;
}

ClipsSearchField::ClipsSearchField(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("searchField"));
    // No bezel and no focus ring: the field sits on a background of its own.
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    m_hint = QStringLiteral("Search clips");
    setAccessibleDescription(m_hint);
    connect(this, &QLineEdit::textEdited, this, &ClipsSearchField::textDidChange);
    // The mark follows the text however it changes (typed, pasted, chosen
    // from the recent searches, emptied when the window closes).
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString &text) { showCutNotice(SearchBounds::bounded(text).cut); });
    // The clear button, which shows only while there is text, is made with
    // the first text: the style reads its icon leaving Qt to guess the
    // picture's format, which loads every image plug-in, and that need not
    // happen at start-up.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.isEmpty() && !isClearButtonEnabled())
            setClearButtonEnabled(true);
    });
    connect(this, &QLineEdit::returnPressed, this, &ClipsSearchField::textDidEndEditing);
}

void ClipsSearchField::setHintColour(const QColor &colour)
{
    m_hintColour = colour;
    update();
}

void ClipsSearchField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!text().isEmpty() || m_hint.isEmpty())
        return;
    // Where the line edit writes its text: its contents, less the small
    // margin it keeps on either side.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this)
                               .adjusted(2, 0, -2, 0);
    QPainter p(this);
    p.setPen(m_hintColour);
    p.drawText(contents, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(m_hint, Qt::ElideRight, contents.width()));
}

void ClipsSearchField::setRecentsAutosave(std::function<QStringList()> read,
                                          std::function<void(const QStringList &)> write)
{
    m_readRecents = std::move(read);
    m_writeRecents = std::move(write);
    auto *completer = new QCompleter(recentSearches(), this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    setCompleter(completer);
    // A recent search highlighted or picked in the list replaces the text
    // without an edit signal; it is a change of the text all the same and
    // searches, for the chosen text (the field may still hold the prefix
    // that was typed when the signal arrives). The completer is the
    // context, not the field: QLineEdit drops every connection from its
    // completer to itself whenever it loses the focus.
    connect(completer, qOverload<const QString &>(&QCompleter::activated), completer,
            [this](const QString &chosen) { textDidChange(chosen); });
    connect(completer, qOverload<const QString &>(&QCompleter::highlighted), completer,
            [this](const QString &chosen) { textDidChange(chosen); });
}

bool ClipsSearchField::recentsListOpen() const
{
    return completer() && completer()->popup() && completer()->popup()->isVisible();
}

QStringList ClipsSearchField::recentSearches() const
{
    return m_readRecents ? m_readRecents() : QStringList();
}

void ClipsSearchField::rememberSearch(const QString &text)
{
    if (!m_writeRecents || text.isEmpty())
        return;
    QStringList recents = recentSearches();
    recents.removeAll(text);
    recents.prepend(text);
    while (recents.size() > recentsKept)
        recents.removeLast();
    m_writeRecents(recents);
    if (auto *model = completer() ? qobject_cast<QStringListModel *>(completer()->model()) : nullptr)
        model->setStringList(recents);
}

void ClipsSearchField::redrawController()
{
    if (m_controller)
        m_controller->repaint();
}

void ClipsSearchField::focusInEvent(QFocusEvent *event)
{
    redrawController();
    m_editing = false;
    QLineEdit::focusInEvent(event);
}

void ClipsSearchField::focusOutEvent(QFocusEvent *event)
{
    redrawController();
    QLineEdit::focusOutEvent(event);
    if (m_editing) {
        m_editing = false;
        rememberSearch(text());
    }
    // Focus that leaves for another of the window's views (a click on a
    // button) ends the editing; focus that leaves with the window does too,
    // and the window's controller takes the keyboard for the next showing.
    if (m_controller && event->reason() != Qt::PopupFocusReason && window()->focusWidget() == this)
        m_controller->takeKeyboardFocus();
}

void ClipsSearchField::textDidChange(const QString &text)
{
    if (!m_controller)
        return;
    // The first change of an editing session builds a fresh index over the
    // current list.
    if (!m_editing) {
        m_editing = true;
        m_controller->commands().newSearcher();
    }
    m_controller->commands().searchFor(text);
}

bool ClipsSearchField::showsCutNotice() const
{
    return m_cutNotice && m_cutNotice->isVisible();
}

void ClipsSearchField::showCutNotice(bool cut)
{
    // A mark at the field's end, and the field's tip saying what it means.
    if (!m_cutNotice) {
        if (!cut)
            return;
        m_cutNotice = addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    }
    const QString note = QStringLiteral("Only the first %1 characters and %2 words are searched")
                             .arg(SearchBounds::mostCharacters)
                             .arg(SearchBounds::mostWords);
    m_cutNotice->setToolTip(note);
    m_cutNotice->setVisible(cut);
    setToolTip(cut ? note : QString());
}

void ClipsSearchField::textDidEndEditing()
{
    if (m_editing) {
        m_editing = false;
        rememberSearch(text());
    }
    if (m_controller) {
        m_controller->takeKeyboardFocus();
        m_controller->repaint();
    }
}

void ClipsSearchField::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        textDidEndEditing();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With the list of recent searches open, Return takes the list's
        // choice and searches for it; the field keeps the keyboard. (Left to
        // QLineEdit, it may end the editing with the typed prefix instead.)
        if (recentsListOpen()) {
            const QModelIndex chosen = completer()->popup()->currentIndex();
            completer()->popup()->hide();
            if (chosen.isValid()) {
                const QString text = chosen.data().toString();
                setText(text);
                textDidChange(text);
            }
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        event->accept();
        return;
    case Qt::Key_Escape:
        // Acted on at the release; the press must not reach the window's
        // controller, where Escape closes the window. The open list of
        // recent searches holds the keyboard grab, so the release would go
        // to the list: it is closed now, and the release comes here.
        if (recentsListOpen())
            completer()->popup()->hide();
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
        // Keys the field does not use would travel on to the window's
        // controller; while searching, they belong to the field.
        event->accept();
    }
}

void ClipsSearchField::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        // Escape clears what was typed as well as the filter, so the next
        // search starts from an empty field.
        clear();
        if (m_controller) {
            m_controller->commands().searchFor(QString());
            m_editing = false;
            m_controller->takeKeyboardFocus();
        }
        event->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
    event->accept();
}
