/*
 * Ties a combo box of list-file names to a list widget of symbols. Choosing a name in the combo,
 * or calling fill or choose, reads that list file from the lists folder into the list widget, and
 * a failed read is reported through the dialogs. makeSectorFrame builds the group box holding the
 * two widgets that a SectorListBox is then given, and fixedPitchFont supplies the system's
 * fixed-pitch font.
 */
#include "SectorListBox.h"

#include "AppFolders.h"
#include "Dialogs.h"
#include "ListChoices.h"
#include "ToolLists.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

SectorListBox::SectorListBox(QComboBox* combo, QListWidget* list, QObject* parent)
    : QObject(parent), m_combo(combo), m_list(list)
{
    // textActivated is emitted only for a user's choice; fill and choose load by calling load
    // directly.
    connect(m_combo, &QComboBox::textActivated, this, &SectorListBox::load);
    new ListChoices(m_combo);
}

void SectorListBox::fill()
{
    {
        // Signals stay blocked while the items are replaced, and the first list is loaded once
        // afterwards.
        const QSignalBlocker blocker(m_combo);
        m_combo->clear();
        m_combo->addItems(listFileNames(appFolders().lists));
    }
    // An empty lists folder leaves List1 as it was.
    if (m_combo->count() > 0)
        load(m_combo->itemText(0));
}

void SectorListBox::choose(const QString& fileName)
{
    {
        const QSignalBlocker blocker(m_combo);
        const int at = m_combo->findText(fileName);
        // A name missing from the folder's listing is appended and selected, so a list from
        // elsewhere still shows as chosen.
        if (at >= 0) {
            m_combo->setCurrentIndex(at);
        } else {
            m_combo->addItem(fileName);
            m_combo->setCurrentIndex(m_combo->count() - 1);
        }
    }
    load(fileName);
}

QStringList SectorListBox::symbols() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

void SectorListBox::load(const QString& fileName)
{
    // List1 is cleared first, so a failed read leaves it empty rather than still holding the
    // previous list.
    m_list->clear();
    QStringList symbols;
    QString error;
    if (!readSymbolList(resolveListPath(appFolders().lists, fileName), symbols, &error)) {
        dialogs().message(QStringLiteral("The symbol list cannot be read.\r\n%1").arg(error));
        return;
    }
    m_list->addItems(symbols);
}

SectorFrame makeSectorFrame(QWidget* parent)
{
    SectorFrame f;
    f.frame = new QGroupBox(QStringLiteral("Sector list"), parent);
    f.combo = new QComboBox(f.frame);
    f.combo->setObjectName(QStringLiteral("Combo1"));
    f.list = new QListWidget(f.frame);
    f.list->setObjectName(QStringLiteral("List1"));
    f.list->setUniformItemSizes(true);
    auto* layout = new QVBoxLayout(f.frame);
    layout->addWidget(f.combo);
    layout->addWidget(f.list);
    return f;
}

QFont fixedPitchFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }
