/*
 * Hosts a GridData grid in Qt widgets: a SurfaceWidget the grid is painted on, two scroll bars, a
 * thin drop marker and a frameless line edit for in-place editing, all children of this widget.
 * Mouse and key events from the surface go to the grid's free functions, which change m_grid and
 * return an effect; apply and keyDown carry those effects out as cursor, marker, edit, scroll-bar,
 * repaint, drag and signal steps. syncScrollBars derives the layout from the grid and the widget
 * size, and m_syncing keeps the bars' own valueChanged from writing back while it sets them.
 */
#include "DrawnGrid.h"

#include "GridGeometry.h"
#include "GridPainter.h"
#include "SurfaceWidget.h"
#include "UiFont.h"

#include <QDrag>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

// Adapts the line edit to GridEditBox so the grid's edit functions can move, fill, show and hide
// it.
class DrawnGrid::EditBox final : public GridEditBox {
public:
    EditBox(QLineEdit* box, SurfaceWidget* surface) : m_box(box), m_surface(surface) {}
    void placeAt(const GridRect& r) override
    {
        // Grid rectangles are in surface coordinates; the line edit is a child of DrawnGrid, so
        // the surface's offset is added.
        m_box->setGeometry(m_surface->x() + r.left, m_surface->y() + r.top, r.width(), r.height());
    }
    void setText(const QString& text) override { m_box->setText(text); }
    QString text() const override { return m_box->text(); }
    void showFocused() override
    {
        m_box->show();
        m_box->raise();
        m_box->setFocus();
        // Raised above the surface and fully selected, so typing replaces the old text.
        m_box->selectAll();
    }
    void hide() override
    {
        const bool hadFocus = m_box->hasFocus();
        m_box->hide();
        // Focus returns to the surface only if the box had it, so keys keep reaching the grid
        // after a commit or cancel.
        if (hadFocus)
            m_surface->setFocus();
    }
    bool isShown() const override { return m_box->isVisible(); }

private:
    QLineEdit* m_box;
    SurfaceWidget* m_surface;
};

namespace {

GridButton gridButton(Qt::MouseButton b)
{
    // Middle and extra buttons all become Other.
    return b == Qt::LeftButton ? GridButton::Left : b == Qt::RightButton ? GridButton::Right : GridButton::Other;
}

void startTextDrag(QWidget* source, const QString& text)
{
    auto* drag = new QDrag(source);
    drag->setMimeData(DrawnGrid::dragData(text));
    // exec returns only once the drop ends or is cancelled, and offers copying only.
    drag->exec(Qt::CopyAction);
}

} // namespace

DrawnGrid::DrawnGrid(const GridControlNames& names, QWidget* parent) : QWidget(parent)
{
    m_surface = new SurfaceWidget(this);
    m_surface->setObjectName(names.surface);
    m_surface->setAcceptDrops(false);
    m_surface->surface().setFont(chartFont());
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setObjectName(names.vScroll);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    m_hScroll->setObjectName(names.hScroll);
    m_dragBox = new QWidget(this);
    m_dragBox->setObjectName(names.dragBox);
    m_dragBox->setAutoFillBackground(true);
    QPalette dark = m_dragBox->palette();
    dark.setColor(QPalette::Window, QColor(0, 0, 128));
    m_dragBox->setPalette(dark);
    m_dragBox->hide();
    m_editBox = new QLineEdit(this);
    m_editBox->setObjectName(names.editBox);
    m_editBox->setFont(chartFont());
    m_editBox->setFrame(false);
    m_editBox->hide();
    m_editBox->installEventFilter(this);
    m_editAdapter = std::make_unique<EditBox>(m_editBox, m_surface);
    m_dragStarter = [this](const QString& text) { startTextDrag(m_surface, text); };

    connect(m_surface, &SurfaceWidget::mousePressed, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPointF p) { mousePressed(b, p); });
    connect(m_surface, &SurfaceWidget::mouseDoubleClicked, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPointF p) { mousePressed(b, p); });
    connect(m_surface, &SurfaceWidget::mouseMoved, this,
            [this](Qt::MouseButtons b, Qt::KeyboardModifiers, QPointF p) { mouseMoved(b, p); });
    connect(m_surface, &SurfaceWidget::mouseReleased, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPointF p) { mouseReleased(b, p); });
    connect(m_surface, &SurfaceWidget::keyPressed, this,
            [this](int key, Qt::KeyboardModifiers, const QString&) { keyDown(key); });
    connect(m_vScroll, &QScrollBar::valueChanged, this, [this](int v) {
        // Set while syncScrollBars moves the bars, so its own range and value changes neither
        // write back nor cancel an edit.
        if (m_syncing)
            return;
        m_grid.VScrollValue = v;
        // After a scroll the open edit box would no longer sit over its cell, so it is closed
        // before the repaint.
        cancelEdit();
        repaint();
    });
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int v) {
        if (m_syncing)
            return;
        m_grid.HScrollValue = v;
        cancelEdit();
        repaint();
    });
}

DrawnGrid::~DrawnGrid() = default;

QMimeData* DrawnGrid::dragData(const QString& text)
{
    // Text only; the QDrag it is set on takes ownership.
    auto* mime = new QMimeData;
    mime->setText(text);
    return mime;
}

int DrawnGrid::zeroWidth() const
{
    return m_surface->surface().textWidth(QStringLiteral("0"));
}

void DrawnGrid::AttachGrid()
{
    const int textHeight = m_surface->surface().textHeight(QStringLiteral("*"));
    m_grid.HeaderHeight = static_cast<qint16>(textHeight + 6);
    // Example: a text height of 13 gives a header of 19 and rows of lround(16.9) = 17.
    m_grid.RowHeight = static_cast<qint16>(std::lround(textHeight * 1.3));
    m_grid.VScrollValue = 0;
    m_grid.HScrollValue = 0;
    // Scrolling returns to the top left and an open edit closes; the bars are not synced here.
    cancelEdit();
}

void DrawnGrid::AllocateGrid()
{
    ::AllocateGrid(m_grid);
}

void DrawnGrid::RedimGrid()
{
    ::RedimGrid(m_grid);
}

void DrawnGrid::syncScrollBars()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const GridScrollLayout l = LayoutScrollBars(m_grid, width(), height(), extent);
    ApplyScrollLayout(m_grid, l);
    m_syncing = true;
    m_surface->setGeometry(0, 0, l.surfaceWidth, l.surfaceHeight);
    // The surface's buffer is resized only when its size differs from the layout.
    if (m_surface->surface().width() != l.surfaceWidth || m_surface->surface().height() != l.surfaceHeight)
        m_surface->surface().resize(l.surfaceWidth, l.surfaceHeight);
    m_vScroll->setGeometry(l.surfaceWidth, 0, extent, l.surfaceHeight);
    m_hScroll->setGeometry(0, l.surfaceHeight, l.surfaceWidth, extent);
    // The range goes before the value, since setValue clamps into the current range.
    m_vScroll->setRange(0, l.vMax);
    // The page step is held at 1 or more even when the layout's page is 0.
    m_vScroll->setPageStep(std::max(1, l.vPage));
    m_vScroll->setValue(m_grid.VScrollValue);
    m_hScroll->setRange(0, l.hMax);
    m_hScroll->setPageStep(1);
    m_hScroll->setValue(m_grid.HScrollValue);
    m_vScroll->setVisible(l.vVisible);
    m_hScroll->setVisible(l.hVisible);
    m_syncing = false;
}

void DrawnGrid::repaint()
{
    PaintGrid(m_grid, m_surface->surface());
}

void DrawnGrid::RefreshGrid()
{
    syncScrollBars();
    repaint();
}

void DrawnGrid::PaintCell(int row, int col)
{
    PaintGridCell(m_grid, m_surface->surface(), row, col);
}

bool DrawnGrid::StartEdit()
{
    const qint32 v = m_grid.VScrollValue;
    const qint32 h = m_grid.HScrollValue;
    const bool opened = ::StartEdit(m_grid, sharedGridMouse(), *m_editAdapter);
    // Only when ::StartEdit changed the scroll values are the bars re-synced.
    if (m_grid.VScrollValue != v || m_grid.HScrollValue != h)
        syncScrollBars();
    repaint();
    return opened;
}

void DrawnGrid::cancelEdit()
{
    // Through the adapter, so focus goes back to the surface.
    if (m_editBox->isVisible())
        m_editAdapter->hide();
}

bool DrawnGrid::isEditing() const
{
    return m_editBox->isVisible();
}

void DrawnGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RefreshGrid();
}

bool DrawnGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Keys EditKeySwallowed does not claim go on to the line edit as usual.
        if (!EditKeySwallowed(key))
            return false;
        // Escape skips the check. Other claimed keys run m_editCheck, when set, on a current cell
        // whose row is not negative; a refusal keeps the box open and focused and consumes the
        // key.
        if (key != Qt::Key_Escape && m_editCheck && m_grid.hasCell(m_grid.CurCol, m_grid.CurRow) && m_grid.CurRow >= 0
            && !m_editCheck(m_grid.CurCol, m_grid.CurRow, m_editBox->text())) {
            m_editBox->setFocus();
            return true;
        }
        QString oldText;
        const bool committed = EditKey(m_grid, key, *m_editAdapter, &oldText);
        // EditKey fills oldText; on commit the cell is repainted and editCommitted carries the old
        // and new text.
        if (committed) {
            PaintCell(m_grid.CurRow, m_grid.CurCol);
            emit editCommitted(oldText, m_grid.Cell(m_grid.CurCol, m_grid.CurRow).Text);
        }
        // Claimed keys, committed or not, never reach the line edit.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DrawnGrid::mousePressed(Qt::MouseButton button, QPointF pos)
{
    // Floored, not truncated: x = -0.5 becomes -1, outside the grid, rather than 0.
    apply(GridMouseDown(m_grid, sharedGridMouse(), gridButton(button), qFloor(pos.x()), qFloor(pos.y())), pos);
}

void DrawnGrid::mouseMoved(Qt::MouseButtons buttons, QPointF pos)
{
    // Only the left button counts for a move; any other held combination, or none, is Other.
    const GridButton b = buttons & Qt::LeftButton ? GridButton::Left : GridButton::Other;
    apply(GridMouseMove(m_grid, sharedGridMouse(), b, qFloor(pos.x()), qFloor(pos.y())), pos);
}

void DrawnGrid::mouseReleased(Qt::MouseButton button, QPointF pos)
{
    apply(GridMouseUp(m_grid, sharedGridMouse(), gridButton(button), qFloor(pos.x()), qFloor(pos.y())), pos);
}

void DrawnGrid::apply(const GridMouseEffect& e, QPointF pos)
{
    switch (e.cursor) {
    case GridCursor::Unchanged: break;
    case GridCursor::Arrow: m_surface->unsetCursor(); break;
    case GridCursor::SizeColumn: m_surface->setCursor(Qt::SplitHCursor); break;
    case GridCursor::MoveColumn: m_surface->setCursor(Qt::SizeAllCursor); break;
    }
    if (e.dropX >= 0) {
        // A 2-pixel bar centred on dropX over the surface's full height, placed in DrawnGrid
        // coordinates like the edit box.
        m_dragBox->setGeometry(m_surface->x() + e.dropX - 1, m_surface->y(), 2, m_surface->height());
        m_dragBox->show();
        m_dragBox->raise();
    } else {
        m_dragBox->hide();
    }
    if (e.hideEdit)
        cancelEdit();
    if (e.repaint) {
        // The bars are re-synced only when a column was resized or the cursor went back to the
        // arrow; other repaints keep the layout.
        if (e.result == GridClick::Resized || e.cursor == GridCursor::Arrow)
            syncScrollBars();
        repaint();
    }
    if (e.startDrag) {
        // dragStarted goes out before the drag runs, because the drag starter returns only after
        // the drop ends.
        emit dragStarted(e.dragText);
        m_dragStarter(e.dragText);
    }
    // Click signals come last, after cursor, marker, edit box and painting are up to date.
    switch (e.result) {
    case GridClick::None:
    case GridClick::Resized: break;
    case GridClick::Row: emit rowClicked(); break;
    // The surface point is mapped to screen coordinates.
    case GridClick::RightClick: emit rightClicked(m_surface->mapToGlobal(pos.toPoint())); break;
    }
}

void DrawnGrid::keyDown(int key)
{
    const GridKeyEffect e = GridKeyDown(m_grid, key);
    // Starting an edit wins over a plain repaint: StartEdit re-syncs when needed and repaints
    // itself.
    if (e.startEdit) {
        StartEdit();
    } else if (e.repaint) {
        syncScrollBars();
        repaint();
    }
    // Emitted for every key, even one the grid ignored, together with whether the current row
    // moved.
    emit keyPressed(key, e.rowMoved);
}
