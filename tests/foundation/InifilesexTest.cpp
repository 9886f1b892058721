/*
 * Checks TMemIniFileEx, an ini that is kept in memory after it is read from a stream. StreamIni
 * wraps the text in a read-only QBuffer and builds the ini on it, and read returns "<default>" for
 * any key it cannot find. The tests pin down the line and section rules, show that writes change
 * only the memory copy, and cover the case with no stream.
 */
#include "foundation/Inifilesex.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// An ini read from a stream holding the given lines, CR LF between them.
struct StreamIni {
    // Members are built in declaration order: bytes must come before the buffer that points at it,
    // and ini after both; ini is also destroyed first.
    explicit StreamIni(const QString &text) : bytes(text.toUtf8()), buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(buffer.size()); // the ini reads from the start whatever the position
        ini = std::make_unique<TMemIniFileEx>(&buffer);
    }
    QString read(const QString &section, const QString &key)
    {
        return ini->ReadString(section, key, QStringLiteral("<default>"));
    }
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<TMemIniFileEx> ini;
};

} // namespace

TEST(MemIniFileEx, CommentAndSectionRules)
{
    StreamIni f(QStringLiteral("orphan=dropped\r\n"
                               "[Frm]\r\n"
                               "; comment=skipped\r\n"
                               " ;key=not a comment\r\n"
                               "Btn_CAPTION=保存;して閉じる\r\n"
                               "Lbl =with blank\r\n"
                               "  [Inner]\r\n"
                               "[broken\r\n"
                               "\r\n"
                               "[]\n"
                               "empty=section\r"
                               "[frm]\r\n"
                               "Btn_CAPTION=second\r\n"));
    struct Case {
        const char16_t *section, *key, *value;
    };
    // Lines before the first section are dropped. Only a line that starts with ';' is a comment,
    // so a leading blank turns it into a key. Values keep ';', and key names keep their blanks.
    // Sections and keys match in any case, and of two sections with the same name the first is
    // read. "[]" names an empty section, and a lone CR or LF also ends a line.
    const Case cases[] = {
        {u"Frm", u"orphan", u"<default>"}, // before the first section
        {u"Frm", u"; comment", u"<default>"},
        {u"Frm", u" ;key", u"not a comment"},
        {u"FRM", u"btn_caption", u"保存;して閉じる"}, // first section wins, any case
        {u"Frm", u"Lbl", u"<default>"},               // the blank is part of the name
        {u"Frm", u"Lbl ", u"with blank"},
        {u"", u"empty", u"section"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.key).toStdString());
        EXPECT_EQ(f.read(QString::fromUtf16(c.section), QString::fromUtf16(c.key)),
                  QString::fromUtf16(c.value));
    }
    QStringList names;
    f.ini->ReadSections(names);
    // Sections are listed in file order, and a repeated name is listed again even when its case
    // differs.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Frm"), QString(), QStringLiteral("frm")}));
    QStringList lines;
    f.ini->ReadSectionValues(QStringLiteral("Frm"), lines);
    // Lines that are not a whole bracketed name, such as "  [Inner]" and "[broken", stay as lines
    // of the current section.
    EXPECT_EQ(lines, (QStringList{QStringLiteral(" ;key=not a comment"),
                                  QStringLiteral("Btn_CAPTION=保存;して閉じる"),
                                  QStringLiteral("Lbl =with blank"), QStringLiteral("  [Inner]"),
                                  QStringLiteral("[broken")}));
    f.ini->ReadSection(QStringLiteral("Frm"), lines);
    // A line with no '=' gives an empty name, one for each such line.
    EXPECT_EQ(lines, (QStringList{QStringLiteral(" ;key"), QStringLiteral("Btn_CAPTION"),
                                  QStringLiteral("Lbl "), QString(), QString()}));

    // Erasing in any case removes only the first section of that name, so the later [frm] answers
    // now.
    f.ini->EraseSection(QStringLiteral("FRM"));
    EXPECT_EQ(f.read(QStringLiteral("Frm"), QStringLiteral("Btn_CAPTION")),
              QStringLiteral("second"));
}

TEST(MemIniFileEx, WritesStayInMemoryAndNeverReachTheStream)
{
    // WriteString replaces the first key that matches in any case, under the name as written (K);
    // a write to a new section adds that section at the end; deleting a missing key or a key in a
    // missing section does nothing.
    StreamIni f(QStringLiteral("[A]\r\nk=1\r\nk=2\r\n"));
    f.ini->WriteString(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("3"));
    f.ini->WriteString(QStringLiteral("New"), QStringLiteral("x"), QStringLiteral("y"));
    f.ini->DeleteKey(QStringLiteral("A"), QStringLiteral("missing"));
    f.ini->DeleteKey(QStringLiteral("Nowhere"), QStringLiteral("k"));
    f.ini->UpdateFile();

    // GetStrings appends to the list and puts an empty line after each section.
    QStringList out = {QStringLiteral("kept")};
    f.ini->GetStrings(out);
    EXPECT_EQ(out, (QStringList{QStringLiteral("kept"), QStringLiteral("[A]"),
                                QStringLiteral("K=3"), QStringLiteral("k=2"), QString(),
                                QStringLiteral("[New]"), QStringLiteral("x=y"), QString()}));
    // UpdateFile left the stream's bytes unchanged.
    EXPECT_EQ(f.bytes, QStringLiteral("[A]\r\nk=1\r\nk=2\r\n").toUtf8());

    f.ini->DeleteKey(QStringLiteral("A"), QStringLiteral("k"));
    // Only the first matching line, K=3, is removed, so the duplicate k=2 is what is read now.
    EXPECT_EQ(f.read(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("2"));
}

TEST(MemIniFileEx, WithoutAStreamItIsEmpty)
{
    // With no stream the ini holds nothing: reads give their defaults and the file name is empty.
    TMemIniFileEx ini(nullptr);
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("k"), 8421631), 8421631);
    EXPECT_TRUE(ini.FileName().isEmpty());
}
