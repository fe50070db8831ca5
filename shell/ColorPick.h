#pragma once

#include "Palette.h"

#include <QWidget>

#include <array>
#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class SurfaceWidget;

// The colour picker `frmColorPick` ("Color Picker"): the chart background colour
// ("Back Color") in three scroll bars `sbRGB` (red, green, blue, 0 to 255 in steps of
// 5) with their values in `tbRGB` and a preview `PicColor`. While a bar is dragged only
// the preview follows; a changed value becomes the chart background at once and every
// open chart is redrawn. "Save" keeps the colour and closes; "Cancel" puts back the
// colour the picker opened with, redraws the charts and closes; closing the window
// keeps what has been applied.
class ColorPick : public QWidget {
    Q_OBJECT
public:
    // `redrawCharts` redraws every open chart window.
    explicit ColorPick(std::function<void()> redrawCharts, QWidget* parent = nullptr);

    QScrollBar* sbRGB(int i) const { return m_bars[i]; }
    QLineEdit* tbRGB(int i) const { return m_boxes[i]; }
    SurfaceWidget* PicColor() const { return m_preview; }

private:
    void showPreview(ColorValue c);
    ColorValue barsColour() const;
    void applyBars();
    void cancel();

    std::function<void()> m_redrawCharts;
    ColorValue m_opened;
    std::array<QScrollBar*, 3> m_bars{};
    std::array<QLineEdit*, 3> m_boxes{};
    SurfaceWidget* m_preview = nullptr;
    QListWidget* m_list = nullptr;
};
