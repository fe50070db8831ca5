/*
 * Shows a ListRun's progress as "N of M unit" and keeps Stop, which calls ListRun::stop, enabled
 * only from started until finished.
 */
#include "RunBar.h"

#include "ListRun.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

RunBar::RunBar(ListRun* run, QWidget* parent) : QWidget(parent), m_unit(QStringLiteral("symbols"))
{
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("prgRun"));
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->setTextVisible(true);
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("cmdStop"));
    m_stop->setEnabled(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_bar, 1);
    row->addWidget(m_stop);
    // Before any run, the bar reads "0 of 0 symbols".
    showProgress(0, 0);

    connect(m_stop, &QPushButton::clicked, run, &ListRun::stop);
    connect(run, &ListRun::started, this, [this] { m_stop->setEnabled(true); });
    connect(run, &ListRun::progress, this, &RunBar::showProgress);
    connect(run, &ListRun::finished, this, [this] { m_stop->setEnabled(false); });
}

void RunBar::setUnit(const QString& unit) { m_unit = unit; }

void RunBar::showProgress(int done, int total)
{
    // A range of 0..0 would make the bar a busy indicator.
    m_bar->setRange(0, std::max(total, 1));
    // For example, done 0 and total 0 give range 0..1 and value 0; the value is clamped so the bar
    // never goes past its range.
    m_bar->setValue(std::min(done, std::max(total, 1)));
    m_bar->setFormat(QStringLiteral("%1 of %2 %3").arg(done).arg(total).arg(m_unit));
}
