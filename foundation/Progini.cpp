/*
 * Keeps the program's ini file in memory and writes it back after every change and at destruction.
 * The file sits in the data folder under the executable's base name. On construction,
 * TIniFileControl loads the three grouping words of the CAPTION section and writes them back, so
 * missing entries get their defaults on disk. The one global instance is made by
 * InitIniFileControl and freed by FreeIniFileControl.
 */
#include "foundation/Progini.h"

#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/Logging.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>

TIniFileControl *IniFileControl = nullptr;

namespace {

QString programIniPath()
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // An empty base name falls back to a fixed name, so the path never ends in a bare ".ini".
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
    // A destructor must not let an exception out, so a failed write here is only logged.
    try {
        UpdateFile();
    } catch (const Exception &e) {
        // Nobody is left to be told while the program ends: the log keeps it.
        qCWarning(kelmora).noquote() << e.Message();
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
    // Saving on every write keeps the value on disk even when the destructor never runs; a failure
    // to write raises from here.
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
    // A second call keeps the instance already made.
    if (!IniFileControl)
        IniFileControl = new TIniFileControl;
}

void FreeIniFileControl()
{
    delete IniFileControl;
    IniFileControl = nullptr;
}

} // namespace Mkcommc
