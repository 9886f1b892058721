#pragma once

#include "platform/IniFiles.h"

class QIODevice;

// An ini file read from a stream instead of a file, such as the captions text
// of the captions library. It parses as the program's other ini files do,
// lines untrimmed, and never writes anything back.
class TMemIniFileEx : public TCustomIniFile {
public:
    // The stream is read at once from its start; it is not owned and may be null.
    explicit TMemIniFileEx(QIODevice *stream);
    ~TMemIniFileEx() override;

    QString ReadString(const QString &section, const QString &ident,
                       const QString &defaultValue) override;
    void WriteString(const QString &section, const QString &ident, const QString &value) override;
    void ReadSection(const QString &section, QStringList &strings) override;
    void ReadSections(QStringList &strings) override;
    void ReadSectionValues(const QString &section, QStringList &strings) override;
    void EraseSection(const QString &section) override;
    void DeleteKey(const QString &section, const QString &ident) override;
    void UpdateFile() override;

    void LoadValues();
    void SetStrings(const QStringList &lines);
    void GetStrings(QStringList &lines) const;
    QStringList &AddSection(const QString &name);
    void Clear();

private:
    QIODevice *m_stream;
    TIniSections m_sections;
};
