#pragma once

#include "ChartModel.h"
#include "ChartStudies.h"
#include "DateAxis.h"
#include "MovingAverage.h"
#include "PriceAxis.h"
#include "TrendLines.h"

#include <QList>
#include <QPoint>

class DrawingSurface;

// Paints a chart model on a drawing surface. Keeps its working storage between
// redraws, so that a redraw allocates nothing per bar.
class ChartPainter {
public:
    // The full redraw: lays the model out for `today` (yyyymmdd), clears the surface in
    // the chart background, then draws the pane separators, the price scale, the date
    // axis (the WrenBands under the price labels when they are on), today's marks with
    // the price and volume labels and the volume bars, the moving average, the
    // trendlines, and last the bars in the model's chart type.
    void redraw(ChartModel& model, DrawingSurface& surface, qint32 today);
    // The box with the symbol, company, date and program that a copied picture carries.
    static void drawCaptionBox(const ChartModel& model, DrawingSurface& surface);
    // The raised edges between the panes.
    static void drawSeparators(const ChartModel& model, DrawingSurface& surface);
    // One trendline in yellow, extended beyond its right anchor by its own length and
    // cut to the price pane of `view`; a selected line also gets small squares at both
    // anchors and its midpoint.
    static void drawTrendLine(DrawingSurface& surface, const ChartView& view, const PlacedLine& line, bool selected);

private:
    void drawYScale(const ChartModel& model, DrawingSurface& s);
    void drawDates(const ChartModel& model, DrawingSurface& s);
    void drawTodayAndVolume(ChartModel& model, DrawingSurface& s);
    void drawBars(const ChartModel& model, DrawingSurface& s);
    void drawCandles(const ChartModel& model, DrawingSurface& s);
    void drawCloseLine(const ChartModel& model, DrawingSurface& s);
    // ChartPainterStudies.cpp
    void drawWrenBands(const ChartModel& model, DrawingSurface& s);
    void drawMovingAverage(const ChartModel& model, DrawingSurface& s);
    void drawTrendlines(const ChartModel& model, DrawingSurface& s);
    void drawOverlays(const ChartModel& model, DrawingSurface& s);
    void drawStudyPanes(const ChartModel& model, DrawingSurface& s);
    void drawStudyPane(const ChartModel& model, DrawingSurface& s, int pane, const SlotStudy& study);
    // The study over the model's bars, computed once per bars and choice.
    const SlotStudy& studyOf(const ChartModel& model, const StudyChoice& choice);
    // Draws m_points as one line, cut to the rows from top to bottom.
    void polylineWithin(DrawingSurface& s, int top, int bottom, int right);

    PriceAxis m_axis;
    std::vector<DateMark> m_marks;
    QList<QPoint> m_points;
    std::vector<AveragePoint> m_average;
    struct CachedStudy {
        StudyChoice choice;
        SlotStudy study;
    };
    std::vector<CachedStudy> m_studies;
    const DailyBar* m_studyBars = nullptr;  // what m_studies were computed over
    int m_studyCount = -1;
    int m_studyVersion = -1;
    QList<QPoint> m_clipped;
};
