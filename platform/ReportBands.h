// The report's bands and what prints on them: labels, memos, shapes and
// images (declared in Report.h), and the drawing the report's layout shares
// with them.
#pragma once

class QPainter;
class QRectF;
struct TQRFrame;

namespace ReportBands {

// The lines of a frame around rect (page units); its width is screen pixels.
void PaintFrame(QPainter &painter, const QRectF &rect, const TQRFrame &frame);

} // namespace ReportBands
