/*
 * Reads a field through textValue and turns a non-finite value or one beyond FLT_MAX into a
 * failure that stores 0.
 */
#include "ReplyValues.h"

#include "Format.h"

#include <cfloat>
#include <cmath>

bool singleValue(const QString& text, float& out)
{
    const double v = textValue(text);
    if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) {
        out = 0;
        return false;
    }
    out = float(v);
    return true;
}
