/*
 * Tests the resource libraries and the seed database. The SQL library is read from a resource text
 * of key=statement lines, and each statement is compiled against the seed schema. The program's
 * sources are scanned for key literals, each of which must be in the library. A SeedDatabase
 * fixture opens the seed database for the numbering and staff-period queries. Further tests load
 * every named picture and cursor, parse the explanation pages' binary layout, and load the
 * captions.
 */
#include "foundation/Captions.h"
#include "foundation/Dbunit.h"
#include "foundation/Mkutil2.h"
#include "foundation/Resbitmap.h"
#include "foundation/Resmodule.h"
#include "resources/Resourcelibs.h"
#include "tests/common/TestStartup.h"

#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Every key the program's statements are fetched by.
const char *const SqlKeys[] = {
    "CAL_DEL_DET",
    "CAL_DEL_PAR",
    "CAL_INS_DET",
    "CAL_INS_PAR",
    "CAL_SEL_ALL",
    "CAL_SEL_HLD",
    "CAL_SEL_MIL",
    "LIKE_WORD",
    "MIL_DEL_HINAGATA",
    "MIL_INS_DETAIL",
    "MIL_INS_DETAIL2",
    "MIL_INS_HINAGATA",
    "MIL_INS_JYOHO",
    "MIL_INS_JYOHODETAIL",
    "MIL_SEL_BUF",
    "MIL_SEL_BUF2",
    "MIL_SEL_HINA",
    "MIL_SEL_HINANO",
    "MIL_SEL_HINANO2",
    "MIL_SEL_HITO",
    "MIL_SEL_HITO2",
    "MIL_SEL_HITO3",
    "MIL_SEL_TEMPLATE",
    "MIL_UPD_BUF",
    "MIL_UPD_DETAIL",
    "MIL_UPD_HINAGATA",
    "QK_SEL_HITO",
    "QK_UPD_HITO_BIKO",
    "QK_ValidHitoCount",
    "QM_BuildSqlDelInvalidKeiyakuKikan",
    "QM_BuildSqlDelRireki",
    "QM_BuildSqlUpdKeiyakuKikan",
    "QM_BuildeSqlDeleteHito",
    "QM_BuildeSqlDeleteHito2",
    "QM_BuildeSqlDeleteHitoRireki1",
    "QM_BuildeSqlDeleteHitoRireki2",
    "QM_BuildeSqlDeleteHitoRireki3",
    "QM_BuildeSqlInsertHito",
    "QM_BuildeSqlInsertHitoRirekiKaitei",
    "QM_CheckMHitoDupKanriNo",
    "QM_CheckMHitoDupKikan1",
    "QM_CheckMHitoDupKikan2",
    "QM_CheckMHitoDupKikan3",
    "QM_CheckMHitoDupKikanExpand",
    "QM_CheckMHitoDupYmd",
    "QM_DEL_HITO",
    "QM_DEL_HITO_FOR_INS",
    "QM_DEL_HITO_RIREKI",
    "QM_DEL_HOLIDAY2",
    "QM_DEL_HOLIDAY_BY_SAGYO",
    "QM_DEL_KOYOMI",
    "QM_DEL_KOYOMI_MONTH",
    "QM_DEL_KUBUN",
    "QM_DEL_KUBUN_FOR_INS",
    "QM_DEL_SAGYO",
    "QM_DEL_SAGYO_FOR_INS",
    "QM_DEL_SHIFT",
    "QM_DEL_SHIFT_FOR_INS",
    "QM_INS_HITO",
    "QM_INS_HITO_RIREKI",
    "QM_INS_HOLIDAY",
    "QM_INS_HOLIDAY2",
    "QM_INS_KOYOMI",
    "QM_INS_KOYOMI_CHECK",
    "QM_INS_KUBUN",
    "QM_INS_SAGYO",
    "QM_INS_SHIFT",
    "QM_INS_WGATSUDO",
    "QM_LoadNoticeData",
    "QM_LoadPreviewList1",
    "QM_LoadRirekiList",
    "QM_SEL_HITO_NO00",
    "QM_SEL_HITO_NO01",
    "QM_SEL_HITO_NO02",
    "QM_SEL_HOLIDAY",
    "QM_SEL_HOLIDAY2",
    "QM_SEL_KOYOMI",
    "QM_SEL_KOYOMI_CHECK",
    "QM_SEL_KUBUN",
    "QM_SEL_KUBUN_NO00",
    "QM_SEL_KUBUN_NO01",
    "QM_SEL_KUBUN_NO02",
    "QM_SEL_SAGYO",
    "QM_SEL_SAGYO_NO00",
    "QM_SEL_SAGYO_NO01",
    "QM_SEL_SAGYO_NO02",
    "QM_SEL_SHIFT",
    "QM_SEL_SHIFT_NO00",
    "QM_SEL_SHIFT_NO01",
    "QM_SEL_SHIFT_NO02",
    "QM_SEL_SHIFT_USERBUNRUI",
    "QM_SEL_SYSTEM",
    "QM_SEL_WGATSUDO",
    "QM_SaveNoticeData",
    "QM_UPD_HITO",
    "QM_UPD_HITO_RIREKI",
    "QM_UPD_HITO_RIREKI_BY_KUBUN",
    "QM_UPD_HITO_RIREKI_BY_SAGYO",
    "QM_UPD_HITO_RIREKI_BY_SHIFT0",
    "QM_UPD_HITO_RIREKI_BY_SHIFT1",
    "QM_UPD_HITO_RIREKI_BY_SHIFT2",
    "QM_UPD_HITO_RIREKI_BY_SHIFT3",
    "QM_UPD_HITO_RIREKI_BY_SHIFT4",
    "QM_UPD_HITO_RIREKI_BY_SHIFT5",
    "QM_UPD_HITO_RIREKI_BY_SHIFT6",
    "QM_UPD_HOLIDAY",
    "QM_UPD_HOLIDAY2",
    "QM_UPD_KUBUN",
    "QM_UPD_KUBUN_SEQ",
    "QM_UPD_SAGYO",
    "QM_UPD_SAGYO_SEQ",
    "QM_UPD_SHIFT",
    "QM_UPD_SHIFT_SEQ",
    "QM_UPD_SYSTEM",
    "QM_UPD_SYSTEM_TITLE",
    "QM_UPD_WGATSUDO",
    "QR_SEL_HITO",
    "QR_SEL_HOLIDAY",
    "QR_SEL_WGATSUDO",
};

// Every line of the SQL library as key and statement, in file order.
QList<std::pair<QString, QString>> libraryLines()
{
    // Lines may end in CRLF, LF or CR. Lines starting with a semicolon are skipped, and so are
    // lines without a key before the first '='. The statement is everything after that first '=',
    // so it may itself contain '='.
    QList<std::pair<QString, QString>> lines;
    const QString text = QString::fromUtf8(
        Resmodule::Load(kqssql_ModuleHandle(), QStringLiteral("QUERYSTR"), QStringLiteral("TEXT")));
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && !line.startsWith(u';'))
            lines.append({line.left(eq), line.mid(eq + 1)});
    }
    return lines;
}

// The seed database, open, with RSQ over the SQL library.
class SeedDatabase : public ::testing::Test {
protected:
    // A failed start stops the test before any statement runs.
    void SetUp() override { ASSERT_TRUE(startup.Start(TestStartup::Libraries)); }
    void exec(const char *key, const QVariantList &values)
    {
        QString error;
        ASSERT_TRUE(Database->Execute(TSqlStatement(key, values), error)) << error.toStdString();
    }
    QStringList column(const TSqlStatement &statement, const char *name)
    {
        QStringList values;
        // Reads the named column of every row through NVLValue, in result order.
        TRecordSet rs(Database);
        QString error;
        EXPECT_TRUE(rs.Open(statement, error)) << error.toStdString();
        for (; rs.NotXOF(); rs.MoveNext())
            values << rs.NVLValue(QString::fromLatin1(name));
        return values;
    }

    TestStartup startup;
};

} // namespace

TEST_F(SeedDatabase, EveryStatementCompilesAgainstTheSchema)
{
    QStringList keys;
    for (auto [key, sql] : libraryLines()) {
        SCOPED_TRACE(key.toStdString());
        // Keys are stored upper-cased, so the SqlKeys check below ignores letter case.
        keys << key.toUpper();
        // The pattern of LIKE is a value, not a statement.
        if (key == u"LIKE_WORD")
            continue;
        // The columns these add are in the schema already; the database update's
        // tests run them on a database of the older structure.
        if (key.startsWith(u"UPD_ADD_"))
            continue;
        // Rejects statement text containing % or $, since values are expected to be bound, not
        // written into the text.
        EXPECT_FALSE(sql.contains(u'%') || sql.contains(u'$'))
            << "values are bound, never written into the text: " << sql.toStdString();
        QSqlQuery query(Database->Connection());
        // prepare compiles each statement against the seed connection without running it.
        EXPECT_TRUE(query.prepare(sql)) << query.lastError().text().toStdString() << "\n"
                                        << sql.toStdString();
    }
    for (const char *key : SqlKeys)
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key).toUpper())) << key;
}

TEST(SqlLibrary, EveryKeyTheProgramUsesIsInTheLibrary)
{
    TResourceQuery library(
        Resmodule::Load(kqssql_ModuleHandle(), QStringLiteral("QUERYSTR"), QStringLiteral("TEXT")));
    // A key is a string literal of one of the library's prefixes.
    static const QRegularExpression keyLiteral(
        QStringLiteral("\"((?:QM|QK|QR|CAL|MIL|DEL|LIKE|UPD)_[A-Za-z0-9_]+)\""));
    int files = 0;
    QStringList used;
    for (const char *folder : {"foundation", "shell", "planning", "masters", "results", "reports",
                               "distribution", "notice", "backup", "waiter"}) {
        QDirIterator it(QStringLiteral(KELMORA_SOURCE_DIR) + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch &m : keyLiteral.globalMatch(text)) {
                used << m.captured(1);
                // library.Get throws for an unknown key, and the message names both the key and
                // the file it appears in.
                EXPECT_NO_THROW(library.Get(m.captured(1)))
                    << m.captured(1).toStdString() << " in " << file.fileName().toStdString();
            }
        }
    }
    EXPECT_GT(files, 0);
    // Checks that the scan read the real sources and not an empty or wrong folder.
    EXPECT_TRUE(used.contains(QStringLiteral("CAL_INS_PAR"))) << "the scan sees the program's keys";
}

TEST_F(SeedDatabase, NumbersForNewEntriesOnTheSeed)
{
    struct Case {
        const char *key;
        const char *value;
    };
    const Case cases[] = {
        {"QM_SEL_KUBUN_NO00", "0"}, {"QM_SEL_KUBUN_NO02", "5"}, // next type: 6
        {"QM_SEL_SAGYO_NO00", "1"}, {"QM_SEL_SAGYO_NO01", "1"}, {"QM_SEL_SAGYO_NO02", "2"},
        {"QM_SEL_SHIFT_NO01", "6"}, {"QM_SEL_SHIFT_NO02", "7"}, {"QM_SEL_HITO_NO00", "0"},
        {"QM_SEL_HITO_NO02", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        TRecordSet rs(Database);
        QString error;
        ASSERT_TRUE(rs.Open(TSqlStatement(c.key), error)) << error.toStdString();
        ASSERT_TRUE(rs.NotXOF());
        // The first column of the first row is compared as a string with the expected number on
        // the seed database.
        EXPECT_EQ(rs.Value(0).toString(), QString::fromLatin1(c.value));
    }
    // Built-in rows come first, in their numbers.
    EXPECT_EQ(column(TSqlStatement("QM_SEL_KUBUN"), "KUBUN_NO").join(u','),
              u"0,1,2,3,4,5");
    EXPECT_EQ(column(TSqlStatement("QM_SEL_SHIFT"), "SHIFT_NO").join(u','),
              u"0,1,2,3,4,5,6");
}

TEST_F(SeedDatabase, StaffRowsInEffectDuringAPeriod)
{
    // Staff 1 with revisions on 1 January, 1 March and 1 May; staff 2 joins in June.
    const auto staff = [this](int no, const char *name) {
        // A staff row: number, name and a start date, with the remaining parameters null or 0 in
        // the order QM_INS_HITO binds them.
        QVariantList values{no, QString::fromUtf8(name), QVariant(), 0, QStringLiteral("20000101")};
        for (int i = 0; i < 5; ++i)
            values << QVariant();
        values << 0;
        for (int i = 0; i < 6; ++i)
            values << QVariant();
        exec("QM_INS_HITO", values);
    };
    const auto revision = [this](int no, const char *date, int valid) {
        // A revision row: staff number, effective date and validity flag, followed by the other
        // parameters in QM_INS_HITO_RIREKI's order.
        QVariantList values{no, QLatin1String(date), valid, QVariant(), 1, 0, 0, 999,
                            QString(0, QChar()), QString(0, QChar()), QVariant()};
        for (int i = 0; i < 7; ++i)
            values << 0;
        for (int i = 0; i < 7; ++i)
            values << QVariant();
        values << QString(0, QChar()) << QVariant() << 1 << 1 << QStringLiteral("20240101")
               << QStringLiteral("99999999");
        exec("QM_INS_HITO_RIREKI", values);
    };
    staff(1, "山田");
    staff(2, "佐藤");
    revision(1, "20240101", 1);
    revision(1, "20240301", 1);
    revision(1, "20240501", 0);
    revision(2, "20240601", 1);

    struct Case {
        const char *first, *last, *rows, *available;
    };
    // A period returns the revision in effect at its start plus any that begin inside it. 15 March
    // to 14 April gives only the 1 March row, while February to March gives both the January and
    // the March rows. In the third period staff 1's May row has validity 0, so only staff 2 is
    // counted as available. December 2023 comes before every revision and returns nothing.
    const Case cases[] = {
        {"20240315", "20240414", "1:20240301", "1"},
        {"20240201", "20240331", "1:20240101,1:20240301", "1"},
        {"20240516", "20240615", "1:20240501,2:20240601", "2"}, // staff 1 no longer valid
        {"20231201", "20231231", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        // The period is bound with the last day first, in the order both statements expect.
        const QVariantList period{QLatin1String(c.last), QLatin1String(c.first)};
        const TSqlStatement sql("QR_SEL_HITO", period);
        QStringList rows;
        const QStringList numbers = column(sql, "HITO_NO");
        const QStringList dates = column(sql, "YYYYMMDD");
        for (qsizetype i = 0; i < numbers.size(); ++i)
            rows << numbers[i] + u':' + dates[i];
        EXPECT_EQ(rows.join(u','), QLatin1String(c.rows));
        EXPECT_EQ(
            column(TSqlStatement("QK_ValidHitoCount", period), "HITO_NO")
                .join(u','),
            QLatin1String(c.available));
    }
}

TEST(Pictures, EveryNamedPictureAndCursorLoads)
{
    QStringList names = QStringLiteral("ADDNEW APPTITLE BTN_CALCCOMMIT BTN_CALCRECALC "
                                       "BTN_CALCROLLBK BTN_CALCSELECT BTN_CLOSEDETAIL "
                                       "BTN_MAILCOPY BTN_MAILNEW CANCEL CHANGE CLOSE COLOR COPY "
                                       "DELETE DOCUMENT FAXCONFIG HELP HOLIDAY "
                                       "HOLIDAY_SAGYO JISSEKI3 KESHIGOMU LEFT LEFTLEFT MAIL "
                                       "MAILSEND MASTERCOPY MEMO MODIFY NIKKI OK "
                                       "OPENFORM OPTION PASTE PEN PREVIEW PRINT REDO RIGHT "
                                       "RIGHTRIGHT ROLLBACK SAVE SEARCH SETTING SHIFT "
                                       "SHIFT_KIRIKAE SORT00 STAFF_ADDKEIYAKU STAFF_ADDNEW "
                                       "STAFF_ADDRIREKI STAFF_DELRIREKI STAFF_MODRIREKI "
                                       "STAFF_NOTICE TOROKU UNDO VER01 VER02 VER03 WIZARD")
                            .split(u' ');
    // Numbered icons: ICO1 to ICO12, ICO40 to ICO45, ICO50 to ICO53, and the four CALD sets for 1
    // to 7.
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("ICO%1").arg(i);
    for (int i = 0; i <= 5; ++i)
        names << QStringLiteral("ICO4%1").arg(i);
    for (int i = 0; i <= 3; ++i)
        names << QStringLiteral("ICO5%1").arg(i);
    for (int i = 1; i <= 7; ++i)
        for (const char *set : {"CALDMINDAY", "CALDMINNGH", "CALDMAXDAY", "CALDMAXNGH"})
            names << QLatin1String(set) + QString::number(i);

    const TResourceBitmap bitmaps(kqsbmp_ModuleHandle());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QPixmap pixmap;
        // Names are looked up in lower case, so the lookup must ignore letter case.
        EXPECT_NO_THROW(bitmaps.Get(pixmap, name.toLower())); // names are found in any letter case
        EXPECT_FALSE(pixmap.isNull());
    }
    for (const char *cursor : {"ERASESHIFT", "ERASESAGYO"}) {
        const std::optional<QCursor> c = bitmaps.Cursor(QLatin1String(cursor));
        ASSERT_TRUE(c.has_value()) << cursor;
        // Both cursors must load with their hot spot at (1, 1).
        EXPECT_EQ(c->hotSpot(), QPoint(1, 1));
    }
}

TEST(ExplanationPages, EveryMenuItemHasAPageWithItsBackgroundAndPicture)
{
    const std::uintptr_t module = dorude_ModuleHandle();
    EXPECT_TRUE(Resmodule::Exists(module, QStringLiteral("CAL0"), QStringLiteral("BITMAP")));
    // Each EXPFILE holds a little-endian int32 background number, an int32 picture length, the
    // picture, an int32 text length, then the text. With a picture length of 1000, the text length
    // is read at offset 1008 and the text starts at 1012. The total size must be exactly 1012 plus
    // the text length.
    for (int page : {1, 3, 4, 5, 6, 7, 8, 9, 10, 12, 40, 41, 42, 43, 50, 51, 52, 53}) {
        SCOPED_TRACE(page);
        const QByteArray data =
            Resmodule::Load(module, QStringLiteral("CAL%1").arg(page), QStringLiteral("EXPFILE"));
        ASSERT_GE(data.size(), 12);
        const qint32 back = qFromLittleEndian<qint32>(data.constData());
        const qint32 pictureLength = qFromLittleEndian<qint32>(data.constData() + 4);
        // Ensures the text length field lies inside the data before it is read.
        ASSERT_LE(8 + pictureLength + 4, data.size());
        const qint32 textLength = qFromLittleEndian<qint32>(data.constData() + 8 + pictureLength);
        ASSERT_EQ(8 + pictureLength + 4 + textLength, data.size());

        EXPECT_TRUE(Resmodule::Exists(module, QStringLiteral("BACK%1").arg(back),
                                      QStringLiteral("BITMAP")));
        // The picture must be a BMP (it starts with "BM") and 32 by 32 pixels.
        EXPECT_TRUE(data.mid(8, 2) == "BM");
        EXPECT_EQ(QImage::fromData(data.mid(8, pictureLength)).size(), QSize(32, 32));
        // The text is UTF-8 in CRLF lines, and blank lines are not counted toward the 1 to 10
        // allowed.
        const QStringList lines = QString::fromUtf8(data.mid(12 + pictureLength))
                                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_GE(lines.size(), 1);
        EXPECT_LE(lines.size(), 10);
    }
}

TEST(Captions, TheCaptionsLibraryReads)
{
    TCaptionManager captions;
    captions.LoadCaptions();
    // Passes when LoadCaptions finds any captions at all.
    EXPECT_TRUE(captions.HasCaptions());
}
