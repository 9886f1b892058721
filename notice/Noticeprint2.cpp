/*
 * Lays out page 2 of the printed notice: wages, retirement and other matters, each as a Section
 * stacked at m_top, and then the footnote and the mark "2 / 2". The wage section has six time
 * bands with three rates each, five allowances and the two holiday allowances. The retirement and
 * other sections each get a pair of large brackets around their two free-text lines. brackets
 * places these from a top recorded before each section. MakeNoticePage2 builds the page through
 * TNoticePrintForm::Prepare, just as page 1 is built, but does not empty any labels.
 */
#include "notice/Noticeprint2.h"

#include "platform/Report.h"

using namespace Qt::StringLiterals;

TFrmNoticePrint2::TFrmNoticePrint2()
{
    // The letters label the lines: the six bands use all of them, and the first five allowances
    // use イ to ホ.
    const QString letters = u"イロハニホヘ"_s;
    QList<Line> wages{
        {T(u"1　時間給"_s)},
        {T(u"　　　　時間帯　　　　　　　　　　　　　平日単価　　　　休日単価1　　　休日単価2"_s)}};
    // For b = 3, the fields are LblSys8J3SH/SM/EH/EM for the times and LblSys8H3, LblSys8K13 and
    // LblSys8K23 for the rates. These are the names the dialog fills from Jikyu2<kind><band>.
    for (int b = 1; b <= 6; ++b) {
        const QString p = u"LblSys8J%1"_s.arg(b);
        wages << Line{T(u"　"_s + letters[b - 1] + u" ("_s),
                      F(p + u"SH"_s, 6),
                      T(u"時"_s),
                      F(p + u"SM"_s, 5),
                      T(u"分 ～"_s),
                      F(p + u"EH"_s, 6),
                      T(u"時"_s),
                      F(p + u"EM"_s, 5),
                      T(u"分 )　"_s),
                      F(u"LblSys8H%1"_s.arg(b), 20),
                      T(u"円"_s),
                      F(u"LblSys8K1%1"_s.arg(b), 20),
                      T(u"円"_s),
                      F(u"LblSys8K2%1"_s.arg(b), 20),
                      T(u"円"_s)};
    }
    wages << Line{T(u"2　諸手当の額及び計算方法"_s)};
    // Allowances 6 to 8 are not printed; the holiday allowances stand beside
    // the first two.
    for (int a = 1; a <= 5; ++a) {
        const QString p = u"LblSys8T%1"_s.arg(a);
        // Each allowance line holds the name, the amount, and a unit field that the dialog sets to
        // 日 or 月.
        Line line{T(u"　"_s + letters[a - 1] + u" ("_s),
                  F(p, 36),
                  F(p + u"V"_s, 18),
                  T(u"円／"_s),
                  F(p + u"K"_s, 4),
                  T(u"額)"_s)};
        // Holiday allowances 1 and 2 go on the same lines as allowances イ and ロ rather than on
        // lines of their own.
        if (a == 1)
            line << T(u"　ヘ (　休日手当１"_s) << F(u"LblSys8TK1V"_s, 18) << T(u"円／休日のみ)"_s);
        if (a == 2)
            line << T(u"　ト (　休日手当２"_s) << F(u"LblSys8TK2V"_s, 18) << T(u"円／休日のみ)"_s);
        wages << line;
    }
    wages << Line{T(u"3　所定時間外、休日又は深夜労働に対して支払われる割増賃金率"_s)}
          << Line{T(u"　イ 所定時間外 法定超("_s), F(u"Edit8Wari11"_s, 6), T(u")％、所定超("_s),
                  F(u"Edit8Wari12"_s, 6), T(u")％"_s)}
          << Line{T(u"　ロ 休日 法定休日("_s), F(u"Edit8Wari21"_s, 6), T(u")％、法定外休日("_s),
                  F(u"Edit8Wari22"_s, 6), T(u")％"_s)}
          << Line{T(u"　ハ 深夜("_s), F(u"Edit8Wari3"_s, 6), T(u")％"_s)}
          << Line{T(u"4　賃金締切日－ 毎月 ("_s), F(u"LblSys8Shime"_s, 6), T(u")日"_s)}
          << Line{T(u"5　賃金支払日－ "_s), F(u"LblSys8Shiharai1"_s, 12), T(u"("_s),
                  F(u"LblSys8Shiharai2"_s, 6), T(u")日"_s)}
          << Line{T(u"6 労使協定に基づく賃金支払時の控除　"_s),
                  F(u"Rbtn8Kojo0"_s),
                  T(u"無　"_s),
                  F(u"Rbtn8Kojo1"_s),
                  T(u"有("_s),
                  F(u"Edit8Kojo1"_s, 60),
                  T(u")"_s)}
          << YesNo(u"7 昇給　"_s, u"Rbtn8SyoQ"_s, u"有(時期等 "_s, u"Edit8SyoQ1"_s, 54, u")　"_s)
          << YesNo(u"8 賞与　"_s, u"Rbtn8Bonus"_s, u"有(時期、金額等 "_s, u"Edit8Bonus1"_s, 54,
                   u")　"_s)
          << YesNo(u"9 退職金　"_s, u"Rbtn8Taikin"_s, u"有(時期、金額等 "_s, u"Edit8Taikin1"_s, 54,
                   u")　"_s);
    Section(u"賃金"_s, wages);

    // The top is taken before Section moves m_top, so the brackets can be placed against this
    // section's first row.
    const double retirementTop = m_top;
    Section(u"退職に関す\nる事項"_s,
            {YesNo(u"1　定年制　"_s, u"Rbtn9Teinen"_s, u"有("_s, u"Edit9Teinen1"_s, 6, u")歳　"_s),
             {T(u"2　自己都合退職の手続き(退職日の("_s), F(u"Edit9Tugo"_s, 6),
              T(u")日以上前に届け出ること)"_s)},
             {T(u"3　解雇の事由及び手続き"_s)},
             {T(u"　　"_s), F(u"Edit9Riyu1"_s, 140)},
             {T(u"　　"_s), F(u"Edit9Riyu2"_s, 140)},
             Articles(u"Edit9S"_s, 4)});
    // The multiplier counts the rows before the two written lines. Here these are the three rows
    // for 定年制, 自己都合 and 解雇の事由, which puts the brackets beside Edit9Riyu1 and Edit9Riyu2.
    brackets(retirementTop + 1 + 3 * 5.2);

    const double otherTop = m_top;
    Section(u"その他"_s,
            {{T(u"・社会保険の加入状況　"_s), F(u"LblAHoken1"_s), T(u"健康保険　"_s),
              F(u"LblAHoken2"_s), T(u"厚生年金保険"_s)},
             {T(u"　　　　　　　　　　　"_s), F(u"CboxAHoken4"_s), T(u"その他("_s),
              F(u"EditAHoken4"_s, 84), T(u")"_s)},
             {T(u"・雇用保険の適用　"_s), F(u"LblAKoyo1"_s), T(u"有　"_s), F(u"LblAKoyo0"_s),
              T(u"無"_s)},
             {T(u"・その他"_s)},
             {T(u"　　"_s), F(u"EditAS1"_s, 140)},
             {T(u"　　"_s), F(u"EditAS2"_s, 140)},
             {T(u"・具体的に適用される就業規則名("_s), F(u"EditAS3"_s, 100), T(u")"_s)}});
    // Four rows precede EditAS1 and EditAS2: the two insurance rows, 雇用保険 and ・その他.
    brackets(otherTop + 1 + 4 * 5.2);

    Footnote(264, u"LblFootnote1"_s, u"LblFootnote2"_s);
    // The page mark takes the rectangle page 1 uses for its own marks, so both pages number alike.
    auto *mark = new TQRLabel(QRTitle, u"LblPage"_s, QRectF(0, 272, 190, 5), u"2 / 2"_s);
    mark->AutoSize = false;
    mark->Alignment = Qt::AlignHCenter | Qt::AlignTop;
}

void TFrmNoticePrint2::brackets(double top)
{
    // The large square brackets around two written lines.
    for (const auto &[left, caption] : {std::pair{29.0, u"［"_s}, std::pair{181.0, u"］"_s}}) {
        // Each bracket label starts 1.5 above the given top and is 13 high, so one 34-point glyph
        // reaches across both rows. The left one stands at x 29 and the right one at x 181.
        auto *bracket = new TQRLabel(QRTitle, {}, QRectF(left, top - 1.5, 10, 13), caption);
        bracket->AutoSize = false;
        bracket->Font = Report::MinchoFont(34);
    }
}

std::unique_ptr<TFrmNoticePrint2> MakeNoticePage2(QWidget *editor, QPrinter &, bool blank,
                                                  TMemIniFile *ini)
{
    std::unique_ptr<TFrmNoticePrint2> page;
    const bool prepared = TNoticePrintForm::Prepare(
        editor,
        [&page] {
            // Page 2 has one bottom only, so the factory returns the new page as it is.
            page = std::make_unique<TFrmNoticePrint2>();
            return page.get();
        },
        ini, blank);
    if (!prepared)
        page.reset();
    return page;
}
