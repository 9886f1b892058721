/*
 * Tests the version dialog: 33 dissolve masks over an 8×8 grid reveal the base picture, after
 * which a text phase fades the text grey down to 0.
 */
#include "shell/Versionunit.h"
#include "tests/shell/ShellFixture.h"

#include <QApplication>
#include <QPixmap>

TEST(VersionMasks, GrowFromTheCentreTwoPixelsAStep)
{
    // Mask n is black where the first black step is at most n: 64 - 2(n-1) white pixels.
    for (int n = 1; n <= 33; ++n) {
        int white = 0;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                white += TFrmVersion::MaskStep(r, c) > n;
        EXPECT_EQ(white, 64 - 2 * (n - 1)) << n;
    }
}

TEST_F(ShellTest, VersionDialogDissolvesThenFadesTheTextsIn)
{
    TFrmVersion form;
    const QImage first = form.Composition();
    QPixmap app, base;
    RSB->Get(base, QStringLiteral("VER02"));
    EXPECT_NE(first, base.toImage().convertToFormat(QImage::Format_RGB32)) << "the title picture first";
    // The 32 wait ticks take the image number to 33, where the composition equals the base
    // picture.
    for (int i = 0; i < 32; ++i)
        form.TimWaitTimer();
    EXPECT_EQ(form.ImageNumber(), 33);
    EXPECT_EQ(form.Composition(), base.toImage().convertToFormat(QImage::Format_RGB32)) << "mask 33 shows the base";
    form.TimWaitTimer();
    EXPECT_FALSE(form.TextPhase());
    form.TimLogoTimer();
    EXPECT_TRUE(form.TextPhase());
    // One logo tick gives 204, and four more reach 0, which is 51 per tick.
    EXPECT_EQ(form.GreyLevel(), 204) << "texts never start white";
    for (int i = 0; i < 4; ++i)
        form.TimLogoTimer();
    EXPECT_EQ(form.GreyLevel(), 0);
    if (qEnvironmentVariableIsSet("KELMORA_SHOT_DIR")) // for looking at it
        form.grab().save(qEnvironmentVariable("KELMORA_SHOT_DIR") + QStringLiteral("/version.png"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("[") + QApplication::applicationDisplayName() + QStringLiteral("] バージョン情報"));
}
