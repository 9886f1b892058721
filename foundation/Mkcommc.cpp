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

// ===== end of section: grids, combos and form helpers =====
