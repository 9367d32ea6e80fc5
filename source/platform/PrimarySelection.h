#pragma once

#include <QObject>
#include <QString>

// The PRIMARY selection of X11: the text that the last selection made and
// that a middle click or Shift+Insert pastes in xterm and rxvt. Tessaline
// takes it only to paste a clip into such a terminal.
class PrimarySelection : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~PrimarySelection() override;

    // Owns PRIMARY with this text until another program selects something.
    virtual void offerText(const QString &text) = 0;

signals:
    // Another program fetched the text we offer.
    void dataServed();
};
