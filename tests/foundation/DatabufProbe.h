// The schedule buffer with its maps in view, for tests that compare whole buffers.
#pragma once

#include "foundation/Databuf.h"

#include <QString>

#include <array>
#include <cstddef>
#include <vector>

// The schedule buffer with its six maps in view, for tests that compare whole
// buffers or reach the maps no operation writes.
class ProbeBuffer : public TQelDataBuffer {
public:
    using TDataBuffer::HitoExtra;
    using TDataBuffer::HitoKinmu;
    using TDataBuffer::HitoSagyo;
    using TDataBuffer::SagyoExtra;
    using TDataBuffer::SagyoNeedNinzu;
    using TDataBuffer::SagyoNinzu;
    using TQelDataBuffer::TQelDataBuffer;

    // The memory the undo steps take, and the bound on it.
    std::size_t UndoBytes() const { return m_undoBytes; }
    void SetUndoLimit(std::size_t bytes) { m_undoLimit = bytes; }

    using Maps = std::array<TRowMap, 6>;
    Maps Copy() const
    {
        return {HitoSagyo, HitoKinmu, HitoExtra, SagyoNinzu, SagyoNeedNinzu, SagyoExtra};
    }
};

// The first place where the counts of the buffer differ from a recount of the
// staff rows, or an empty text: per work type, row and slot the staff whose
// work type there is w (or -w, a continuation, from row 2 on) with its day
// total in column 0; per staff member and row the positive slotCount of the row
// plus the negative slotCount of the next row, for the work types and the marks.
inline QString FirstCountMismatch(const TQelDataBuffer &b, const std::vector<int> &staff,
                                  const std::vector<int> &sagyo)
{
    const int rows = TDataBuffer::RowCount;
    const int slotCount = TDataBuffer::SlotCount;
    for (int w : sagyo) {
        for (int r = 1; r <= rows; ++r) {
            int total = 0;
            for (int c = 1; c <= slotCount; ++c) {
                int n = 0;
                for (int s : staff) {
                    const int v = b.GetHitoSagyo(s, r, c);
                    n += (v == w || (r > 1 && v == -w)) ? 1 : 0;
                }
                if (b.GetSagyoNinzu(w, r, c) != n)
                    return QStringLiteral("head count of %1 at row %2 slot %3")
                        .arg(w)
                        .arg(r)
                        .arg(c);
                total += n;
            }
            if (b.GetSagyoNinzuTotal(w, r) != total)
                return QStringLiteral("head-count total of %1 at row %2").arg(w).arg(r);
        }
    }
    for (int s : staff) {
        for (int r = 1; r <= rows; ++r) {
            int works = 0, marks = 0;
            for (int c = 1; c <= slotCount; ++c) {
                works += b.GetHitoSagyo(s, r, c) > 0 ? 1 : 0;
                marks += b.GetHitoKinmu(s, r, c) > 0 ? 1 : 0;
                if (r < rows) {
                    works += b.GetHitoSagyo(s, r + 1, c) < 0 ? 1 : 0;
                    marks += b.GetHitoKinmu(s, r + 1, c) < 0 ? 1 : 0;
                }
            }
            if (b.GetHitoSagyoCount(s, r) != works)
                return QStringLiteral("work-type count of staff %1 at row %2").arg(s).arg(r);
            if (b.GetHitoKinmu(s, r, 0) != marks)
                return QStringLiteral("working-mark count of staff %1 at row %2").arg(s).arg(r);
        }
    }
    return QString();
}
