#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// The chart's indicators. Each is computed over the stored trading days of a symbol,
// oldest first (empty weekday slots are not days and never read as zeros), and gives
// one or more lines with a value per day, NaN where the study is not yet defined.
enum class StudyKind {
    Sma,        // "sma:N"            simple average of N closes (price pane)
    Ema,        // "ema:N"            exponential average, alpha 2/(N+1), seeded with the SMA of the first N
    Bollinger,  // "bollinger:N,K"    SMA N +- K population deviations of the same N closes (price pane)
    Rsi,        // "rsi:N"            Wilder's relative strength
    Macd,       // "macd:F,S,G"       EMA F - EMA S, its signal EMA G, and the histogram
    Stoch,      // "stoch:N,K,D"      slow stochastic: %K and %D
    Atr,        // "atr:N"            Wilder's average true range
    Obv,        // "obv"              on-balance volume
};

struct StudyChoice {
    StudyKind kind = StudyKind::Rsi;
    std::vector<double> params;  // whole numbers, except the K of Bollinger bands

    friend bool operator==(const StudyChoice& a, const StudyChoice& b) { return a.kind == b.kind && a.params == b.params; }
};

// The name in a choice ("bollinger"), and the kinds in the order the chart offers them.
QString studyName(StudyKind kind);
const std::vector<StudyKind>& studyKinds();
// The caption of a study in menus: "RSI", "Bollinger bands", ...
QString studyTitle(StudyKind kind);
// A study with its default parameters: sma:21, ema:21, bollinger:20,2, rsi:14,
// macd:12,26,9, stoch:14,3,3, atr:14, obv.
StudyChoice defaultStudy(StudyKind kind);
// Drawn over the prices (sma, ema, bollinger) rather than in a pane of its own.
bool isOverlay(StudyKind kind);
// The names of the lines, in order: "sma"; "middle", "upper", "lower"; "macd", "signal",
// "histogram"; "%K", "%D"; ...
QStringList studyLineNames(StudyKind kind);

// Reads "name", "name:P" or "name:P1,P2,..." (name in any case, spaces allowed around
// the parts); parameters left out take their defaults. False, with the reason in
// `error`, for an unknown name, too many or malformed parameters, a period below 1 or
// above 5000, or a Bollinger width that is not a positive number.
bool parseStudyChoice(const QString& text, StudyChoice& choice, QString* error = nullptr);
// "rsi:14", "bollinger:20,2", "obv": what parseStudyChoice reads back to the same choice.
QString studyChoiceText(const StudyChoice& choice);
// The parameters alone, "12,26,9": what the pane menu offers for editing.
QString studyParamsText(const StudyChoice& choice);

// The days a study reads, oldest first.
struct StudyDays {
    std::vector<qint32> dates;
    std::vector<double> high;
    std::vector<double> low;
    std::vector<double> close;
    std::vector<double> volume;

    int count() const { return int(close.size()); }
    void clear();
    void add(qint32 date, double h, double l, double c, double v);
};

// lines[k][d]: line k on day d of the input; NaN where not defined.
struct StudyLines {
    std::vector<std::vector<double>> lines;
};

void computeStudy(const StudyChoice& choice, const StudyDays& days, StudyLines& out);

// A value as the study command prints it: up to six decimals, trailing zeros dropped
// ("52.3", "0.001234", "-3"), "." as the decimal point.
QString studyValueText(double value);
