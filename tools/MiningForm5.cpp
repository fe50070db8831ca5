#include "MiningForm5.h"

#include "BackTest.h"
#include "Dialogs.h"
#include "ScatterChart.h"
#include "SurfaceWidget.h"
#include "TradePlot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

QLineEdit* box(const char* name, QWidget* parent, bool readOnly)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setReadOnly(readOnly);
    b->setMaximumWidth(80);
    return b;
}

} // namespace

MiningForm5::MiningForm5(ToolHost* host, ScatterChart* densityMap, QWidget* parent)
    : MiningWindow(host, parent), m_map(densityMap)
{
    setObjectName("MiningForm5");
    setWindowTitle(QStringLiteral("Sentiment Back Tester"));
    m_daysBack = box("txtDaysBack", this, false);
    m_daysBack->setText(QStringLiteral("0"));
    m_command1 = new QPushButton(QStringLiteral("Back"), this);
    m_command1->setObjectName("Command1");
    m_check1 = new QCheckBox(QStringLiteral("Back Chart"), this);
    m_check1->setObjectName("Check1");
    m_command3 = new QPushButton(QStringLiteral("Density Map"), this);
    m_command3->setObjectName("Command3");
    m_bulls = box("txtBulls", this, true);
    m_bears = box("txtBears", this, true);
    m_sentiment = box("txtSentiment", this, true);
    m_list2 = fixedList("List2", this);
    fitLines(m_list2, QStringLiteral(" *** WXYZ: no history 1000 days back***"));
    m_picture1 = new SurfaceWidget(this);
    m_picture1->setObjectName("Picture1");
    m_picture1->setMinimumSize(330, 120);
    m_picture1->surface().resize(330, 120);
    m_picture1->setVisible(false);
    setUpTradePlot(m_picture1->surface());

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_combo1, 0, 0);
    grid->addWidget(m_list1, 1, 0, 6, 1);
    grid->addWidget(m_text1, 7, 0);
    const QList<QPair<QString, QWidget*>> rows = {{"Days Back", m_daysBack}, {"Bulls", m_bulls},
                                                  {"Bears", m_bears}, {"Sentiment", m_sentiment}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(rows[i].first, this), i, 1);
        grid->addWidget(rows[i].second, i, 2);
    }
    grid->addWidget(m_command2, 4, 1);
    grid->addWidget(m_command1, 4, 2);
    grid->addWidget(m_check1, 5, 1);
    grid->addWidget(m_command3, 5, 2);
    grid->addWidget(m_list2, 6, 1, 2, 2);
    grid->addWidget(m_picture1, 0, 3, 8, 1);

    connect(m_check1, &QCheckBox::toggled, m_picture1, &QWidget::setVisible);
    connect(m_command1, &QPushButton::clicked, this, &MiningForm5::stepBack);
    connect(m_command3, &QPushButton::clicked, this, [this] {
        if (!m_map)
            return;
        m_map->show();
        m_map->raise();
        m_map->redraw();
    });
    loadListNames();
}

void MiningForm5::testSymbol(const QString& symbol)
{
    m_list2->clear();
    const SentimentResult r =
        m_tester.testSymbol(symbol, std::max(wholeNumberOf(m_daysBack->text()), 0), m_map ? &m_map->grid() : nullptr);
    m_list2->addItems(r.list2);
    showFigures();
}

void MiningForm5::showFigures()
{
    m_bulls->setText(m_tester.bulls());
    m_bears->setText(m_tester.bears());
    m_sentiment->setText(m_tester.sentiment());
}

void MiningForm5::beginRun()
{
    m_command2->setEnabled(false);
    m_tester.reset();
    if (m_map)
        m_map->clearData();
    clearTradePlot(m_picture1->surface());
}

void MiningForm5::endRun()
{
    QString message;
    const SentimentTester::Save saved = m_tester.SaveTotals(m_combo1->currentText(), &message);
    if (saved == SentimentTester::Save::BadName || saved == SentimentTester::Save::Failed)
        dialogs().message(message, windowTitle(), MessageIcon::Exclamation);
    m_command2->setEnabled(true);
}

void MiningForm5::stepBack()
{
    do {
        if (!m_command2->isEnabled())
            return;
        runList();
        m_daysBack->setText(QString::number(wholeNumberOf(m_daysBack->text()) + 1));
        // A day for which no symbol has history left ends the walk: further back there
        // is only less.
        if (m_tester.withHistory() == 0)
            return;
    } while (m_check1->isChecked());
}
