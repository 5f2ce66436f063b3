// Negative values typed or pasted into the input dialog's fields are the values Calculate
// uses: in every field of every question, on the first calculation and on a later one.

#include "app/MainU.h"
#include "input/InputU.h"
#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFile.h"
#include "preview/PrintPreviewU.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WindowsFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using testing_support::RunWithModal;

namespace {

enum class Entry { Typed, Pasted };

// A negative value for each quantity, as typed, and as the report prints it.
struct Negative {
    TQuantity quantity;
    const char* keys;
    double value;
    const char* printed;
};

const Negative negatives[] = {
    {TQuantity::A, "-1000000", -1e6, "-$1,000,000.00"},
    {TQuantity::W, "-50000", -5e4, "-$50,000.00"},
    {TQuantity::R, "-5", -5, "-5.00%"},
    {TQuantity::I, "-3", -3, "-3.00%"},
    {TQuantity::N, "-5", -5, "-5"},
};

// The worked example's givens, so that each question has something to solve.
double exampleValue(TQuantity q) {
    switch (q) {
    case TQuantity::A:
        return 1'000'000;
    case TQuantity::W:
        return 50'000;
    case TQuantity::R:
        return 6;
    case TQuantity::I:
        return 3;
    case TQuantity::N:
        return 30;
    }
    return 0;
}

class NegativeEntryTest : public testing_support::MainWindowShownTest {
protected:
    void SetUp() override {
        reporting::PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.5, 11));
        reporting::PrinterDevice::Global().SetHasPrintersOverride(false);
        forms::Application::SetBeepHandler([this] { ++beeps; });
        MainWindowShownTest::SetUp();
    }
    void TearDown() override {
        MainWindowShownTest::TearDown();
        forms::Application::SetBeepHandler(nullptr);
        reporting::PrinterDevice::Global().SetPaperSizeOverride(std::nullopt);
        reporting::PrinterDevice::Global().SetHasPrintersOverride(std::nullopt);
    }

    static QPushButton* questionButton(TQuestion q) {
        QPushButton* buttons[] = {frmMain->btnAWRI, frmMain->btnARIN, frmMain->btnWRIN,
                                  frmMain->btnAWIN};
        return buttons[q];
    }

    // Enters `keys` into field k as a user does: the field takes the focus from the keyboard
    // (its content selected), then the keys are typed or the text pasted.
    static void enter(int k, const QString& keys, Entry how) {
        entry::NumericField* field = frmInput->Field(k);
        field->setFocus(Qt::TabFocusReason);
        if (how == Entry::Typed) {
            QTest::keyClicks(field, keys);
        } else {
            QApplication::clipboard()->setText(keys);
            QTest::keySequence(field, QKeySequence::Paste);
        }
        // The focus leaves the field, as on the way to Calculate.
        QTest::keyClick(field, Qt::Key_Tab);
    }

    // Presses Calculate and answers what comes; returns the report the preview showed.
    static std::optional<reporting::ReportDocument> calculate() {
        std::optional<reporting::ReportDocument> shown;
        std::vector<std::function<void(QWidget*)>> acts(3, [&](QWidget* w) {
            if (w == frmPrintPreview) {
                shown = reporting::ReadReportFile(QStringLiteral("Quimbly.TMP"));
                frmPrintPreview->close();
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                box->button(QMessageBox::Ok)->click();
            }
        });
        // Up to an error or message box and the preview; fewer windows are no failure here.
        testing_support::RunWithModals([] { frmInput->bbtnCalculate->click(); }, acts, 3000);
        return shown;
    }

    static bool printed(const reporting::ReportDocument& report, const QString& text) {
        for (const auto& page : report.Pages)
            for (const auto& item : page.Items)
                if (item.Text == text)
                    return true;
        return false;
    }

    int beeps = 0;
};

TEST_F(NegativeEntryTest, NegativeValuesReachTheRecordAndTheReport) {
    for (const Entry how : {Entry::Typed, Entry::Pasted}) {
        for (int question = qAWRI; question <= qAWIN; ++question) {
            const TQuestion q = static_cast<TQuestion>(question);
            const TQuestionInfo& info = QuestionInfo(q);
            for (int k = 1; k <= 4; ++k) {
                const TQuantity quantity = info.Given[k - 1];
                const Negative* negative = nullptr;
                for (const auto& n : negatives)
                    if (n.quantity == quantity)
                        negative = &n;
                ASSERT_NE(negative, nullptr);
                SCOPED_TRACE(testing::Message()
                             << (how == Entry::Typed ? "typed" : "pasted") << " question "
                             << question << " field " << k << " " << negative->keys);
                RunWithModal([&] { questionButton(q)->click(); },
                             [&](QWidget*) {
                                 for (int j = 1; j <= 4; ++j)
                                     frmInput->Field(j)->setValue(exampleValue(info.Given[j - 1]));
                                 const auto enterAndCalculate = [&](const char* when) {
                                     SCOPED_TRACE(when);
                                     beeps = 0;
                                     enter(k, QString::fromLatin1(negative->keys), how);
                                     EXPECT_EQ(beeps, 0);
                                     EXPECT_EQ(frmInput->Field(k)->value(), negative->value);
                                     const auto report = calculate();
                                     EXPECT_EQ(QuantityValue(frmInput->DrawdownCase, quantity),
                                               negative->value);
                                     if (report)
                                         EXPECT_TRUE(printed(
                                             *report, QString::fromLatin1(negative->printed)));
                                 };
                                 enterAndCalculate("first calculation");
                                 frmInput->Field(k)->setValue(exampleValue(quantity));
                                 calculate();
                                 enterAndCalculate("after an earlier calculation");
                                 frmInput->reject();
                             });
            }
        }
    }
}

// A negative value that a field cannot hold is refused at the key, with the alert: the
// field never shows a value that Calculate would not use.
TEST_F(NegativeEntryTest, AValueTooWideForTheFieldIsRefusedAtTheKey) {
    RunWithModal([] { questionButton(qARIN)->click(); },
                 [&](QWidget*) {
                     entry::NumericField* years = frmInput->Field(4); // N, "###"
                     years->setFocus(Qt::TabFocusReason);
                     beeps = 0;
                     QTest::keyClicks(years, "-999");
                     EXPECT_EQ(beeps, 1);
                     EXPECT_EQ(years->value(), -99);
                     EXPECT_EQ(years->text().trimmed(), "-99");
                     frmInput->reject();
                 });
}

} // namespace
