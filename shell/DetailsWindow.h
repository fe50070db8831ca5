#pragma once

#include "QuoteRecord.h"

#include <QWidget>

class DrawingSurface;
class SurfaceWidget;

// frmDetails, the info grid: the quote record of one symbol drawn as a two-block table
// on Picture1, which fills the window and is redrawn whole on every resize.
class DetailsWindow : public QWidget {
    Q_OBJECT
public:
    explicit DetailsWindow(QWidget* parent = nullptr);

    // Shows the symbol's record, or the default record when the quote index has none.
    void ShowDetails(const QString& tTicker);
    const QString& ticker() const { return m_ticker; }
    const QuoteRecord& record() const { return m_record; }
    SurfaceWidget* picture() const { return m_picture; }

    // Draws the table of `q` over the whole of `surface`.
    static void drawTable(DrawingSurface& surface, const QuoteRecord& q);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();

    QString m_ticker;
    QuoteRecord m_record;
    SurfaceWidget* m_picture = nullptr;
};
