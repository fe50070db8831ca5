#include "PriceAxis.h"

#include <cmath>
#include <vector>

double priceStep(double range, float paneHeight)
{
    const int n = int(std::floor(paneHeight / 45.0)) + 3;
    double step = range / n;
    double m = 1;
    while (step > 1) {
        step /= 10;
        m *= 10;
    }
    if (step > 0.6)
        step = 1;
    else if (step > 0.3)
        step = 0.5;
    else if (step > 0.12)
        step = 0.25;
    else
        step = 0.1;
    return step * m;
}

QString priceLabelFormat(double topValue)
{
    if (topValue < 0.05)
        return QStringLiteral("0.00000");
    if (topValue < 1)
        return QStringLiteral("0.0000");
    if (topValue < 5)
        return QStringLiteral("0.000");
    return QStringLiteral("###,###.00");
}

namespace {

// Round values for a log scale: these multiples of every power of ten, sparsest first.
const std::vector<std::vector<double>>& logMantissas()
{
    static const std::vector<std::vector<double>> sets{
        {1}, {1, 2, 5}, {1, 1.5, 2, 3, 5, 7}, {1, 1.5, 2, 2.5, 3, 4, 5, 6, 7, 8, 9}};
    return sets;
}

bool addLabel(const ChartView& view, const PriceScale& scale, double value, PriceAxis& axis)
{
    const int y = priceY(scale, value);
    const int top = roundEven(y - view.textHeight / 2.0);
    if (top + view.textHeight >= view.paneEdge[1])
        return false;
    axis.labels.push_back({value, y, top});
    return true;
}

// The densest set of round values whose labels stand at least two text heights apart;
// false for a scale spanning less than a factor 3, or when even the sparsest set gives
// fewer than two labels: the linear steps then give the round values.
bool layoutLogAxis(const ChartView& view, const PriceScale& scale, PriceAxis& axis)
{
    const double low = scale.low.toDouble();
    const double high = scale.high.toDouble();
    if (high < 3 * low)
        return false;
    const int first = int(std::floor(std::log10(low)));
    const int last = int(std::ceil(std::log10(high)));
    std::vector<PriceLabel> best;
    for (const std::vector<double>& set : logMantissas()) {
        axis.labels.clear();
        for (int e = first; e <= last; ++e) {
            for (double m : set) {
                const double value = m * std::pow(10.0, e);
                if (value > low && value <= high)
                    addLabel(view, scale, value, axis);
            }
        }
        bool spaced = true;
        for (size_t k = 1; k < axis.labels.size(); ++k)
            spaced = spaced && axis.labels[k - 1].y - axis.labels[k].y >= 2 * view.textHeight;
        if (!spaced)
            break;
        best = axis.labels;
    }
    if (best.size() < 2)
        return false;
    axis.labels = best;
    axis.step = 0;
    axis.format = priceLabelFormat(best.back().value);
    // A label under 1 shows what its mantissa needs.
    if (best.front().value < 1 && axis.format == QLatin1String("###,###.00"))
        axis.format = QStringLiteral("0.0000");
    return true;
}

} // namespace

void layoutPriceAxis(const ChartView& view, const PriceScale& scale, PriceAxis& axis)
{
    axis.labels.clear();
    if (scale.log && layoutLogAxis(view, scale, axis))
        return;
    axis.labels.clear();
    const double low = scale.low.toDouble();
    const double high = scale.high.toDouble();
    axis.step = priceStep(high - low, view.paneEdge[1]);
    const double first = (std::floor(low / axis.step) + 1) * axis.step;
    const double last = (std::floor(high / axis.step) + 1) * axis.step;
    axis.format = priceLabelFormat(last);

    // Values are computed from their index, so no error builds up along the scale.
    const long long count = std::llround((last - first) / axis.step);
    for (long long k = 0; k <= count; ++k) {
        const double value = first + double(k) * axis.step;
        const int y = priceY(scale, value);
        const int top = roundEven(y - view.textHeight / 2.0);
        if (top + view.textHeight < view.paneEdge[1])
            axis.labels.push_back({value, y, top});
    }
}
