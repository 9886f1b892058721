// The recording of report pages: the paint device each page is drawn on while
// a report is prepared, which keeps the drawing as a TQRPage to be played
// onto a printer or a preview later.
#pragma once

#include "platform/Report.h"

#include <QPaintDevice>
#include <QSize>

#include <memory>

class TQRPageRecorder : public QPaintDevice {
public:
    explicit TQRPageRecorder(const QSizeF &units);
    ~TQRPageRecorder() override;

    QPaintEngine *paintEngine() const override;

    // Records a label's text on a page being prepared, to be laid out when the
    // page is drawn; false where the painter is not plainly on such a page.
    static bool RecordText(QPainter &painter, const QRectF &rect, int flags, const QString &text,
                           const QFont &font, const QPen &pen);

    // The page drawn so far; the recorder goes on with an empty one.
    TQRPage Take();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class TEngine;
    QSize m_size;
    std::unique_ptr<TEngine> m_engine;
};
