/*
 * The base of the list-wide tool windows: it builds Combo1, List1, Text1, Command2 and the run
 * bar, and loads list files into List1. runList copies the symbols from the selected row onward,
 * calls beginRun, then starts ListRun with the subclass's listWork. ListRun's finished re-enables
 * Command2 and calls endRun. markTested maps a run index back to a List1 row through m_runStart,
 * after checking that the row still holds that symbol.
 */
#include "MiningWindow.h"

#include "AppFolders.h"
#include "ListChoices.h"
#include "RunBar.h"
#include "ToolLists.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QListWidget>
#include <QPushButton>

MiningWindow::MiningWindow(ToolHost* host, QWidget* parent) : QWidget(parent, Qt::Tool), m_host(host)
{
    m_combo1 = new QComboBox(this);
    m_combo1->setObjectName("Combo1");
    m_list1 = new QListWidget(this);
    m_list1->setObjectName("List1");
    m_list1->setUniformItemSizes(true);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName("Text1");
    m_command2 = new QPushButton(QStringLiteral("Trade List"), this);
    m_command2->setObjectName("Command2");
    m_run = new ListRun(this);
    m_runBar = new RunBar(m_run, this);

    connect(m_combo1, &QComboBox::textActivated, this, &MiningWindow::loadList);
    new ListChoices(m_combo1);
    connect(m_list1, &QListWidget::currentRowChanged, this, [this](int row) {
        // A run under way owns the results; a selection then only shows where it is.
        if (row >= 0 && !m_run->isRunning())
            testSymbol(m_list1->item(row)->text());
    });
    connect(m_text1, &QLineEdit::returnPressed, this, [this] { m_list1->addItem(m_text1->text().trimmed()); });
    connect(m_command2, &QPushButton::clicked, this, &MiningWindow::runList);
    connect(m_run, &ListRun::finished, this, [this](bool stopped) {
        // Command2 is enabled before endRun, so a subclass that starts the next run from endRun
        // sees it disabled again by runList.
        m_command2->setEnabled(true);
        endRun(stopped);
    });
}

QListWidget* MiningWindow::fixedList(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setUniformItemSizes(true);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return list;
}

QLabel* MiningWindow::fixedHeader(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The list's frame and item margin, so that the caption's columns sit over the lines'.
    label->setIndent(4);
    return label;
}

void MiningWindow::fitLines(QListWidget* list, const QString& line)
{
    // Two spaces are added as slack after the sample line.
    const int text = list->fontMetrics().horizontalAdvance(line + QStringLiteral("  "));
    // This covers the frame on both sides plus a fixed margin.
    const int frame = 2 * list->frameWidth() + 8;
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(text + frame + scrollBar);
}

void MiningWindow::loadListNames()
{
    m_combo1->clear();
    m_combo1->addItems(listFileNames(appFolders().lists));
    // An empty lists folder leaves List1 as it was.
    if (m_combo1->count() > 0) {
        m_combo1->setCurrentIndex(0);
        loadList(m_combo1->currentText());
    }
}

void MiningWindow::loadList(const QString& name)
{
    // The blocker stops clearing and filling from emitting currentRowChanged, which would test a
    // symbol.
    const QSignalBlocker block(m_list1);
    m_list1->clear();
    QStringList symbols;
    readSymbolList(resolveListPath(appFolders().lists, name), symbols, nullptr);
    m_list1->addItems(symbols);
}

void MiningWindow::runList()
{
    if (m_run->isRunning())
        return;
    const int count = m_list1->count();
    int start = m_list1->currentRow();
    // For example, with 5 symbols and row 2 selected the run covers rows 2 to 4; with row 4 or no
    // row selected it covers rows 0 to 4.
    if (start < 0 || start == count - 1)
        start = 0;
    // The run's symbols are kept so that markTested can detect edits made to List1 during the run.
    m_runSymbols.clear();
    for (int row = start; row < count; ++row)
        m_runSymbols << m_list1->item(row)->text();
    m_runStart = start;
    m_command2->setEnabled(false);
    beginRun();
    m_run->start(int(m_runSymbols.size()), listWork(m_runSymbols));
}

void MiningWindow::markTested(int index)
{
    const int row = m_runStart + index;
    // The list may have changed since the run began: only its own symbol is selected.
    if (index < 0 || index >= m_runSymbols.size() || row >= m_list1->count()
        || m_list1->item(row)->text() != m_runSymbols[index])
        return;
    // The blocker stops the moved selection from testing the symbol again.
    const QSignalBlocker block(m_list1);
    m_list1->setCurrentRow(row);
}
