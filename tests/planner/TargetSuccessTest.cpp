// SPDX-License-Identifier: GPL-3.0-or-later
// The target success takes 1 to 100 %: at 100 % the safe withdrawal is the smallest of the
// paths' largest withdrawals. Each field's range reads the same in the window's status line,
// in the field's own error box and in its mask.

#include "fields/FieldRange.h"
#include "fields/StressFields.h"
#include "tests/planner/PlannerWindowFixture.h"

#include <QLabel>
#include <QMessageBox>

#include <optional>
#include <utility>

namespace {

using stress_window::PlannerWindowTest;

// Three windows of two years from a returns file, worked by hand: the largest first-year
// withdrawal with which a path lasts is A * g1 / (g1 + i1), g1 the first year's growth, i1
// its inflation raising the second withdrawal. 2001-02: 1000 * 1.25 / (1.25 + 1) = 555.56;
// 2002-03: 1000 * 0.5 / (0.5 + 2) = 200; 2003-04: 1000 * 1.5 / (1.5 + 1) = 600. The target's
// rank among them, smallest first, is ceil((100 - target) / 100 * 3), at least 1.
TEST_F(PlannerWindowTest, AtATargetOf100PercentTheSafeWithdrawalIsTheSmallestPathsLargest) {
    Open();
    window->edtN->setValue(2);
    window->edtA->setValue(1000);
    window->edtW->setValue(100);
    const QString returns = dir.file(QStringLiteral("returns.csv"));
    WriteFile(returns, "2001,25,0\n2002,-50,100\n2003,50,0\n2004,10,0\n");
    ASSERT_TRUE(window->LoadReturnsFile(returns));
    const struct {
        const char* typed;
        const char* sentence;
    } cases[] = {
        {"100", "Safe withdrawal (lasts 2 years in 100.00% of paths): $200.00"},
        {"66.67", "Safe withdrawal (lasts 2 years in 66.67% of paths): $200.00"},
        {"66.66", "Safe withdrawal (lasts 2 years in 66.66% of paths): $555.56"},
        {"50", "Safe withdrawal (lasts 2 years in 50.00% of paths): $555.56"},
        {"1", "Safe withdrawal (lasts 2 years in 1.00% of paths): $600.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Retype(window->edtTarget, QLatin1String(c.typed));
        ASSERT_TRUE(WaitForFigures());
        EXPECT_EQ(window->shownResult()->paths, 3);
        EXPECT_EQ(window->lblSafe->text(), QLatin1String(c.sentence));
    }
}

TEST_F(PlannerWindowTest, AFieldsRangeReadsTheSameInTheStatusTheErrorBoxAndTheMask) {
    Open();
    using fields::StressInput;
    const std::pair<StressInput, entry::NumericField*> shown[] = {
        {StressInput::A, window->edtA},          {StressInput::W, window->edtW},
        {StressInput::R, window->edtR},          {StressInput::I, window->edtI},
        {StressInput::N, window->edtN},          {StressInput::Sigma, window->edtSigma},
        {StressInput::Paths, window->edtPaths},  {StressInput::Seed, window->edtSeed},
        {StressInput::Target, window->edtTarget}};
    for (const auto& [input, field] : shown) {
        const fields::StressField& info = fields::FieldOf(input);
        SCOPED_TRACE(info.option);
        const double before = field->value();
        // Just past the top: one unit of the mask's last place.
        const fields::FieldRange range = fields::RangeOf(info.mask, info.low, info.high);
        field->setValue(info.high + std::pow(10.0, -range.decimals));
        // The focus moves within the active window only, as the user moves it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        field->setFocus();
        // The field reports its error once the focus has left it.
        std::optional<QString> box;
        testing_support::RunWithModal(
            [&] {
                QTest::keyClick(field, Qt::Key_Tab);
                EXPECT_TRUE(
                    QTest::qWaitFor([&] { return box.has_value(); }, testing_support::PatientMs));
            },
            [&](QWidget* w) {
                auto* message = qobject_cast<QMessageBox*>(w);
                ASSERT_NE(message, nullptr);
                box = message->text();
                message->accept();
            });
        ASSERT_TRUE(box.has_value());
        const QString low =
            QString::fromStdString(fields::RegionalBound(range.smallest, info.mask));
        const QString high =
            QString::fromStdString(fields::RegionalBound(range.largest, info.mask));
        EXPECT_EQ(*box, QStringLiteral("Enter a value from %1 to %2.").arg(low, high));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->running() && !DebouncePending(); }));
        EXPECT_TRUE(window->lblStatus->text().startsWith(
            QStringLiteral("%1 must be from %2 to %3.")
                .arg(QLatin1String(info.description), low, high)))
            << window->lblStatus->text().toStdString();
        // The mask holds the top of the range.
        field->setValue(info.high);
        EXPECT_EQ(field->value(), info.high);
        field->setValue(before);
        ASSERT_TRUE(WaitForFigures());
    }
}

} // namespace
