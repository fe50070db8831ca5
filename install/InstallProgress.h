#pragma once

#include <QIcon>
#include <QWidget>

class QPainter;

// The install window's progress bar (`Picture1`): a blue bar 10 pixels high from the left
// edge to the given share of the width. A smaller percent leaves what was drawn.
class InstallProgress : public QWidget {
public:
    explicit InstallProgress(QWidget* parent = nullptr);
    void setPercent(int percent);
    int percent() const { return m_percent; }
    QSize sizeHint() const override { return {240, 10}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_percent = 0;
};

// The program's artwork (IconArt) drawn on a `side` by `side` square from the painter's origin.
void paintProgramArt(QPainter& p, int side);
// The program's icon for its windows' title bars, drawn from the same artwork.
QIcon programIcon();

// The program's artwork (IconArt) drawn to fill the widget.
class InstallArtwork : public QWidget {
public:
    explicit InstallArtwork(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {96, 96}; }

protected:
    void paintEvent(QPaintEvent*) override;
};
