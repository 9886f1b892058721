#include "foundation/Mkcommc.h"

// ===== section: time, text, dates, ini and shared state =====

#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>

TIniFileControl *IniFileControl = nullptr;

namespace {

QString programIniPath()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("kelmora");
    return Paths::DatDir() + name + QStringLiteral(".ini");
}

const QString CaptionSection = QStringLiteral("CAPTION");

} // namespace

TIniFileControlBase::TIniFileControlBase()
    : m_fileName(programIniPath()), m_ini(std::make_unique<TMemIniFile>(m_fileName))
{
}

TIniFileControlBase::~TIniFileControlBase()
{
    try {
        UpdateFile();
    } catch (const Exception &) {
        // Nothing can be done about it while the program ends.
    }
}

QString TIniFileControlBase::ReadString(const QString &section, const QString &ident,
                                        const QString &defaultValue)
{
    return m_ini ? m_ini->ReadString(section, ident, defaultValue) : defaultValue;
}

void TIniFileControlBase::WriteString(const QString &section, const QString &ident,
                                      const QString &value)
{
    if (!m_ini)
        return;
    m_ini->WriteString(section, ident, value);
    m_ini->UpdateFile();
}

void TIniFileControlBase::UpdateFile()
{
    if (m_ini)
        m_ini->UpdateFile();
}

TIniFileControl::TIniFileControl()
{
    struct Entry {
        QString *member;
        const char16_t *key;
        const char16_t *defaultValue;
    };
    const Entry entries[] = {
        {&DaiBunrui, u"DAIBUNRUI", u"導入先"},
        {&ChuBunrui, u"CHUBUNRUI", u"＃＃＃＃＃"},
        {&ShoBunrui, u"SHOBUNRUI", u"グループ"},
    };
    for (const Entry &e : entries) {
        const QString key = QString::fromUtf16(e.key);
        *e.member = ReadString(CaptionSection, key, QString::fromUtf16(e.defaultValue));
        WriteString(CaptionSection, key, *e.member);
    }
    UpdateFile();
}

TIniFileControl::~TIniFileControl() = default;

namespace Mkcommc {

void InitIniFileControl()
{
    if (!IniFileControl)
        IniFileControl = new TIniFileControl;
}

void FreeIniFileControl()
{
    delete IniFileControl;
    IniFileControl = nullptr;
}

} // namespace Mkcommc

// --- TSagyoNinzuCounter ------------------------------------------------------

TSagyoNinzuCounter::TSagyoNinzuCounter() = default;
TSagyoNinzuCounter::~TSagyoNinzuCounter() = default;

void TSagyoNinzuCounter::Clear()
{
    m_staff.clear();
}

void TSagyoNinzuCounter::AddSagyo(int sagyo)
{
    m_staff.try_emplace(sagyo);
}

void TSagyoNinzuCounter::ClearStaff()
{
    for (auto &entry : m_staff)
        entry.second.clear();
}

void TSagyoNinzuCounter::AddStaff(int sagyo, int day, int staff)
{
    const auto it = m_staff.find(sagyo);
    if (it != m_staff.end())
        it->second.insert(QString::asprintf("%.8d%.8d", day, staff));
}

int TSagyoNinzuCounter::GetStaffCount(int sagyo) const
{
    const auto it = m_staff.find(sagyo);
    return it == m_staff.end() ? 0 : int(it->second.size());
}

// --- TGridEditTracker --------------------------------------------------------

void TGridEditTracker::Reset(int maxLength)
{
    m_last = m_sentinel;
    m_maxLength = maxLength;
}

bool TGridEditTracker::IsEditDone(const QString &text)
{
    if (text == m_last)
        return true;
    m_last = text;
    return false;
}

// ===== end of section: time, text, dates, ini and shared state =====


// ===== section: captions and common texts =====

// ===== end of section: captions and common texts =====


// ===== section: grids, combos and form helpers =====
#include "foundation/Extgrids.h"

#include <QPainter>
#include <QWidget>

namespace {

// The integer fields of a duration format ("%d", "%2d", "%.2d", "%-3d") filled
// in order; "%%" is one percent sign; anything else stays as it stands, so a
// caption text can never read beyond the two values it is given.
QString formatInts(const QString &format, std::initializer_list<int> values)
{
    QString out;
    auto next = values.begin();
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = format.at(i);
        if (ch != u'%') {
            out += ch;
            continue;
        }
        if (i + 1 < n && format.at(i + 1) == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        const bool left = j < n && format.at(j) == u'-';
        if (left)
            ++j;
        int width = 0;
        while (j < n && format.at(j).isDigit())
            width = width * 10 + format.at(j++).digitValue();
        int precision = -1;
        if (j < n && format.at(j) == u'.') {
            precision = 0;
            ++j;
            while (j < n && format.at(j).isDigit())
                precision = precision * 10 + format.at(j++).digitValue();
        }
        if (j >= n || format.at(j) != u'd' || next == values.end()) {
            out += ch;
            continue;
        }
        const int value = *next++;
        QString digits = QString::number(std::abs(qint64(value)));
        if (precision > digits.size())
            digits = QString(precision - digits.size(), u'0') + digits;
        if (value < 0)
            digits.prepend(u'-');
        if (digits.size() < width)
            digits = left ? digits.leftJustified(width) : digits.rightJustified(width);
        out += digits;
        i = j;
    }
    return out;
}

} // namespace

QString Mkcommc::GetWeekdayText(int n, const QStringList &weekdayLetters)
{
    if (n < 1 || n > 7 || n > weekdayLetters.size())
        return QString();
    return weekdayLetters.at(n - 1);
}

QColor Mkcommc::GetWeekdayColor(int n)
{
    if (n == 1)
        return Qt::red;
    if (n == 7)
        return Qt::blue;
    return Qt::black;
}

QString Mkcommc::MinutesToText(int minutes, const QString &minToDisp)
{
    const int magnitude = std::abs(minutes);
    const QString text = formatInts(minToDisp, {magnitude / 60, magnitude % 60});
    return minutes < 0 ? u'-' + text : text;
}

bool Mkcommc::IsBlankText(const QString &text)
{
    QString rest = text;
    rest.remove(QChar(0x3000));
    rest.remove(u'\n');
    qsizetype begin = 0;
    qsizetype end = rest.size();
    while (begin < end && rest.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && rest.at(end - 1).unicode() <= 32)
        --end;
    return begin == end;
}

bool Mkcommc::IsMinimized(const QWidget *window)
{
    return window && window->window()->isMinimized();
}

void Mkcommc::SetTimeRulerTitles(TMoreStringGrid *grid, int dateChangeHour)
{
    QString text = QStringLiteral(",");
    for (int k = 1; k <= 23; ++k) {
        const QString hour = QStringLiteral("%1").arg((dateChangeHour + k) % 24, 2, 10, QChar(u'0'));
        text += QStringLiteral(",,,") + hour.at(0) + u',' + hour.at(1);
    }
    grid->SetCells(0, text);
}

void Mkcommc::DrawTimeRulerCell(TMoreStringGrid *grid, int col, int row, const QRect &rect,
                                int dateChangeHour, const QColor &normalColor, const QColor &currentColor)
{
    QPainter *p = grid->UsingCanvas();
    if (!p)
        return;
    const bool current = row == grid->Row() || col == grid->Col();
    grid->FillBack(rect, current ? currentColor : normalColor);
    const QPen oldPen = p->pen();
    p->setPen(Qt::black);
    const bool narrow = grid->ColWidths(col) < 9;
    const QString text = grid->Cells(col, row);
    switch (col % 4) {
    case 1:
        if (narrow) {
            grid->DrawLT(rect, text);
        } else {
            if (col > 1)
                grid->DrawLT(rect, QStringLiteral("00"));
            grid->DrawRB(rect, QStringLiteral("1"));
        }
        break;
    case 2:
        if (narrow) {
            grid->DrawCT(rect, text);
        } else {
            grid->DrawLB(rect, QStringLiteral("5"));
            grid->DrawRB(rect, QStringLiteral("3"));
        }
        break;
    case 3:
        if (!narrow) {
            grid->DrawLB(rect, QStringLiteral("0"));
            grid->DrawRB(rect, QStringLiteral("4"));
        }
        break;
    default:
        if (narrow) {
            if (text != QStringLiteral("0"))
                grid->DrawRT(rect, text);
        } else {
            int hour = dateChangeHour + col / 4;
            if (hour >= 24)
                hour -= 24;
            if (col < grid->ColCount() - 1)
                grid->DrawRT(rect, QString::number(hour) + u':');
            grid->DrawLB(rect, QStringLiteral("5"));
        }
        break;
    }
    p->setPen(oldPen);
    grid->LineH(rect, -2, 1, Qt::black);
}

// ===== end of section: grids, combos and form helpers =====
