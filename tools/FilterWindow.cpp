/*
 * Builds the filter window, with four rule rows, three lists with their counts, and the buttons.
 * Load and Filter each hand a closure to the window's ListRun. That closure opens its own
 * QuoteIndex at the shared index's path, and sends its results back in closures passed to
 * run.deliver, the only places in a run that touch the widgets. setRunning(true) disables the
 * three buttons when a run starts, and the ListRun's finished signal enables them again. Saving
 * writes the kept symbols as a list and asks the host to reload its sectors.
 */
#include "FilterWindow.h"

#include "AppFolders.h"
#include "Dialogs.h"
#include "ListRun.h"
#include "QuoteIndex.h"
#include "RunBar.h"
#include "SectorListBox.h"
#include "ToolHost.h"
#include "ToolLists.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Copies the item texts in row order; an empty list gives an empty result.
QStringList entries(const QListWidget* list)
{
    QStringList out;
    out.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

FilterWindow::FilterWindow(ToolHost& host, QWidget* parent) : QWidget(parent, Qt::Window), m_host(host)
{
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("Symbol Filter"));
    setAttribute(Qt::WA_DeleteOnClose);

    const FilterRules defaults;
    const char* captions[4] = {"Max Letters in symbol", "Minimum Volume", "Minimum Price", "Remove Strings"};
    // The order here fixes the rule index that rules() reads: 0 is letters, 1 is volume, 2 is
    // price, 3 is strings to remove.
    const QString values[4] = {defaults.maxLetters, defaults.minVolume, defaults.minPrice, defaults.removeChars};
    auto* rulesLayout = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* frame = new QGroupBox(QLatin1String(captions[i]), this);
        frame->setObjectName(QStringLiteral("frmValues_%1").arg(i));
        m_on[i] = new QCheckBox(frame);
        m_on[i]->setObjectName(QStringLiteral("chkValueOn_%1").arg(i));
        // Every rule starts switched on, with the default FilterRules text as its value.
        m_on[i]->setChecked(true);
        m_value[i] = new QLineEdit(values[i], frame);
        m_value[i]->setObjectName(QStringLiteral("txtValue_%1").arg(i));
        auto* row = new QHBoxLayout(frame);
        row->addWidget(m_on[i]);
        row->addWidget(m_value[i]);
        rulesLayout->addWidget(frame);
    }
    rulesLayout->addStretch();

    m_load = new QPushButton(QStringLiteral("Load All Symbols"), this);
    m_load->setObjectName(QStringLiteral("Command1"));
    m_filter = new QPushButton(QStringLiteral("Filter Now"), this);
    m_filter->setObjectName(QStringLiteral("Command3"));
    m_save = new QPushButton(QStringLiteral("Save New Symbols"), this);
    m_save->setObjectName(QStringLiteral("Command2"));
    m_saveName = new QLineEdit(QStringLiteral("Filter"), this);
    m_saveName->setObjectName(QStringLiteral("txtSaveName"));
    // Room for a list name such as "Semiconductors".
    m_saveName->setMinimumWidth(m_saveName->fontMetrics().horizontalAdvance(QStringLiteral("Semiconductors")) + 16);

    auto* layout = new QGridLayout(this);
    layout->addLayout(rulesLayout, 0, 0, 3, 1);
    const char* listNames[3] = {"List1", "List2", "List3"};
    const char* listCaptions[3] = {"All Symbols", "Symbols Kept", "Symbols Removed"};
    QListWidget** lists[3] = {&m_all, &m_kept, &m_removed};
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(QLatin1String(listCaptions[i]), this);
        // Only entries 1..3 of m_count are created, matching the list numbers; entry 0 stays null.
        m_count[i + 1] = new QLabel(QStringLiteral("0"), this);
        m_count[i + 1]->setObjectName(QStringLiteral("lblCount_%1").arg(i + 1));
        *lists[i] = new QListWidget(this);
        (*lists[i])->setObjectName(QLatin1String(listNames[i]));
        (*lists[i])->setFont(fixedPitchFont());
        // Lines of one height: a list of the whole market lays out without measuring each.
        (*lists[i])->setUniformItemSizes(true);
        layout->addWidget(caption, 0, i + 1);
        layout->addWidget(m_count[i + 1], 1, i + 1);
        layout->addWidget(*lists[i], 2, i + 1);
    }
    layout->addWidget(m_load, 3, 1);
    layout->addWidget(m_filter, 3, 2);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(m_saveName, 1);
    saveRow->addWidget(m_save);
    layout->addLayout(saveRow, 4, 1, 1, 3);
    m_run = new ListRun(this);
    m_runBar = new RunBar(m_run, this);
    layout->addWidget(m_runBar, 5, 0, 1, 4);
    // This is the only place the buttons come back on after setRunning(true), so each started run
    // must end with finished.
    connect(m_run, &ListRun::finished, this, [this] { setRunning(false); });
    for (int column = 1; column <= 3; ++column)
        layout->setColumnStretch(column, 1);
    layout->setRowStretch(2, 1);

    connect(m_load, &QPushButton::clicked, this, &FilterWindow::loadAllSymbols);
    connect(m_filter, &QPushButton::clicked, this, &FilterWindow::filterNow);
    connect(m_save, &QPushButton::clicked, this, &FilterWindow::saveNewSymbols);
    resize(640, 420);
}

FilterRules FilterWindow::rules() const
{
    FilterRules r;
    r.maxLettersOn = m_on[0]->isChecked();
    r.maxLetters = m_value[0]->text();
    r.minVolumeOn = m_on[1]->isChecked();
    r.minVolume = m_value[1]->text();
    r.minPriceOn = m_on[2]->isChecked();
    r.minPrice = m_value[2]->text();
    r.removeCharsOn = m_on[3]->isChecked();
    r.removeChars = m_value[3]->text();
    return r;
}

void FilterWindow::setRunning(bool running)
{
    for (QPushButton* button : {m_load, m_filter, m_save})
        button->setEnabled(!running);
}

void FilterWindow::loadAllSymbols()
{
    // A second click while a run is going does nothing rather than starting a second run on the
    // same lists.
    if (m_run->isRunning())
        return;
    m_all->clear();
    // "zzz..." stays until the final delivery replaces it with the list's count.
    m_count[1]->setText(QStringLiteral("zzz..."));
    setRunning(true);
    // The path is read here, before the run starts; an index that is not open gives an empty path.
    const QString indexPath = quoteIndex().isOpen() ? quoteIndex().path() : QString();
    // Every symbol in sorted order.
    m_run->start(0, [this, indexPath](ListRunContext& run) {
        QuoteIndex index;
        // An empty path or a failed open gives no symbols, so the total is 0 and the count ends as
        // "0".
        const QStringList symbols = !indexPath.isEmpty() && index.open(indexPath) ? index.symbols() : QStringList();
        run.setTotal(int(symbols.size()));
        // The list fills a chunk at a time, so that no single step holds the window long.
        constexpr qsizetype kChunk = 2000;
        qsizetype at = 0;
        // The stop flag is checked between chunks. For example, 4500 symbols go out as 2000, 2000
        // and 500, delivered with 2000, 4000 and 4500 done.
        for (; at < symbols.size() && !run.stopRequested(); at += kChunk) {
            const QStringList chunk = symbols.mid(at, kChunk);
            run.deliver(int(at + chunk.size()), [this, chunk] { m_all->addItems(chunk); });
        }
        // After a full loop, at overshoots the size (6000 for 4500), hence the min. The label
        // shows the list's real count either way.
        run.deliver(int(std::min(at, symbols.size())),
                    [this] { m_count[1]->setText(QString::number(m_all->count())); });
    });
}

void FilterWindow::filterNow()
{
    if (m_run->isRunning())
        return;
    m_kept->clear();
    m_removed->clear();
    m_count[2]->setText(QStringLiteral("0"));
    m_count[3]->setText(QStringLiteral("0"));
    setRunning(true);
    const QString indexPath = quoteIndex().isOpen() ? quoteIndex().path() : QString();
    // The symbols and rules are copied now, so edits made during the run do not change what is
    // filtered.
    const QStringList symbols = entries(m_all);
    const FilterRules filterRules = rules();
    m_run->start(int(symbols.size()), [this, indexPath, symbols, filterRules](ListRunContext& run) {
        // An index that cannot be opened holds no symbol: each is judged with an empty quote.
        QuoteIndex index;
        if (!indexPath.isEmpty())
            (void)index.open(indexPath);
        const SymbolFilter filter(filterRules);
        FilterResult batch;
        // Moves the batch into the delivered closure, then starts a new empty batch so no symbol
        // is sent twice.
        const auto send = [&](int done) {
            run.deliver(done, [this, b = std::move(batch)] {
                m_kept->addItems(b.kept);
                m_removed->addItems(b.removed);
                m_count[2]->setText(QString::number(m_kept->count()));
                m_count[3]->setText(QString::number(m_removed->count()));
            });
            batch = FilterResult();
        };
        // A few hundred symbols at a time, their quotes read together.
        int done = 0;
        while (done < symbols.size() && !run.stopRequested()) {
            // Steps of 256 symbols; for example, 600 symbols are judged as 0-256, 256-512 and
            // 512-600.
            const int to = std::min(done + 256, int(symbols.size()));
            judgeListed(index, filter, symbols, done, to, batch);
            done = to;
            // batchDue decides when a step's results are sent.
            if (run.batchDue())
                send(done);
        }
        // The final send flushes whatever is left, including after a stop, and reports how many
        // symbols were judged.
        send(done);
    });
}

void FilterWindow::saveNewSymbols()
{
    const QString name = m_saveName->text().trimmed();
    // A blank name saves nothing and shows no message.
    if (name.isEmpty())
        return;
    QString error;
    // On failure the error is shown and the sectors are not reloaded.
    if (!writeSymbolList(appFolders().lists, name, entries(m_kept), &error)) {
        dialogs().message(QStringLiteral("The symbol list cannot be saved.\r\n%1").arg(error));
        return;
    }
    // Reloads the sectors so the new list can be picked straight away.
    m_host.reloadSectors();
}
