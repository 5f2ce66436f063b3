// SPDX-License-Identifier: GPL-3.0-or-later
// The file preview on its own: the drawn page's geometry, zoom and page rules, its events, the
// scroll position across pages, and reading the report file.

#include "platform/reporting/FilePreview.h"
#include "platform/forms/Application.h"
#include "platform/reporting/PrinterDevice.h"
#include "platform/reporting/ReportFile.h"
#include "tests/common/SampleReports.h"
#include "tests/common/TestSupport.h"
#include "tests/preview/PreviewReports.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using reporting::FilePreview;

namespace {

// Drives a FilePreview on its own inside a 640 by 400 scroll area, over one report file that the
// suite writes from a 150-year withdrawal case. The suite fixes the printer paper at 8.5 by 11
// inches, so every expected page size is computed from the paper, the screen's logical DPI and the
// zoom. Each test's SetUp attaches a fresh preview to a fresh box and installs handlers that count
// zoom and page events; the zoom handler also calls Redraw. Tests call Start first, then zoom,
// page, ruler or finish operations. They compare PageRectInImage, the grabbed image and the event
// counts against those computed values.
class FilePreviewTest : public ::testing::Test {
protected:
    // Runs once for the suite. The application must exist before any widget is built, and the
    // paper override keeps the expected sizes below independent of the machine's printer.
    static void SetUpTestSuite() {
        forms::Application::Initialize();
        forms::Application::SetTitle(QStringLiteral("Quimbly"));
        reporting::PrinterDevice::Global().SetPaperSizeOverride(QSizeF(8.5, 11));
        // The file goes into the current directory and is removed in TearDownTestSuite; every test
        // reads this same file, and one rewrites it with the same content.
        reportFile_ = new QString(QDir::current().absoluteFilePath(QStringLiteral("Preview.TMP")));
        samples::WriteReportFile(*reportFile_, preview_test::YearsCase(150));
    }
    static void TearDownTestSuite() {
        QFile::remove(*reportFile_);
        delete reportFile_;
        reportFile_ = nullptr;
    }

    // The box is shown and exposed before any test body runs, so logical DPI and grabbed images
    // come from a real window. The preview is given its scroll box before Start, which puts the
    // page image into that box.
    void SetUp() override {
        box = std::make_unique<QScrollArea>();
        box->resize(640, 400);
        preview = std::make_unique<FilePreview>();
        preview->SetScrollBox(box.get());
        preview->FileName = *reportFile_;
        // SetZoomFactor leaves the redraw to an attached handler. Without the Redraw here, the
        // page rect and the image would stay at the old zoom, and every geometry check after a
        // zoom change would fail.
        preview->OnZoomChange = [this] {
            ++zoomEvents;
            preview->Redraw();
        };
        preview->OnPageChange = [this] { ++pageEvents; };
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    }

    // Renders the page image widget as it currently looks: page, shadow and desk. PageImageWidget
    // is null before Start, so this is only called after it.
    QImage Shown() const { return preview->PageImageWidget()->grab().toImage(); }

    static QString* reportFile_;
    std::unique_ptr<QScrollArea> box;
    std::unique_ptr<FilePreview> preview;
    int zoomEvents = 0;
    int pageEvents = 0;
};

QString* FilePreviewTest::reportFile_ = nullptr;

TEST_F(FilePreviewTest, StartReadsTheFileAndShowsPageOne) {
    // Before Start there is no image widget at all.
    EXPECT_FALSE(preview->Active());
    EXPECT_EQ(preview->PageImageWidget(), nullptr);
    preview->Start();
    EXPECT_TRUE(preview->Active());
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_GE(preview->PageCount(), 3);
    // The count must match the page list read straight from the file, with no pages dropped or
    // added by the preview.
    EXPECT_EQ(preview->PageCount(),
              static_cast<int>(reporting::ReadReportFile(*reportFile_).Pages.size()));
    // Showing page one during Start raises exactly one page event.
    EXPECT_EQ(pageEvents, 1);
    ASSERT_NE(preview->PageImageWidget(), nullptr);
    EXPECT_EQ(box->widget(), preview->PageImageWidget());

    // A second start while active changes nothing.
    preview->NextPage();
    // The preview is moved to page 2 first, so a second Start that reset to page 1 would fail the
    // check below.
    preview->Start();
    EXPECT_EQ(preview->CurrentPage(), 2);
}

TEST_F(FilePreviewTest, FinishTakesThePageImageAwayAndLetsGoOfTheReport) {
    preview->Start();
    preview->Finish();
    EXPECT_FALSE(preview->Active());
    // Finish takes the image out of the scroll box, as well as clearing the preview's own pointer
    // and page count.
    EXPECT_EQ(box->widget(), nullptr);
    EXPECT_EQ(preview->PageImageWidget(), nullptr);
    EXPECT_EQ(preview->PageCount(), 0);
    // Called with no image left; this must not fail.
    preview->ReleasePageImage();
    // The file may now be replaced and read again.
    ASSERT_TRUE(QFile::remove(*reportFile_));
    samples::WriteReportFile(*reportFile_, preview_test::YearsCase(150));
    // Starting again after Finish reads the replaced file.
    preview->Start();
    EXPECT_TRUE(preview->Active());
}

TEST_F(FilePreviewTest, PageIsDrawnAtTheZoomOfItsActualSizeWithShadowAndFixedMargin) {
    preview->Start();
    const double dpiX = box->logicalDpiX();
    const double dpiY = box->logicalDpiY();
    // The margin is a hundredth of the paper width and does not change with the zoom. At 96 DPI it
    // is lround(0.01 × 8.5 × 96) = lround(8.16) = 8.
    const int margin = static_cast<int>(std::lround(0.01 * 8.5 * dpiX));
    for (double zoom : {100.0, 50.0, 137.5}) {
        SCOPED_TRACE(zoom);
        preview->SetZoomFactor(zoom);
        const QRect page = preview->PageRectInImage();
        EXPECT_EQ(page.topLeft(), QPoint(margin, margin));
        // At 137.5 % and 96 DPI the page is lround(816 × 1.375) = 1122 pixels wide, and
        // lround(1056 × 1.375) = 1452 high.
        EXPECT_EQ(page.width(), std::lround(8.5 * dpiX * zoom / 100));
        EXPECT_EQ(page.height(), std::lround(11 * dpiY * zoom / 100));
        const QWidget* image = preview->PageImageWidget();
        // The image holds margin, page, a 5-pixel shadow and margin again; right() + 1 is the
        // page's exclusive right edge. At 100 % and 96 DPI that is 8 + 816 + 5 + 8 = 837 pixels
        // wide.
        EXPECT_EQ(image->size(),
                  QSize(page.right() + 1 + 5 + margin, page.bottom() + 1 + 5 + margin));

        const QImage shown = Shown();
        const QColor paper = shown.pixelColor(page.left() + 2, page.top() + 2);
        const QColor shadowRight = shown.pixelColor(page.right() + 3, page.center().y());
        const QColor shadowBelow = shown.pixelColor(page.center().x(), page.bottom() + 3);
        // (1, 1) lies in the top-left margin, where only desk colour is drawn.
        const QColor desk = shown.pixelColor(1, 1);
        // Halfway into the right margin, beyond the 5-pixel shadow, the desk colour shows again.
        const QColor pastShadow =
            shown.pixelColor(page.right() + 5 + margin / 2, page.center().y());
        EXPECT_EQ(paper, QColor(Qt::white));
        EXPECT_LT(shadowRight.lightness(), desk.lightness());
        EXPECT_LT(shadowBelow.lightness(), desk.lightness());
        EXPECT_EQ(pastShadow, desk);
        // The shadow is offset: nothing of it above the page's top right corner.
        EXPECT_EQ(shown.pixelColor(page.right() + 3, page.top() + 2), desk);
    }
}

TEST_F(FilePreviewTest, RulersTakeBandsAlongTheTopAndTheLeft) {
    preview->Start();
    preview->SetZoomFactor(100);
    // The page rect with no ruler is the reference for every ruler kind.
    const QRect plain = preview->PageRectInImage();
    struct Case {
        reporting::RulerKind kind;
        int dx;
        int dy;
    };
    // A horizontal ruler pushes the page down by RulerBand, a vertical one pushes it right, and
    // both do both; the page size never changes. Only the cases with a top band are checked for
    // ticks.
    const Case cases[] = {{reporting::rtNone, 0, 0},
                          {reporting::rtHorizIn, 0, FilePreview::RulerBand},
                          {reporting::rtVertCm, FilePreview::RulerBand, 0},
                          {reporting::rtBothIn, FilePreview::RulerBand, FilePreview::RulerBand}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        preview->SetRulerType(c.kind);
        // SetRulerType raises no zoom event here, so Redraw is called before the geometry is read.
        preview->Redraw();
        const QRect page = preview->PageRectInImage();
        EXPECT_EQ(page.size(), plain.size());
        EXPECT_EQ(page.topLeft(), plain.topLeft() + QPoint(c.dx, c.dy));
        const QImage shown = Shown();
        if (c.dy) {
            // Inch ticks: the whole-inch tick one inch from the page's left edge is drawn.
            const int x = page.left() + static_cast<int>(std::lround(box->logicalDpiX()));
            // Two pixels above the page lie inside the top ruler band.
            const int y = page.top() - 2;
            EXPECT_LT(shown.pixelColor(x, y).lightness(), 100) << "no tick at one inch";
        }
    }
}

TEST_F(FilePreviewTest, ZoomIsClampedAndTheEventLeavesTheRedrawToItsHandler) {
    preview->Start();
    struct Case {
        double set;
        double expected;
    };
    // The zoom is clamped to 10..200, and values inside pass unchanged: 73.456 keeps all its
    // digits. Every set raises one zoom event, even when it is clamped or leaves the zoom as it
    // was.
    for (const Case& c : {Case{5, 10}, Case{-40, 10}, Case{250, 200}, Case{10, 10}, Case{200, 200},
                          Case{73.456, 73.456}}) {
        SCOPED_TRACE(c.set);
        const int before = zoomEvents;
        preview->SetZoomFactor(c.set);
        EXPECT_EQ(preview->ZoomFactor(), c.expected);
        EXPECT_EQ(zoomEvents, before + 1);
    }

    // With no handler attached, the preview redraws by itself.
    preview->OnZoomChange = nullptr;
    const int pagesBefore = pageEvents;
    preview->SetZoomFactor(50);
    // The only sign of the self-redraw is the page event, since each Redraw raises OnPageChange.
    EXPECT_EQ(pageEvents, pagesBefore + 1);
    // The image minus the page is twice the margin plus the 5-pixel shadow, which holds only if
    // the redraw used the new zoom.
    EXPECT_EQ(preview->PageRectInImage().size(),
              preview->PageImageWidget()->size() - QSize(2 * preview->PageRectInImage().left() + 5,
                                                         2 * preview->PageRectInImage().top() + 5));
}

TEST_F(FilePreviewTest, ZoomStepsAndTheLowLimitOfZoomOut) {
    preview->Start();
    struct Case {
        double start;
        bool in;
        double expected;
        int events;
    };
    // Zoom steps by 10 and stops at 200 and at 10, so 195 goes in to 200, not 205. ZoomIn at 200
    // still raises its events; ZoomOut at 10 raises none.
    const Case cases[] = {{100, true, 110, 1}, {195, true, 200, 1}, {200, true, 200, 1},
                          {100, false, 90, 1}, {15, false, 10, 1},  {10, false, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.in ? " in" : " out"));
        preview->SetZoomFactor(c.start);
        const int before = zoomEvents;
        const int pagesBefore = pageEvents;
        // Each zoom event also raises a page event, through the fixture's handler calling Redraw.
        c.in ? preview->ZoomIn() : preview->ZoomOut();
        EXPECT_EQ(preview->ZoomFactor(), c.expected);
        EXPECT_EQ(zoomEvents, before + c.events);
        EXPECT_EQ(pageEvents, pagesBefore + c.events);
    }
}

TEST_F(FilePreviewTest, PagesAreClampedAndStepsStopAtTheEnds) {
    preview->Start();
    const int last = preview->PageCount();
    struct Case {
        int show;
        int expected;
    };
    // ShowPage clamps to 1..PageCount and raises one page event for every call, clamped or not.
    for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{2, 2}, Case{last + 7, last}}) {
        SCOPED_TRACE(c.show);
        const int before = pageEvents;
        preview->ShowPage(c.show);
        EXPECT_EQ(preview->CurrentPage(), c.expected);
        EXPECT_EQ(pageEvents, before + 1);
    }

    preview->ShowPage(last);
    int before = pageEvents;
    // At the last page NextPage does nothing and raises no event; PrevPage at page 1 does
    // likewise.
    preview->NextPage();
    EXPECT_EQ(preview->CurrentPage(), last);
    EXPECT_EQ(pageEvents, before);
    preview->PrevPage();
    EXPECT_EQ(preview->CurrentPage(), last - 1);

    preview->ShowPage(1);
    before = pageEvents;
    preview->PrevPage();
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_EQ(pageEvents, before);
    preview->NextPage();
    EXPECT_EQ(preview->CurrentPage(), 2);
}

TEST_F(FilePreviewTest, NothingHappensWhileNotActive) {
    // Without Start, these calls raise no event, CurrentPage stays 0, and nothing is put into the
    // box.
    preview->ShowPage(2);
    preview->NextPage();
    preview->Redraw();
    EXPECT_EQ(pageEvents, 0);
    EXPECT_EQ(preview->CurrentPage(), 0);
    EXPECT_EQ(box->widget(), nullptr);
}

TEST_F(FilePreviewTest, ScrollPositionSurvivesAPageChangeAsFarAsTheImageAllows) {
    preview->Start();
    // At 150 % the image is far larger than the 640 by 400 box, so 700 and 120 are reachable
    // scroll values.
    preview->SetZoomFactor(150);
    // Lets the scroll area take up the new image size and scroll-bar ranges before the values are
    // set.
    QCoreApplication::processEvents();
    QScrollBar* v = box->verticalScrollBar();
    QScrollBar* h = box->horizontalScrollBar();
    v->setValue(700);
    h->setValue(120);
    // Another page of the same size keeps both scroll values.
    preview->NextPage();
    QCoreApplication::processEvents();
    EXPECT_EQ(v->value(), 700);
    EXPECT_EQ(h->value(), 120);

    // A smaller image keeps what it can.
    preview->SetZoomFactor(60);
    QCoreApplication::processEvents();
    // At 60 % and 96 DPI the page is only about 634 pixels high, so the vertical maximum falls
    // below 700 and the value is held at that maximum.
    EXPECT_EQ(v->value(), v->maximum());
    EXPECT_LT(v->maximum(), 700);
}

TEST_F(FilePreviewTest, FitFactorsFillTheBox) {
    preview->Start();
    for (reporting::RulerKind kind : {reporting::rtNone, reporting::rtBothIn}) {
        SCOPED_TRACE(kind);
        preview->SetRulerType(kind);
        // The fit factor is applied through SetZoomFactor like any other zoom. With rulers on, it
        // must leave room for the ruler band.
        preview->SetZoomFactor(preview->PageWidthFactor());
        QCoreApplication::processEvents();
        // Tall page: the vertical scroll bar is there, and the image fills the rest exactly.
        EXPECT_TRUE(box->verticalScrollBar()->isVisible());
        EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
        // The image is exactly as wide as the viewport, so the fit allows for margins, shadow,
        // ruler band and the space the vertical bar takes.
        EXPECT_EQ(preview->PageImageWidget()->width(), box->viewport()->width());

        preview->SetZoomFactor(preview->WholePageFactor());
        QCoreApplication::processEvents();
        EXPECT_FALSE(box->verticalScrollBar()->isVisible());
        EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
        const QSize image = preview->PageImageWidget()->size();
        const QSize room = box->viewport()->size();
        EXPECT_LE(image.width(), room.width());
        // The tall page is height-limited: its height fills the viewport exactly, and its width
        // fits within it.
        EXPECT_EQ(image.height(), room.height());
    }
}

TEST_F(FilePreviewTest, PageImageTooLargeForTheZoomIsRefusedAndSmallerZoomsStillShowIt) {
    testing_support::ScopedWorkDir dir;
    reporting::ReportDocument poster;
    // Paper sizes are in inches, so this page is 200 by 200 inches.
    poster.PaperWidth = 200;
    poster.PaperHeight = 200;
    poster.Pages.push_back(
        {{{QStringLiteral("Arial"), 12, false, 1, 1, QStringLiteral("a page 200 inches square")}}});
    reporting::WriteReportFile(dir.file(QStringLiteral("Poster.TMP")), poster);
    preview->FileName = dir.file(QStringLiteral("Poster.TMP"));

    // At 200 % the page alone would take some 1.5 billion pixels.
    preview->SetZoomFactor(200);
    try {
        preview->Start();
        // Reaching this line means Start drew the page instead of throwing.
        ADD_FAILURE() << "the page was drawn";
    } catch (const reporting::ReportError& error) {
        EXPECT_STREQ(error.what(), "The page is too large to show at this zoom.");
    }
    // The preview stays active after the refused draw. At 10 % the page is 200 × 96 / 10 = 1920
    // pixels wide at 96 DPI, and the zoom handler's Redraw shows it.
    preview->SetZoomFactor(10);
    ASSERT_NE(preview->PageImageWidget(), nullptr);
    EXPECT_EQ(preview->PageRectInImage().width(), std::lround(200 * box->logicalDpiX() / 10));
    // White at the page centre shows the page was really drawn.
    EXPECT_EQ(Shown().pixelColor(preview->PageRectInImage().center()), QColor(Qt::white));
}

TEST_F(FilePreviewTest, ReadErrorsLeaveThePreviewInactive) {
    testing_support::ScopedWorkDir dir;
    testing_support::WriteJunkFile(dir.file(QStringLiteral("junk.TMP")));
    struct Case {
        QString file;
        std::string message;
    };
    // A missing file fails while opening its stream, with the full path quoted in the message. A
    // junk file fails on its header.
    const Case cases[] = {
        {dir.file(QStringLiteral("missing.TMP")),
         ("Error initializing input stream \"" + dir.file(QStringLiteral("missing.TMP")) + "\"")
             .toStdString()},
        {dir.file(QStringLiteral("junk.TMP")), "Unexpected header code found in report file."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        preview->FileName = c.file;
        try {
            preview->Start();
            ADD_FAILURE() << "no error";
        } catch (const reporting::ReportError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        // After either error the preview is as it was before Start: inactive, with no pages and no
        // image in the box.
        EXPECT_FALSE(preview->Active());
        EXPECT_EQ(preview->PageCount(), 0);
        EXPECT_EQ(box->widget(), nullptr);
    }
}

// The page drawn at the device pixel ratio of the screen it is on: sharp on a scaled screen,
// not scaled up. CTest runs this case again under QT_SCALE_FACTOR=2.
TEST_F(FilePreviewTest, ThePageIsDrawnAtTheDevicePixelRatioOfItsScreen) {
    preview->Start();
    const QImage image = preview->ShownPageImage();
    ASSERT_FALSE(image.isNull());
    // The ratio is the one of the screen the box is on, not a fixed value.
    const qreal screenRatio = box->screen()->devicePixelRatio();
    // Under QT_SCALE_FACTOR the screen itself must have taken the factor.
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    if (!factor.isEmpty()) {
        EXPECT_EQ(screenRatio, factor.toDouble());
    }

    EXPECT_EQ(image.devicePixelRatio(), screenRatio);
    // One image pixel per device pixel of the widget that shows it.
    const QSize shown = preview->PageImageWidget()->size();
    // At ratio 2, a widget 837 pixels wide needs an image 1674 pixels wide.
    EXPECT_EQ(image.width(), std::lround(shown.width() * screenRatio));
    EXPECT_EQ(image.height(), std::lround(shown.height() * screenRatio));
}

TEST_F(FilePreviewTest, ScreenReadersAreToldWhichPageIsShown) {
    preview->Start();
    const int pages = preview->PageCount();
    ASSERT_GT(pages, 2);
    // Returns the image widget's accessible name, or an empty string if there is no accessible
    // interface.
    auto name = [this] {
        QAccessibleInterface* face =
            QAccessible::queryAccessibleInterface(preview->PageImageWidget());
        return face ? face->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(name(), QStringLiteral("Page 1 of %1").arg(pages));
    preview->NextPage();
    EXPECT_EQ(name(), QStringLiteral("Page 2 of %1").arg(pages));
    preview->ShowPage(pages);
    // The single argument fills both %1 places, so a 5-page report reads "Page 5 of 5".
    EXPECT_EQ(name(), QStringLiteral("Page %1 of %1").arg(pages));
}

// A report of drawings is shown as any other: each page at every zoom, its fills in their
// colours where their inches put them, landscape pages wider than high.
TEST_F(FilePreviewTest, PagesOfDrawingsAreShownAtEveryZoomAndPage) {
    testing_support::ScopedWorkDir dir;
    struct Orientation {
        reporting::PageOrientation orientation;
        bool wide;
    };
    for (const Orientation o : {Orientation{reporting::PageOrientation::Portrait, false},
                                Orientation{reporting::PageOrientation::Landscape, true}}) {
        SCOPED_TRACE(o.wide ? "landscape" : "portrait");
        // Each orientation writes its own chart report under the same file name, so the preview is
        // finished first to let go of the previous one.
        preview->Finish();
        preview->FileName = dir.file(QStringLiteral("Charts.TMP"));
        samples::WriteChartReportFile(preview->FileName, o.orientation);
        preview->Start();
        ASSERT_EQ(preview->PageCount(), 2);
        // The document the preview read gives, in inches, where each fill should land.
        const reporting::ReportDocument& document = preview->Document();
        for (const double zoom : {50.0, 150.0}) {
            for (int page = 1; page <= 2; ++page) {
                SCOPED_TRACE(testing::Message() << zoom << "% page " << page);
                preview->SetZoomFactor(zoom);
                preview->ShowPage(page);
                const QRect paper = preview->PageRectInImage();
                EXPECT_EQ(paper.width() > paper.height(), o.wide);
                const QImage image = preview->ShownPageImage();
                const double ratio = image.devicePixelRatio();
                // Pixels of image per inch of paper at this zoom, in device-independent pixels.
                // The device pixel ratio is applied later, at the sampling.
                const double scale = paper.width() / document.PaperWidth;
                // In every opaque rectangle of a twentieth of an inch or more each way (the
                // legend's swatches, the map's cells), clear of the figure in its middle, its
                // colour.
                int seen = 0;
                for (const reporting::DrawingItem& drawing :
                     document.Pages[std::size_t(page - 1)].Drawings) {
                    // Only fully opaque four-point shapes count. Points 0 and 2 are taken as
                    // opposite corners of a rectangle.
                    if (!drawing.Fill || drawing.Fill->Alpha != 255 || drawing.Points.size() != 4)
                        continue;
                    const reporting::ReportPoint corner = drawing.Points[0];
                    const reporting::ReportPoint opposite = drawing.Points[2];
                    const double w = opposite.X - corner.X;
                    const double h = opposite.Y - corner.Y;
                    if (w < 0.05 || h < 0.05)
                        continue;
                    // Samples a quarter of the way across and halfway down, but never more than
                    // 0.12 inch down. For a cell 0.2 by 1 inch, that is 0.05 inch right of and
                    // 0.12 inch below its corner.
                    const QPointF at =
                        QPointF(paper.topLeft()) +
                        QPointF(corner.X + w / 4, corner.Y + std::min(h / 2, 0.12)) * scale;
                    // The sample point is in device-independent pixels; multiplying by the ratio
                    // finds the image pixel.
                    const QColor shown = image.pixelColor((at * ratio).toPoint());
                    const QColor fill(drawing.Fill->Red, drawing.Fill->Green, drawing.Fill->Blue);
                    // The three channel differences may add up to 6 at most.
                    EXPECT_LE(std::abs(shown.red() - fill.red()) +
                                  std::abs(shown.green() - fill.green()) +
                                  std::abs(shown.blue() - fill.blue()),
                              6)
                        << shown.name().toStdString() << " for " << fill.name().toStdString();
                    ++seen;
                }
                // Page 2 must show at least 21 × 11 = 231 such rectangles, and page 1 at least
                // one.
                EXPECT_GE(seen, page == 2 ? 21 * 11 : 1);
            }
        }
    }
}

} // namespace
