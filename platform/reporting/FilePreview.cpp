// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/reporting/FilePreview.h"

#include "platform/reporting/PageRenderer.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace reporting {

// The widget in the scroll area: it only shows the image the preview drew last.
class PageImage : public QWidget {
public:
    explicit PageImage(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("FilePreviewPageImage"));
        // The paint event covers all of its rectangle, with the image or with the dark colour, so
        // Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // logicalSize is the image's size in device-independent pixels; the widget takes that size so
    // the scroll area's range matches the page.
    void SetImage(QImage image, QSize logicalSize) {
        image_ = std::move(image);
        resize(logicalSize);
        update();
    }

    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        if (image_.isNull()) {
            painter.fillRect(event->rect(), palette().color(QPalette::Dark));
            return;
        }
        // The event rectangle is in logical pixels and the image is in device pixels: with a ratio
        // of 2, the rectangle at (10, 10) of 50 x 20 reads the image's (20, 20) of 100 x 40.
        const qreal ratio = image_.devicePixelRatio();
        const QRect r = event->rect();
        const QRect source(std::lround(r.x() * ratio), std::lround(r.y() * ratio),
                           std::lround(r.width() * ratio), std::lround(r.height() * ratio));
        painter.drawImage(QRectF(r), image_, QRectF(source));
    }

private:
    QImage image_;
};

namespace {

bool HasTopRuler(RulerKind kind) {
    // The horizontal and both kinds have a top ruler, in either unit.
    return kind == rtHorizCm || kind == rtBothCm || kind == rtHorizIn || kind == rtBothIn;
}

bool HasLeftRuler(RulerKind kind) {
    return kind == rtVertCm || kind == rtBothCm || kind == rtVertIn || kind == rtBothIn;
}

// Any kind not listed here measures in centimetres.
bool InInches(RulerKind kind) {
    return kind == rtHorizIn || kind == rtVertIn || kind == rtBothIn;
}

// Tick divisions of one ruler unit, finest first, with each tick's length as a share of the
// band. Inches are halved down to eighths; centimetres go to halves and millimetres.
struct Division {
    // Ticks per ruler unit, e.g. 8 for eighths of an inch.
    int perUnit;
    // The tick's length as a share of the band's depth.
    double length;
};
constexpr Division InchDivisions[] = {{8, 0.2}, {4, 0.3}, {2, 0.45}, {1, 0.7}};
constexpr Division CmDivisions[] = {{10, 0.2}, {2, 0.4}, {1, 0.7}};
// Ticks closer than this are not drawn; the coarser ones still are.
constexpr double MinTickSpacing = 4;

// One ruler along an edge of the page. `band` is the ruler's rectangle; `horizontal` says
// whether it measures along x (the top ruler) or along y (the left ruler); `length` is the
// paper's length along the ruler in inches.
void DrawRuler(QPainter& painter, const QRectF& band, bool horizontal, double length, bool inches) {
    painter.save();
    painter.fillRect(band, QColor(248, 248, 240));
    painter.setPen(QPen(QColor(96, 96, 96), 0));
    painter.drawRect(band.adjusted(0, 0, -1, -1));

    // extent runs along the ruler and depth runs across it.
    const double extent = horizontal ? band.width() : band.height();
    const double depth = horizontal ? band.height() : band.width();
    const double unitsPerInch = inches ? 1.0 : 2.54;
    // A Letter width of 8.5 inches is 21.59 units on a centimetre ruler.
    const double units = length * unitsPerInch;
    const double pxPerUnit = extent / units;

    painter.setPen(QPen(Qt::black, 0));
    // Ticks grow from the edge next to the page.
    auto tick = [&](double along, double share) {
        const double t = depth * share;
        if (horizontal) {
            const double x = band.left() + along;
            painter.drawLine(QPointF(x, band.bottom() - t), QPointF(x, band.bottom()));
        } else {
            const double y = band.top() + along;
            painter.drawLine(QPointF(band.right() - t, y), QPointF(band.right(), y));
        }
    };
    // Finest division first. The coarser divisions then draw over the same positions with longer
    // ticks, so each position ends with its coarsest division's length. Divisions whose ticks fall
    // under MinTickSpacing pixels apart are skipped.
    const auto drawDivisions = [&](const auto& divisions) {
        for (const Division& division : divisions) {
            const double spacing = pxPerUnit / division.perUnit;
            if (spacing < MinTickSpacing)
                continue;
            // The small addition keeps a product such as 21.59 x 10 from rounding down one tick
            // short; 8.5 inches in eighths gives 68 ticks. Tick 0, at the band's edge, is never
            // drawn.
            const int count = static_cast<int>(std::floor(units * division.perUnit + 1e-9));
            for (int i = 1; i <= count; ++i)
                tick(i * spacing, division.length);
        }
    };
    if (inches)
        drawDivisions(InchDivisions);
    else
        drawDivisions(CmDivisions);

    // Numbers at whole units, thinned out when they would run into each other.
    QFont font = QApplication::font();
    // The font is 45% of the band's depth, never below 7 pixels.
    font.setPixelSize(std::max(7, static_cast<int>(depth * 0.45)));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // Across, the widest label, the number of the last whole unit, sets the spacing; down the left
    // ruler, the line height does.
    const double labelExtent = horizontal
                                   ? metrics.horizontalAdvance(QString::number(int(units))) + 4
                                   : metrics.height() + 2;
    // For example, labels 30 pixels wide on 20 pixels per unit give a step of 2, so 2, 4, 6 and so
    // on are labelled.
    const int labelStep = std::max(1, static_cast<int>(std::ceil(labelExtent / pxPerUnit)));
    const int whole = static_cast<int>(std::floor(units + 1e-9));
    for (int n = labelStep; n <= whole; n += labelStep) {
        const QString text = QString::number(n);
        const double along = n * pxPerUnit;
        if (horizontal) {
            const QPointF baseline(band.left() + along + 2, band.top() + metrics.ascent() + 1);
            // A label that would run past the band's end is left out.
            if (baseline.x() + metrics.horizontalAdvance(text) <= band.right())
                painter.drawText(baseline, text);
        } else {
            const QPointF baseline(band.left() + 2, band.top() + along + metrics.ascent() + 1);
            if (baseline.y() + metrics.descent() <= band.bottom())
                painter.drawText(baseline, text);
        }
    }
    painter.restore();
}

} // namespace

struct FilePreview::Geometry {
    QSize total;    // the whole image, logical pixels
    QRect page;     // the paper within it
    QRect topBand;  // empty when there is no top ruler
    QRect leftBand; // empty when there is no left ruler
};

FilePreview::FilePreview(QObject* parent) : QObject(parent) {}

// The widget is taken out of the scroll box before it is deleted.
FilePreview::~FilePreview() {
    ReleasePageImage();
}

void FilePreview::SetScrollBox(QScrollArea* scrollBox) {
    scrollBox_ = scrollBox;
    if (!scrollBox_)
        return;
    // A page smaller than the box sits in its middle, on the dark desk colour.
    scrollBox_->setAlignment(Qt::AlignCenter);
    scrollBox_->setBackgroundRole(QPalette::Dark);
    // The widget keeps the size the preview gives it, so a page larger than the box scrolls rather
    // than shrinking.
    scrollBox_->setWidgetResizable(false);
}

QScrollArea* FilePreview::ScrollBox() const {
    return scrollBox_;
}

bool FilePreview::Active() const {
    return active_;
}

int FilePreview::CurrentPage() const {
    // 0 when inactive, and also while an active document has no pages.
    return active_ ? currentPage_ : 0;
}

int FilePreview::PageCount() const {
    return active_ ? static_cast<int>(document_.Pages.size()) : 0;
}

double FilePreview::ZoomFactor() const {
    return zoom_;
}

void FilePreview::SetZoomFactor(double zoom) {
    // Written so that a NaN ends at the low end rather than travelling into the geometry.
    if (!(zoom >= MinZoom))
        zoom = MinZoom;
    else if (zoom > MaxZoom)
        zoom = MaxZoom;
    zoom_ = zoom;
    // When OnZoomChange is set it takes over the redraw, and nothing is drawn here; otherwise an
    // active preview is redrawn at the new factor.
    if (OnZoomChange)
        OnZoomChange();
    else if (active_)
        Redraw();
}

void FilePreview::ZoomIn() {
    SetZoomFactor(zoom_ + ZoomInc);
}

void FilePreview::ZoomOut() {
    // A zoom at or below one step stays as it is, so zooming out never asks for a zero or negative
    // factor.
    if (zoom_ <= ZoomInc)
        return;
    SetZoomFactor(zoom_ - ZoomInc);
}

RulerKind FilePreview::RulerType() const {
    return ruler_;
}

void FilePreview::SetRulerType(RulerKind kind) {
    // Only stored; the rulers change at the next drawing.
    ruler_ = kind;
}

namespace {

// The scroll box's DPI, else the primary screen's, else 96.
QSizeF LogicalDpi(const QWidget* widget) {
    if (widget)
        return QSizeF(widget->logicalDpiX(), widget->logicalDpiY());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return QSizeF(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
    return QSizeF(96, 96);
}

} // namespace

FilePreview::Geometry FilePreview::LayoutAt(double zoom) const {
    const QSizeF dpi = LogicalDpi(scrollBox_);
    const double paperWidth = document_.PaperWidth;
    const double paperHeight = document_.PaperHeight;
    // The margin is a MarginPercent share of the paper's width at 100%, so it does not change with
    // the zoom.
    const int margin =
        static_cast<int>(std::lround(MarginPercent / 100 * paperWidth * dpi.width()));
    const int leftBand = HasLeftRuler(ruler_) ? RulerBand : 0;
    const int topBand = HasTopRuler(ruler_) ? RulerBand : 0;
    // The page in logical pixels, at least 1: 8.5 inches at 96 DPI and zoom 100 gives 816.
    const int pageWidth =
        std::max(1, static_cast<int>(std::lround(paperWidth * dpi.width() * zoom / 100)));
    const int pageHeight =
        std::max(1, static_cast<int>(std::lround(paperHeight * dpi.height() * zoom / 100)));

    Geometry g;
    g.page = QRect(margin + leftBand, margin + topBand, pageWidth, pageHeight);
    // The image reaches past the page by the shadow and one margin; QRect::right() is the last
    // pixel, hence the +1.
    g.total = QSize(g.page.right() + 1 + ShadowDepth + margin,
                    g.page.bottom() + 1 + ShadowDepth + margin);
    // The bands lie along the page's top and left edges and are as long as the page.
    if (topBand)
        g.topBand = QRect(g.page.left(), margin, pageWidth, topBand);
    if (leftBand)
        g.leftBand = QRect(margin, g.page.top(), leftBand, pageHeight);
    return g;
}

namespace {

// The client area of the scroll box with neither scroll bar shown.
QSize ClientSize(const QScrollArea* box) {
    // The area inside the scroll area's frame; the fit factors take out the scroll bar's width
    // themselves where one would appear.
    return box->contentsRect().size();
}

int VerticalScrollBarWidth(const QScrollArea* box) {
    int width = box->verticalScrollBar()->sizeHint().width();
    // Styles that frame only the contents leave a gap before the bar, and that gap is counted as
    // part of its width.
    if (box->style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, box))
        width += box->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, box);
    return width;
}

} // namespace

double FilePreview::PageWidthFactor() const {
    if (!scrollBox_)
        return zoom_;
    const QSizeF dpi = LogicalDpi(scrollBox_);
    // At zoom 0 the page shrinks to 1 pixel, so the total less the page is everything that does
    // not scale.
    const Geometry fixed = LayoutAt(0);
    // Everything across that does not grow with the zoom: margins, left band and shadow.
    const int across = fixed.total.width() - fixed.page.width();
    const QSize client = ClientSize(scrollBox_);
    const auto fitWidth = [&](int width) {
        // The zoom at which margins, band, page and shadow fill `width` exactly: a box 876 wide
        // with 60 fixed pixels and 8.5 inches at 96 DPI gives 100 x 816 / 816 = 100.
        return 100.0 * (width - across) / (document_.PaperWidth * dpi.width());
    };
    double zoom = fitWidth(client.width());
    // A page that fits across but runs past the bottom brings up a vertical bar, which takes
    // width, so the fit is redone on the width left over.
    if (LayoutAt(zoom).total.height() > client.height())
        zoom = fitWidth(client.width() - VerticalScrollBarWidth(scrollBox_));
    return zoom;
}

double FilePreview::WholePageFactor() const {
    if (!scrollBox_)
        return zoom_;
    const QSizeF dpi = LogicalDpi(scrollBox_);
    const Geometry fixed = LayoutAt(0);
    const int across = fixed.total.width() - fixed.page.width();
    const int down = fixed.total.height() - fixed.page.height();
    const QSize client = ClientSize(scrollBox_);
    const double byWidth = 100.0 * (client.width() - across) / (document_.PaperWidth * dpi.width());
    const double byHeight =
        100.0 * (client.height() - down) / (document_.PaperHeight * dpi.height());
    // The smaller factor keeps the whole page in view in both directions.
    return std::min(byWidth, byHeight);
}

void FilePreview::Start() {
    if (active_)
        return;
    // The document is read only when the preview becomes active; a second Start while active does
    // nothing.
    document_ = ReadReportFile(FileName);
    active_ = true;
    currentPage_ = 0;
    // ShowPage clamps this to the page count, or to 0 for a document with no pages.
    ShowPage(1);
}

void FilePreview::Finish() {
    if (!active_)
        return;
    active_ = false;
    ReleasePageImage();
    document_ = ReportDocument();
    currentPage_ = 0;
}

void FilePreview::ReleasePageImage() {
    if (!image_)
        return;
    if (scrollBox_ && scrollBox_->widget() == image_)
        scrollBox_->takeWidget();
    // After takeWidget the scroll box no longer holds the widget, so deleting it leaves the box
    // with nothing to point at.
    delete image_.data();
}

void FilePreview::ShowPage(int page) {
    if (!active_)
        return;
    const int count = PageCount();
    // Page 9 of 5 shows page 5; page 0 or less shows page 1.
    currentPage_ = count == 0 ? 0 : std::clamp(page, 1, count);
    // Called before drawing, so a handler sees the new number first; a handler may end the
    // preview, which DrawCurrentPage checks.
    if (OnPageChange)
        OnPageChange();
    DrawCurrentPage();
}

void FilePreview::PrevPage() {
    if (active_ && currentPage_ > 1)
        ShowPage(currentPage_ - PageInc);
}

void FilePreview::NextPage() {
    if (active_ && currentPage_ < PageCount())
        ShowPage(currentPage_ + PageInc);
}

void FilePreview::Redraw() {
    // This also clamps the page again and calls OnPageChange again.
    ShowPage(currentPage_);
}

const ReportDocument& FilePreview::Document() const {
    return document_;
}

QRect FilePreview::PageRectInImage() const {
    return LayoutAt(zoom_).page;
}

QWidget* FilePreview::PageImageWidget() const {
    return image_;
}

QImage FilePreview::ShownPageImage() const {
    // image_ only ever holds a PageImage made by EnsurePageImage, so the cast holds.
    const auto* page = static_cast<const PageImage*>(image_.data());
    return page ? page->Image() : QImage();
}

// One image widget serves every page, so the scroll box keeps its position when a page
// replaces another.
PageImage* FilePreview::EnsurePageImage() {
    if (image_)
        return static_cast<PageImage*>(image_.data());
    // Made without a parent; setWidget hands it to the scroll box.
    auto* image = new PageImage;
    image_ = image;
    image->setBackgroundRole(QPalette::Dark);
    if (scrollBox_)
        scrollBox_->setWidget(image);
    return image;
}

void FilePreview::DrawCurrentPage() {
    // Event handlers may have ended the preview meanwhile.
    if (!active_)
        return;
    const Geometry g = LayoutAt(zoom_);
    PageImage* widget = EnsurePageImage();
    const qreal ratio = scrollBox_ ? scrollBox_->devicePixelRatioF() : 1.0;

    // A report may claim paper far larger than any screen image should hold.
    const QSize pixels(std::lround(g.total.width() * ratio), std::lround(g.total.height() * ratio));
    // Compared as doubles, so the product of two large sizes cannot overflow before the check.
    if (double(pixels.width()) * pixels.height() > MaxPageImagePixels)
        throw ReportError("The page is too large to show at this zoom.");
    QImage image(pixels, QImage::Format_RGB32);
    // A null image means the memory for it could not be allocated.
    if (image.isNull())
        throw ReportError("The page is too large to show at this zoom.");
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    const QColor desk =
        scrollBox_ ? scrollBox_->palette().color(QPalette::Dark) : QColor(160, 160, 160);
    // Logical coordinates, through setDevicePixelRatio. The desk is drawn first, then the shadow
    // offset down and right, then the page over it, so only the shadow's right and bottom strips
    // show.
    painter.fillRect(QRect(QPoint(0, 0), g.total), desk);
    painter.fillRect(g.page.translated(ShadowDepth, ShadowDepth), QColor(64, 64, 64));
    // With no pages (page 0), a blank white sheet is shown.
    if (currentPage_ >= 1)
        RenderPage(painter, document_, currentPage_ - 1, QRectF(g.page));
    else
        painter.fillRect(g.page, Qt::white);

    const bool inches = InInches(ruler_);
    if (!g.topBand.isEmpty())
        DrawRuler(painter, g.topBand, true, document_.PaperWidth, inches);
    if (!g.leftBand.isEmpty())
        DrawRuler(painter, g.leftBand, false, document_.PaperHeight, inches);
    // The square where the two bands would meet, above the left band and left of the top band,
    // gets the ruler colour and frame instead of the desk colour.
    if (!g.topBand.isEmpty() && !g.leftBand.isEmpty()) {
        const QRect corner(g.leftBand.left(), g.topBand.top(), g.leftBand.width(),
                           g.topBand.height());
        painter.fillRect(corner, QColor(248, 248, 240));
        painter.setPen(QPen(QColor(96, 96, 96), 0));
        painter.drawRect(QRectF(corner).adjusted(0, 0, -1, -1));
    }
    painter.end();
    // Given the logical size, so the widget's size in the scroll box does not depend on the device
    // pixel ratio.
    widget->SetImage(std::move(image), g.total);
    // What a screen reader says of the page.
    widget->setAccessibleName(QStringLiteral("Page %1 of %2").arg(currentPage_).arg(PageCount()));
}

} // namespace reporting
