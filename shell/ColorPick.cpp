/*
 * Edits the chart background colour held in chartColours() through three 0 to 255 scroll bars,
 * starting from the colour current when the picker is built. Dragging a bar repaints only the
 * preview surface, using the slider positions. A settled bar value runs applyBars, which updates
 * the read-only boxes, writes the colour into chartColours() and calls the redraw callback. cancel
 * puts back the colour saved in m_opened and redraws before closing, while Save only closes.
 */
#include "ColorPick.h"

#include "ChartColours.h"
#include "SurfaceWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

ColorPick::ColorPick(std::function<void()> redrawCharts, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_redrawCharts(std::move(redrawCharts)), m_opened(chartColours().chartBackColour)
{
    setObjectName(QStringLiteral("frmColorPick"));
    setWindowTitle(QStringLiteral("Color Picker"));
    auto* grid = new QGridLayout(this);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->addItem(QStringLiteral("Back Color"));
    m_list->setCurrentRow(0);
    m_list->setMaximumHeight(60);
    grid->addWidget(m_list, 0, 0, 1, 3);

    auto* label = new QLabel(QStringLiteral("Red Green Blue"), this);
    label->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(label, 1, 0, 1, 3);

    const ColorValue c = m_opened;
    const int parts[3] = {redOf(c), greenOf(c), blueOf(c)};
    for (int i = 0; i < 3; ++i) {
        auto* bar = new QScrollBar(Qt::Horizontal, this);
        bar->setObjectName(QStringLiteral("sbRGB_%1").arg(i));
        bar->setRange(0, 255);
        bar->setSingleStep(5);
        bar->setPageStep(5);
        // With tracking off, valueChanged fires only on release or a step or page click, so the
        // charts are not redrawn for every pixel of a drag; sliderMoved covers the live preview
        // instead.
        bar->setTracking(false);
        bar->setMinimumWidth(160);
        bar->setValue(parts[i]);
        auto* box = new QLineEdit(QString::number(parts[i]), this);
        box->setObjectName(QStringLiteral("tbRGB_%1").arg(i));
        box->setReadOnly(true);
        box->setMaximumWidth(40);
        grid->addWidget(bar, 2 + i, 0, 1, 2);
        grid->addWidget(box, 2 + i, 2);
        m_bars[i] = bar;
        m_boxes[i] = box;
        connect(bar, &QScrollBar::sliderMoved, this, [this] {
            // sliderPosition is read rather than value(), because during a drag with tracking off
            // value() still holds the old setting.
            const int v[3] = {m_bars[0]->sliderPosition(), m_bars[1]->sliderPosition(), m_bars[2]->sliderPosition()};
            showPreview(rgbValue(v[0], v[1], v[2]));
        });
        connect(bar, &QScrollBar::valueChanged, this, &ColorPick::applyBars);
    }

    m_preview = new SurfaceWidget(this);
    m_preview->setObjectName(QStringLiteral("PicColor"));
    m_preview->setFixedSize(60, 60);
    grid->addWidget(m_preview, 5, 0);

    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    grid->addWidget(save, 6, 0);
    grid->addWidget(cancel, 6, 1);
    connect(save, &QPushButton::clicked, this, &QWidget::close);
    connect(cancel, &QPushButton::clicked, this, &ColorPick::cancel);

    // The first preview shows the opened colour before any bar has moved.
    showPreview(c);
}

ColorValue ColorPick::barsColour() const
{
    return rgbValue(m_bars[0]->value(), m_bars[1]->value(), m_bars[2]->value());
}

void ColorPick::showPreview(ColorValue c)
{
    DrawingSurface& s = m_preview->surface();
    // The surface is sized to the widget on every call, so cls fills the whole 60 by 60 preview
    // with the new back colour.
    s.resize(m_preview->width(), m_preview->height());
    s.setBackColor(c);
    s.cls();
}

void ColorPick::applyBars()
{
    const ColorValue c = barsColour();
    showPreview(c);
    for (int i = 0; i < 3; ++i)
        m_boxes[i]->setText(QString::number(m_bars[i]->value()));
    chartColours().chartBackColour = c;
    if (m_redrawCharts)
        m_redrawCharts();
}

void ColorPick::cancel()
{
    // The colour is restored and the charts redrawn before closing, so open charts drop any
    // applied but cancelled colour.
    chartColours().chartBackColour = m_opened;
    if (m_redrawCharts)
        m_redrawCharts();
    close();
}
