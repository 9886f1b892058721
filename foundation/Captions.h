// The captions manager: captions and hints of forms, common texts and messages.
#pragma once

#include <QString>

#include <QStringList>

#include <cstdint>
#include <memory>

class QObject;
class QWidget;

namespace Mkcommc {
class CaptionIni;
}

// Applies the captions and hints of the captions library to forms, keyed by
// form and component name, and answers single texts by section and key. Every
// text it hands out has "<DAI>", "<CHU>" and "<SHO>" replaced by the user's
// category captions.
class TCaptionManager {
public:
    TCaptionManager();
    virtual ~TCaptionManager();
    TCaptionManager(const TCaptionManager &) = delete;
    TCaptionManager &operator=(const TCaptionManager &) = delete;

    // (Re)reads the captions ini of vizodod; without it every form keeps its
    // design texts.
    void LoadCaptions();
    // Reads the captions ini from the given text instead of the library.
    void LoadCaptionsFromText(const QByteArray &text);
    bool HasCaptions() const;

    // The value (an empty value included), or the default when the section or
    // key is missing; "\n" becomes a line break in both.
    QString ReadText(const QString &section, const QString &key, const QString &defaultText) const;
    // Key name + "_CAPTION" (+ index unless -1) in the current section; the
    // design text when the key is missing or empty.
    QString GetCaption(const QString &name, int index, const QString &designText) const;
    // As GetCaption with "_HINT"; "\n" stays as it is in hints.
    QString GetHint(const QString &name, int index, const QString &designHint) const;
    // Applies the form's section to the form's caption and to every widget
    // and action below it whose own class is one of the captioned kinds.
    void ApplyForm(QWidget *form);

private:
    void applyComponent(QObject *component);
    QString readCurrent(const QString &key) const;

    std::unique_ptr<Mkcommc::CaptionIni> m_ini;
    QString m_section;
};

// Texts used outside any form, loaded from the captions library by the menu
// window; empty until then.
struct TMKCommCaptions {
    QString WD01, WD02, WD03, WD04, WD05, WD06, WD07; // weekday letters, Sunday first
    QString MinToDisp;                                // duration format (hours, minutes)
    QString DateCaption;                              // date format of window captions
    QString hatena;                                   // placeholder in printouts
    QString GetSakuseiDate;                           // creation-date format of printouts
    QString UserAgent;                                // program name sent with mails
    QString FrmPRHito;                                // report titles
    QString FrmPRNenkan;
    QString FrmPRShift;
    QString FrmPRYotei;
};

extern TCaptionManager *CaptionManager;
extern TMKCommCaptions *MKCommCaptions;
extern std::uintptr_t ExplanationModule; // module handle of dorude

namespace Mkcommc {

// Creates CaptionManager (reading the captions library), MKCommCaptions and
// ExplanationModule; frees them again.
void InitCaptionManager();
void FreeCaptionManager();

// "<DAI>", "<CHU>" and "<SHO>" replaced, ignoring letter case, by the three
// category captions of the program ini, one after the other.
QString ReplaceCategoryWords(const QString &text);

// Fills MKCommCaptions from the captions library, with the defaults where it
// has no text.
void LoadCommonCaptions();

// Fills the message texts of the master-data layers and of saving (section
// "ReadDirectFJ") into their record, with the defaults where the captions
// library has no text.
template <class Record> void LoadCommonMessages(Record &r);

// The five grid hints of the plan screens (section "KKeikakuComm"): each text
// of the list, in the order TIME, ONESAGYO, ALLSAGYO, DISPHITO, JIKYUFLAG, is
// replaced by the library's text when it has one.
void LoadGridHints(QStringList &hints);

// The default colour of new work types and shift patterns when the library's
// text is no number.
inline constexpr int ConfDefaultColor = 8421631;
int ReadConfDefaultColor();

template <class Record> void LoadCommonMessages(Record &r)
{
    const QString s = QStringLiteral("ReadDirectFJ");
    const auto read = [&s](const char *key, const char *defaultText) {
        return CaptionManager->ReadText(s, QString::fromLatin1(key),
                                        QString::fromUtf8(defaultText));
    };
    const char *deleteHito =
        "%s "
        "を削除してよろしいですか？\\n人材を削除すると、関連する計画データおよび実績が失われます。"
        "※計画で使用したことがない人材の場合は関係ありません。";
    r.confcomm_cannot_add =
        read("confcomm_cannot_add", "登録数が上限に達しました。これ以上追加することはできません。");
    r.confcomm_same_exist =
        read("confcomm_same_exist", "同じ名称・同じ記号で既に登録されています。");
    r.confcomm_CheckMSagyoDup =
        read("confcomm_CheckMSagyoDup",
             "同じ名称・同じ記号で既に登録されています。このまま保存してよろしいですか？");
    r.SaveTransactionA_1 = read("SaveTransactionA_1", "保存しました。");
    r.SaveTransactionA_2 = read("SaveTransactionA_2", "変更されていません。");
    r.SaveTransaction_1 = read(
        "SaveTransaction_1",
        "変更したデータは保存されていません。\\n\\n変更データを保存する場合は　「はい」\\n"
        "変更データを破棄する場合は　「いいえ」\\n\\nこの操作を取り消す場合は　「キャンセル」\\n");
    r.SaveTransaction_2 =
        read("SaveTransaction_2",
             "変更したデータは保存されていません。\\n\\n変更データを保存する場合は　「はい」\\n"
             "変更データを破棄する場合は　「いいえ」\\n");
    r.TConfigHitoBuffer_DeleteHito = read("TConfigHitoBuffer_DeleteHito", deleteHito);
    r.TConfigHitoBuffer_CheckMailAddress =
        read("TConfigHitoBuffer_CheckMailAddress",
             "%s は正しいメールアドレスではないため保存できません。"
             "他の内容を保存するためにメールアドレスの入力内容をクリアしてよろしいですか？");
    r.TConfigHitoBuffer_CheckYukyuSetting =
        read("TConfigHitoBuffer_CheckYukyuSetting",
             "有休時間と有休金額の片方だけを入力することはできません。保存するために両方ともクリア"
             "します。よろしいですか？");
    r.TConfigHitoBuffer_CheckYukyuShift =
        read("TConfigHitoBuffer_CheckYukyuShift",
             "有休時間が0時間に設定してある場合、規定勤務体系として有給を設定することはできません。"
             "保存するために規定勤務体系の有休設定をクリアします。よろしいですか？");
    r.TConfigHitoBuffer_CheckMHitoDupKanriNo =
        read("TConfigHitoBuffer_CheckMHitoDupKanriNo",
             "すでに使用されている管理番号です。異なる管理番号に変更してください。");
    r.TConfigHitoBuffer_CheckMHitoDupYmd =
        read("TConfigHitoBuffer_CheckMHitoDupYmd",
             "この適用年月日はすでに登録されています。適用年月日を変更して下さい。");
    r.TConfigHitoBuffer_DeleteHitoRireki_0 =
        read("TConfigHitoBuffer_DeleteHitoRireki_0", "'(適用開始日:'yyyy'年'm'月'd'日)'");
    r.TConfigHitoBuffer_DeleteHitoRireki_1 =
        read("TConfigHitoBuffer_DeleteHitoRireki_1", deleteHito);
    r.TConfigHitoBuffer_InsertOrUpdateHito_1 = read(
        "TConfigHitoBuffer_InsertOrUpdateHito_1",
        "新規スタッフを指定日以降に「出勤不可」として登録しても計画を割付けることはできません。\\n"
        "暫定的に本日から指定日までが出勤可能となるように調節しました。\\n"
        "出勤可能な期間に問題がある場合は修正してください。");
    r.TConfigHitoBuffer_InsertOrUpdateHito_2 = read(
        "TConfigHitoBuffer_InsertOrUpdateHito_2",
        "新規スタッフを指定日以降に「出勤不可」として登録しても計画を割付けることはできません。\\n"
        "暫定的に指定日の前日から指定日までが出勤可能となるように調節しました。\\n"
        "出勤可能な期間に問題がある場合は修正してください。");
    r.ConfDefaultColor = ReadConfDefaultColor();
}

} // namespace Mkcommc
