#include "FilterWindow.h"

#include "AppFolders.h"
#include "Dialogs.h"
#include "QuoteIndex.h"
#include "SectorListBox.h"
#include "ToolHost.h"
#include "ToolLists.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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
    const QString values[4] = {defaults.maxLetters, defaults.minVolume, defaults.minPrice, defaults.removeChars};
    auto* rulesLayout = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* frame = new QGroupBox(QLatin1String(captions[i]), this);
        frame->setObjectName(QStringLiteral("frmValues_%1").arg(i));
        m_on[i] = new QCheckBox(frame);
        m_on[i]->setObjectName(QStringLiteral("chkValueOn_%1").arg(i));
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
        m_count[i + 1] = new QLabel(QStringLiteral("0"), this);
        m_count[i + 1]->setObjectName(QStringLiteral("lblCount_%1").arg(i + 1));
        *lists[i] = new QListWidget(this);
        (*lists[i])->setObjectName(QLatin1String(listNames[i]));
        (*lists[i])->setFont(fixedPitchFont());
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

void FilterWindow::loadAllSymbols()
{
    m_all->clear();
    m_count[1]->setText(QStringLiteral("zzz..."));
    QCoreApplication::processEvents();
    // Every symbol in sorted order; pending events run every 300 records.
    m_all->addItems(ListQuoteSymbols());
    m_count[1]->setText(QString::number(m_all->count()));
}

void FilterWindow::filterNow()
{
    m_kept->clear();
    m_removed->clear();
    m_count[2]->setText(QStringLiteral("0"));
    m_count[3]->setText(QStringLiteral("0"));
    const FilterResult result = filterSymbols(quoteIndex(), entries(m_all), rules(),
                                              [] { QCoreApplication::processEvents(); });
    m_kept->addItems(result.kept);
    m_removed->addItems(result.removed);
    m_count[2]->setText(QString::number(m_kept->count()));
    m_count[3]->setText(QString::number(m_removed->count()));
}

void FilterWindow::saveNewSymbols()
{
    const QString name = m_saveName->text().trimmed();
    if (name.isEmpty())
        return;
    QString error;
    if (!writeSymbolList(appFolders().lists, name, entries(m_kept), &error)) {
        dialogs().message(QStringLiteral("The symbol list cannot be saved.\r\n%1").arg(error));
        return;
    }
    m_host.reloadSectors();
}
