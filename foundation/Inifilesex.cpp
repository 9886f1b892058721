/*
 * Parses ini text read from a caller's stream through the shared section-ini base; nothing stands
 * behind it, so updates write nothing.
 */
#include "foundation/Inifilesex.h"

#include <QIODevice>

TMemIniFileEx::TMemIniFileEx(QIODevice *stream) : TSectionIniFile(QString()), m_stream(stream)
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
    // Rewinding first lets a later reload read the whole stream again.
    m_stream->seek(0);
    SetStrings(IniFiles::DecodeLines(m_stream->readAll()));
}

QStringList &TMemIniFileEx::AddSection(const QString &name)
{
    return m_sections.AddSection(name);
}

void TMemIniFileEx::UpdateFile()
{
    // Nothing stands behind the stream to write to.
}
