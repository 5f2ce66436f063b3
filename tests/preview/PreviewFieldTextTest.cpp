// SPDX-License-Identifier: GPL-3.0-or-later
// What the preview's zoom and page fields make of a typed text, and how a zoom is written
// back into its field, under the United States and continental decimal separators.

#include "preview/PreviewFieldText.h"
#include "tests/common/SampleSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

// Checks, table by table, the functions that turn field text into a zoom or a page number and turn
// a zoom back into text. ParseZoomText reads a single-precision number under given regional
// settings and returns no value for text it rejects. ParsePageText reads a 32-bit signed integer.
// FormatZoomText writes two decimals with the settings' separator. The two settings objects here
// are built once and shared by the tables.
const regional::RegionalSettings Us = regional::RegionalSettings::UnitedStates();
const regional::RegionalSettings Comma = samples::European();

TEST(PreviewFieldTextTest, ZoomTexts) {
    struct Case {
        const char* text;
        const regional::RegionalSettings* settings;
        std::optional<float> zoom;
    };
    // Leading spaces and a sign are accepted, but trailing spaces are not. A bare sign, point or
    // exponent marker is rejected. 1e39 is rejected because it exceeds the largest float, about
    // 3.4e38.
    const Case cases[] = {
        {"100", &Us, 100.0f},
        {"  75.5", &Us, 75.5f},
        {"+12.25", &Us, 12.25f},
        {"-50", &Us, -50.0f},
        {".5", &Us, 0.5f},
        {"5.", &Us, 5.0f},
        {"1e2", &Us, 100.0f},
        {"1.5E+1", &Us, 15.0f},
        {"75,5", &Comma, 75.5f},
        {"75.5", &Comma, 75.5f}, // a full stop is read as the point under any settings
        {"75,5", &Us, std::nullopt},
        {"", &Us, std::nullopt},
        {"   ", &Us, std::nullopt},
        {"-", &Us, std::nullopt},
        {".", &Us, std::nullopt},
        {"1e", &Us, std::nullopt},
        {"12 ", &Us, std::nullopt},
        {"1.2.3", &Us, std::nullopt},
        {"abc", &Us, std::nullopt},
        {"1e39", &Us, std::nullopt}, // beyond single precision
        {"1e400", &Us, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseZoomText(QString::fromLatin1(c.text), *c.settings), c.zoom);
    }
}

TEST(PreviewFieldTextTest, PageTexts) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> page;
    };
    // Exactly the int32 range is accepted, so 2147483648, one past the maximum, is refused. Zero
    // and negative pages parse.
    const Case cases[] = {
        {"1", 1},
        {"  23", 23},
        {"+7", 7},
        {"-3", -3},
        {"0", 0},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"1.0", std::nullopt},
        {"12 ", std::nullopt},
        {"x1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePageText(QString::fromLatin1(c.text)), c.page);
    }
}

TEST(PreviewFieldTextTest, ZoomAsTheFieldShowsIt) {
    struct Case {
        double zoom;
        const regional::RegionalSettings* settings;
        const char* text;
    };
    // 1e12 with two decimals would be 1000000000000.00; only its first ten characters, 1000000000,
    // are kept.
    const Case cases[] = {
        {100, &Us, "100.00"},      {5, &Us, "5.00"},          {87.456, &Us, "87.46"},
        {87.456, &Comma, "87,46"}, {1e12, &Us, "1000000000"}, // at most ten characters kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatZoomText(c.zoom, *c.settings), QString::fromLatin1(c.text));
    }
}

} // namespace
