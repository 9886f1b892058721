// Ini files read and written as the program has always read them.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>
#include <vector>

class QByteArray;

// Ini files as the program has always read them: sections in the order they
// appear, each with its lines exactly as they stand (no trimming, no
// reordering, no escapes). Sections and keys are found regardless of letter
// case; the first section, and in it the first line, that matches wins.
class TIniSections {
public:
    TIniSections();
    ~TIniSections();
    TIniSections(const TIniSections &) = delete;
    TIniSections &operator=(const TIniSections &) = delete;

    void Clear();
    // Replaces the whole content. Empty lines and lines whose first character
    // is ";" are skipped; "[name]" starts a section; any other line belongs to
    // the current section and is dropped before the first one.
    void SetStrings(const QStringList &lines);
    // Appends "[name]", the section's lines and an empty line per section.
    void GetStrings(QStringList &lines) const;
    QStringList &AddSection(const QString &name);
    QStringList *FindSection(const QString &name) const;

    QString ReadString(const QString &section, const QString &ident,
                       const QString &defaultValue) const;
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void ReadSection(const QString &section, QStringList &strings) const;
    void ReadSections(QStringList &strings) const;
    void ReadSectionValues(const QString &section, QStringList &strings) const;
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);

    // The index of the first line whose name (the text before its first "=")
    // equals ident regardless of case, or -1.
    static qsizetype IndexOfName(const QStringList &lines, const QString &ident);

private:
    struct Section {
        QString name;
        QStringList lines;
    };
    std::vector<std::unique_ptr<Section>> m_sections;
};

// The interface every ini file of the program offers. The typed reads and
// writes go through ReadString and WriteString. A value, key or section
// holding a line break would add lines of its own to the file: WriteString
// refuses it, changes nothing, returns false and keeps the reason, which
// the next UpdateFile raises instead of writing, so that a caller that does
// not look at the result still hears of it.
class TCustomIniFile {
public:
    explicit TCustomIniFile(const QString &fileName);
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    const QString &FileName() const { return m_fileName; }

    virtual QString ReadString(const QString &section, const QString &ident,
                               const QString &defaultValue) = 0;
    virtual bool WriteString(const QString &section, const QString &ident,
                             const QString &value) = 0;
    // Why a WriteString was refused since the last UpdateFile; else empty.
    const QString &RefusedText() const { return m_refused; }
    virtual int ReadInteger(const QString &section, const QString &ident, int defaultValue);
    virtual void WriteInteger(const QString &section, const QString &ident, int value);
    virtual bool ReadBool(const QString &section, const QString &ident, bool defaultValue);
    virtual void WriteBool(const QString &section, const QString &ident, bool value);
    virtual QDate ReadDate(const QString &section, const QString &ident, const QDate &defaultValue);
    virtual QDateTime ReadDateTime(const QString &section, const QString &ident,
                                   const QDateTime &defaultValue);
    virtual double ReadFloat(const QString &section, const QString &ident, double defaultValue);
    virtual QTime ReadTime(const QString &section, const QString &ident, const QTime &defaultValue);
    virtual void WriteDate(const QString &section, const QString &ident, const QDate &value);
    virtual void WriteDateTime(const QString &section, const QString &ident,
                               const QDateTime &value);
    virtual void WriteFloat(const QString &section, const QString &ident, double value);
    virtual void WriteTime(const QString &section, const QString &ident, const QTime &value);
    virtual void ReadSection(const QString &section, QStringList &strings) = 0;
    virtual void ReadSections(QStringList &strings) = 0;
    virtual void ReadSectionValues(const QString &section, QStringList &strings) = 0;
    virtual void EraseSection(const QString &section) = 0;
    virtual void DeleteKey(const QString &section, const QString &ident) = 0;
    virtual void UpdateFile() = 0;

protected:
    // False, with the reason kept, when the entry would break its line.
    bool acceptLine(const QString &section, const QString &ident, const QString &value);
    // Raises the kept reason of a refused write, once.
    void raiseRefusal();

private:
    QString m_fileName;
    QString m_refused;
};

// An ini file held in memory as sections of lines; where its text comes from
// and whether it is written back is its subclass's business.
class TSectionIniFile : public TCustomIniFile {
public:
    using TCustomIniFile::TCustomIniFile;

    QString ReadString(const QString &section, const QString &ident,
                       const QString &defaultValue) override;
    bool WriteString(const QString &section, const QString &ident, const QString &value) override;
    void ReadSection(const QString &section, QStringList &strings) override;
    void ReadSections(QStringList &strings) override;
    void ReadSectionValues(const QString &section, QStringList &strings) override;
    void EraseSection(const QString &section) override;
    void DeleteKey(const QString &section, const QString &ident) override;

    void Clear();
    void GetStrings(QStringList &lines) const;
    void SetStrings(const QStringList &lines);

protected:
    TIniSections m_sections;
};

// A whole ini file in memory. It is read when constructed (a missing file
// gives an empty ini) and written back, UTF-8 with CR LF line ends, only by
// UpdateFile, which raises Exception when the file cannot be written or a
// write was refused since the last UpdateFile.
class TMemIniFile : public TSectionIniFile {
public:
    explicit TMemIniFile(const QString &fileName);
    ~TMemIniFile() override;

    void UpdateFile() override;
};

namespace IniFiles {

// The lines of a text file's content. Lines end at CR LF, LF or CR. The text
// is UTF-8 (a byte order mark is skipped); a text that is not valid UTF-8 is
// read as Shift-JIS, as files kept by older installations are.
QStringList DecodeLines(const QByteArray &bytes);

} // namespace IniFiles
