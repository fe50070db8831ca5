/*
 * A fixture for the symbol-list tests. It provides a fresh data root with an open quote index, and
 * a main window that is only built when openWindow runs, so a subclass can write list files first.
 * NotingChart logs only DrawChart, ResetOffset and ClearTrendLines into m_chartLog. ListsMainMDI
 * records the object name of each pop-up menu and can run a hook that triggers a chosen action.
 * The click helpers send mouse events to a grid's surface widget at cell centres taken from the
 * grid's own geometry, so tests hit exactly where a row is drawn.
 */
#pragma once

#include "ChartTarget.h"
#include "DrawnGrid.h"
#include "GridGeometry.h"
#include "ListsTestSupport.h"
#include "MainMDI.h"
#include "QuoteIndex.h"
#include "QuoteIndexScope.h"
#include "QuoteRecord.h"
#include "ShellSettings.h"
#include "SurfaceWidget.h"
#include "SymbolLists.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// A chart that notes the calls that matter to the lists.
class NotingChart : public QWidget, public ChartTarget {
public:
    // The symbol stays empty until the first DrawChart.
    explicit NotingChart(QStringList* log) : m_log(log) {}
    QString Ticker() const override { return m_ticker; }
    void DrawChart(const QString& t) override
    {
        m_ticker = t;
        *m_log << QStringLiteral("DrawChart(%1)").arg(t);
    }
    void ResetOffset(bool r) override { *m_log << QStringLiteral("ResetOffset(%1)").arg(r); }
    void SetChartType(ChartType) override {}
    void SetGrid(bool) override {}
    void SetCursorTracking(bool) override {}
    void SetWrenBands(bool) override {}
    void SetMA(int) override {}
    void SpacingBigger() override {}
    void SpacingSmaller() override {}
    void ClearTrendLines() override { *m_log << QStringLiteral("ClearTrendLines"); }
    void DrawAutoLine(int, int, bool) override {}
    void StudyAdd() override {}
    void StudyRemove() override {}
    void CopyChart(int, int) override {}
    void ChartRedraw() override {}
    // Returns default settings, since the list tests never read settings back.
    ChartSettings settings() const override { return {}; }

private:
    QString m_ticker;
    QStringList* m_log;
};

// The main window with its pop-up menus recorded, and an action of the shown menu
// triggered when the test has named one.
class ListsMainMDI : public MainMDI {
public:
    QStringList popups;
    std::function<void(QMenu*)> onPopup;

protected:
    // Replaces the modal menu. The name is recorded and the hook runs at once, so whatever the
    // hook triggers has finished before the click that opened the menu returns.
    void execPopup(QMenu* menu, const QPoint&) override
    {
        popups << menu->objectName();
        // The hook stays set after it runs, so every later pop-up picks the same action until a
        // test replaces the hook.
        if (onPopup)
            onPopup(menu);
    }
};

// The main window on a fresh data root with lists written before its first activation,
// its quote index open, and charts that note their calls.
class ListsWindowTest : public ListsFolderTest {
protected:
    void SetUp() override
    {
        ListsFolderTest::SetUp();
        // The settings are global. Resetting them here and in the destructor keeps one test's
        // changes out of the next.
        shellSettings() = ShellSettings{};
        ASSERT_TRUE(QDir().mkpath(m_folders.data));
        // The data folder must exist before the index file can be opened inside it. The optional
        // keeps the index scope open for the whole test.
        m_index.emplace(m_folders.data + QStringLiteral("Index4.dat"));
        ASSERT_TRUE(m_index->isOpen());
    }
    ~ListsWindowTest() override
    {
        // Reset explicitly so the window is gone before the global settings are cleared.
        m_window.reset();
        shellSettings() = ShellSettings{};
    }

    [[nodiscard]] testing::AssertionResult openWindow()
    {
        m_window = std::make_unique<ListsMainMDI>();
        // Every chart the window asks for is a NotingChart, tagged as a chart and logging to the
        // shared m_chartLog.
        m_window->setChartFactory([this](QMdiArea* area) {
            QMdiSubWindow* w = area->addSubWindow(new NotingChart(&m_chartLog));
            w->setProperty(kTagProperty, QString::fromLatin1(kChartTag));
            w->show();
            return w;
        });
        m_window->resize(1000, 700);
        m_window->show();
        // Returned rather than asserted, so helpers such as openTech can pass the failure up and
        // tests can ASSERT_TRUE on it.
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return testing::AssertionFailure() << "the main window was never shown";
        m_window->firstActivation();
        // Pending events run and both grids are refreshed, so grid data and cell rectangles are
        // settled before any test reads or clicks them.
        QApplication::processEvents();
        sectors()->RefreshGrid();
        symbols()->RefreshGrid();
        return testing::AssertionSuccess();
    }

    SymbolLists* lists() const { return m_window->symbolLists(); }
    DrawnGrid* sectors() const { return lists()->sectorGrid(); }
    DrawnGrid* symbols() const { return lists()->symbolGrid(); }

    // Collects one column's text over all data rows. Header row -1 is left out, and the texts keep
    // the grid's leading space, for example " C".
    QStringList column(DrawnGrid* grid, int col = 0) const
    {
        QStringList texts;
        for (int r = 0; r < grid->data().Rows; ++r)
            texts << grid->data().Cell(col, r).Text;
        return texts;
    }

    void send(DrawnGrid* grid, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        SurfaceWidget* s = grid->surfaceWidget();
        // The event gets both the local and the global position and is delivered at once, not
        // queued.
        QMouseEvent e(type, QPointF(pos), QPointF(s->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(s, &e);
    }
    QPoint cellCentre(DrawnGrid* grid, int row, int col = 0) const
    {
        const GridRect r = CellRect(grid->data(), col, row);
        // Integer midpoint of the cell. For example, left 0 and right 99 give x 49.
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void click(DrawnGrid* grid, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint p = cellCentre(grid, row);
        send(grid, QEvent::MouseButtonPress, p, button, button);
        // The release holds no buttons, as a real release does.
        send(grid, QEvent::MouseButtonRelease, p, button, Qt::NoButton);
    }
    void key(DrawnGrid* grid, Qt::Key k)
    {
        // keyClick goes to the given widget, but the surface is focused first so the grid handles
        // the key as it would from a user.
        grid->surfaceWidget()->setFocus();
        QTest::keyClick(grid->surfaceWidget(), k);
    }
    // Picks the action named `name` when the next menu pops up.
    void pickOnPopup(const char* name)
    {
        const QString wanted = QString::fromLatin1(name);
        // Matches actions by objectName. If no action matches, the menu is only recorded.
        m_window->onPopup = [wanted](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (a->objectName() == wanted)
                    a->trigger();
        };
    }

    [[nodiscard]] bool storePrice(const QString& symbol, float price)
    {
        QuoteRecord q;
        q.Ticker = symbol;
        q.LastPrice = price;
        // Writes to the quote index opened in SetUp. The result tells whether the store worked.
        return StoreQuote(q, DataKind::Quote).ok();
    }

    std::optional<QuoteIndexScope> m_index;
    std::unique_ptr<ListsMainMDI> m_window;
    QStringList m_chartLog;
};
