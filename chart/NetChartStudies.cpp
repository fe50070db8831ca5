// The studies of a chart window: adding and removing panes, overlays on the price pane,
// and the right-button menu of a study that edits its parameters.
#include "NetChart.h"

#include "Dialogs.h"
#include "SurfaceWidget.h"

#include <QMenu>

namespace {

// Menu label of a study, its title then its name and parameters in parentheses; the default sma
// gives "Simple moving average (sma:21)".
QString studyMenuText(const StudyChoice& choice)
{
    return studyTitle(choice.kind) + QStringLiteral(" (") + studyChoiceText(choice) + QLatin1Char(')');
}

} // namespace

void NetChart::StudyAdd()
{
    // There are at most kMaxStudies panes, and the first pane added always shows volume instead of
    // a study.
    if (m_model.view.studyCount >= ChartView::kMaxStudies) {
        dialogs().message(QStringLiteral("too many studies"), QString(), MessageIcon::Information);
        return;
    }
    if (m_model.view.studyCount == 0) {
        // The first pane shows the volume.
        addPane(std::nullopt);
        return;
    }
    const std::vector<StudyKind>& kinds = studyKinds();
    QStringList items;
    // The chooser preselects RSI, falling back to index 0; overlay kinds are marked as drawn over
    // the prices.
    int rsi = 0;
    for (size_t k = 0; k < kinds.size(); ++k) {
        if (kinds[k] == StudyKind::Rsi)
            rsi = int(k);
        items << studyTitle(kinds[k]) + (isOverlay(kinds[k]) ? QStringLiteral(" (over the prices)") : QString());
    }
    const int pick = dialogs().choose(QStringLiteral("Which study?"), QStringLiteral("Add Study"), items, rsi);
    // A negative pick is taken as a cancel.
    if (pick < 0)
        return;
    addStudy(defaultStudy(kinds[size_t(pick)]));
}

void NetChart::addStudy(const StudyChoice& choice)
{
    // Overlays are drawn on the price pane and take no pane, so they are not counted against
    // kMaxStudies.
    if (isOverlay(choice.kind)) {
        m_model.overlays.push_back(choice);
        ChartRedraw();
        return;
    }
    // A pane study added while no pane exists first creates the volume pane, then checks the limit
    // again because that used a slot.
    if (m_model.view.studyCount == 0)
        addPane(std::nullopt);
    if (m_model.view.studyCount >= ChartView::kMaxStudies) {
        dialogs().message(QStringLiteral("too many studies"), QString(), MessageIcon::Information);
        return;
    }
    addPane(choice);
}

// Panes are numbered from 1, and paneStudies is indexed by pane number; an empty optional stands
// for the volume pane.
void NetChart::addPane(const std::optional<StudyChoice>& choice)
{
    ++m_model.view.studyCount;
    m_model.paneStudies[size_t(m_model.view.studyCount)] = choice;
    layoutPanes();
    ChartRedraw();
}

// Removes the last pane, whatever it holds.
void NetChart::StudyRemove()
{
    if (m_model.view.studyCount == 0)
        return;
    m_model.paneStudies[size_t(m_model.view.studyCount)].reset();
    --m_model.view.studyCount;
    layoutPanes();
    ChartRedraw();
}

void NetChart::removePane(int pane)
{
    ChartView& v = m_model.view;
    if (pane < 1 || pane > v.studyCount)
        return;
    // The later panes' studies move down one slot so pane numbers stay contiguous, then the freed
    // last slot is cleared.
    for (int k = pane; k < v.studyCount; ++k)
        m_model.paneStudies[size_t(k)] = m_model.paneStudies[size_t(k + 1)];
    m_model.paneStudies[size_t(v.studyCount)].reset();
    --v.studyCount;
    layoutPanes();
    ChartRedraw();
}

void NetChart::removeOverlay(int k)
{
    if (k < 0 || k >= int(m_model.overlays.size()))
        return;
    m_model.overlays.erase(m_model.overlays.begin() + k);
    ChartRedraw();
}

// Changes the choice in place only on success; an empty answer or a parse error leaves it as it
// was and returns false. The typed text gets the kind's name in front, so parseStudyChoice checks
// it against that kind's parameters.
bool NetChart::editStudy(StudyChoice& choice)
{
    const QString prompt = QStringLiteral("Parameters of %1 (%2):").arg(studyTitle(choice.kind), studyParamsText(defaultStudy(choice.kind)));
    const QString text = dialogs().input(prompt, studyTitle(choice.kind), studyParamsText(choice));
    if (text.trimmed().isEmpty())
        return false;
    StudyChoice edited;
    QString why;
    if (!parseStudyChoice(studyName(choice.kind) + QLatin1Char(':') + text, edited, &why)) {
        dialogs().message(why, studyTitle(choice.kind), MessageIcon::Exclamation);
        return false;
    }
    choice = edited;
    return true;
}

// Gives a menu for the pane under y, or nullptr when there is nothing to offer: the price pane
// without overlays, a pane without a study, or a spot outside every pane. The caller deletes the
// menu.
QMenu* NetChart::studyMenu(int y)
{
    const ChartView& v = m_model.view;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    if (y < v.paneEdge[1]) {
        if (m_model.overlays.empty()) {
            delete menu;
            return nullptr;
        }
        menu->setObjectName(QStringLiteral("mnuPricePane"));
        for (size_t k = 0; k < m_model.overlays.size(); ++k) {
            const QString name = studyMenuText(m_model.overlays[k]);
            // Each action keeps the overlay's index, and the bound is checked again when it fires
            // because the list may have shrunk by then.
            menu->addAction(QStringLiteral("Parameters of %1...").arg(name), this, [this, k] {
                if (k < m_model.overlays.size() && editStudy(m_model.overlays[k]))
                    ChartRedraw();
            });
            menu->addAction(QStringLiteral("Remove %1").arg(name), this, [this, k] { removeOverlay(int(k)); });
        }
        menu->addSeparator();
        menu->addAction(QStringLiteral("Chart Menu..."), this, [this, y] {
            if (m_host)
                m_host->popupChartMenu(m_pic->mapToGlobal(QPoint(m_model.view.plotRight / 2, y)));
        });
        return menu;
    }
    // Pane 1 is never searched here, and a pane holding no study gets no menu.
    for (int pane = 2; pane <= v.studyCount; ++pane) {
        if (y < v.paneEdge[pane] || y >= v.paneEdge[pane + 1] || !m_model.paneStudies[size_t(pane)])
            continue;
        menu->setObjectName(QStringLiteral("mnuStudyPane"));
        const QString name = studyMenuText(*m_model.paneStudies[size_t(pane)]);
        menu->addAction(QStringLiteral("Parameters of %1...").arg(name), this, [this, pane] {
            std::optional<StudyChoice>& study = m_model.paneStudies[size_t(pane)];
            if (study && editStudy(*study))
                ChartRedraw();
        });
        menu->addAction(QStringLiteral("Remove %1").arg(name), this, [this, pane] { removePane(pane); });
        return menu;
    }
    delete menu;
    return nullptr;
}

void NetChart::rightPressed(QPointF pos)
{
    const QPoint global = m_pic->mapToGlobal(pos.toPoint());
    if (QMenu* menu = studyMenu(qRound(pos.y()))) {
        // The menu is deleted as soon as m_popup returns, so m_popup must be done with it by then.
        m_popup(menu, global);
        delete menu;
        return;
    }
    // Without a study menu, the host's chart menu is shown instead.
    if (m_host)
        m_host->popupChartMenu(global);
}
