/*
 * Lays out page 1 of the printed notice as fixed labels on the QRTitle band. It places the title,
 * the date of issue, the addressee and the employer first, then one Section after another. Each
 * block is placed at m_top, which the code here and Section move down the page. The F fields carry
 * the same names as the dialog's widgets, and the constructor builds only the layout, filling in
 * no values. MakeNoticePage1 creates the page inside the factory it hands to
 * TNoticePrintForm::Prepare, empties the captions of the page bottom that is not wanted, and
 * returns the page only when Prepare succeeds.
 */
#include "notice/Noticeprint1.h"

#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Report.h"

#include <QDate>

using namespace Qt::StringLiterals;

TFrmNoticePrint1::TFrmNoticePrint1()
{
    // The title spans the whole 190-wide band; with AutoSize off it keeps this rectangle, so the
    // centring is across the full width.
    auto *title = new TQRLabel(QRTitle, u"LblTitle"_s, QRectF(0, 0, 190, 9), u"労働条件通知書"_s);
    title->AutoSize = false;
    title->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    title->Font = Report::MinchoFont(20);
    // Rows start at 10, just below the 9-high title.
    m_top = 10;
    // The date of issue is written in the era of today.
    Section({}, {{T(QString(46, u'　')), T(Era::Name(Clock::Today())), F(u"Edit1Y"_s, 6),
                  T(u"年"_s), F(u"Edit1M"_s, 6), T(u"月"_s), F(u"Edit1D"_s, 6), T(u"日"_s)}});
    // The addressee's name is a 70-wide field; "殿" is placed at x 72, just past its right end, and
    // m_top then moves 9 down, past the 7-high name.
    auto *name = Field(u"LblSys1Simei"_s, 0, m_top, 70);
    name->Geometry.setHeight(7);
    name->Font = Report::MinchoFont(14);
    name->Alignment = Qt::AlignLeft | Qt::AlignBottom;
    Text(72, m_top + 2.5, u"殿"_s);
    m_top += 9;
    // Three rows for the workplace name and address and the employer; only the second row's
    // continuation field has no caption of its own.
    Section({}, {{T(u"　　　　　　　　　　　事業場名称・所在地　"_s), F(u"Edit1J1"_s, 90)},
                 {T(QString(32, u'　')), F(u"Edit1J2"_s, 90)},
                 {T(u"　　　　　　　　　　　使　用　者　職氏名　"_s), F(u"Edit1S"_s, 90)}});
    m_top += 2;

    // The unsized F fields in this block hold single marks; LblSys2Kikan1 and LblSys2Kikan2 share
    // their names with the dialog labels that get ■ or □ for the term with or without an end.
    Section(u"契約期間\n\n更新の有無"_s,
            {{F(u"LblSys2Kikan1"_s), T(u"期間の定めなし　"_s), F(u"LblSys2Kikan2"_s),
              T(u"期間の定めあり ("_s), F(u"LblSys2Kikan3"_s, 36), T(u"～"_s),
              F(u"LblSys2Kikan4"_s, 36), T(u")"_s)},
             {T(u"1　契約更新の有無　"_s), F(u"Rbtn1Koshin1"_s), T(u"自動的に更新　"_s),
              F(u"Rbtn1Koshin2"_s), T(u"更新する場合がありえる　"_s), F(u"Rbtn1Koshin3"_s),
              T(u"更新しない"_s)},
             {T(u"2　契約の更新は、次のいずれかにより判断します"_s)},
             {T(u"　"_s), F(u"Cbox1Handan1"_s), T(u"契約期間満了時の業務量　"_s),
              F(u"Cbox1Handan2"_s), T(u"従事している業務の進捗状況"_s)},
             {T(u"　"_s), F(u"Cbox1Handan3"_s), T(u"あなたの能力、勤務成績、勤務態度　"_s),
              F(u"Cbox1Handan4"_s), T(u"会社の経営状況"_s)},
             {T(u"　"_s), F(u"Cbox1Handan5"_s), T(u"その他 ("_s), F(u"Edit1Handan1"_s, 50),
              T(u")("_s), F(u"Edit1Handan2"_s, 50), T(u")"_s)}});
    Section(u"就業の場所"_s, {{F(u"Edit3Basyo1"_s, 158)}, {F(u"Edit3Basyo2"_s, 158)}});
    Section(u"従事すべき\n業務の内容"_s, {{F(u"Edit4Gyomu1"_s, 158)}, {F(u"Edit4Gyomu2"_s, 158)}});

    // The hours block begins with two heading lines and then gets one line per weekday, Monday
    // first.
    QList<Line> hours{{T(u"1　始業・終業の時刻"_s)},
                      {T(u"　　　　　始業　　　　　　　　終業　　　　　　　休憩時間"_s)}};
    // Each pair is the suffix of the time-label names and the weekday character printed at the
    // start of the line.
    const char *const days[][2] = {{"Mon", "月"}, {"Tue", "火"}, {"Wed", "水"}, {"Thu", "木"},
                                   {"Fri", "金"}, {"Sat", "土"}, {"Sun", "日"}};
    for (int d = 0; d < 7; ++d) {
        // For d = 6 the prefix is "LblSys5Sun" and the break box is "Edit5K7", so the seventh
        // break box is Sunday's, as in the dialog.
        const QString p = u"LblSys5"_s + QLatin1StringView(days[d][0]);
        hours << Line{T(u"　"_s + QString::fromUtf8(days[d][1]) + u" ("_s),
                      F(p + u"SH"_s, 8),
                      T(u"時"_s),
                      F(p + u"SM"_s, 5),
                      T(u"分 ～"_s),
                      F(p + u"EH"_s, 8),
                      T(u"時"_s),
                      F(p + u"EM"_s, 5),
                      T(u"分 ) ("_s),
                      F(u"Edit5K%1"_s.arg(d + 1), 8),
                      T(u"分)"_s)};
    }
    hours << Articles(u"Edit5S"_s, 6);
    hours << Line{T(u"2　所定時間外労働　"_s),
                  F(u"Rbtn5Jikangai1"_s),
                  T(u"有( 1週"_s),
                  F(u"Edit5JikangaiW"_s, 6),
                  T(u"時間、1か月"_s),
                  F(u"Edit5JikangaiM"_s, 6),
                  T(u"時間、1年"_s),
                  F(u"Edit5JikangaiY"_s, 8),
                  T(u"時間 )　"_s),
                  F(u"Rbtn5Jikangai0"_s),
                  T(u"無"_s)};
    hours << Line{T(u"3　休日労働　"_s),
                  F(u"Rbtn5Kyujitu1"_s),
                  T(u"有( 1か月"_s),
                  F(u"Edit5KyujituM"_s, 6),
                  T(u"日、1年"_s),
                  F(u"Edit5KyujituY"_s, 6),
                  T(u"日)　"_s),
                  F(u"Rbtn5Kyujitu0"_s),
                  T(u"無"_s)};
    // The whole hours list, weekday lines included, goes into one section under a five-line
    // heading.
    Section(u"始業・終業の\n時刻、休憩時\n間、所定時間\n外労働の有無\nに関する事項"_s, hours);

    Section(
        u"休日"_s,
        {{T(u"・定例日　；　"_s), F(u"Cbox6Teirei1"_s), T(u"毎週("_s), F(u"Edit6Teirei"_s, 24),
          T(u")曜日　"_s), F(u"Cbox6Teirei2"_s), T(u"国民の休日"_s)},
         {T(u"　　　　　　　"_s), F(u"Cbox6Teirei3"_s), T(u"その他("_s), F(u"Edit6Teirei3"_s, 110),
          T(u")"_s)},
         {T(u"・非定例日；　"_s), F(u"Rbtn6HiteiW"_s), T(u"週当たり("_s), F(u"Edit6HiteiW"_s, 5),
          T(u")日　"_s), F(u"Rbtn6HiteiM"_s), T(u"月当たり("_s), F(u"Edit6HiteiM"_s, 6),
          T(u")日"_s)},
         {T(u"　　　　　　　"_s), F(u"Cbox6Hitei2"_s), T(u"その他("_s), F(u"Edit6Hitei2"_s, 110),
          T(u")"_s)},
         {T(u"・1年単位の変形労働時間制の場合 － 年間("_s), F(u"Edit6HenkeiY"_s, 8), T(u")日"_s)},
         {T(u"(勤務日)"_s)},
         {T(u"毎週("_s), F(u"Edit6KinmuW"_s, 24), T(u")、その他("_s), F(u"Edit6Kinmu2"_s, 96),
          T(u")"_s)},
         Articles(u"Edit6S"_s, 4)});
    Section(u"休暇"_s, {{T(u"1　年次有給休暇　雇入れの日から6か月継続勤務した場合→("_s),
                         F(u"Edit7UQ1"_s, 8), T(u")日"_s)},
                        {T(u"　　雇入れの日から継続勤務6か月以内の年次有給休暇　"_s),
                         F(u"Rbtn7UQ1"_s), T(u"有　"_s), F(u"Rbtn7UQ0"_s), T(u"無"_s)},
                        {T(u"　　→("_s), F(u"Edit7UQ2"_s, 6), T(u")か月経過で("_s),
                         F(u"Edit7UQ3"_s, 8), T(u")日"_s)},
                        {T(u"2　その他の休暇　有給("_s), F(u"Edit7Hoka1"_s, 110), T(u")"_s)},
                        {T(u"　　　　　　　　　無給("_s), F(u"Edit7Hoka2"_s, 110), T(u")"_s)},
                        Articles(u"Edit7S"_s, 4)});

    // The two bottoms of the page; the one not wanted is emptied.
    Footnote(264, u"LblHideOnPrintAll1"_s, u"LblHideOnPrintAll2"_s);
    // "1 / 1" and "1 / 2" share the same rectangle at y 272, and "(次頁に続く)" is right-aligned so
    // that it ends at x 190. The two bottoms overlap, and only the captions left unemptied print.
    auto *single =
        new TQRLabel(QRTitle, u"LblHideOnPrintAll3"_s, QRectF(0, 272, 190, 5), u"1 / 1"_s);
    single->AutoSize = false;
    single->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    auto *more =
        new TQRLabel(QRTitle, u"LblShowOnPrintAll1"_s, QRectF(150, 264, 40, 5), u"(次頁に続く)"_s);
    more->AutoSize = false;
    more->Alignment = Qt::AlignRight | Qt::AlignTop;
    auto *first =
        new TQRLabel(QRTitle, u"LblShowOnPrintAll2"_s, QRectF(0, 272, 190, 5), u"1 / 2"_s);
    first->AutoSize = false;
    first->Alignment = Qt::AlignHCenter | Qt::AlignTop;
}

std::unique_ptr<TFrmNoticePrint1> MakeNoticePage1(QWidget *editor, QPrinter &, bool blank,
                                                  TMemIniFile *ini, bool twoPages)
{
    std::unique_ptr<TFrmNoticePrint1> page;
    // The factory stores the page in page so this function keeps ownership, and gives Prepare only
    // the raw pointer.
    const bool prepared = TNoticePrintForm::Prepare(
        editor,
        [&page, twoPages] {
            page = std::make_unique<TFrmNoticePrint1>();
            const QStringList unwanted =
                twoPages ? QStringList{u"LblHideOnPrintAll1"_s, u"LblHideOnPrintAll2"_s,
                                       u"LblHideOnPrintAll3"_s}
                         : QStringList{u"LblShowOnPrintAll1"_s, u"LblShowOnPrintAll2"_s};
            // With two pages, the footnote pair and "1 / 1" are emptied; with one page, "(次頁に続く)"
            // and "1 / 2" are emptied. The labels stay in place, and only their captions go.
            for (const QString &name : unwanted)
                page->Label(name)->Caption.clear();
            return page.get();
        },
        ini, blank);
    // When Prepare fails, the page it built is dropped and the caller gets null.
    if (!prepared)
        page.reset();
    return page;
}
