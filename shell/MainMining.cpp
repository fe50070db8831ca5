#include "MainMDI.h"

#include "ChartGen.h"
#include "MiningForm.h"
#include "MiningForm5.h"
#include "ScatterChart.h"
#include "ToolHost.h"

#include <QAction>
#include <QPointer>

namespace {

// Keeps the back testers, the move finder and the density map: one window of each
// kind, each served by the main window's ToolHost.
class MiningToolLink final : public QObject {
public:
    MiningToolLink(MainMDI* main, ToolHost* host) : QObject(main), host(host), m_main(main) {}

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

    ToolHost* host;

private:
    MainMDI* m_main;
};

} // namespace

void MainMDI::connectMiningTools()
{
    auto* link = new MiningToolLink(this, this);
    link->setObjectName(QStringLiteral("MiningToolLink"));
    connect(m_menus.mnuBackTester, &QAction::triggered, link, [link] { link->show(link->backTester, link->host); });
    connect(m_menus.mnuChartGen, &QAction::triggered, link, [link] { link->show(link->chartGen, link->host); });
    connect(m_menus.mnuBackTester5, &QAction::triggered, link, [link] {
        if (!link->densityMap) {
            link->densityMap = new ScatterChart(link->mainWindow());
            link->densityMap->setAttribute(Qt::WA_DeleteOnClose);
        }
        link->show(link->backTester5, link->host, link->densityMap.data());
    });
}
