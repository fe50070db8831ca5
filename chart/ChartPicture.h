#pragma once

#include "BarPeriod.h"
#include "ChartType.h"
#include "Studies.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

// What a chart picture shows: the chart window's settings, for a chart drawn without a
// window (reports, e-mails, web pages).
struct ChartPictureOptions {
    QSize size{1200, 800};
    ChartType type = ChartType::Bars;
    BarPeriod period = BarPeriod::Daily;
    bool log = false;
    int maLength = 0;              // the average of opens; 0 means 21
    std::vector<StudyChoice> studies;  // overlays on the prices and panes after the volume
    bool wrenLines = false;        // add the automatic support and resistance lines
    int bars = 0;                  // fit this many bars in the width; 0 keeps the default spacing
};

// The most study panes a picture carries besides the volume pane.
int maxPictureStudyPanes();

// Draws the chart of `symbol` with the chart window's painter onto an image of
// options.size: the newest bar at the right edge, the volume pane and the studies, the
// symbol's own trendlines, and the caption box a copied chart carries. False, with the
// reason, when the symbol has no stored day or the options cannot be drawn. Needs a
// QGuiApplication (any platform, offscreen included).
bool drawChartPicture(const QString& symbol, const ChartPictureOptions& options, QImage& image, QString& why);
