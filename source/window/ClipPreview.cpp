/*
 * Paints the pane's stretchable background from nine images loaded once at construction, so that a
 * repaint only scales and places them, and clears the info line if one is attached.
 */
#include "ClipPreview.h"

#include "WindowResources.h"

#include <QLabel>
#include <QPainter>

ClipPreview::ClipPreview(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("preView"));
    setGeometry(frame);
    auto load = [](const char *name) { return WindowResources::image(QString::fromLatin1(name)); };
    m_bl = load("magic_carpet_bottom_left");
    m_bm = load("magic_carpet_bottom_mid");
    m_br = load("magic_carpet_bottom_right");
    m_ml = load("magic_carpet_mid_left");
    m_mm = load("magic_carpet_middle");
    m_mr = load("magic_carpet_mid_right");
    m_tl = load("magic_carpet_top_left");
    m_tm = load("magic_carpet_top_mid");
    m_tr = load("magic_carpet_top_right");
}

void ClipPreview::emptyMeta()
{
    // The label is optional: until setMetaData() supplies one, this does nothing.
    if (m_metaData)
        m_metaData->clear();
}

void ClipPreview::drawBackgroundIntoRect(QPainter &p, const QRectF &rect) const
{
    // The pieces are placed in y-up terms, bottom row first; `flip` turns a
    // y-up rectangle into the painter's y-down one.
    const qreal W = rect.width();
    const qreal H = rect.height();
    // With H = 100, a piece 20 high at y = 0 lands at 100 - 0 - 20 = 80, the bottom row.
    auto flip = [H](qreal x, qreal y, qreal w, qreal h) { return QRectF(x, H - y - h, w, h); };
    // Twice the bottom corner's height is taken off, so the rows meet only if the top corners are
    // equally tall.
    const qreal midH = H - 2 * m_bl.height();
    p.drawImage(flip(0, 0, m_bl.width(), m_bl.height()), m_bl);
    // Starts after the left corner but subtracts the right one's width twice; both must be equally
    // wide.
    p.drawImage(flip(m_bl.width(), 0, W - 2 * m_br.width(), m_bm.height()), m_bm);
    p.drawImage(flip(W - m_br.width(), 0, m_br.width(), m_br.height()), m_br);
    p.drawImage(flip(0, m_bl.height(), m_ml.width(), midH), m_ml);
    p.drawImage(flip(m_ml.width(), m_bl.height(), W - 2 * m_ml.width(), midH), m_mm);
    p.drawImage(flip(W - m_mr.width(), m_bl.height(), m_mr.width(), midH), m_mr);
    p.drawImage(flip(0, H - m_tl.height(), m_tl.width(), m_tl.height()), m_tl);
    p.drawImage(flip(m_tl.width(), H - m_tl.height(), W - 2 * m_tl.width(), m_tm.height()), m_tm);
    p.drawImage(flip(W - m_tr.width(), H - m_tr.height(), m_tr.width(), m_tr.height()), m_tr);
}

void ClipPreview::paintEvent(QPaintEvent *)
{
    ++m_displayCount;
    QPainter p(this);
    // Edges and centre are stretched to fit, hence the smooth scaling.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawBackgroundIntoRect(p, QRectF(rect()));
}
