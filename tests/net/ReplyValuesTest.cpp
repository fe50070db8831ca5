/*
 * Tables how single reply fields convert to float: singleValue writes the value and returns
 * whether it fits in a float.
 */
#include "NetTestSupport.h"
#include "ReplyValues.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplyValues, SingleValues)
{
    struct Row {
        const char* text;
        bool fits;
        float value;
    };
    // The rows show that text after a number is ignored, so "1,234" gives 1. Non-numbers give 0
    // and still count as fitting. 4e38 and -1e39 do not fit, while 1e400 gives 0 yet fits.
    const Row rows[] = {
        {"29.76", true, 29.76f},
        {"+0.20", true, 0.2f},
        {"-1.5", true, -1.5f},
        {"57584400", true, 57584400.0f},
        {"1,234", true, 1.0f},
        {"N/A", true, 0},
        {"", true, 0},
        {"EOS", true, 0},
        {"29.96\r", true, 29.96f},
        {"3e38", true, 3e38f},
        {"4e38", false, 0},
        {"-1e39", false, 0},
        {"1e400", true, 0},
        {"99999999999999999999999999999999999999999", false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        float v = -7;
        EXPECT_EQ(singleValue(QString::fromLatin1(r.text), v), r.fits);
        EXPECT_EQ(v, r.value);
    }
}

} // namespace
