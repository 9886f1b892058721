/*
 * Holds an ini file as ordered sections of raw lines and reads and writes typed values over them.
 * TIniSections keeps each section's lines in file order and finds sections and keys
 * case-insensitively. TCustomIniFile turns integers, booleans, dates, times and floats into text.
 * It passes that text through the virtual ReadString and WriteString, and it holds back a refusal
 * text for any write that would break a line. TSectionIniFile forwards to a TIniSections.
 * TMemIniFile loads that TIniSections when it is built, decoding UTF-8 or else Shift_JIS.
 * UpdateFile raises a pending refusal, then writes UTF-8 lines ending in CRLF, but only when the
 * bytes differ from the disk.
 */
#include "platform/IniFiles.h"

#include "platform/Exception.h"
#include "platform/LineText.h"
#include "platform/SafeFile.h"
#include "platform/Sysutils.h"

#include <QFile>
#include <QStringDecoder>

// --- TIniSections --------------------------------------------------------------

TIniSections::TIniSections() = default;
TIniSections::~TIniSections() = default;

void TIniSections::Clear()
{
    m_sections.clear();
}

void TIniSections::SetStrings(const QStringList &lines)
{
    // Blank lines and lines starting with ";" are dropped, as are lines before the first header. A
    // repeated header adds a second section, and lookups by name find only the first.
    Clear();
    QStringList *current = nullptr;
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        // "[]" makes a section with an empty name.
        if (line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            current = &AddSection(line.mid(1, line.size() - 2));
        } else if (current) {
            current->append(line);
        }
    }
}

// Appends without clearing the list. Each section is followed by an empty line, which SetStrings
// skips on the next read.
void TIniSections::GetStrings(QStringList &lines) const
{
    for (const auto &section : m_sections) {
        lines.append(u'[' + section->name + u']');
        lines.append(section->lines);
        lines.append(QString());
    }
}

QStringList &TIniSections::AddSection(const QString &name)
{
    // Sections sit behind unique_ptr so that the returned list keeps its address when the vector
    // grows; SetStrings holds that pointer across later AddSection calls.
    m_sections.push_back(std::make_unique<Section>(Section{name, {}}));
    return m_sections.back()->lines;
}

QStringList *TIniSections::FindSection(const QString &name) const
{
    for (const auto &section : m_sections) {
        if (section->name.compare(name, Qt::CaseInsensitive) == 0)
            return &section->lines;
    }
    return nullptr;
}

qsizetype TIniSections::IndexOfName(const QStringList &lines, const QString &ident)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype eq = line.indexOf(u'=');
        // The key is the whole text before the first "=", untrimmed, so "Name =x" does not match
        // "Name". Only the first matching line is used.
        if (eq >= 0 && QStringView(line).left(eq).compare(ident, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TIniSections::ReadString(const QString &section, const QString &ident,
                                 const QString &defaultValue) const
{
    const QStringList *lines = FindSection(section);
    if (!lines)
        return defaultValue;
    const qsizetype i = IndexOfName(*lines, ident);
    // The value is everything after the key and its "=", untrimmed. The key matched at the same
    // length, so ident.size() + 1 lands just past the "=".
    return i < 0 ? defaultValue : lines->at(i).mid(ident.size() + 1);
}

void TIniSections::WriteString(const QString &section, const QString &ident, const QString &value)
{
    QStringList *lines = FindSection(section);
    if (!lines)
        lines = &AddSection(section);
    const QString line = ident + u'=' + value;
    const qsizetype i = IndexOfName(*lines, ident);
    // An existing key is rewritten in place, keeping its position; a new key goes to the section's
    // end.
    if (i >= 0)
        (*lines)[i] = line;
    else
        lines->append(line);
}

void TIniSections::ReadSection(const QString &section, QStringList &strings) const
{
    strings.clear();
    if (const QStringList *lines = FindSection(section)) {
        for (const QString &line : *lines) {
            const qsizetype eq = line.indexOf(u'=');
            // A line without "=" yields an empty name so that indices line up with
            // ReadSectionValues.
            strings.append(eq < 0 ? QString() : line.left(eq));
        }
    }
}

void TIniSections::ReadSections(QStringList &strings) const
{
    strings.clear();
    for (const auto &section : m_sections)
        strings.append(section->name);
}

void TIniSections::ReadSectionValues(const QString &section, QStringList &strings) const
{
    strings.clear();
    if (const QStringList *lines = FindSection(section))
        strings = *lines;
}

void TIniSections::EraseSection(const QString &section)
{
    // Removes only the first section of that name; a later duplicate stays.
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        if ((*it)->name.compare(section, Qt::CaseInsensitive) == 0) {
            m_sections.erase(it);
            return;
        }
    }
}

void TIniSections::DeleteKey(const QString &section, const QString &ident)
{
    if (QStringList *lines = FindSection(section)) {
        const qsizetype i = IndexOfName(*lines, ident);
        if (i >= 0)
            lines->removeAt(i);
    }
}

// --- TCustomIniFile ------------------------------------------------------------

namespace {
const QString DateFormat = QStringLiteral("yyyy/MM/dd");
const QString TimeFormat = QStringLiteral("HH:mm:ss");
} // namespace

TCustomIniFile::TCustomIniFile(const QString &fileName) : m_fileName(fileName) {}
TCustomIniFile::~TCustomIniFile() = default;

bool TCustomIniFile::acceptLine(const QString &section, const QString &ident, const QString &value)
{
    // Only the last refused line is remembered. CR and LF in the message are turned into spaces so
    // that it shows on whole lines, and the value itself is left out.
    if (!LineText::BreaksLine(section) && !LineText::BreaksLine(ident) &&
        !LineText::BreaksLine(value))
        return true;
    m_refused = QStringLiteral("改行を含む値はファイルに書き込めません。\n%1 の [%2] %3")
                    .arg(m_fileName, QString(section).replace(u'\r', u' ').replace(u'\n', u' '),
                         QString(ident).replace(u'\r', u' ').replace(u'\n', u' '));
    return false;
}

// Cleared before throwing, so one refusal is raised once and a later UpdateFile can proceed.
void TCustomIniFile::raiseRefusal()
{
    if (m_refused.isEmpty())
        return;
    const QString why = m_refused;
    m_refused.clear();
    throw Exception(why);
}

int TCustomIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue)
{
    return Sysutils::StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

void TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TCustomIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue)
{
    // Any integer other than 0 reads as true; writes store 1 or 0.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QDate TCustomIniFile::ReadDate(const QString &section, const QString &ident,
                               const QDate &defaultValue)
{
    const QDate d = QDate::fromString(ReadString(section, ident, QString()), DateFormat);
    return d.isValid() ? d : defaultValue;
}

QDateTime TCustomIniFile::ReadDateTime(const QString &section, const QString &ident,
                                       const QDateTime &defaultValue)
{
    const QString text = ReadString(section, ident, QString());
    // A value holding only the date reads as that day at midnight.
    QDateTime dt = QDateTime::fromString(text, DateFormat + u' ' + TimeFormat);
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text, DateFormat), QTime(0, 0));
    return dt.isValid() ? dt : defaultValue;
}

double TCustomIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue)
{
    bool ok = false;
    // Blanks around the number are ignored; text that is not a number gives the default.
    const double d = ReadString(section, ident, QString()).trimmed().toDouble(&ok);
    return ok ? d : defaultValue;
}

QTime TCustomIniFile::ReadTime(const QString &section, const QString &ident,
                               const QTime &defaultValue)
{
    const QTime t = QTime::fromString(ReadString(section, ident, QString()), TimeFormat);
    return t.isValid() ? t : defaultValue;
}

void TCustomIniFile::WriteDate(const QString &section, const QString &ident, const QDate &value)
{
    WriteString(section, ident, value.toString(DateFormat));
}

void TCustomIniFile::WriteDateTime(const QString &section, const QString &ident,
                                   const QDateTime &value)
{
    WriteString(section, ident, value.toString(DateFormat + u' ' + TimeFormat));
}

void TCustomIniFile::WriteFloat(const QString &section, const QString &ident, double value)
{
    // Fifteen significant digits, so 0.1 is written as "0.1" and not with binary noise.
    WriteString(section, ident, QString::number(value, 'g', 15));
}

void TCustomIniFile::WriteTime(const QString &section, const QString &ident, const QTime &value)
{
    WriteString(section, ident, value.toString(TimeFormat));
}

// --- TMemIniFile ---------------------------------------------------------------

QString TSectionIniFile::ReadString(const QString &section, const QString &ident,
                                const QString &defaultValue)
{
    return m_sections.ReadString(section, ident, defaultValue);
}

bool TSectionIniFile::WriteString(const QString &section, const QString &ident,
                                  const QString &value)
{
    // A refused write changes nothing and reports false here; the refusal is raised at UpdateFile.
    if (!acceptLine(section, ident, value))
        return false;
    m_sections.WriteString(section, ident, value);
    return true;
}

void TSectionIniFile::ReadSection(const QString &section, QStringList &strings)
{
    m_sections.ReadSection(section, strings);
}

void TSectionIniFile::ReadSections(QStringList &strings)
{
    m_sections.ReadSections(strings);
}

void TSectionIniFile::ReadSectionValues(const QString &section, QStringList &strings)
{
    m_sections.ReadSectionValues(section, strings);
}

void TSectionIniFile::EraseSection(const QString &section)
{
    m_sections.EraseSection(section);
}

void TSectionIniFile::DeleteKey(const QString &section, const QString &ident)
{
    m_sections.DeleteKey(section, ident);
}

void TSectionIniFile::Clear()
{
    m_sections.Clear();
}

void TSectionIniFile::GetStrings(QStringList &lines) const
{
    m_sections.GetStrings(lines);
}

void TSectionIniFile::SetStrings(const QStringList &lines)
{
    m_sections.SetStrings(lines);
}

TMemIniFile::TMemIniFile(const QString &fileName) : TSectionIniFile(fileName)
{
    QFile file(fileName);
    // A missing file starts empty; UpdateFile creates it.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("ファイル %1 を開けません。\n%2").arg(fileName, file.errorString()));
    m_sections.SetStrings(IniFiles::DecodeLines(file.readAll()));
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::UpdateFile()
{
    // Raised before anything is written, so a refused value leaves the file as it was.
    raiseRefusal();
    QStringList lines;
    m_sections.GetStrings(lines);
    QByteArray bytes;
    for (const QString &line : std::as_const(lines)) {
        // Always UTF-8 with CRLF, so a file read as Shift_JIS is written back as UTF-8 once
        // anything differs.
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    // Writing back what the file already holds would only cost a disk sync.
    QFile current(FileName());
    // If the file cannot be opened, the comparison is skipped and the file is written.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes)
        return;
    // Closed before SafeFile replaces the file.
    current.close();
    QString error;
    if (!SafeFile::WriteAll(FileName(), bytes, error))
        throw Exception(error);
}


// --- text -----------------------------------------------------------------------

namespace IniFiles {

QStringList DecodeLines(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Shift_JIS is tried only when the bytes are not valid UTF-8. Without that codec, the UTF-8
    // decode with replacement characters is kept.
    if (utf8.hasError()) {
        QStringDecoder sjis("Shift_JIS");
        if (sjis.isValid())
            text = sjis.decode(bytes);
    }
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // CR, LF and CRLF each end one line: "a\r\nb" gives a and b, and "a\n\nb" gives a, an
        // empty line and b.
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // A final line break adds no empty last line; text after it becomes the last line.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

} // namespace IniFiles
