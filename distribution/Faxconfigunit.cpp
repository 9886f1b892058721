/*
 * Edits the fax sheet's sender details and its list of recipients, all kept in the ini file of the
 * open fax form: the sender in the SETTINGS section, each recipient in a section whose name is a
 * 14-character timestamp. The constructor sets up the sender edits from Fields, styles the list
 * grid, wires every button through guarded so that an exception ends as an error message, and
 * loads the sender; FormShow must then fill the list before the dialog runs. Writes made here go
 * through ChangeSection, which restores the section's previous keys in memory when the file cannot
 * be written. Saving the sender also copies its address and name into the mail settings.
 */
#include "distribution/Faxconfigunit.h"
#include "ui_Faxconfigunit.h"

#include "distribution/Faxtoinput.h"
#include "distribution/Faxunit.h"
#include "distribution/Mailcomm.h"
#include "distribution/Mailsett.h"
#include "foundation/Confcomm.h"
#include "foundation/Gridutil.h"
#include "foundation/Mkcomm.h"
#include "foundation/Resbitmap.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/OneLineEdit.h"
#include "platform/Seams.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {
// The sender's keys live in this section; any section that is not 14 characters long is never
// listed as a recipient.
const QString Settings = QStringLiteral("SETTINGS");
// Recipient sections are recognised by name length alone.
constexpr int SectionLength = 14; // "YYYYMMDDHHNNSS"

// Paints an edit in the selected colour while it has the focus.
class TEntryColour : public QObject {
public:
    using QObject::QObject;

protected:
    // Always returns false, so the edit still receives its focus events after the colour change.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            Faxconfigunit::ColourOnEntry(edit, event->type() == QEvent::FocusIn);
        return false;
    }
};

// Runs a button's handler; whatever escapes it is shown, never lost.
template <class Fn> void guarded(Fn fn)
{
    // Only Exception and std::exception are caught; anything else leaves the handler.
    try {
        fn();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    } catch (const std::exception &e) {
        MKCommon->ErrorMsg(QString::fromUtf8(e.what()));
    }
}

} // namespace

namespace Faxconfigunit {

// Each entry pairs a sender key with its recipient key, a byte limit and whether Japanese input is
// allowed. SetUpEdits reads the entries by position, so any key list passed to it must keep this
// order.
const TField Fields[10] = {{"FROM", "TO", 40, true},           {"FROMZIP1", "TOZIP1", 3, false},
                           {"FROMZIP2", "TOZIP2", 4, false},   {"FROMPOS1", "TOPOS1", 40, true},
                           {"FROMPOS2", "TOPOS2", 40, true},   {"FROMBUSHO", "TOBUSHO", 40, true},
                           {"FROMTANTO", "TOTANTO", 40, true}, {"FROMTEL", "TOTEL", 20, false},
                           {"FROMFAX", "TOFAX", 20, false},    {"FROMMAIL", "TOMAIL", 40, false}};

// Throws when the fax form is closed or has no ini file. The button handlers catch this through
// guarded, and the constructor's call through ShowFaxConfig.
TCustomIniFile &SheetIni()
{
    if (!FrmFax || !FrmFax->SheetIni())
        throw Exception(QStringLiteral("スタッフ募集情報作成の画面が開かれていません。"));
    return *FrmFax->SheetIni();
}

QStringList SenderKeys()
{
    QStringList keys;
    for (const TField &f : Fields)
        keys << QString::fromLatin1(f.Sender);
    return keys;
}

QStringList RecipientKeys()
{
    QStringList keys;
    for (const TField &f : Fields)
        keys << QString::fromLatin1(f.Recipient);
    return keys;
}

// Sorted ascending, the timestamp names run from oldest to newest, and BtnNewClick relies on a new
// entry landing last.
QStringList RecipientSections(TCustomIniFile &ini)
{
    QStringList all, sections;
    ini.ReadSections(all);
    for (const QString &name : all)
        if (name.size() == SectionLength)
            sections << name;
    sections.sort();
    return sections;
}

// Moves on one second at a time until the name is free, so two entries made in the same second
// differ by one second. The names are compared case-insensitively.
QString NewSectionName(TCustomIniFile &ini, const QDateTime &now)
{
    QStringList taken;
    ini.ReadSections(taken);
    QDateTime at = now;
    QString name = at.toString(QStringLiteral("yyyyMMddHHmmss"));
    while (taken.contains(name, Qt::CaseInsensitive)) {
        at = at.addSecs(1);
        name = at.toString(QStringLiteral("yyyyMMddHHmmss"));
    }
    return name;
}

// Snapshots the section's keys and values, applies the change in memory and writes the file. If
// the write throws, the section is erased and the snapshot written back, so memory again matches
// the file. A section that did not exist before is left erased. Returns false with the message in
// error.
bool ChangeSection(TCustomIniFile &ini, const QString &section, const std::function<void()> &change,
                   QString &error)
{
    QStringList keys, values;
    ini.ReadSection(section, keys);
    for (const QString &key : keys)
        values << ini.ReadString(section, key, QString());
    change();
    try {
        ini.UpdateFile();
        return true;
    } catch (const Exception &e) {
        error = e.Message();
    }
    ini.EraseSection(section);
    for (int i = 0; i < keys.size(); ++i)
        ini.WriteString(section, keys.at(i), values.at(i));
    return false;
}

bool HasAngleBrackets(const QString &text)
{
    return text.contains(u'<') || text.contains(u'>');
}

// keys[i] must correspond to Fields[i]; a key with no matching edit is skipped. The limit applies
// both as a character count and, through LimitBytes, as a byte count. The single colour filter is
// owned by the form.
void SetUpEdits(QDialog *form, const QStringList &keys)
{
    auto *colour = new TEntryColour(form);
    for (int i = 0; i < keys.size(); ++i) {
        auto *edit = form->findChild<QLineEdit *>(keys.at(i));
        if (!edit)
            continue;
        const int bytes = Fields[i].Bytes;
        edit->setMaxLength(bytes);
        Mailcomm::LimitBytes(edit, bytes);
        edit->setInputMethodHints(Fields[i].Japanese ? Qt::ImhNone : Qt::ImhLatinOnly);
        edit->installEventFilter(colour);
        OneLineEdit::Keep(edit);
    }
}

// On leaving, a disabled edit keeps its current colour; only an enabled one returns to the default
// base colour.
void ColourOnEntry(QLineEdit *edit, bool entering)
{
    QPalette pal = edit->palette();
    if (entering)
        pal.setColor(QPalette::Base, Fjutil::BgrToColor(ColorSettings.SelectedColor));
    else if (edit->isEnabled())
        pal.setColor(QPalette::Base, QPalette().color(QPalette::Base));
    edit->setPalette(pal);
}

} // namespace Faxconfigunit

// LoadSender at the end may throw when the fax form has no ini file; ShowFaxConfig catches this.
TFrmFaxConfig::TFrmFaxConfig(QWidget *sheet)
    : QDialog(sheet), ui(std::make_unique<Ui::TFrmFaxConfig>())
{
    ui->setupUi(this);
    Mailcomm::SetUpDialog(this, false);
    ui->PnlDummy->hide();
    Faxconfigunit::SetUpEdits(this, Faxconfigunit::SenderKeys());
    for (auto [button, glyph] : {std::pair{ui->BtnSetting, "SETTING"},
                                 {ui->BtnNew, "ADDNEW"},
                                 {ui->BtnUpdate, "MODIFY"},
                                 {ui->BtnDelete, "DELETE"},
                                 {ui->BtnOK, "SAVE"},
                                 {ui->BtnCancel, "CLOSE"}})
        button->setIcon(Resbitmap::GlyphIcon(QString::fromLatin1(glyph)));

    // Four columns with one fixed header row. Every cell is painted by MSMainDrawCell, and the
    // viewport's resize events reach eventFilter so the columns can be refitted.
    TMoreStringGrid *g = ui->MSMain;
    g->AssignFont(ui->LblDummy->font());
    g->SetColCount(4);
    g->SetFixedRows(1);
    g->SetFixedCols(0);
    g->SetDefaultColWidth(36);
    g->SetDefaultRowHeight(18);
    g->SetOptions(g->Options() | TStringGrid::RowSelect);
    g->SetDoubleBuffered(true);
    g->FullCustomDrawing = true;
    g->viewport()->installEventFilter(this);
    connect(g, &TStringGrid::OnDrawCell, this,
            [this](TStringGrid *, QPainter *p, int col, int row, const QRect &r,
                   TStringGrid::DrawState st) { MSMainDrawCell(p, col, row, r, int(st)); });
    connect(g, &TStringGrid::OnDblClick, this, [this] { guarded([this] { BtnUpdateClick(); }); });

    connect(ui->BtnOK, &QPushButton::clicked, this, [this] { guarded([this] { BtnOKClick(); }); });
    connect(ui->BtnSetting, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnSettingClick(); }); });
    connect(ui->BtnNew, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnNewClick(); }); });
    connect(ui->BtnUpdate, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnUpdateClick(); }); });
    connect(ui->BtnDelete, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnDeleteClick(); }); });
    connect(ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    LoadSender();
}

TFrmFaxConfig::~TFrmFaxConfig() = default;

// Must be called after construction and before exec, or the list stays empty.
void TFrmFaxConfig::FormShow()
{
    LoadRecipientList();
    FitListColumns();
}

// Every sender key is assumed to have a matching edit on the form.
void TFrmFaxConfig::LoadSender()
{
    TCustomIniFile &ini = Faxconfigunit::SheetIni();
    for (const QString &key : Faxconfigunit::SenderKeys())
        findChild<QLineEdit *>(key)->setText(ini.ReadString(Settings, key, QString()));
}

bool TFrmFaxConfig::SaveSender(QString &error)
{
    TCustomIniFile &ini = Faxconfigunit::SheetIni();
    return Faxconfigunit::ChangeSection(
        ini, Settings,
        [&] {
            for (const QString &key : Faxconfigunit::SenderKeys())
                ini.WriteString(Settings, key, findChild<QLineEdit *>(key)->text());
        },
        error);
}

// Row 0 takes its headings from LblGrid01's comma-separated text. Each recipient row holds the
// section name in column 0, then the TO, TOBUSHO and TOTANTO values.
void TFrmFaxConfig::LoadRecipientList()
{
    TCustomIniFile &ini = Faxconfigunit::SheetIni();
    TMoreStringGrid *g = ui->MSMain;
    g->GridClear();
    g->SetRowTexts(0, ui->LblGrid01->text().split(u','));
    for (const QString &name : Faxconfigunit::RecipientSections(ini)) {
        g->IncRow();
        const int row = g->RowCount() - 1;
        g->SetRowTexts(row, {name, ini.ReadString(name, QStringLiteral("TO"), QString()),
                             ini.ReadString(name, QStringLiteral("TOBUSHO"), QString()),
                             ini.ReadString(name, QStringLiteral("TOTANTO"), QString())});
    }
    g->viewport()->update();
}

// Column 0 keeps its width and the others share the rest equally. For example, a 400-pixel
// viewport with a 36-pixel first column, four columns and 1-pixel lines gives (400 - 36 - 4) / 3 =
// 120 each.
void TFrmFaxConfig::FitListColumns()
{
    TMoreStringGrid *g = ui->MSMain;
    const int count = g->ColCount();
    const int w =
        (g->viewport()->width() - g->ColWidths(0) - count * g->GridLineWidth()) / (count - 1);
    for (int col = 1; col < count; ++col)
        g->SetColWidths(col, w);
}

bool TFrmFaxConfig::eventFilter(QObject *watched, QEvent *event)
{
    // The three text columns share the list's width whenever it changes.
    if (watched == ui->MSMain->viewport() && event->type() == QEvent::Resize)
        FitListColumns();
    return QDialog::eventFilter(watched, event);
}

void TFrmFaxConfig::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on to the next control, as Tab does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Checks run in order: no angle brackets in the contact name, a valid mail address, then the
// sender is saved. When the mail file cannot be loaded, the error is shown and true is returned
// without writing that file. info is returned to the caller either way.
bool TFrmFaxConfig::saveSenderAndMail(TMailInfo &info)
{
    if (Faxconfigunit::HasAngleBrackets(ui->FROMTANTO->text())) {
        MKCommon->InfoMsg(ui->LblMsg01->text());
        ui->FROMTANTO->setFocus();
        return false;
    }
    if (!MKCommon->MailAddressCheck(ui->FROMMAIL->text())) {
        MKCommon->InfoMsg(ui->LblMsg02->text());
        ui->FROMMAIL->setFocus();
        return false;
    }
    QString error;
    if (!SaveSender(error)) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    // The mail settings take the sender's address and name, unless their file
    // could not be read: writing it back then would lose the server settings.
    info = TMailInfo();
    const bool loaded = TMailInfo::Load(info, error);
    info.OwnAddress = ui->FROMMAIL->text();
    info.SenderName = ui->FROMTANTO->text();
    if (!loaded) {
        MKCommon->ErrorMsg(ui->LblMsg04->text() + QStringLiteral("\n\n") + error);
        return true;
    }
    if (!TMailInfo::Save(info, error)) {
        MKCommon->ErrorMsg(error);
        return false;
    }
    return true;
}

void TFrmFaxConfig::BtnOKClick()
{
    TMailInfo info;
    if (saveSenderAndMail(info))
        accept();
}

// After the mail settings dialog, the ini file is reopened and the sender edits reloaded, so that
// they show what is now on disk.
void TFrmFaxConfig::BtnSettingClick()
{
    TMailInfo info;
    if (!saveSenderAndMail(info))
        return;
    ShowMailSett(this, info);
    // The mail settings dialog wrote the sender into the file on disk.
    FrmFax->ReopenIni();
    LoadSender();
}

// Clamps the row to the first data row through the last.
void TFrmFaxConfig::selectRow(int row)
{
    TMoreStringGrid *g = ui->MSMain;
    row = qBound(1, row, g->RowCount() - 1);
    g->SetRow(row);
    g->viewport()->update();
}

// The list shows one empty data row when there are no recipients. So a new entry shows either as
// an extra row or as that empty first row getting a name.
void TFrmFaxConfig::BtnNewClick()
{
    const int before = ui->MSMain->RowCount();
    const bool wasEmpty = ui->MSMain->Cells(0, 1).isEmpty();
    ShowFaxToInput(this, QString());
    LoadRecipientList();
    FitListColumns();
    // The newest entry sorts last.
    if (ui->MSMain->RowCount() != before || (wasEmpty && !ui->MSMain->Cells(0, 1).isEmpty()))
        selectRow(ui->MSMain->RowCount() - 1);
}

// Reloading rebuilds the grid, so the edited entry is found again by its section name and
// reselected.
void TFrmFaxConfig::BtnUpdateClick()
{
    const QString key = ui->MSMain->Cells(0, ui->MSMain->Row());
    if (key.isEmpty())
        return;
    ShowFaxToInput(this, key);
    LoadRecipientList();
    FitListColumns();
    for (int row = 1; row < ui->MSMain->RowCount(); ++row)
        if (ui->MSMain->Cells(0, row) == key) {
            selectRow(row);
            break;
        }
}

// The confirmation text is LblMsg03 with the recipient's name inserted. A failed write is
// reported, but the list is still reloaded from memory. Afterwards the same row position is
// selected, or the last row if the list became shorter.
void TFrmFaxConfig::BtnDeleteClick()
{
    TMoreStringGrid *g = ui->MSMain;
    const int row = g->Row();
    const QString key = g->Cells(0, row);
    if (key.isEmpty())
        return;
    if (MKCommon->QueryMsg(ui->LblMsg03->text().arg(g->Cells(1, row)), 1) == Seams::IdYes) {
        TCustomIniFile &ini = Faxconfigunit::SheetIni();
        QString error;
        if (!Faxconfigunit::ChangeSection(
                ini, key, [&] { ini.EraseSection(key); }, error))
            MKCommon->ErrorMsg(error);
        LoadRecipientList();
        FitListColumns();
    }
    selectRow(qMin(row, g->RowCount() - 1));
}

// The header is drawn in the fixed colour and centred. Data rows use the selected colour, or
// alternate by row parity. Column 0 shows the row number instead of the section name, and only
// when a name is present.
void TFrmFaxConfig::MSMainDrawCell(QPainter *, int col, int row, const QRect &r, int state)
{
    TMoreStringGrid *g = ui->MSMain;
    const QString t = g->Cells(col, row);
    g->UsingCanvas()->setPen(Qt::black);
    if (row == 0) {
        g->FillBack(r, Fjutil::BgrToColor(ColorSettings.FixedColor));
        g->DrawCC(r, t);
    } else {
        const bool selected = state & TStringGrid::StateSelected;
        g->FillBack(r, Fjutil::BgrToColor(selected  ? ColorSettings.SelectedColor
                                          : row % 2 ? ColorSettings.OddRowColor
                                                    : ColorSettings.InputColor));
        if (col > 0)
            g->DrawLC(r.adjusted(4, 0, -4, 0), t);
        else if (!t.isEmpty())
            g->DrawRC(r.adjusted(0, 0, -4, 0), QString::number(row));
    }
    g->LineRB(r, 1, Qt::gray, Qt::SolidLine, Qt::SolidLine);
    g->Blt();
}

// Exceptions from building the dialog, such as a missing fax form ini, end here as an error
// message.
void ShowFaxConfig(QWidget *sheet)
{
    try {
        TFrmFaxConfig form(sheet);
        form.FormShow();
        form.exec();
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
    }
}
