#pragma once

#include <QColor>
#include <QPushButton>

// A button that shows a colour; pressing it asks for a colour dialog
// (clicked()).
class ColorWell : public QPushButton
{
    Q_OBJECT
public:
    explicit ColorWell(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::black;
};
