/*
 * Tests TResourceQuery and its RSQ global, Mkutil2::SREP and GetGridEditor. TResourceQuery looks
 * up SQL statements by key in key=value text, and RSQ is a global built once over a resource. SREP
 * replaces placeholders in text without regard to case. GetGridEditor finds a grid's line edit
 * among the grid's children.
 */
#include "foundation/Mkutil2.h"
#include "foundation/Gridutil.h"
#include "platform/Exception.h"
#include "resources/Resourcelibs.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

TEST(ResourceQuery, KeyLookup)
{
    // Lines may end in CRLF, LF or CR, and a line without "=" is ignored.
    const TResourceQuery q(QByteArray("QM_SEL_SHIFT=SELECT 1\r\n"
                                      "QM_DUP=first\n"
                                      "QM_DUP=second\r"
                                      "QM_BLANK = spaced\n"
                                      "QM_LEAD= leading blank\n"
                                      "QM_EQ=SELECT * FROM T WHERE A=1 AND B=2\n"
                                      "no equals sign on this line\n"));
    struct Case {
        const char *key;
        const char *value;
    };
    const Case cases[] = {
        {"qm_sel_shift", "SELECT 1"}, // letter case does not matter
        {"QM_DUP", "first"},          // the first line wins
        {"QM_BLANK ", " spaced"},     // the blank belongs to the key
        {"QM_LEAD", " leading blank"},                  // the value is not trimmed
        {"QM_EQ", "SELECT * FROM T WHERE A=1 AND B=2"}, // only the first "=" separates
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(q.Get(QString::fromLatin1(c.key)), QString::fromLatin1(c.value));
    }
    // A statement missing from the library is never run as an empty one.
    EXPECT_THROW(q.Get(QStringLiteral("QM_MISSING")), Exception);
    // The stored key is "QM_BLANK " with a blank, so the bare name is missing and throws.
    EXPECT_THROW(q.Get(QStringLiteral("QM_BLANK")), Exception);
}

TEST(ResourceQuery, CreatedOnceOverTheLibraryAndRaisesWithoutItsResource)
{
    // Builds RSQ from the QUERYSTR resource of type TEXT; a second call keeps the object already
    // made.
    Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
    TResourceQuery *first = RSQ;
    Mkutil2::RSQCreate(QStringLiteral("QUERYSTR"), QStringLiteral("TEXT"));
    EXPECT_EQ(RSQ, first);
    EXPECT_TRUE(RSQ->Get(QStringLiteral("QM_SEL_SHIFT")).startsWith(u"SELECT"));
    Mkutil2::RSQDestroy();
    EXPECT_EQ(RSQ, nullptr);

    // A missing resource throws and leaves RSQ null.
    EXPECT_THROW(Mkutil2::RSQCreate(QStringLiteral("NOSUCHTEXT"), QStringLiteral("TEXT")),
                 Exception);
    EXPECT_EQ(RSQ, nullptr);
}

TEST(Srep, ReplacesEveryOccurrenceIgnoringCaseWithoutRescanning)
{
    struct Case {
        const char *text, *pattern, *replacement, *result;
    };
    // Matches are found left to right without overlap, and inserted text is not scanned again. For
    // example, "aaaa" has "aa" at 0 and 2, and each becomes "a", giving "aa". An empty pattern
    // leaves the text unchanged.
    const Case cases[] = {
        {"A=$KEY$ OR B=$key$", "$KEY$", "'x'", "A='x' OR B='x'"},
        {"$KEY$", "$KEY$", "$KEY$$KEY$", "$KEY$$KEY$"}, // not replaced again
        {"aaaa", "aa", "a", "aa"},                      // non-overlapping, left to right
        {"text", "", "x", "text"},
        {"", "$KEY$", "x", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Mkutil2::SREP(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern),
                                QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.result));
    }
}

TEST(Srep, FillsAllPlaceholdersInOnePass)
{
    // A subject typed as "$HONBUN$" must be stored as typed, not replaced by the body.
    const QString sql = QStringLiteral("VALUES ($YMDHNS$, $SUBJECT$, $HONBUN$)");
    // All pairs are applied in one scan, so "$HONBUN$" inserted for $SUBJECT$ is not replaced by
    // the body.
    const QString filled =
        Mkutil2::SREP(sql, {{QStringLiteral("$YMDHNS$"), QStringLiteral("'20240101120000'")},
                            {QStringLiteral("$SUBJECT$"), QStringLiteral("'$HONBUN$'")},
                            {QStringLiteral("$HONBUN$"), QStringLiteral("'本文'")}});
    EXPECT_EQ(filled, QStringLiteral("VALUES ('20240101120000', '$HONBUN$', '本文')"));
}

TEST(GridEditor, FirstLineEditAmongTheGridsChildren)
{
    QScrollArea grid;
    // A grid with no line edit gives nullptr.
    EXPECT_EQ(Mkutil2::GetGridEditor(&grid), nullptr);
    // Children go on the viewport. The label is skipped and the first line edit is returned, not
    // the second.
    new QLabel(grid.viewport());
    auto *editor = new QLineEdit(grid.viewport());
    new QLineEdit(grid.viewport());
    EXPECT_EQ(Mkutil2::GetGridEditor(&grid), editor);
    EXPECT_EQ(Mkutil2::GetGridEditor(nullptr), nullptr);
}
