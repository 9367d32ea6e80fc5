#pragma once

#include <QImage>
#include <QWidget>

class ClipMainView;
class QLabel;

// The preview pane of the clip window. For now it draws its nine-part
// background; the rendering of the selected clip into it comes with the
// preview renderers.
class ClipPreview : public QWidget
{
    Q_OBJECT
public:
    ClipPreview(const QRect &frame, QWidget *parent = nullptr);

    void setSView(ClipMainView *view) { m_sView = view; }
    // The info line below the pane.
    void setMetaData(QLabel *label) { m_metaData = label; }
    QLabel *metaData() const { return m_metaData; }

    // Empties the info line.
    void emptyMeta();
    // Draws the nine pieces over a W x H rectangle from the pane's origin.
    void drawBackgroundIntoRect(QPainter &p, const QRectF &rect) const;

    // How many display passes ran (tests watch redraws by it).
    int displayCount() const { return m_displayCount; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ClipMainView *m_sView = nullptr;
    QLabel *m_metaData = nullptr;
    QImage m_bl, m_bm, m_br, m_ml, m_mm, m_mr, m_tl, m_tm, m_tr;
    int m_displayCount = 0;
};
