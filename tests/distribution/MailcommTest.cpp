// Stored mail templates on the seed database.

#include "distribution/Mailcomm.h"
#include "foundation/Dbunit.h"
#include "tests/shell/ShellFixture.h"

namespace {

class MailTemplates : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(openDatabase());
    }
    // Stores a fixed two-line body and subject under name and expects success. It returns the
    // number the store assigned; an empty overwrite number makes a new template.
    QString store(const QString &name, const QString &overwrite = {})
    {
        QString number, error;
        EXPECT_TRUE(Mailcomm::StoreTemplate(name,
                                            {QStringLiteral("<NAME>様"), QStringLiteral("本文")},
                                            QStringLiteral("件名"), overwrite, number, error))
            << error.toStdString();
        return number;
    }
};

TEST_F(MailTemplates, StoreOverwriteAndDeleteKeepTextsAsTyped)
{
    const QString first = store(QStringLiteral("案内"));
    // The name holds an apostrophe, dollar-delimited words and a question mark, and the list must
    // give it back unchanged.
    const QString second = store(QStringLiteral("O'Brien $SUBJECT$ ?"));
    EXPECT_NE(first, second);
    Mailcomm::TTemplateList list;
    QString error;
    ASSERT_TRUE(Mailcomm::LoadTemplateList(list, error));
    EXPECT_EQ(list.names,
              QStringList({QStringLiteral("案内"), QStringLiteral("O'Brien $SUBJECT$ ?")}));
    EXPECT_EQ(list.numbers, QStringList({first, second}));

    // Overwriting a marked template takes its number.
    QString number;
    ASSERT_TRUE(Mailcomm::StoreTemplate(QStringLiteral("改"), {QStringLiteral("it's '' \"q\"")},
                                        QStringLiteral("$HINANAME$"), first, number, error));
    EXPECT_EQ(number, first);
    QString body, subject;
    ASSERT_TRUE(Mailcomm::LoadTemplate(first, body, subject, error));
    // Each body line comes back followed by CR LF, so the one-line body gains a trailing "\r\n".
    EXPECT_EQ(body, QStringLiteral("it's '' \"q\"\r\n"));
    EXPECT_EQ(subject, QStringLiteral("$HINANAME$"));

    ASSERT_TRUE(Mailcomm::DeleteTemplate(first, error));
    ASSERT_TRUE(Mailcomm::LoadTemplateList(list, error));
    EXPECT_EQ(list.numbers, QStringList({second}));
    // Loading a deleted number fails.
    EXPECT_FALSE(Mailcomm::LoadTemplate(first, body, subject, error));

    // A new template never takes over a live row.
    const QString third = store(QStringLiteral("新"));
    EXPECT_NE(third, second);
}

} // namespace
