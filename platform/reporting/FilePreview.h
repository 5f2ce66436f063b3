#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The file preview: shows one page of a report file at a time, as a page image inside a
// scroll area, at a zoom in percent of the page's actual size on screen, with a drop shadow,
// optional rulers and a margin around it all. It draws only the page shown, through the
// report's page renderer, and keeps that one image until the page, the zoom or the ruler
// changes.

#include "platform/reporting/ReportFile.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QScrollArea;
class QWidget;

namespace reporting {

// Rulers along the page: horizontal (top), vertical (left) or both, in centimetres or inches.
enum RulerKind { rtNone, rtHorizCm, rtVertCm, rtBothCm, rtHorizIn, rtVertIn, rtBothIn };

class PageImage;

class FilePreview : public QObject {
    Q_OBJECT
public:
    static constexpr double MinZoom = 10;
    static constexpr double MaxZoom = 200;
    // Thickness of a ruler band, in pixels, whatever the zoom.
    static constexpr int RulerBand = 20;

    explicit FilePreview(QObject* parent = nullptr);
    ~FilePreview() override;

    // The report file read by Start.
    QString FileName;
    // Where the page image lives. The preview owns the image it places there.
    void SetScrollBox(QScrollArea* scrollBox);
    QScrollArea* ScrollBox() const;

    // Zoom steps of ZoomIn/ZoomOut, in percent; page steps of PrevPage/NextPage.
    double ZoomInc = 10;
    int PageInc = 1;
    // The margin around the page, in percent of the page's width at 100 %; it does not change
    // with the zoom.
    double MarginPercent = 1;
    // Depth of the page's shadow along its right and bottom edges, in pixels.
    int ShadowDepth = 5;

    // Raised after every change of the zoom factor. While one is attached, the preview leaves
    // the redraw to it.
    std::function<void()> OnZoomChange;
    // Raised whenever a page is shown, before it is drawn.
    std::function<void()> OnPageChange;

    bool Active() const;
    // The number of the page shown, 1 for the first; 0 when not active.
    int CurrentPage() const;
    // The number of pages in the report file; 0 when not active.
    int PageCount() const;

    double ZoomFactor() const;
    // Clamps into MinZoom..MaxZoom, then raises OnZoomChange (or redraws when none).
    void SetZoomFactor(double zoom);
    void ZoomIn();
    // Does nothing at a zoom of ZoomInc or less.
    void ZoomOut();
    // The zoom at which the page, its shadow, the left ruler band and the margins just fill
    // the width of the scroll box (less its vertical scroll bar when the page would then
    // need one); and the zoom at which all of it fits the scroll box both ways. Not clamped.
    double PageWidthFactor() const;
    double WholePageFactor() const;

    RulerKind RulerType() const;
    // Takes effect at the next drawing.
    void SetRulerType(RulerKind kind);

    // Reads the report file named by FileName and shows page 1; nothing when already active.
    // Throws ReportError when the file cannot be read or is not a report file, and the
    // preview stays inactive.
    void Start();
    // Takes the page image out of the scroll box and lets go of the report; nothing when not
    // active.
    void Finish();
    // Frees the page image if one is left.
    void ReleasePageImage();

    // Shows page `page` clamped to the first and the last page, raises OnPageChange and draws
    // it; the scroll position is kept as far as the new image allows. Nothing when not active.
    void ShowPage(int page);
    void PrevPage();
    void NextPage();
    void Redraw();

    // What the page image holds, for callers that look at it: the report, the rectangle of
    // the paper in the image (logical pixels), and the image widget itself.
    const ReportDocument& Document() const;
    QRect PageRectInImage() const;
    QWidget* PageImageWidget() const;
    // The page image as drawn, at the device pixel ratio of the scroll box's screen.
    QImage ShownPageImage() const;

private:
    struct Geometry;
    Geometry LayoutAt(double zoom) const;
    void DrawCurrentPage();
    PageImage* EnsurePageImage();

    QPointer<QScrollArea> scrollBox_;
    QPointer<QWidget> image_;
    ReportDocument document_;
    bool active_ = false;
    int currentPage_ = 0;
    double zoom_ = 100;
    RulerKind ruler_ = rtNone;
};

} // namespace reporting
