/*
 * Builds the gap scanner: a sector picker, the mode buttons, the up and down lists, the copy
 * boxes, the all-gaps list and a run bar. Scan List takes the chosen sector's symbols and runs
 * scanGaps on a QuoteIndex of its own across the tool threads, feeding batches to showBatch.
 * m_quote holds the last quote looked at, by a scan or by a click in List1, and Test Quote tests
 * it again in the current mode. Chart All walks the sector's symbols on a single-shot timer,
 * charting each one and pressing WrenLines.
 */
#include "GapScanWindow.h"

#include "Dates.h"
#include "ListPool.h"
#include "ListRun.h"
#include "QuoteIndex.h"
#include "RunBar.h"
#include "SectorListBox.h"
#include "ToolHost.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

GapScanWindow::GapScanWindow(ToolHost& host, QWidget* parent) : QWidget(parent, Qt::Window), m_host(host)
{
    setObjectName(QStringLiteral("frmGapScan"));
    setWindowTitle(QStringLiteral("Gap Scanner"));
    setAttribute(Qt::WA_DeleteOnClose);

    const SectorFrame sector = makeSectorFrame(this);
    QGroupBox* sectorFrame = sector.frame;
    m_combo = sector.combo;
    m_list1 = sector.list;

    auto* modeFrame = new QGroupBox(this);
    auto* modeLayout = new QVBoxLayout(modeFrame);
    // The button at index i stands for GapMode value i, which mode() relies on.
    const char* captions[3] = {"  Pre Market", "  After Market", " Gaps Today"};
    for (int i = 0; i < 3; ++i) {
        m_modes[i] = new QRadioButton(QLatin1String(captions[i]), modeFrame);
        m_modes[i]->setObjectName(QStringLiteral("optPreMarket_%1").arg(i));
        modeLayout->addWidget(m_modes[i]);
    }
    m_modes[0]->setChecked(true);

    m_scan = new QPushButton(QStringLiteral("Scan List"), this);
    m_scan->setObjectName(QStringLiteral("Command2"));
    m_call = new QPushButton(QStringLiteral("Test Quote"), this);
    m_call->setObjectName(QStringLiteral("Command1"));
    m_chartAll = new QPushButton(QStringLiteral("Chart All"), this);
    m_chartAll->setObjectName(QStringLiteral("Command4"));
    m_chartAll->setToolTip(QStringLiteral("Charts each listed symbol in turn with its WrenLines"));
    m_call->setToolTip(QStringLiteral("Tests the quote of the symbol last clicked for a gap"));

    auto* chartFrame = new QGroupBox(QStringLiteral("Show Chart"), this);
    auto* header = new QLabel(QStringLiteral("%size   Gap up      %size Gap down"), chartFrame);
    header->setFont(fixedPitchFont());
    m_gapUp = new QListWidget(chartFrame);
    m_gapUp->setObjectName(QStringLiteral("lstGapUp"));
    m_gapDown = new QListWidget(chartFrame);
    m_gapDown->setObjectName(QStringLiteral("lstGapDn"));
    auto* chartLayout = new QGridLayout(chartFrame);
    chartLayout->addWidget(header, 0, 0, 1, 2);
    chartLayout->addWidget(m_gapUp, 1, 0);
    chartLayout->addWidget(m_gapDown, 1, 1);

    auto* textFrame = new QGroupBox(QStringLiteral("Scan Results, copy and paste "), this);
    m_textUp = new QLineEdit(textFrame);
    m_textUp->setObjectName(QStringLiteral("txtGapUp"));
    m_textDown = new QLineEdit(textFrame);
    m_textDown->setObjectName(QStringLiteral("txtGapDn"));
    auto* textLayout = new QFormLayout(textFrame);
    textLayout->addRow(QStringLiteral("Gaps up"), m_textUp);
    textLayout->addRow(QStringLiteral("Gaps down"), m_textDown);

    m_allGaps = new QListWidget(this);
    m_allGaps->setObjectName(QStringLiteral("lstAllGaps"));
    for (QListWidget* list : {m_gapUp, m_gapDown, m_allGaps}) {
        list->setFont(fixedPitchFont());
        list->setUniformItemSizes(true);
    }

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mnuGaps"));
    m_saveGaps = m_menu->addAction(QStringLiteral("Save List"));
    m_saveGaps->setObjectName(QStringLiteral("mnuSaveGaps"));

    m_run = new ListRun(this);
    m_runBar = new RunBar(m_run, this);
    // This is the only place Scan List is enabled again after scanList disables it.
    connect(m_run, &ListRun::finished, this, [this] { m_scan->setEnabled(true); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(sectorFrame, 0, 0, 4, 1);
    layout->addWidget(modeFrame, 0, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_scan);
    buttons->addWidget(m_call);
    buttons->addWidget(m_chartAll);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 2);
    layout->addWidget(chartFrame, 1, 1, 1, 2);
    layout->addWidget(textFrame, 2, 1, 1, 2);
    layout->addWidget(m_allGaps, 3, 1, 1, 2);
    layout->addWidget(m_runBar, 4, 0, 1, 3);

    m_sectors = new SectorListBox(m_combo, m_list1, this);
    connect(m_scan, &QPushButton::clicked, this, &GapScanWindow::scanList);
    connect(m_call, &QPushButton::clicked, this, &GapScanWindow::testQuote);
    connect(m_chartAll, &QPushButton::clicked, this, &GapScanWindow::chartEverySymbol);
    m_chartTimer = new QTimer(this);
    // Single-shot: chartNext starts it again only while symbols remain.
    m_chartTimer->setSingleShot(true);
    connect(m_chartTimer, &QTimer::timeout, this, &GapScanWindow::chartNext);
    // A click only loads the quote into m_quote; Test Quote is what tests it.
    connect(m_list1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { loadQuote(item->text()); });
    for (QListWidget* list : {m_gapUp, m_gapDown}) {
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chartClicked(item->text()); });
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // Both lists share one menu, and its Save List saves m_allGaps whichever list was clicked.
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint& pos) { execPopup(m_menu, list->mapToGlobal(pos)); });
    }
    connect(m_saveGaps, &QAction::triggered, this, &GapScanWindow::saveGaps);
    m_sectors->fill();
    resize(640, 480);
}

void GapScanWindow::LoadSector(const QString& tSector)
{
    show();
    raise();
    // An empty sector name shows the window and leaves the selection as it is.
    if (!tSector.isEmpty())
        m_sectors->choose(tSector);
}

GapMode GapScanWindow::mode() const
{
    if (m_modes[1]->isChecked())
        return GapMode::AfterMarket;
    if (m_modes[2]->isChecked())
        return GapMode::Today;
    // When neither button 1 nor button 2 is checked, the mode is PreMarket.
    return GapMode::PreMarket;
}

void GapScanWindow::execPopup(QMenu* menu, const QPoint& globalPos) { menu->exec(globalPos); }

// The gaps found since the last batch and the quote looked at last.
struct GapScanWindow::Batch {
    GapScanResult found;
    QStringList upSymbols;
    QStringList downSymbols;
    QuoteRecord lastQuote;
    // False when no quote reached the batch; showBatch then ignores it, so m_quote is not replaced
    // by an empty record.
    bool looked = false;
};

void GapScanWindow::scanList()
{
    if (m_run->isRunning())
        return;
    m_scan->setEnabled(false);
    // The lists and text boxes are cleared before the run, so a new scan never mixes with the last
    // one.
    for (QListWidget* list : {m_gapDown, m_gapUp, m_allGaps})
        list->clear();
    m_textUp->clear();
    m_textDown->clear();
    const QStringList symbols = m_sectors->symbols();
    const QString indexPath = quoteIndex().isOpen() ? quoteIndex().path() : QString();
    const GapMode gapMode = mode();
    // The mode and the day are fixed at the start, so changing a button during the run does not
    // change that run.
    const DateSerial today = Today();
    m_run->start(int(symbols.size()), [this, symbols, indexPath, gapMode, today](ListRunContext& run) {
        QuoteIndex index;
        if (indexPath.isEmpty() || !index.open(indexPath)) {
            // With no usable index, one delivery with no action takes the progress straight to the
            // end.
            run.deliver(int(symbols.size()), {});
            return;
        }
        RunBatches<Batch> batches(run, [this](const Batch& b) { showBatch(b); });
        const GapScanResult scanned = scanGaps(
            index, symbols, gapMode, today, toolThreads(),
            [&batches](int place, const QuoteRecord& q, const QList<GapHit>& hits) {
                // scanGaps calls this in list order on the thread running this closure, so one
                // batch object fills without other callers.
                Batch& batch = batches.batch();
                batch.lastQuote = q;
                batch.looked = true;
                addGaps(batch.found, hits);
                for (const GapHit& hit : hits)
                    (hit.up ? batch.upSymbols : batch.downSymbols) << hit.symbol;
                // Progress is the symbol's place in `symbols`, so symbols missing from the index
                // are stepped over.
                batches.done(place);
            },
            run.stopFlag());
        // Passes scanned.complete, which is false when a stop ended the scan early.
        batches.finish(int(symbols.size()), scanned.complete);
    });
}

void GapScanWindow::showBatch(const Batch& batch)
{
    if (!batch.looked)
        return;
    // After a scan, Test Quote works on the last symbol looked at.
    m_quote = batch.lastQuote;
    m_gapUp->addItems(batch.found.up);
    m_gapDown->addItems(batch.found.down);
    m_allGaps->addItems(batch.found.all);
    // The copy-and-paste boxes take each symbol found followed by two spaces.
    QString up = m_textUp->text();
    for (const QString& symbol : batch.upSymbols)
        up += symbol + QStringLiteral("  ");
    QString down = m_textDown->text();
    for (const QString& symbol : batch.downSymbols)
        down += symbol + QStringLiteral("  ");
    m_textUp->setText(up);
    m_textDown->setText(down);
}

void GapScanWindow::testQuote()
{
    // Hits are added to what the lists and boxes already hold, nothing is cleared, and the day is
    // today's at the time of the click.
    for (const GapHit& hit : gapTest(m_quote, mode(), Today())) {
        (hit.up ? m_gapUp : m_gapDown)->addItem(gapLine(hit));
        m_allGaps->addItem(hit.symbol);
        QLineEdit* text = hit.up ? m_textUp : m_textDown;
        text->setText(text->text() + hit.symbol + QStringLiteral("  "));
    }
}

void GapScanWindow::loadQuote(const QString& symbol)
{
    QString key = symbol;
    if (const qint32 n = quoteIndex().find(key))
        m_quote = quoteIndex().read(n);
}

void GapScanWindow::chartClicked(const QString& line)
{
    // The symbol is what follows the first space; for example, "03.2 IBM" gives "IBM". A line with
    // no space charts nothing.
    const qsizetype space = line.indexOf(u' ');
    const QString symbol = (space < 0 ? QString() : line.mid(space + 1)).trimmed();
    if (!symbol.isEmpty())
        m_host.chartSymbol(symbol);
}

void GapScanWindow::saveGaps()
{
    QStringList symbols;
    for (int i = 0; i < m_allGaps->count(); ++i)
        symbols << m_allGaps->item(i)->text();
    // The list name follows the mode checked now, which may differ from the mode of the scan that
    // filled the list.
    m_host.saveToolList(symbols, gapModeRule(mode()).listName);
}

void GapScanWindow::chartEverySymbol()
{
    // A new Chart All replaces whatever queue was still waiting.
    m_chartQueue = m_sectors->symbols();
    chartNext();
}

void GapScanWindow::chartNext()
{
    if (m_chartQueue.isEmpty())
        return;
    // Each symbol is charted before WrenLines is pressed for it.
    m_host.chartSymbol(m_chartQueue.takeFirst().trimmed());
    m_host.pressWrenLines();
    // The chart and its lines draw before the next symbol comes.
    if (!m_chartQueue.isEmpty())
        m_chartTimer->start(m_chartPauseMs);
}
