// An ini file read from a stream, such as the captions text of the captions library.
#pragma once

#include "platform/IniFiles.h"

class QIODevice;

// An ini file read from a stream instead of a file, such as the captions text
// of the captions library. It parses as the program's other ini files do,
// lines untrimmed, and never writes anything back.
class TMemIniFileEx : public TSectionIniFile {
public:
    // The stream is read at once from its start; it is not owned and may be null.
    explicit TMemIniFileEx(QIODevice *stream);
    ~TMemIniFileEx() override;

    // Nothing stands behind the stream to write to.
    void UpdateFile() override;
    void LoadValues();
    QStringList &AddSection(const QString &name);

private:
    QIODevice *m_stream;
};
