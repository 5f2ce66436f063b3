// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/PrinterDevice.h"
#include "tests/common/TestSupport.h"

#include <QDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QSpinBox>

#include <gtest/gtest.h>

using reporting::PrinterDevice;
using testing_support::RunWithModal;

namespace {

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

TEST_F(PrinterDeviceTest, NoPrinterMeansLetterPaper) {
    device.SetHasPrintersOverride(false);
    device.Printer().setPageSize(QPageSize(QPageSize::A4));
    EXPECT_FALSE(device.HasPrinters());
    EXPECT_DOUBLE_EQ(device.PaperWidthInches(), 8.5);
    EXPECT_DOUBLE_EQ(device.PaperHeightInches(), 11.0);
}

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
                                 ASSERT_NE(copies, nullptr);
                                 copies->setValue(3);
                                 static_cast<QDialog*>(dialog)->accept();
                             }));
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(device.Printer().copyCount(), 3);
    device.Printer().setCopyCount(1);
}

} // namespace
