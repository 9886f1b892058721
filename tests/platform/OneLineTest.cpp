// One-line fields and answers keep to one line, however the text arrives.

#include "platform/LineText.h"
#include "platform/OneLineEdit.h"
#include "platform/Seams.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <gtest/gtest.h>

namespace {

TEST(OneLineEdit, PastedAndSetTextsLoseTheirControlCharactersBeforeAnyoneHears)
{
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {QStringLiteral("取引先\r\nTOMAIL=evil@example.jp\r\n[20990101000000]"),
         QStringLiteral("取引先TOMAIL=evil@example.jp[20990101000000]")},
        {QStringLiteral("\t\x01名\x1b[0m\x7f"), QStringLiteral("名[0m")},
        {QStringLiteral("行") + QChar(0x2028) + QStringLiteral("区") + QChar(0x2029) + QChar(0x85) +
             QChar(0x9f),
         QStringLiteral("行区")},
        {QStringLiteral("山田 花子（店長） ｶﾅ"), QStringLiteral("山田 花子（店長） ｶﾅ")},
    };
    QLineEdit edit;
    OneLineEdit::Keep(&edit);
    QStringList heard;
    QObject::connect(&edit, &QLineEdit::textEdited, [&heard](const QString &t) { heard << t; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        // Clean and HasControl must agree: HasControl is true exactly when Clean changes the text,
        // so the last case, with no control characters, comes back unchanged.
        EXPECT_EQ(LineText::Clean(c.in), c.out);
        EXPECT_EQ(LineText::HasControl(c.in), c.in != c.out);
        // A paste into the middle: the cursor stays right after what came in.
        edit.setText(QStringLiteral("ab"));
        edit.setCursorPosition(1);
        // Only the signals raised by this insert are checked.
        heard.clear();
        edit.insert(c.in);
        EXPECT_EQ(edit.text(), u'a' + c.out + u'b');
        // The cursor lands after the cleaned text, not the raw one: "\t\x01名\x1b[0m\x7f" cleans to
        // "名[0m" (4 characters), so the cursor ends at 5.
        EXPECT_EQ(edit.cursorPosition(), 1 + c.out.size());
        // The insert must still raise textEdited, and no edited text it carries may hold a control
        // character.
        ASSERT_FALSE(heard.isEmpty());
        for (const QString &t : heard)
            EXPECT_FALSE(LineText::HasControl(t));
        // The program's own texts keep to the rule as well.
        edit.setText(c.in);
        EXPECT_EQ(edit.text(), c.out);
    }
}

TEST(OneLineEdit, TheFieldsOwnValidatorStillHasItsSay)
{
    QLineEdit edit;
    edit.setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &edit));
    OneLineEdit::Keep(&edit);
    // Keeping a field twice must act as keeping it once.
    OneLineEdit::Keep(&edit);
    edit.insert(QStringLiteral("12\r\n34"));
    // The line break is removed before the digits-only validator sees the text, so the cleaned
    // "1234" is accepted.
    EXPECT_EQ(edit.text(), QStringLiteral("1234"));
    edit.insert(QStringLiteral("x"));
    // The validator still rejects what is not a digit, so the text stays as it was.
    EXPECT_EQ(edit.text(), QStringLiteral("1234"));
}

TEST(OneLineEdit, AnAskedTextComesBackOnOneLine)
{
    // The responder answers on several lines only when the request has an initial text; without
    // one it gives no answer, and AskText must pass that back as nullopt.
    Seams::SetTextResponder([](const Seams::TextRequest &request) -> std::optional<QString> {
        if (request.initial.isEmpty())
            return std::nullopt;
        return QStringLiteral("小\r\n[CAPTION]\r\n分類");
    });
    EXPECT_EQ(
        Seams::AskText(nullptr, {QStringLiteral("t"), QStringLiteral("p"), QStringLiteral("x")}),
        QStringLiteral("小[CAPTION]分類"));
    EXPECT_EQ(Seams::AskText(nullptr, {QStringLiteral("t"), QStringLiteral("p"), QString()}),
              std::nullopt);
    // Clears the responder so later tests ask without it.
    Seams::SetTextResponder(nullptr);
}

} // namespace
