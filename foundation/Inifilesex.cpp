#include "foundation/Inifilesex.h"

#include <QIODevice>

TMemIniFileEx::TMemIniFileEx(QIODevice *stream) : TCustomIniFile(QString()), m_stream(stream)
{
    LoadValues();
}

TMemIniFileEx::~TMemIniFileEx() = default;

void TMemIniFileEx::LoadValues()
{
    if (!m_stream) {
        Clear();
        return;
    }
    m_stream->seek(0);
    SetStrings(IniFiles::DecodeLines(m_stream->readAll()));
}

void TMemIniFileEx::SetStrings(const QStringList &lines)
{
    m_sections.SetStrings(lines);
}

void TMemIniFileEx::GetStrings(QStringList &lines) const
{
    m_sections.GetStrings(lines);
}

QStringList &TMemIniFileEx::AddSection(const QString &name)
{
    return m_sections.AddSection(name);
}

void TMemIniFileEx::Clear()
{
    m_sections.Clear();
}

QString TMemIniFileEx::ReadString(const QString &section, const QString &ident,
                                  const QString &defaultValue)
{
    return m_sections.ReadString(section, ident, defaultValue);
}

void TMemIniFileEx::WriteString(const QString &section, const QString &ident, const QString &value)
{
    m_sections.WriteString(section, ident, value);
}

void TMemIniFileEx::ReadSection(const QString &section, QStringList &strings)
{
    m_sections.ReadSection(section, strings);
}

void TMemIniFileEx::ReadSections(QStringList &strings)
{
    m_sections.ReadSections(strings);
}

void TMemIniFileEx::ReadSectionValues(const QString &section, QStringList &strings)
{
    m_sections.ReadSectionValues(section, strings);
}

void TMemIniFileEx::EraseSection(const QString &section)
{
    m_sections.EraseSection(section);
}

void TMemIniFileEx::DeleteKey(const QString &section, const QString &ident)
{
    m_sections.DeleteKey(section, ident);
}

void TMemIniFileEx::UpdateFile()
{
    // Nothing stands behind the stream to write to.
}
