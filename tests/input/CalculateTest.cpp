// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainU.h"
#include "input/InputU.h"
#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFile.h"
#include "preview/PrintPreviewU.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WindowsFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

using forms::Application;
using testing_support::MessageBoxSeen;
using testing_support::RunWithModal;
using testing_support::RunWithModals;

namespace {

// A relative name, so it is resolved against the process's current directory. Calculate writes the
// report there, and closing the input dialog removes it, as the first test checks.
const QString kReportFile = QStringLiteral("Quimbly.TMP");

// What a Calculate press showed: the message boxes in order, and whether the preview came.
struct Outcome {
    // Each box's title, text, icon and buttons, in the order Calculate showed them.
    std::vector<MessageBoxSeen> boxes;
    // Set only when the print preview appeared among the windows Calculate opened.
    bool previewShown = false;
    QString previewTitle;
    // The report file as it stood while the preview showed it.
    std::optional<reporting::ReportDocument> report;
    // Alerts raised during this one calculate() call, not during the whole test.
    int beeps = 0;
};

// Runs Calculate on the input dialog with the printer, page size and alert sound replaced, so that
// results do not depend on the machine.
class CalculateTest : public testing_support::WindowsTest {
protected:
    // Incremented by the beep handler installed in SetUp; tests may reset it to 0 before a step.
    int beeps = 0;

    // The overrides and the beep handler are set before the base SetUp runs, so anything that base
    // creates already sees a fixed paper size, no printers and counted alerts.
    void SetUp() override {
        reporting::PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.5, 11));
        reporting::PrinterDevice::Global().SetHasPrintersOverride(false);
        Application::SetBeepHandler([this] { ++beeps; });
        WindowsTest::SetUp();
    }
    // Undoes everything in the reverse order: the base fixture first, then the handler and the two
    // overrides, so the next test starts from the defaults.
    void TearDown() override {
        WindowsTest::TearDown();
        Application::SetBeepHandler(nullptr);
        reporting::PrinterDevice::Global().SetPaperSizeOverride(std::nullopt);
        reporting::PrinterDevice::Global().SetHasPrintersOverride(std::nullopt);
    }

    // Indexes the array by the enum's value, so qAWRI, qARIN, qWRIN and qAWIN must be 0 to 3 in
    // this order.
    static QPushButton* questionButton(TQuestion q) {
        QPushButton* buttons[] = {frmMain->btnAWRI, frmMain->btnARIN, frmMain->btnWRIN,
                                  frmMain->btnAWIN};
        return buttons[q];
    }

    // Chooses a question on the main window, types nothing but sets the four fields (when
    // given), presses Calculate and answers what comes: message boxes with OK, the preview
    // by closing it. `windows` is how many modal windows Calculate is expected to open.
    Outcome calculate(TQuestion q, std::optional<std::array<double, 4>> values, int windows,
                      const std::function<void()>& inDialog = {}) {
        Outcome outcome;
        const int beepsBefore = beeps;
        // Builds one handler for each expected modal window. They share a single lambda that
        // captures outcome by reference. This is valid because every handler runs before
        // calculate() returns.
        std::vector<std::function<void(QWidget*)>> acts;
        for (int k = 0; k < windows; ++k) {
            acts.push_back([&](QWidget* w) {
                if (w == frmPrintPreview) {
                    outcome.previewShown = true;
                    outcome.previewTitle = w->windowTitle();
                    // The report is read while the preview is still up, because closing the input
                    // dialog later deletes the file.
                    outcome.report = reporting::ReadReportFile(kReportFile);
                    frmPrintPreview->close();
                } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    outcome.boxes.push_back(
                        {box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
                    box->button(QMessageBox::Ok)->click();
                } else {
                    ADD_FAILURE() << "unexpected window " << w->objectName().toStdString();
                }
            });
        }
        // The outer modal is the input dialog that the question button opens. The inner
        // RunWithModals answers the windows that Calculate opens from inside that dialog.
        RunWithModal([&] { questionButton(q)->click(); },
                     [&](QWidget* w) {
                         ASSERT_EQ(w, frmInput);
                         // When no values are given, the fields keep whatever the dialog filled in
                         // for this question.
                         if (values)
                             for (int k = 1; k <= 4; ++k)
                                 frmInput->Field(k)->setValue((*values)[k - 1]);
                         // Runs after the fields are set and before Calculate, so a test can
                         // change the dialog's state at that point.
                         if (inDialog)
                             inDialog();
                         RunWithModals([] { frmInput->bbtnCalculate->click(); }, acts);
                         // The command never closes the dialog itself.
                         EXPECT_TRUE(frmInput->isVisible());
                         // Closes the dialog without calculating again. This is also the step that
                         // removes the report file.
                         frmInput->reject();
                     });
        // Only the alerts raised during this call count, because beepsBefore was taken at its
        // start.
        outcome.beeps = beeps - beepsBefore;
        return outcome;
    }

    // Reads the report Calculate wrote, while the dialog (which deletes it on closing) is open.
    static int rowCount(const reporting::ReportDocument& doc) {
        // Counts the text items set in Courier New and divides by 4, since each table row has four
        // such cells. For example, 30 years give 120 cells and 30 rows. Integer division drops any
        // partial row.
        int cells = 0;
        for (const auto& page : doc.Pages)
            for (const auto& item : page.Items)
                if (item.FontName == QStringLiteral("Courier New"))
                    ++cells;
        return cells / 4;
    }
};

// Converts a label's text, so it can be compared with the captions stored in the record.
std::string caption(QLabel* label) {
    return label->text().toStdString();
}

TEST_F(CalculateTest, YearsQuestionSolvesThirtyYearsWithCaptionsAndAThirtyRowReport) {
    // $1,000,000 drawn at $50,000 a year, with 6 % return and 3 % inflation, lasts 30 years. Each
    // factor is 1 + percent / 100, so 6 gives 1.06 and 3 gives 1.03.
    Outcome o = calculate(qAWRI, std::array<double, 4>{1'000'000, 50'000, 6, 3}, 1);
    const TDrawdownCase& c = frmInput->DrawdownCase;
    EXPECT_EQ(c.N, 30);
    EXPECT_EQ(c.ReturnFactor, 1.06);
    EXPECT_EQ(c.InflationFactor, 1.03);
    EXPECT_TRUE(o.boxes.empty());
    EXPECT_TRUE(o.previewShown);
    EXPECT_EQ(o.previewTitle, QStringLiteral("Quimbly Report"));
    ASSERT_TRUE(o.report.has_value());
    EXPECT_EQ(rowCount(*o.report), 30);
    // GivenCaptions uses indexes 1 to 4 in field order A, W, R, I, and the solved quantity N takes
    // the caption of its own label.
    EXPECT_EQ(c.GivenCaptions[1], caption(frmMain->lblA));
    EXPECT_EQ(c.GivenCaptions[2], caption(frmMain->lblW));
    EXPECT_EQ(c.GivenCaptions[3], caption(frmMain->lblR));
    EXPECT_EQ(c.GivenCaptions[4], caption(frmMain->lblI));
    EXPECT_EQ(c.SolvedCaption, caption(frmMain->lblN));
    EXPECT_FALSE(QFile::exists(kReportFile)) << "closing the dialog deletes the report file";
}

TEST_F(CalculateTest, CaptionsAreTheLegendAsItReadsWhenCalculateRuns) {
    // The legend labels are changed before Calculate, and the record must store the text as it
    // reads at that moment.
    frmMain->lblA->setText(QStringLiteral("= Nest egg"));
    frmMain->lblN->setText(QStringLiteral("= Years it lasts"));
    Outcome o = calculate(qAWRI, std::array<double, 4>{1'000'000, 50'000, 6, 3}, 1);
    ASSERT_TRUE(o.previewShown);
    EXPECT_EQ(frmInput->DrawdownCase.GivenCaptions[1], "= Nest egg");
    EXPECT_EQ(frmInput->DrawdownCase.SolvedCaption, "= Years it lasts");
    // The report prints them from the third character on.
    ASSERT_TRUE(o.report.has_value());
    QStringList texts;
    for (const auto& item : o.report->Pages.at(0).Items)
        texts << item.Text;
    // For example, "= Nest egg" appears in the report as "Nest egg".
    EXPECT_TRUE(texts.contains(QStringLiteral("Nest egg")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Years it lasts")));
}

TEST_F(CalculateTest, YearCapAlertsOnceTellsTheUserAndGoesOnWithAThousandYears) {
    // With W at 0 the balance never runs out. Two windows are expected: the box first, then the
    // preview. The year count is capped at 1000, with exactly one alert.
    Outcome o = calculate(qAWRI, std::array<double, 4>{1000, 0, 6, 3}, 2);
    EXPECT_EQ(o.beeps, 1);
    ASSERT_EQ(o.boxes.size(), 1u);
    EXPECT_EQ(o.boxes[0].text, QStringLiteral("Amount essentially lasts forever."));
    EXPECT_EQ(o.boxes[0].title, QStringLiteral("Quimbly"));
    EXPECT_EQ(o.boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(o.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(frmInput->DrawdownCase.N, 1000);
    EXPECT_TRUE(o.previewShown);
    ASSERT_TRUE(o.report.has_value());
    EXPECT_EQ(rowCount(*o.report), 1000);
}

TEST_F(CalculateTest, WithdrawalWithNoYearsShowsDivisionByZeroAndKeepsWAndCaptions) {
    // A successful run first sets W and the captions, so the failing run below can show that it
    // leaves them alone.
    calculate(qAWRI, std::array<double, 4>{1'000'000, 50'000, 6, 3}, 1);
    const TDrawdownCase before = frmInput->DrawdownCase;
    QFile::remove(kReportFile);

    Outcome o = calculate(qARIN, std::array<double, 4>{200'000, 5, 2, 0}, 1);
    ASSERT_EQ(o.boxes.size(), 1u);
    EXPECT_EQ(o.boxes[0].text, QStringLiteral("Floating point division by zero."));
    EXPECT_EQ(o.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(o.boxes[0].title, QStringLiteral("Quimbly"));
    EXPECT_FALSE(o.previewShown);

    // The givens and their factors are stored even though the solve failed, while W and both
    // captions keep the earlier run's values.
    const TDrawdownCase& c = frmInput->DrawdownCase;
    EXPECT_EQ(c.Question, qARIN);
    EXPECT_EQ(c.A, 200'000);
    EXPECT_EQ(c.R, 5);
    EXPECT_EQ(c.I, 2);
    EXPECT_EQ(c.N, 0);
    EXPECT_EQ(c.ReturnFactor, 1.05);
    EXPECT_EQ(c.InflationFactor, 1.02);
    EXPECT_EQ(c.W, before.W);
    EXPECT_EQ(c.GivenCaptions, before.GivenCaptions);
    EXPECT_EQ(c.SolvedCaption, before.SolvedCaption);
}

TEST_F(CalculateTest, FailedRateSolveTellsTheUserKeepsRateAndWritesNoReport) {
    calculate(qAWRI, std::array<double, 4>{1'000'000, 50'000, 6, 3}, 1);
    const TDrawdownCase before = frmInput->DrawdownCase;
    // No rate runs these balances out in year N: W above A (with the guard tripping at once,
    // too), one year with A and W apart, no withdrawal at all.
    const std::array<double, 4> noRate[] = {{50'000, 60'000, 3, 30},
                                            {50'000, 60'000, 3, 950},
                                            {1'000'000, 50'000, 3, 1},
                                            {1'000'000, 0, 3, 30}};
    for (const auto& values : noRate) {
        Outcome o = calculate(qAWIN, values, 1);
        ASSERT_EQ(o.boxes.size(), 1u);
        EXPECT_EQ(o.boxes[0].text,
                  QStringLiteral("No rate of return could be found for these values."));
        EXPECT_EQ(o.boxes[0].icon, QMessageBox::NoIcon);
        EXPECT_EQ(o.boxes[0].title, QStringLiteral("Quimbly"));
        EXPECT_FALSE(o.previewShown);
        // After each failure, R, its factor and the captions are still those of the first run,
        // while N holds the typed value. The givens are therefore stored before the rate solve
        // gives up.
        const TDrawdownCase& c = frmInput->DrawdownCase;
        EXPECT_EQ(c.R, before.R);
        EXPECT_EQ(c.ReturnFactor, before.ReturnFactor);
        EXPECT_EQ(c.GivenCaptions, before.GivenCaptions);
        EXPECT_EQ(c.SolvedCaption, before.SolvedCaption);
        EXPECT_EQ(c.N, values[3]);
    }

    // The next question with R as a given is pre-filled with the earlier rate.
    RunWithModal([] { frmMain->btnARIN->click(); },
                 [](QWidget*) {
                     EXPECT_EQ(frmInput->Field(2)->value(), 6);
                     frmInput->reject();
                 });
}

TEST_F(CalculateTest, RateBeyondTheNewtonGuardGoesToTheRecordReportAndNextPreFill) {
    // The Newton passes trip their guard at once from 925 years; for the rate that runs
    // 1,000,000 out in 950 years, A/W = 20 = sum (1.03/r)^j, r is 1.03 / 0.95 to nine digits.
    Outcome o = calculate(qAWIN, std::array<double, 4>{1'000'000, 50'000, 3, 950}, 1);
    EXPECT_TRUE(o.boxes.empty());
    EXPECT_TRUE(o.previewShown);
    const TDrawdownCase& c = frmInput->DrawdownCase;
    EXPECT_NEAR(c.ReturnFactor, 1.03 / 0.95, 1e-9);
    EXPECT_NEAR(c.R, 8.4210526, 1e-6);
    EXPECT_EQ(c.SolvedCaption, caption(frmMain->lblR));
    ASSERT_TRUE(o.report.has_value());
    EXPECT_EQ(rowCount(*o.report), 950);
    bool rateShown = false;
    for (const auto& item : o.report->Pages.at(0).Items)
        rateShown = rateShown || item.Text == QStringLiteral("8.42%");
    EXPECT_TRUE(rateShown);

    RunWithModal([] { frmMain->btnARIN->click(); },
                 [](QWidget*) {
                     // The prefill is checked to within 0.005, which allows for the value being
                     // held with two decimals.
                     EXPECT_NEAR(frmInput->Field(2)->value(), 8.42, 0.005);
                     frmInput->reject();
                 });
}

TEST_F(CalculateTest, FailedRateSolveLeavesAnEarlierReportFileUntouched) {
    RunWithModal([] { frmMain->btnAWIN->click(); },
                 [](QWidget*) {
                     // Writes a marker file first, so the check below can see whether the failing
                     // calculation overwrote it.
                     QFile earlier(kReportFile);
                     ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
                     earlier.write("earlier");
                     earlier.close();
                     const double values[] = {50'000, 60'000, 3, 950};
                     for (int k = 1; k <= 4; ++k)
                         frmInput->Field(k)->setValue(values[k - 1]);
                     // The failing solve shows a box and no preview. The file still holds its
                     // marker, so the report is written only after a successful solve.
                     testing_support::CaptureMessageBox([] { frmInput->bbtnCalculate->click(); });
                     QFile after(kReportFile);
                     ASSERT_TRUE(after.open(QIODevice::ReadOnly));
                     EXPECT_EQ(after.readAll(), QByteArray("earlier"));
                     frmInput->reject();
                 });
}

TEST_F(CalculateTest, RateQuestionStoresFactorAndPercent) {
    // For $1,000,000 to last 30 years at $50,000 with 3 % inflation, the rate must be about 6.171
    // % a year.
    Outcome o = calculate(qAWIN, std::array<double, 4>{1'000'000, 50'000, 3, 30}, 1);
    EXPECT_TRUE(o.previewShown);
    const TDrawdownCase& c = frmInput->DrawdownCase;
    EXPECT_NEAR(c.ReturnFactor, 1.06171, 1e-5);
    EXPECT_NEAR(c.R, 6.171, 1e-3);
    EXPECT_EQ(c.SolvedCaption, caption(frmMain->lblR));
}

TEST_F(CalculateTest, CalculatingTwiceGivesTheSameRecordAndTheSameReportFile) {
    QByteArray first, second;
    TDrawdownCase firstCase;
    RunWithModal([] { frmMain->btnARIN->click(); },
                 [&](QWidget*) {
                     const double values[] = {1'000'000, 6, 3, 30};
                     for (int k = 1; k <= 4; ++k)
                         frmInput->Field(k)->setValue(values[k - 1]);
                     // The same calculation is pressed twice in one dialog, keeping the bytes of
                     // each report file. The record is also saved after the first press.
                     for (QByteArray* bytes : {&first, &second}) {
                         RunWithModal([] { frmInput->bbtnCalculate->click(); },
                                      [&](QWidget*) {
                                          QFile f(kReportFile);
                                          EXPECT_TRUE(f.open(QIODevice::ReadOnly));
                                          *bytes = f.readAll();
                                          frmPrintPreview->close();
                                      });
                         if (bytes == &first)
                             firstCase = frmInput->DrawdownCase;
                     }
                     frmInput->reject();
                 });
    EXPECT_FALSE(first.isEmpty());
    // Equal bytes and equal records show that nothing left over from the first press changes the
    // second.
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstCase, frmInput->DrawdownCase);
    EXPECT_NEAR(firstCase.W, 49'017.02, 0.005);
}

TEST_F(CalculateTest, AnswerOfOneQuestionIsPrefilledIntoTheNext) {
    calculate(qAWRI, std::array<double, 4>{1'000'000, 50'000, 6, 3}, 1);
    RunWithModal([] { frmMain->btnARIN->click(); },
                 [](QWidget*) {
                     const double expected[] = {1'000'000, 6, 3, 30};
                     for (int k = 1; k <= 4; ++k)
                         EXPECT_EQ(frmInput->Field(k)->value(), expected[k - 1]) << k;
                     frmInput->reject();
                 });
}

// Negative values typed or pasted into the fields are the values Calculate uses: in every
// field of every question, on the first calculation and on a later one.
enum class Entry { Typed, Pasted };

// A negative value for each quantity, as typed, and as the report prints it.
struct Negative {
    // The quantity this row is used for.
    TQuantity quantity;
    // What is typed or pasted into the field.
    const char* keys;
    // The value the field and the record must then hold.
    double value;
    // How the report prints that value: money with a dollar sign and grouping, rates with two
    // decimals and a percent sign, years as a whole number.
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
    // The values of the first test's example, so that any question has a solvable starting point
    // before one field is made negative.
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
    // Returned only for a value outside the five enumerators.
    return 0;
}

// Enters `keys` into field k as a user does: the field takes the focus from the keyboard
// (its content selected), then the keys are typed or the text pasted; then the focus leaves
// the field, as on the way to Calculate.
void enter(int k, const QString& keys, Entry how) {
    entry::NumericField* field = frmInput->Field(k);
    // TabFocusReason makes the field select its content, so the typed keys or the pasted text
    // replace the old value instead of adding to it.
    field->setFocus(Qt::TabFocusReason);
    if (how == Entry::Typed) {
        QTest::keyClicks(field, keys);
    } else {
        // Pasting goes through the system clipboard, so this replaces whatever the clipboard held
        // before.
        QApplication::clipboard()->setText(keys);
        QTest::keySequence(field, QKeySequence::Paste);
    }
    QTest::keyClick(field, Qt::Key_Tab);
}

// Presses Calculate in the open dialog and answers whatever windows come, however many:
// message boxes with OK, the preview by closing it. Returns the report the preview showed.
std::optional<reporting::ReportDocument> pressCalculate() {
    std::optional<reporting::ReportDocument> shown;
    // The timer polls every 5 ms because click() does not return until every window Calculate
    // opens has closed. Those windows run their own event loops, and the timer keeps firing inside
    // them.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Does nothing when no modal is up, when the active modal is the input dialog itself, or
        // while the new window is not yet visible.
        if (!modal || modal == frmInput || !modal->isVisible())
            return;
        if (modal == frmPrintPreview) {
            shown = reporting::ReadReportFile(kReportFile);
            frmPrintPreview->close();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start();
    frmInput->bbtnCalculate->click();
    answer.stop();
    // The dialog is active again, with the focus back in field 1, before the user goes on.
    EXPECT_TRUE(QTest::qWaitFor([] {
        return QApplication::activeWindow() == frmInput && frmInput->OvcNumericField1->hasFocus();
    }));
    // Handles events still queued after the wait before the caller goes on.
    QCoreApplication::processEvents();
    return shown;
}

// True when any item on any page has exactly this text.
bool printed(const reporting::ReportDocument& report, const QString& text) {
    for (const auto& page : report.Pages)
        for (const auto& item : page.Items)
            if (item.Text == text)
                return true;
    return false;
}

TEST_F(CalculateTest, NegativeValuesTypedOrPastedReachTheRecordAndTheReport) {
    // Covers both ways of entering a value, four questions and four fields: 32 dialogs, each with
    // two calculations using a negative value.
    for (const Entry how : {Entry::Typed, Entry::Pasted}) {
        for (int question = qAWRI; question <= qAWIN; ++question) {
            const TQuestion q = static_cast<TQuestion>(question);
            // info.Given[k - 1] is the quantity in field k of this question.
            const TQuestionInfo& info = QuestionInfo(q);
            for (int k = 1; k <= 4; ++k) {
                const TQuantity quantity = info.Given[k - 1];
                const Negative* negative = nullptr;
                // Finds the row of negatives for that quantity. The assertion fails the test if a
                // given quantity has none.
                for (const auto& n : negatives)
                    if (n.quantity == quantity)
                        negative = &n;
                ASSERT_NE(negative, nullptr);
                SCOPED_TRACE(testing::Message()
                             << (how == Entry::Typed ? "typed" : "pasted") << " question "
                             << question << " field " << k << " " << negative->keys);
                RunWithModal([&] { questionButton(q)->click(); },
                             [&](QWidget*) {
                                 // All four fields start from example values, so only field k is
                                 // negative.
                                 for (int j = 1; j <= 4; ++j)
                                     frmInput->Field(j)->setValue(exampleValue(info.Given[j - 1]));
                                 const auto enterAndCalculate = [&](const char* when) {
                                     SCOPED_TRACE(when);
                                     // Zeroed so that the check below shows the negative entry
                                     // raised no alert.
                                     beeps = 0;
                                     enter(k, QString::fromLatin1(negative->keys), how);
                                     EXPECT_EQ(beeps, 0);
                                     EXPECT_EQ(frmInput->Field(k)->value(), negative->value);
                                     const auto report = pressCalculate();
                                     EXPECT_EQ(QuantityValue(frmInput->DrawdownCase, quantity),
                                               negative->value);
                                     // A negative input may make the solve fail with a box and no
                                     // preview. The printed value is checked only when a report
                                     // was shown.
                                     if (report) {
                                         EXPECT_TRUE(printed(
                                             *report, QString::fromLatin1(negative->printed)));
                                     }
                                 };
                                 enterAndCalculate("first calculation");
                                 // A calculation with the example value runs in between, so the
                                 // second negative entry follows an earlier calculation, as its
                                 // trace says.
                                 frmInput->Field(k)->setValue(exampleValue(quantity));
                                 pressCalculate();
                                 enterAndCalculate("after an earlier calculation");
                                 frmInput->reject();
                             });
            }
        }
    }
}

// A negative value that a field cannot hold is refused at the key, with the alert: the
// field never shows a value that Calculate would not use.
TEST_F(CalculateTest, ANegativeValueTooWideForTheFieldIsRefusedAtTheKey) {
    RunWithModal([] { questionButton(qARIN)->click(); },
                 [&](QWidget*) {
                     entry::NumericField* years = frmInput->Field(4); // N, "###"
                     years->setFocus(Qt::TabFocusReason);
                     beeps = 0;
                     // "-999" needs four characters, one more than the three-digit mask allows.
                     // The fourth key is refused with one alert, and the field keeps -99.
                     QTest::keyClicks(years, "-999");
                     EXPECT_EQ(beeps, 1);
                     EXPECT_EQ(years->value(), -99);
                     EXPECT_EQ(years->text().trimmed(), "-99");
                     frmInput->reject();
                 });
}

} // namespace
