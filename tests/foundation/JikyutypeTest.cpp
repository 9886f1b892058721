/*
 * Checks that wage types 0 to 2 have short and long names, and that any other number, below or
 * above, gets the question-mark name in both forms.
 */
#include "foundation/Jikyutype.h"

#include <gtest/gtest.h>

TEST(Jikyutype, NamesOfTheWageTypesInBothForms)
{
    struct Case {
        int type;
        const char *shortName;
        const char *longName;
    };
    const Case cases[] = {{0, "平日", "平日単価"},   {1, "休日1", "休日単価1"},
                          {2, "休日2", "休日単価2"}, {3, "？？", "？？"},
                          {5, "？？", "？？"},       {-1, "？？", "？？"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Jikyutype::GetJikyuTypeName(c.type, false), QString::fromUtf8(c.shortName));
        EXPECT_EQ(Jikyutype::GetJikyuTypeName(c.type, true), QString::fromUtf8(c.longName));
    }
}
