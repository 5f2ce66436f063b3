// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview window, shown as the Calculate command shows it, driven with keys, clicks
// and menu shortcuts over a real drawdown report.

#include "platform/entry/NumericField.h"
#include "platform/forms/Application.h"
#include "platform/regional/RegionalSettings.h"
#include "platform/reporting/FilePreview.h"
#include "platform/reporting/FilePrinter.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFile.h"
#include "preview/PrintPreviewU.h"
#include "tests/common/SampleReports.h"
#include "tests/common/TestSupport.h"
#include "tests/preview/PreviewReports.h"
#include "tests/preview/PreviewWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

using testing_support::RunWithModal;

namespace {

// Exercises the whole print preview window over a long report written once per suite. Paper is
// fixed at 8.5 by 11 inches, and United States regional settings are restored before each test.
// Each test opens the window with Showing, which runs the dialog modally, runs the test body from
// inside it and then closes it. ShowingAfterError does the same for unreadable files, first
// answering the error box. CountEvents wraps the handlers the window installed, so events are
// counted while the window still reacts to them. Tests drive buttons, menus and keys, then compare
// zoom, page, field texts and scroll bars.
class PrintPreviewWindowTest : public preview_test::PreviewWindowTest {
protected:
    // The report comes from the case solved for years, which runs to many pages. pageCount_ is
    // read back from the file, so tests compare against the real count.
    static void SetUpTestSuite() {
        forms::Application::Initialize();
        forms::Application::SetTitle(QStringLiteral("Quimbly"));
        reporting::PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.5, 11));
        regional::RegionalSettings::SetCurrent(regional::RegionalSettings::UnitedStates());
        reportFile_ = new QString(QDir::current().absoluteFilePath(QStringLiteral("Quimbly.TMP")));
        samples::WriteReportFile(*reportFile_, preview_test::ThousandYearCase());
        pageCount_ = static_cast<int>(reporting::ReadReportFile(*reportFile_).Pages.size());
    }
    static void TearDownTestSuite() {
        QFile::remove(*reportFile_);
        delete reportFile_;
        reportFile_ = nullptr;
    }

    void SetUp() override {
        // Reset before every test because the regional settings are global, and one test switches
        // them to a decimal comma.
        regional::RegionalSettings::SetCurrent(regional::RegionalSettings::UnitedStates());
        // The base SetUp creates the window and sets the global frmPrintPreview, so PointAt and
        // the title can only come after it.
        PreviewWindowTest::SetUp();
        PointAt(*reportFile_);
        form->setWindowTitle(QStringLiteral("Quimbly Report"));
    }

    // Shows the window modally, as the Calculate command does, runs `act` while it is up and
    // closes it afterwards (unless `act` did).
    void Showing(const std::function<void()>& act) {
        // The second lambda receives the widget shown modally, which must be this form. It runs
        // act while exec is still blocking.
        RunWithModal([&] { form->exec(); },
                     [&](QWidget* shown) {
                         EXPECT_EQ(shown, form.get());
                         EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
                         act();
                         // If act already closed the window, it is not closed a second time.
                         if (form->isVisible())
                             form->close();
                     });
    }

    // Shows the window modally on a report file it cannot read. The error box comes up from
    // inside the showing; it is recorded and closed, and `act` then runs on the window, which
    // it must close. Nothing is left open when the time runs out.
    std::optional<testing_support::MessageBoxSeen>
    ShowingAfterError(const std::function<void()>& act) {
        std::optional<testing_support::MessageBoxSeen> seen;
        bool acted = false;
        bool busy = false;
        // The poll runs inside form->exec's event loop. The 5-second deadline ends the wait if the
        // box or the window never turns up.
        QDeadlineTimer deadline(5000);
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // busy stops a tick that fires while an earlier tick is still running, for example
            // inside act, from acting a second time.
            if (busy)
                return;
            busy = true;
            QWidget* modal = QApplication::activeModalWidget();
            // First state: the error box is up. Its title, text, icon and buttons are recorded
            // once, and it is dismissed with Ok.
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && !seen) {
                seen = testing_support::MessageBoxSeen{box->windowTitle(), box->text(), box->icon(),
                                                       box->standardButtons()};
                box->button(QMessageBox::Ok)->click();
            } else if (modal == form.get() && form->isVisible() && seen && !acted) {
                acted = true;
                act();
            } else if (deadline.hasExpired()) {
                ADD_FAILURE() << "the window did not come up, or did not close";
                if (modal)
                    modal->close();
                form->reject();
            }
            busy = false;
        });
        poll.start();
        // Blocks until the form closes; the error box appears from inside this call.
        form->exec();
        EXPECT_TRUE(acted);
        return seen;
    }

    // Counts the preview's events; a redraw always raises the page-change event.
    void CountEvents() {
        auto zoomChange = form->FilePreview->OnZoomChange;
        auto pageChange = form->FilePreview->OnPageChange;
        form->FilePreview->OnZoomChange = [this, zoomChange] {
            ++zoomEvents;
            zoomChange();
        };
        form->FilePreview->OnPageChange = [this, pageChange] {
            ++redraws;
            pageChange();
        };
    }

    double Zoom() const { return form->FilePreview->ZoomFactor(); }
    int Page() const { return form->FilePreview->CurrentPage(); }
    QString ZoomText() const { return form->OvcNumericFieldZoomFactor->text().trimmed(); }
    QString PageText() const { return form->OvcNumericFieldPageNumber->text().trimmed(); }
    QScrollBar* V() const { return form->ScrollBox->verticalScrollBar(); }
    QScrollBar* H() const { return form->ScrollBox->horizontalScrollBar(); }
    QWidget* Image() const { return form->ScrollBox->widget(); }

    // Types `text` over the whole content of a field that has the focus.
    void TypeOver(entry::NumericField* field, const QString& text) {
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Keys go to whatever widget has the focus, as a user's key would, so the window's key
        // handling on that widget is exercised.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }

    static QString* reportFile_;
    static int pageCount_;
    int zoomEvents = 0;
    int redraws = 0;
};

QString* PrintPreviewWindowTest::reportFile_ = nullptr;
int PrintPreviewWindowTest::pageCount_ = 0;

// The text the fields are expected to show under United States settings: 87.456 gives "87.46".
QString TwoDecimals(double zoom) {
    return QString::number(zoom, 'f', 2);
}

TEST_F(PrintPreviewWindowTest, ControlsMenusAndShortcutsAreThereByName) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quimbly Report"));
    // Before any showing, the label keeps its initial text.
    EXPECT_EQ(form->lblPageCount->text(), QStringLiteral("of 999"));
    EXPECT_EQ(form->panelTop->height(), 41);
    struct Button {
        const char* name;
        QRect geometry;
        const char* hint;
    };
    const Button buttons[] = {
        {"sbtnPrint", {8, 8, 25, 25}, "Print"},
        // Save as PDF beside Print moves the rest of the panel 25 pixels to the right.
        {"sbtnSavePdf", {33, 8, 25, 25}, "Save as PDF"},
        {"sbtnZoomIn", {65, 8, 25, 25}, "Zoom In"},
        {"sbtnZoomOut", {89, 8, 25, 25}, "Zoom Out"},
        {"sbtnZoomPageWidth", {121, 8, 25, 25}, "Zoom Page Width"},
        {"sbtnZoomWholePage", {145, 8, 25, 25}, "Zoom Whole Page"},
        {"sbtnFirstPage", {177, 8, 25, 25}, "First Page"},
        {"sbtnPrevPage", {202, 8, 25, 25}, "Prior Page"},
        {"sbtnNextPage", {227, 8, 25, 25}, "Next Page"},
        {"sbtnLastPage", {252, 8, 25, 25}, "Last Page"},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = form->findChild<QToolButton*>(QLatin1String(b.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), form->panelTop);
        EXPECT_EQ(button->geometry(), b.geometry);
        EXPECT_EQ(button->toolTip(), QLatin1String(b.hint));
        // No button takes the focus, so a click leaves the focus in whichever field had it.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(button->autoRaise());
        EXPECT_FALSE(button->icon().isNull());
    }

    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    };
    const Item items[] = {
        {"mmPrint", "&Print", QKeySequence::Print},
        {"mmSavePdf", "Save as P&DF...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"mmExportCsv", "&Export CSV...", {}},
        {"mmClose", "&Close", QKeySequence(Qt::Key_Escape)},
        {"mmZoomIn", "Zoom In", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"mmZoomOut", "Zoom Out", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mmZoomPageWidth", "Zoom Page W&idth", {}},
        {"mmZoomWholePage", "Zoom Wh&ole Page", {}},
        {"mmPrevPage", "Previous Page", QKeySequence(Qt::Key_PageUp)},
        {"mmNextPage", "Next Page", QKeySequence(Qt::Key_PageDown)},
        {"mmRuler", "&Ruler", {}},
    };
    for (const Item& i : items) {
        SCOPED_TRACE(i.name);
        auto* action = form->findChild<QAction*>(QLatin1String(i.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QLatin1String(i.caption));
        EXPECT_EQ(action->shortcut(), i.shortcut);
    }
    EXPECT_TRUE(form->mmRuler->isCheckable());
    EXPECT_FALSE(form->mmRuler->isChecked());
    EXPECT_EQ(form->mmFile->title(), QStringLiteral("&File"));
    EXPECT_EQ(form->mmView->title(), QStringLiteral("&View"));
    const QList<QAction*> file = form->mmFile->actions();
    ASSERT_EQ(file.size(), 5);
    EXPECT_TRUE(file[3]->isSeparator());
    const QList<QAction*> view = form->mmView->actions();
    ASSERT_EQ(view.size(), 10);
    for (int separator : {2, 5, 8})
        EXPECT_TRUE(view[separator]->isSeparator());

    EXPECT_EQ(form->OvcNumericFieldZoomFactor->geometry(), QRect(353, 10, 50, 21));
    EXPECT_EQ(form->OvcNumericFieldZoomFactor->pictureMask(), QStringLiteral("###.##"));
    EXPECT_EQ(form->OvcNumericFieldZoomFactor->dataType(), entry::NumericType::Single);
    EXPECT_EQ(form->OvcNumericFieldPageNumber->geometry(), QRect(473, 10, 34, 21));
    EXPECT_EQ(form->OvcNumericFieldPageNumber->pictureMask(), QStringLiteral("999"));
    EXPECT_EQ(form->OvcNumericFieldPageNumber->dataType(), entry::NumericType::LongInt);
    EXPECT_EQ(form->lblZoomPercent->text(), QStringLiteral("Zoom %"));
    EXPECT_EQ(form->lblPageNumber->text(), QStringLiteral("Page #"));
    EXPECT_EQ(form->FilePreview->ZoomFactor(), 100);
    EXPECT_EQ(form->FilePreview->RulerType(), reporting::rtNone);
    EXPECT_FALSE(form->FilePreview->Active());
}

TEST_F(PrintPreviewWindowTest, ShowingOpensOnPageOneAtThePageWidthZoom) {
    Showing([&] {
        EXPECT_TRUE(form->FilePreview->Active());
        EXPECT_EQ(Page(), 1);
        EXPECT_EQ(PageText(), QStringLiteral("1"));
        EXPECT_EQ(form->lblPageCount->text(), QStringLiteral("of %1").arg(pageCount_));
        EXPECT_GT(pageCount_, 10);
        // On showing, the window applies the page-width fit itself, and the field shows that zoom
        // to two decimals.
        EXPECT_EQ(Zoom(), form->FilePreview->PageWidthFactor());
        EXPECT_EQ(ZoomText(), TwoDecimals(Zoom()));
        // The page fills the width beside the vertical scroll bar, and needs no sideways
        // scrolling.
        QCoreApplication::processEvents();
        ASSERT_NE(Image(), nullptr);
        EXPECT_TRUE(V()->isVisible());
        EXPECT_FALSE(H()->isVisible());
        EXPECT_EQ(Image()->width(), form->ScrollBox->viewport()->width());
        // The zoom field has the focus first, and Tab goes between the two fields only.
        EXPECT_EQ(QApplication::focusWidget(), form->OvcNumericFieldZoomFactor);
        // Tab cycles between the two fields only, since the buttons take no focus.
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form->OvcNumericFieldPageNumber);
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form->OvcNumericFieldZoomFactor);
    });
    // Closing ends the preview and lets go of the report file.
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->FilePreview->Active());
    EXPECT_EQ(Image(), nullptr);
}

TEST_F(PrintPreviewWindowTest, ZoomInAndOutByButtonAndShortcut) {
    struct Case {
        double start;
        const char* command; // a button, or a shortcut key
        double expected;
        bool event;
    };
    // At the ends, ZoomIn at 200 still raises its event, while ZoomOut at 10 raises none, by
    // button or by shortcut alike.
    const Case cases[] = {
        {195, "sbtnZoomIn", 200, true}, {200, "sbtnZoomIn", 200, true}, {200, "Ctrl+I", 200, true},
        {15, "sbtnZoomOut", 10, true},  {10, "sbtnZoomOut", 10, false}, {10, "Ctrl+O", 10, false},
        {100, "Ctrl+O", 90, true},      {100, "Ctrl+I", 110, true},
    };
    Showing([&] {
        CountEvents();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.start << " " << c.command);
            form->FilePreview->SetZoomFactor(c.start);
            // Texts the commands would overwrite if they raised their events.
            form->OvcNumericFieldZoomFactor->setValueFromText(QStringLiteral("50"));
            form->OvcNumericFieldPageNumber->setValueFromText(QStringLiteral("7"));
            const int zoomBefore = zoomEvents;
            const int redrawsBefore = redraws;
            // Names starting with 's' are buttons. Otherwise the sixth character of "Ctrl+I" or
            // "Ctrl+O" picks the key.
            if (c.command[0] == 's')
                QTest::mouseClick(form->findChild<QToolButton*>(QLatin1String(c.command)),
                                  Qt::LeftButton);
            else
                Key(c.command[5] == 'I' ? Qt::Key_I : Qt::Key_O, Qt::ControlModifier);
            EXPECT_EQ(Zoom(), c.expected);
            EXPECT_EQ(zoomEvents, zoomBefore + (c.event ? 1 : 0));
            EXPECT_EQ(redraws, redrawsBefore + (c.event ? 1 : 0));
            // An event rewrites both fields, the zoom to two decimals and the page to the current
            // page, 1. With no event the placeholders 50.00 and 7 stay.
            EXPECT_EQ(ZoomText(), c.event ? TwoDecimals(c.expected) : QStringLiteral("50.00"));
            EXPECT_EQ(PageText(), c.event ? QStringLiteral("1") : QStringLiteral("7"));
        }
    });
}

TEST_F(PrintPreviewWindowTest, TypedZoomIsAppliedOnEnterClampedAndOnlyWhenChanged) {
    Showing([&] {
        CountEvents();
        entry::NumericField* field = form->OvcNumericFieldZoomFactor;

        TypeOver(field, QStringLiteral("5"));
        // The typed 5 is clamped up to 10, and the field is rewritten with the clamped value.
        Key(Qt::Key_Return);
        EXPECT_EQ(Zoom(), 10);
        EXPECT_EQ(ZoomText(), QStringLiteral("10.00"));

        // A minus sign counts for nothing.
        TypeOver(field, QStringLiteral("-50"));
        EXPECT_TRUE(field->text().contains(QLatin1Char('-')));
        Key(Qt::Key_Return);
        // The typed -50 is applied as 50.
        EXPECT_EQ(Zoom(), 50);
        EXPECT_EQ(ZoomText(), QStringLiteral("50.00"));

        // The zoom already in effect: no event, no redraw.
        form->FilePreview->SetZoomFactor(100);
        TypeOver(field, QStringLiteral("100"));
        int zoomBefore = zoomEvents;
        int redrawsBefore = redraws;
        // Text equal to the zoom already in effect is not applied again.
        Key(Qt::Key_Return);
        EXPECT_EQ(Zoom(), 100);
        EXPECT_EQ(zoomEvents, zoomBefore);
        EXPECT_EQ(redraws, redrawsBefore);

        // After a fit the field shows two decimals of a longer zoom: Enter applies those two
        // decimals once, and then nothing more.
        QTest::mouseClick(form->sbtnZoomWholePage, Qt::LeftButton);
        const double fit = Zoom();
        // A fit with more than two decimals is needed, so that the field's text differs from the
        // zoom in effect.
        ASSERT_NE(fit * 100, std::round(fit * 100)) << "the fit zoom happens to be round";
        field->setFocus(Qt::TabFocusReason);
        redrawsBefore = redraws;
        Key(Qt::Key_Return);
        // The field holds a single, so the applied zoom is the two-decimal value rounded to float.
        // A fit of 62.4731 becomes float(62.47), not exactly 62.47.
        EXPECT_EQ(Zoom(), static_cast<double>(static_cast<float>(std::round(fit * 100) / 100)));
        EXPECT_EQ(ZoomText(), TwoDecimals(fit));
        EXPECT_EQ(redraws, redrawsBefore + 1);
        zoomBefore = zoomEvents;
        redrawsBefore = redraws;
        // Now the field's text matches the zoom, so a second Enter applies nothing.
        Key(Qt::Key_Return);
        EXPECT_EQ(zoomEvents, zoomBefore);
        EXPECT_EQ(redraws, redrawsBefore);
    });
}

TEST_F(PrintPreviewWindowTest, TypedZoomIsAppliedWhenTheFocusLeavesTheField) {
    Showing([&] {
        TypeOver(form->OvcNumericFieldZoomFactor, QStringLiteral("150"));
        // Typing alone applies nothing.
        EXPECT_NE(Zoom(), 150);
        form->OvcNumericFieldPageNumber->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(Zoom(), 150);
        EXPECT_EQ(ZoomText(), QStringLiteral("150.00"));
    });
}

TEST_F(PrintPreviewWindowTest, ZoomNotYetAppliedIsOverwrittenByAZoomCommand) {
    // The offscreen platform cannot raise a menu or grab the keyboard for it, and says so.
    const testing_support::ExpectQtWarning menuNotes(
        QStringLiteral("This plugin does not support"));
    // Both commands run with 150 typed but not applied. The command starts from the zoom in
    // effect, 100, steps to 110 and rewrites the field, so the typed 150 is discarded.
    const std::function<void()> commands[] = {
        [&] { QTest::mouseClick(form->sbtnZoomIn, Qt::LeftButton); },
        // View > Zoom In from the keyboard: the menu bar takes the focus while the menu is up.
        [&] {
            // Alt+V opens the View menu; the wait polls until a popup becomes active.
            Key(Qt::Key_V, Qt::AltModifier);
            QWidget* menu = nullptr;
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return (menu = QApplication::activePopupWidget()); }));
            EXPECT_EQ(menu, form->mmView);
            // Return triggers the item highlighted when the menu opens from the keyboard, here
            // Zoom In.
            QTest::keyClick(menu, Qt::Key_Return);
        },
    };
    for (std::size_t i = 0; i < std::size(commands); ++i) {
        SCOPED_TRACE(i == 0 ? "speed button" : "menu from the keyboard");
        Showing([&] {
            form->FilePreview->SetZoomFactor(100);
            TypeOver(form->OvcNumericFieldZoomFactor, QStringLiteral("150"));
            commands[i]();
            EXPECT_EQ(Zoom(), 110);
            EXPECT_EQ(ZoomText(), QStringLiteral("110.00"));
            // The focus comes back to the zoom field, even after the menu bar has taken it.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QApplication::focusWidget() == form->OvcNumericFieldZoomFactor; }));
        });
    }
}

TEST_F(PrintPreviewWindowTest, ZoomTextTakesTheRegionalDecimalSeparator) {
    regional::RegionalSettings comma = regional::RegionalSettings::UnitedStates();
    // A decimal comma with a point for thousands, set before the window is built and shown.
    comma.DecimalSeparator = ",";
    comma.ThousandSeparator = ".";
    regional::RegionalSettings::SetCurrent(comma);
    Showing([&] {
        form->FilePreview->SetZoomFactor(100);
        EXPECT_EQ(ZoomText(), QStringLiteral("100,00"));
        // "62,5" is read with the comma as the decimal point.
        TypeOver(form->OvcNumericFieldZoomFactor, QStringLiteral("62,5"));
        Key(Qt::Key_Return);
        EXPECT_EQ(Zoom(), 62.5);
        EXPECT_EQ(ZoomText(), QStringLiteral("62,50"));
    });
}

TEST_F(PrintPreviewWindowTest, TypedPageIsShownWithinTheReport) {
    struct Case {
        const char* typed;
        int expected;
        bool redraw;
    };
    Showing([&] {
        // Leaving the zoom field applies its two-decimal zoom, which redraws once.
        form->OvcNumericFieldPageNumber->setFocus(Qt::TabFocusReason);
        // Counting starts after the focus change, so the redraw that change causes is not counted.
        CountEvents();
        // Held in a QByteArray because Case stores a const char*, which must stay valid through
        // the loop. pageCount_ + 5 is clamped to the last page.
        const QByteArray past = QByteArray::number(pageCount_ + 5);
        const QByteArray current = "4";
        // 0 is clamped to 1. Typing the page already shown, 4, gives no redraw.
        const Case cases[] = {{"0", 1, true},
                              {"4", 4, true},
                              {current.constData(), 4, false},
                              {past.constData(), pageCount_, true},
                              {"2", 2, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            const int redrawsBefore = redraws;
            TypeOver(form->OvcNumericFieldPageNumber, QLatin1String(c.typed));
            Key(Qt::Key_Return);
            EXPECT_EQ(Page(), c.expected);
            EXPECT_EQ(PageText(), QString::number(c.expected));
            EXPECT_EQ(redraws, redrawsBefore + (c.redraw ? 1 : 0));
        }
    });
}

TEST_F(PrintPreviewWindowTest, PageButtons) {
    Showing([&] {
        QTest::mouseClick(form->sbtnLastPage, Qt::LeftButton);
        EXPECT_EQ(Page(), pageCount_);
        EXPECT_EQ(PageText(), QString::number(pageCount_));
        QTest::mouseClick(form->sbtnPrevPage, Qt::LeftButton);
        EXPECT_EQ(Page(), pageCount_ - 1);
        QTest::mouseClick(form->sbtnFirstPage, Qt::LeftButton);
        EXPECT_EQ(Page(), 1);
        QTest::mouseClick(form->sbtnNextPage, Qt::LeftButton);
        EXPECT_EQ(Page(), 2);
        EXPECT_EQ(PageText(), QStringLiteral("2"));
    });
}

TEST_F(PrintPreviewWindowTest, PageUpAndDownPageWhileCtrlScrollsWhicheverFieldHasTheFocus) {
    Showing([&] {
        // At 150 % the page is much taller than the box, so Ctrl+PageUp and Ctrl+PageDown have
        // room to scroll.
        form->FilePreview->SetZoomFactor(150);
        for (entry::NumericField* field :
             {form->OvcNumericFieldZoomFactor, form->OvcNumericFieldPageNumber}) {
            SCOPED_TRACE(field->objectName().toStdString());
            field->setFocus(Qt::TabFocusReason);
            form->FilePreview->ShowPage(3);
            // Plain PageUp and PageDown change the page, whichever field has the focus.
            Key(Qt::Key_PageUp);
            EXPECT_EQ(Page(), 2);
            Key(Qt::Key_PageDown);
            Key(Qt::Key_PageDown);
            EXPECT_EQ(Page(), 4);

            // Ctrl+PageUp and Ctrl+PageDown scroll by the box height and leave the page alone.
            // From box + 30, one step gives 30, and the next stops at 0.
            const int box = form->ScrollBox->height();
            V()->setValue(box + 30);
            Key(Qt::Key_PageUp, Qt::ControlModifier);
            EXPECT_EQ(Page(), 4);
            EXPECT_EQ(V()->value(), 30);
            Key(Qt::Key_PageUp, Qt::ControlModifier);
            EXPECT_EQ(V()->value(), 0);
            Key(Qt::Key_PageDown, Qt::ControlModifier);
            EXPECT_EQ(V()->value(), box);
            V()->setValue(V()->maximum() - 10);
            // From maximum − 10, a full step is held at the maximum.
            Key(Qt::Key_PageDown, Qt::ControlModifier);
            EXPECT_EQ(V()->value(), V()->maximum());
            EXPECT_EQ(Page(), 4);
        }
    });
}

TEST_F(PrintPreviewWindowTest, ArrowsHomeAndEndScrollInsteadOfMovingTheCaret) {
    Showing([&] {
        form->FilePreview->SetZoomFactor(200);
        QCoreApplication::processEvents();
        entry::NumericField* field = form->OvcNumericFieldPageNumber;
        field->setFocus(Qt::TabFocusReason);
        // The caret is put at 1, so any key left to the field would show up as a moved caret.
        field->setCursorPosition(1);
        // The horizontal range must exceed the box width by more than 100, so that the Ctrl+Right
        // step from 40 to box + 40 is not clamped.
        ASSERT_GT(H()->maximum(), form->ScrollBox->width() + 100);
        const int box = form->ScrollBox->width();

        struct Case {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int hStart;
            int vStart;
            int hExpected; // -1: the maximum
            int vExpected;
        };
        // Plain arrows move 8 pixels and Ctrl+Left/Right a whole box width. Home and End take the
        // vertical bar to its ends, with or without Ctrl. Every step stops at 0 or at the maximum,
        // so Left from 5 gives 0.
        const Case cases[] = {
            {Qt::Key_Left, Qt::NoModifier, 100, 50, 92, 50},
            {Qt::Key_Left, Qt::NoModifier, 5, 50, 0, 50},
            {Qt::Key_Right, Qt::NoModifier, 100, 50, 108, 50},
            {Qt::Key_Left, Qt::ControlModifier, box + 40, 50, 40, 50},
            {Qt::Key_Left, Qt::ControlModifier, 40, 50, 0, 50},
            {Qt::Key_Right, Qt::ControlModifier, 40, 50, box + 40, 50},
            {Qt::Key_Right, Qt::NoModifier, -1, 50, -1, 50},
            {Qt::Key_Up, Qt::NoModifier, 10, 50, 10, 42},
            {Qt::Key_Up, Qt::ControlModifier, 10, 4, 10, 0},
            {Qt::Key_Down, Qt::NoModifier, 10, 50, 10, 58},
            {Qt::Key_Home, Qt::NoModifier, 10, 500, 10, 0},
            {Qt::Key_End, Qt::NoModifier, 10, 50, 10, -1},
            {Qt::Key_End, Qt::ControlModifier, 10, 50, 10, -1},
            {Qt::Key_Home, Qt::ControlModifier, 10, 500, 10, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << QKeySequence(c.key | c.modifiers).toString().toStdString() << " from "
                         << c.hStart << "," << c.vStart);
            H()->setValue(c.hStart < 0 ? H()->maximum() : c.hStart);
            V()->setValue(c.vStart);
            Key(c.key, c.modifiers);
            EXPECT_EQ(H()->value(), c.hExpected < 0 ? H()->maximum() : c.hExpected);
            EXPECT_EQ(V()->value(), c.vExpected < 0 ? V()->maximum() : c.vExpected);
            // The caret stays at 1 and nothing is selected, because the field never received the
            // key.
            EXPECT_EQ(field->cursorPosition(), 1);
            EXPECT_FALSE(field->hasSelectedText());
        }
    });
}

TEST_F(PrintPreviewWindowTest, ShiftOrAltLeaveTheKeyToTheField) {
    Showing([&] {
        form->FilePreview->SetZoomFactor(200);
        QCoreApplication::processEvents();
        entry::NumericField* field = form->OvcNumericFieldZoomFactor;
        field->setFocus(Qt::TabFocusReason);
        struct Case {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            bool selects; // the line edit selects with it
        };
        // With Shift or Alt among the modifiers, the key goes to the field: Shift+Left selects,
        // and none of them scrolls.
        const Case cases[] = {{Qt::Key_Left, Qt::ShiftModifier, true},
                              {Qt::Key_Down, Qt::AltModifier, false},
                              {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, false},
                              {Qt::Key_Right, Qt::AltModifier | Qt::ControlModifier, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
            field->deselect();
            // The caret is put at the end with no selection, so Shift+Left has a character to
            // select.
            field->end(false);
            H()->setValue(100);
            V()->setValue(100);
            Key(c.key, c.modifiers);
            EXPECT_EQ(H()->value(), 100);
            EXPECT_EQ(V()->value(), 100);
            EXPECT_EQ(field->hasSelectedText(), c.selects);
        }
    });
}

TEST_F(PrintPreviewWindowTest, EscClosesFromEitherField) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        bool closed = false;
        Showing([&] {
            entry::NumericField* field =
                which == 0 ? form->OvcNumericFieldZoomFactor : form->OvcNumericFieldPageNumber;
            field->setFocus(Qt::TabFocusReason);
            Key(Qt::Key_Escape);
            // Waits for the window to hide instead of checking at once.
            closed =
                QTest::qWaitFor([&] { return !form->isVisible(); }, testing_support::PatientMs);
        });
        EXPECT_TRUE(closed);
        // Closing by Esc also ends the preview.
        EXPECT_FALSE(form->FilePreview->Active());
    }
}

TEST_F(PrintPreviewWindowTest, RulerKeepsTheZoomPersistsAndIsAllowedForByTheNextPageWidth) {
    double plainWidthZoom = 0;
    Showing([&] {
        plainWidthZoom = Zoom();
        const QRect before = form->FilePreview->PageRectInImage();
        // Turning the ruler on keeps the zoom, so the page keeps its size and the image grows by
        // one RulerBand each way.
        form->mmRuler->trigger();
        EXPECT_TRUE(form->mmRuler->isChecked());
        EXPECT_EQ(form->FilePreview->RulerType(), reporting::rtBothIn);
        EXPECT_EQ(Zoom(), plainWidthZoom);
        const QRect after = form->FilePreview->PageRectInImage();
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.topLeft(), before.topLeft() + QPoint(reporting::FilePreview::RulerBand,
                                                             reporting::FilePreview::RulerBand));
        // The width is margin + page + 5-pixel shadow + margin + one RulerBand.
        EXPECT_EQ(Image()->width(),
                  before.width() + 2 * before.left() + 5 + reporting::FilePreview::RulerBand);
    });
    // The ruler choice outlives the closing. The next showing fits the page width with the ruler
    // band allowed for, so its zoom is smaller.
    Showing([&] {
        EXPECT_TRUE(form->mmRuler->isChecked());
        EXPECT_EQ(form->FilePreview->RulerType(), reporting::rtBothIn);
        EXPECT_LT(Zoom(), plainWidthZoom);
        QCoreApplication::processEvents();
        EXPECT_EQ(Image()->width(), form->ScrollBox->viewport()->width());
        EXPECT_FALSE(H()->isVisible());
        // Switched off again, and so it stays.
        form->mmRuler->trigger();
        EXPECT_EQ(form->FilePreview->RulerType(), reporting::rtNone);
    });
    // With the ruler off again, the next fit equals the plain one from the first showing.
    Showing([&] {
        EXPECT_FALSE(form->mmRuler->isChecked());
        EXPECT_EQ(Zoom(), plainWidthZoom);
    });
}

TEST_F(PrintPreviewWindowTest, ResizingKeepsZoomAndPageAndTheNextFitUsesTheNewSize) {
    Showing([&] {
        form->FilePreview->ShowPage(3);
        const double zoom = Zoom();
        const int viewportBefore = form->ScrollBox->viewport()->width();
        form->resize(900, 700);
        // The viewport widens only once the resize has been processed, so the test waits for it.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return form->ScrollBox->viewport()->width() > viewportBefore; }));
        EXPECT_EQ(Zoom(), zoom);
        EXPECT_EQ(Page(), 3);
        // The page-width fit now uses the wider viewport: the zoom rises and the page stays.
        QTest::mouseClick(form->sbtnZoomPageWidth, Qt::LeftButton);
        EXPECT_GT(Zoom(), zoom);
        EXPECT_EQ(Page(), 3);
        QCoreApplication::processEvents();
        EXPECT_EQ(Image()->width(), form->ScrollBox->viewport()->width());
    });
}

TEST_F(PrintPreviewWindowTest, UnreadableReportShowsItsErrorThenNoPageAndNoCommands) {
    testing_support::ScopedWorkDir dir;
    testing_support::WriteJunkFile(dir.file(QStringLiteral("junk.TMP")));
    struct Case {
        QString file;
        QString message;
    };
    // The names are given without a directory, and the missing file's message quotes the name
    // exactly as given.
    const Case cases[] = {
        {QStringLiteral("Missing.TMP"),
         QStringLiteral("Error initializing input stream \"Missing.TMP\"")},
        {QStringLiteral("junk.TMP"),
         QStringLiteral("Unexpected header code found in report file.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        PointAt(c.file);
        const auto box = ShowingAfterError([&] {
            EXPECT_FALSE(form->FilePreview->Active());
            EXPECT_EQ(Image(), nullptr);
            EXPECT_EQ(form->lblPageCount->text(), QStringLiteral("of 0"));
            // After the error, the print, zoom and paging buttons and both fields are disabled.
            for (QWidget* w : std::initializer_list<QWidget*>{
                     form->sbtnPrint, form->sbtnZoomIn, form->sbtnLastPage,
                     form->OvcNumericFieldZoomFactor, form->OvcNumericFieldPageNumber})
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
            const double zoom = Zoom();
            QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
            form->mmRuler->trigger();
            EXPECT_EQ(Zoom(), zoom);
            EXPECT_FALSE(form->mmRuler->isChecked());
            // Esc still closes.
            QTest::keyClick(form.get(), Qt::Key_Escape);
        });
        // The error box was seen and recorded before act ran.
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->text, c.message);
        EXPECT_EQ(box->title, QStringLiteral("Quimbly"));
        EXPECT_EQ(box->icon, QMessageBox::Critical);
        EXPECT_FALSE(form->isVisible());
    }
    // A good file afterwards is shown as usual.
    PointAt(*reportFile_);
    Showing([&] {
        EXPECT_TRUE(form->sbtnZoomIn->isEnabled());
        EXPECT_EQ(form->lblPageCount->text(), QStringLiteral("of %1").arg(pageCount_));
    });
}

} // namespace
