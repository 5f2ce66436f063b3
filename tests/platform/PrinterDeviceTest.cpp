// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/PrinterDevice.h"
#include "platform/regional/RegionalPaper.h"
#include "tests/common/TestSupport.h"

#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using reporting::PrinterDevice;
using testing_support::RunWithModal;

namespace {

// The tests share the one global device, so TearDown clears both overrides and restores the page
// layout captured on construction. device is declared before saved so that saved is initialised
// from it. Copy counts are not restored here, so the setup tests reset them themselves.
class PrinterDeviceTest : public ::testing::Test {
protected:
    void TearDown() override {
        device.SetHasPrintersOverride(std::nullopt);
        device.SetPaperSizeOverride(std::nullopt);
        device.Printer().setPageLayout(saved);
    }
    PrinterDevice& device = PrinterDevice::Global();
    QPageLayout saved = device.Printer().pageLayout();
};

// Without a printer the paper is the regional settings': the standard size their whole
// millimetres stand for, whatever the printer object was last given.
TEST_F(PrinterDeviceTest, NoPrinterMeansTheRegionalPaper) {
    // Forcing no printers makes the device answer from the regional paper, even though Legal is
    // then set on the printer object.
    device.SetHasPrintersOverride(false);
    device.Printer().setPageSize(QPageSize(QPageSize::Legal));
    EXPECT_FALSE(device.HasPrinters());
    // A size with no standard match, such as 200 by 300 millimetres, is converted as given: 200 /
    // 25.4 is about 7.87 inches wide.
    const struct {
        regional::PaperMillimetres paper;
        double width, height;
    } cases[] = {
        {regional::LetterPaper, 8.5, 11},
        {regional::A4Paper, 210 / 25.4, 297 / 25.4},
        {{148, 210}, 148 / 25.4, 210 / 25.4}, // A5
        {{200, 300}, 200 / 25.4, 300 / 25.4}, // no standard size
    };
    for (const auto& c : cases) {
        regional::SetRegionalPaper(c.paper);
        EXPECT_NEAR(device.PaperWidthInches(), c.width, 1e-9) << c.paper.Width;
        EXPECT_NEAR(device.PaperHeightInches(), c.height, 1e-9) << c.paper.Width;
    }
    // Clears the injected paper so that later tests read the locale's paper again.
    regional::SetRegionalPaper(std::nullopt);
}

// The regional paper is the locale's LC_PAPER; the C locale counts as the United States.
TEST(RegionalPaperTest, TheLocalesPaper) {
    const std::string previous = std::setlocale(LC_PAPER, nullptr);
    const struct {
        const char* locale;
        regional::PaperMillimetres paper;
    } cases[] = {
        {"C", regional::LetterPaper},       {"C.UTF-8", regional::LetterPaper},
        {"POSIX", regional::LetterPaper},   {"en_US.UTF-8", regional::LetterPaper},
        {"de_DE.UTF-8", regional::A4Paper}, {"en_GB.UTF-8", regional::A4Paper},
    };
    int compared = 0;
    for (const auto& c : cases) {
        // setlocale returns null for a locale that is not installed, and such a locale is skipped
        // rather than compared.
        if (!std::setlocale(LC_PAPER, c.locale))
            continue;
        ++compared;
        EXPECT_EQ(regional::LocalePaper(), c.paper) << c.locale;
        // With no paper injected, RegionalPaper gives the same result as LocalePaper.
        EXPECT_EQ(regional::RegionalPaper(), c.paper) << c.locale;
    }
    // Puts back the LC_PAPER locale saved at the start, so later tests see it unchanged.
    std::setlocale(LC_PAPER, previous.c_str());
    EXPECT_GE(compared, 3); // the C library's own locales at least
}

// Width and height are always the portrait ones, whatever the orientation: Letter in landscape
// still gives 8.5 by 11.
TEST_F(PrinterDeviceTest, PaperOfTheSelectedPrinterInPortraitInches) {
    device.SetHasPrintersOverride(true);
    struct Case {
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
        double width, height;
    } const cases[] = {
        {QPageSize::Letter, QPageLayout::Portrait, 8.5, 11},
        {QPageSize::Letter, QPageLayout::Landscape, 8.5, 11},
        {QPageSize::Legal, QPageLayout::Portrait, 8.5, 14},
        {QPageSize::A4, QPageLayout::Landscape, 210 / 25.4, 297 / 25.4},
        {QPageSize::A5, QPageLayout::Portrait, 148 / 25.4, 210 / 25.4},
    };
    for (const Case& c : cases) {
        device.Printer().setPageSize(QPageSize(c.size));
        device.Printer().setPageOrientation(c.orientation);
        EXPECT_NEAR(device.PaperWidthInches(), c.width, 1e-9) << c.size;
        EXPECT_NEAR(device.PaperHeightInches(), c.height, 1e-9) << c.size;
    }
}

TEST_F(PrinterDeviceTest, CancelledSetupChangesNothing) {
    device.Printer().setPageSize(QPageSize(QPageSize::Legal));
    device.Printer().setCopyCount(1);
    const QPageLayout before = device.Printer().pageLayout();
    bool confirmed = true;
    // RunWithModal runs the first callable and hands the modal dialog it opens to the second. The
    // copies box, if found, is set to 5 before the dialog is rejected, so the checks below show
    // that change is discarded.
    EXPECT_TRUE(RunWithModal([&] { confirmed = device.SetupDialog(nullptr); },
                             [](QWidget* dialog) {
                                 if (auto* copies =
                                         dialog->findChild<QSpinBox*>(QStringLiteral("copies")))
                                     copies->setValue(5);
                                 static_cast<QDialog*>(dialog)->reject();
                             }));
    EXPECT_FALSE(confirmed);
    EXPECT_TRUE(device.Printer().pageLayout().isEquivalentTo(before));
    EXPECT_EQ(device.Printer().copyCount(), 1);
}

TEST_F(PrinterDeviceTest, ConfirmedSetupBecomesCurrent) {
    device.Printer().setCopyCount(1);
    bool confirmed = false;
    EXPECT_TRUE(RunWithModal([&] { confirmed = device.SetupDialog(nullptr); },
                             [](QWidget* dialog) {
                                 auto* copies =
                                     dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
                                 // A failed ASSERT returns only from this lambda, not from the
                                 // test.
                                 ASSERT_NE(copies, nullptr);
                                 copies->setValue(3);
                                 static_cast<QDialog*>(dialog)->accept();
                             }));
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(device.Printer().copyCount(), 3);
    // Resets the copy count, which TearDown does not restore.
    device.Printer().setCopyCount(1);
}

} // namespace
