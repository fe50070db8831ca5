#include "MainMDI.h"

#include "ChartGen.h"
#include "MiningForm.h"
#include "MiningForm5.h"
#include "ScatterChart.h"
#include "TickerBox.h"
#include "ToolHost.h"

#include <QAction>
#include <QPointer>

namespace {

// The back testers' and the move finder's way back to the main window: a symbol to
// chart goes into mTicker as if typed, then Enter (CrMticker).
class MiningToolLink final : public QObject, public ToolHost {
public:
    MiningToolLink(MainMDI* main, TickerBox* ticker) : QObject(main), m_main(main), m_ticker(ticker) {}

    void chartSymbol(const QString& symbol) override
    {
        m_ticker->setText(symbol.trimmed());
        m_main->CrMticker();
    }
    void saveSymbolList(const QStringList& symbols, const QString& name) override { m_main->SaveSymbolList(symbols, name); }
    void reloadSectors() override {}
    bool pressWrenLines() override { return clickWrenLinesByName(m_main); }

    // One window of each kind, made on first use and shown again afterwards.
    template <typename Window, typename... Args>
    Window* show(QPointer<Window>& window, Args... args)
    {
        if (!window) {
            window = new Window(args..., m_main);
            window->setAttribute(Qt::WA_DeleteOnClose);
        }
        window->show();
        window->raise();
        return window;
    }

    MainMDI* mainWindow() const { return m_main; }

    QPointer<MiningForm> backTester;
    QPointer<MiningForm5> backTester5;
    QPointer<ChartGen> chartGen;
    QPointer<ScatterChart> densityMap;

private:
    MainMDI* m_main;
    TickerBox* m_ticker;
};

} // namespace

void MainMDI::connectMiningTools()
{
    auto* link = new MiningToolLink(this, m_ticker);
    link->setObjectName(QStringLiteral("MiningToolLink"));
    connect(m_menus.mnuBackTester, &QAction::triggered, link, [link] { link->show(link->backTester, link); });
    connect(m_menus.mnuChartGen, &QAction::triggered, link, [link] { link->show(link->chartGen, link); });
    connect(m_menus.mnuBackTester5, &QAction::triggered, link, [link] {
        if (!link->densityMap) {
            link->densityMap = new ScatterChart(link->mainWindow());
            link->densityMap->setAttribute(Qt::WA_DeleteOnClose);
        }
        link->show(link->backTester5, link, link->densityMap.data());
    });
}
