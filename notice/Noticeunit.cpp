/*
 * Runs the modal dialog that edits the employment-conditions notice and prints it. OpenKQSNotice
 * creates the dialog and sets the blank mode and the ini path. FormShow then reads staff and
 * system data into fixed labels, loads the stored entries from the NOTICE section and applies the
 * enable rules. Closing saves every entry back to NOTICE, and the caller receives 1 only if a
 * print job finished. Noticefields::Fields drives it all: each named field gets its validator,
 * event filter and click rule here, and the same list controls the load and the save. The click
 * rules enable or empty the edit boxes on a button's own panel.
 */
#include "notice/Noticeunit.h"

#include "notice/Noticecomm.h"
#include "notice/Noticefields.h"
#include "notice/Noticeprint1.h"
#include "notice/Noticeprint2.h"
#include "platform/Clock.h"
#include "platform/Era.h"
#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/OneLineEdit.h"
#include "platform/PrintSeam.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

#include "ui_Noticeunit.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QValidator>

#include <exception>

using namespace Qt::StringLiterals;
using Noticefields::FieldKind;

// Set to the open dialog only while OpenKQSNotice runs; it is null both before and after.
TFrmNotice *FrmNotice = nullptr;

namespace {

// STAFF and SYSTEM are only read here; NOTICE is both read and written.
const QString kStaff = u"STAFF"_s;
const QString kSystem = u"SYSTEM"_s;
const QString kNotice = u"NOTICE"_s;

const QColor kFocusColor(255, 255, 0);
const QColor kWhite(255, 255, 255);

// The weekday names of the time labels, by the staff data's weekday number
// (0 Sunday … 6 Saturday).
const char *const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Edit box limits are Shift-JIS bytes, which maxLength (characters) cannot
// express: a full-width character takes two.
class ByteLimitValidator : public QValidator {
public:
    // Invalid rejects any edit that would pass the limit, so typing stops there. With a limit of
    // 6, three full-width characters fit, and a fourth, which would make 8 bytes, is refused.
    ByteLimitValidator(int bytes, QObject *parent) : QValidator(parent), m_bytes(bytes) {}
    State validate(QString &input, int &) const override
    {
        return Sjis::ByteLength(input) <= m_bytes ? Acceptable : Invalid;
    }

private:
    int m_bytes;
};

// This button colour is what marks a field as read-only or switched off.
QColor greyColor()
{
    return QApplication::palette().color(QPalette::Button);
}

// Edit boxes show their state in the base colour, check boxes and radio
// buttons in their background.
void setFieldColor(QWidget *field, const QColor &color)
{
    QPalette palette = field->palette();
    if (qobject_cast<QLineEdit *>(field)) {
        palette.setColor(QPalette::Base, color);
    } else {
        // A check box or radio button paints no background of its own unless it fills
        // automatically, so the colour would not show.
        field->setAutoFillBackground(true);
        palette.setColor(QPalette::Window, color);
    }
    field->setPalette(palette);
}

// A radio button set off directly, as the notice's rules need, even where
// it is the checked one of its group.
void setRadio(QAbstractButton *button, bool on)
{
    if (on || !button->isChecked()) {
        button->setChecked(on);
        return;
    }
    // Qt does not let an auto-exclusive button that is checked be unchecked directly, so
    // exclusivity is lifted for the change. The toggled(false) this emits is ignored for radio
    // buttons by the constructor's connection.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

QString eraDate(const QDate &date)
{
    return Era::FormatDateTime(u"ggge'年 'm' 月 'd' 日'"_s, date);
}

} // namespace

// Sets up every listed field that exists on the form: byte limits, input-method handling, focus
// and Enter handling, and the click rules.
TFrmNotice::TFrmNotice(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TFrmNoticeForm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The rule for these fields: a check box enables the boxes on its panel while it is checked,
    // and a 無 radio button empties and greys them when it becomes checked.
    const QStringList offIfUnchecked = {u"Cbox1Handan5"_s,  u"Cbox6Teirei1"_s, u"Cbox6Teirei3"_s,
                                        u"Cbox6Hitei2"_s,   u"CboxAHoken4"_s,  u"Rbtn5Jikangai0"_s,
                                        u"Rbtn5Kyujitu0"_s, u"Rbtn7UQ0"_s,     u"Rbtn8Kojo0"_s,
                                        u"Rbtn8SyoQ0"_s,    u"Rbtn8Bonus0"_s,  u"Rbtn8Taikin0"_s,
                                        u"Rbtn9Teinen0"_s};
    // For these 有 radio buttons, the panel's boxes follow the button's own checked state.
    const QStringList onIfChecked = {u"Rbtn5Jikangai1"_s, u"Rbtn5Kyujitu1"_s, u"Rbtn7UQ1"_s,
                                     u"Rbtn8Kojo1"_s,     u"Rbtn8SyoQ1"_s,    u"Rbtn8Bonus1"_s,
                                     u"Rbtn8Taikin1"_s,   u"Rbtn9Teinen1"_s};

    for (const Noticefields::NoticeField &field : Noticefields::Fields()) {
        QWidget *widget = findChild<QWidget *>(field.Name);
        // Names in the field list that have no widget on this form are skipped.
        if (!widget)
            continue;
        if (auto *box = qobject_cast<QLineEdit *>(widget)) {
            // A field with a limit of zero or less gets no validator.
            if (field.Bytes > 0)
                box->setValidator(new ByteLimitValidator(field.Bytes, box));
            // Each field is a line of the exchange file.
            OneLineEdit::Keep(box);
            // Numbers are typed with the input method off.
            box->setAttribute(Qt::WA_InputMethodEnabled, !field.Numeric);
            if (field.Numeric)
                box->setInputMethodHints(Qt::ImhPreferNumbers);
        }
        // Labels get no filter, so they receive no focus colour or Enter handling.
        if (field.Kind != FieldKind::Label)
            widget->installEventFilter(this);
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!button)
            continue;
        // Only buttons named in the lists above get a rule. The rules are kept in m_clickHandlers
        // so that ApplyEnableRules can run them again after loading.
        std::function<void()> handler;
        if (offIfUnchecked.contains(field.Name))
            handler = [this, button] { Cbox1Handan5Click(button); };
        else if (onIfChecked.contains(field.Name))
            handler = [this, button] { Rbtn5Jikangai1Click(button); };
        else if (field.Name == u"Rbtn6HiteiW" || field.Name == u"Rbtn6HiteiM")
            handler = [this] { Rbtn6HiteiWClick(); };
        if (!handler)
            continue;
        m_clickHandlers.insert(button, handler);
        // A check box runs its rule on every change of state, a radio button
        // when it becomes the checked one.
        const bool isRadio = qobject_cast<QRadioButton *>(button) != nullptr;
        connect(button, &QAbstractButton::toggled, this, [handler, isRadio](bool checked) {
            // When Rbtn5Jikangai0 is clicked, it runs its rule and greys the panel's boxes. The
            // unchecking of Rbtn5Jikangai1 is ignored here, so it does not turn the boxes back on.
            if (checked || !isRadio)
                handler();
        });
    }

    connect(ui->SbtnExit, &QToolButton::clicked, this, &TFrmNotice::SbtnExitClick);
    connect(ui->SbtnSave, &QToolButton::clicked, this, &TFrmNotice::saveGuarded);
    connect(ui->SbtnPrint, &QToolButton::clicked, this, &TFrmNotice::SbtnPrintClick);
    connect(ui->SbtnPrintAll, &QToolButton::toggled, this, &TFrmNotice::SbtnPrintAllClick);
    // The filter takes over the painting of the tab bar, through PageDrawTab.
    ui->Page->tabBar()->installEventFilter(this);
    ui->Page->tabBar()->setStyleSheet(u"QTabBar::tab { height: 30px; }"_s);

    // FormCreate resets the print result and the ini file, then sets the fonts, colours and window
    // geometry.
    FormCreate();
}

TFrmNotice::~TFrmNotice() = default;

void TFrmNotice::FormCreate()
{
    FPrinted = 0;
    FIni.reset();
    ui->Page->setCurrentIndex(0);

    QFont font = Report::GothicFont(9);
    font.setPixelSize(12);
    setFont(font);
    QFont nameFont = font;
    nameFont.setPixelSize(21);
    ui->LblStaffName->setFont(nameFont);
    QPalette white = palette();
    white.setColor(QPalette::Window, kWhite);
    setPalette(white);
    // These two labels only hold the tab colours: light green for the current tab and the button
    // colour for the others. PageDrawTab reads them back from here.
    QPalette tab1 = ui->LblTabColor0->palette();
    tab1.setColor(QPalette::Window, QColor(200, 255, 200));
    ui->LblTabColor0->setPalette(tab1);
    QPalette tab2 = ui->LblTabColor1->palette();
    tab2.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    ui->LblTabColor1->setPalette(tab2);

    // Placed as the program's other large windows: centred across the work
    // area, 16 pixels below its top, as high as it allows.
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // With no screen available, the window keeps the size from its form.
    if (screen) {
        const QRect area = screen->availableGeometry();
        // With a work area 1040 high, for example, the window is 1008 high and starts 16 below the
        // top, leaving 16 at the bottom.
        resize(735, area.height() - 32);
        move(area.left() + (area.width() - width()) / 2, area.top() + 16);
    }
}

QLabel *TFrmNotice::label(const QString &name) const
{
    auto *found = findChild<QLabel *>(name);
    Q_ASSERT(found);
    return found;
}

QLineEdit *TFrmNotice::edit(const QString &name) const
{
    auto *found = findChild<QLineEdit *>(name);
    Q_ASSERT(found);
    return found;
}

// The order matters. Staff data comes first, and a bad contract date throws here before anything
// else loads. The stored entries follow, and the term rule comes last so that it overrides stored
// renewal choices. m_loaded is set only at the end, so a save never writes a half-loaded form.
void TFrmNotice::FormShow()
{
    FIni = std::make_unique<TMemIniFile>(FIniPath);
    ui->LblEra1Y->setText(Era::Name(Clock::Today()));
    FillFromStaff(*FIni);
    TransferNotice(*FIni, false);
    ApplyTermRule();
    // The heading shows the name that FillFromStaff has just put into LblSys1Simei.
    ui->LblStaffName->setText(label(u"LblSys1Simei"_s)->text());
    m_loaded = true;
}

void TFrmNotice::SbtnSaveClick()
{
    // Before FormShow finishes, or without an ini file, there is nothing to save.
    if (!m_loaded || !FIni)
        return;
    TransferNotice(*FIni, true);
    FIni->UpdateFile();
}

// The Save button calls this so that a failed save shows a message instead of leaving the slot
// with an exception.
void TFrmNotice::saveGuarded()
{
    try {
        SbtnSaveClick();
    } catch (const Exception &e) {
        TMsgBox::ErrorMsg(this, e.Message());
    }
}

// A failing save throws to OpenKQSNotice, which shows the message; the ini file is then not reset
// here.
void TFrmNotice::FormDestroy()
{
    SbtnSaveClick();
    FIni.reset();
}

void TFrmNotice::SbtnExitClick()
{
    close();
}

void TFrmNotice::SbtnPrintClick()
{
    // The pages print what "NOTICE" holds, so the entries are saved first.
    try {
        SbtnSaveClick();
    } catch (const Exception &e) {
        TMsgBox::ErrorMsg(this, e.Message());
        return;
    }
    const QString title = u"雇用条件通知書"_s;
    // A4 portrait is only preset, since the print dialog may change it. Portrait is set again once
    // the dialog has closed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    if (!PrintSeam::ExecPrintDialog(this, printer))
        return;
    // The dialog is repainted where the print dialog covered it, before the pages are laid out.
    repaint();
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(title);

    // Both pages are laid out before anything goes to the printer, so that a
    // failing page prints nothing.
    const bool blank = FBlankMode == 1;
    const bool twoPages = ui->SbtnPrintAll->isChecked();
    const auto page1 = MakeNoticePage1(this, printer, blank, FIni.get(), twoPages);
    // A null page means that Prepare has already shown its error.
    if (!page1)
        return;
    std::unique_ptr<TFrmNoticePrint2> page2;
    if (twoPages) {
        page2 = MakeNoticePage2(this, printer, blank, FIni.get());
        if (!page2)
            return;
    }
    try {
        TPrintJob job(printer, title);
        job.Add(*page1->QRMain);
        if (page2)
            job.Add(*page2->QRMain);
        job.End();
        // Only a job that finished marks the notice as printed, and OpenKQSNotice returns this
        // value.
        FPrinted = 1;
    } catch (const Exception &e) {
        TMsgBox::ErrorMsg(this, e.Message());
    }
}

void TFrmNotice::SbtnPrintAllClick()
{
    const bool twoPages = ui->SbtnPrintAll->isChecked();
    // The current tab is moved off page 2 before it is hidden.
    if (!twoPages && ui->Page->currentIndex() == 1)
        ui->Page->setCurrentIndex(0);
    ui->Page->setTabVisible(1, twoPages);
}

// Draws every visible tab: a fill from the colour labels, a dark frame and centred text. This
// replaces the tab bar's own painting.
void TFrmNotice::PageDrawTab(QWidget *tabBar)
{
    auto *bar = static_cast<QTabBar *>(tabBar);
    QPainter painter(bar);
    painter.fillRect(bar->rect(), palette().color(QPalette::Window));
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QRect rect = bar->tabRect(i);
        const QLabel *colour = i == bar->currentIndex() ? ui->LblTabColor0 : ui->LblTabColor1;
        painter.fillRect(rect, colour->palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect, Qt::AlignCenter, bar->tabText(i));
    }
}

bool TFrmNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Page->tabBar()) {
        if (event->type() == QEvent::Paint) {
            PageDrawTab(ui->Page->tabBar());
            return true;
        }
        // Events on the tab bar other than painting go to the default handling.
        return QDialog::eventFilter(watched, event);
    }
    auto *field = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    // Fields turn yellow while focused, and on leaving get the colour of their current state back.
    case QEvent::FocusIn:
        Edit1YEnter(field);
        break;
    case QEvent::FocusOut:
        Edit1YExit(field);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (FormKeyPress(field, key))
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Enter and Return move focus as Tab does and are always consumed, so they never reach the dialog.
// From the last box of page 1 (Edit7S4), focus moves to page 2's first box, but only when page 2
// is shown. From the last box of page 2 (EditAS3), focus wraps to Edit1Y on page 1.
bool TFrmNotice::FormKeyPress(QWidget *focused, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (focused == findChild<QWidget *>(u"Edit7S4"_s)) {
        if (ui->Page->isTabVisible(1)) {
            ui->Page->setCurrentIndex(1);
            edit(u"Edit8Wari11"_s)->setFocus(Qt::TabFocusReason);
        }
    } else if (focused == findChild<QWidget *>(u"EditAS3"_s)) {
        ui->Page->setCurrentIndex(0);
        edit(u"Edit1Y"_s)->setFocus(Qt::TabFocusReason);
    } else {
        focusNextChild();
    }
    return true;
}

void TFrmNotice::Edit1YEnter(QWidget *field)
{
    setFieldColor(field, kFocusColor);
}

void TFrmNotice::Edit1YExit(QWidget *field)
{
    if (auto *box = qobject_cast<QLineEdit *>(field)) {
        // An edit box is grey when it is read-only, such as a filled break box, or switched off;
        // otherwise it is white.
        setFieldColor(field, box->isReadOnly() || !box->isEnabled() ? greyColor() : kWhite);
        return;
    }
    setFieldColor(field, field->isEnabled() ? kWhite : greyColor());
}

void TFrmNotice::Cbox1Handan5Click(QAbstractButton *button)
{
    // A check box sets its panel in both states. A radio button acts only when it becomes checked,
    // and an unchecked one leaves the panel alone.
    if (qobject_cast<QCheckBox *>(button))
        SetPanelEdits(button->parentWidget(), button->isChecked());
    else if (button->isChecked())
        SetPanelEdits(button->parentWidget(), false);
}

void TFrmNotice::Rbtn5Jikangai1Click(QAbstractButton *button)
{
    SetPanelEdits(button->parentWidget(), button->isChecked());
}

void TFrmNotice::Rbtn6HiteiWClick()
{
    // Exactly one of the two day-count boxes is open; the other is emptied. With neither button
    // checked, nothing changes.
    if (findChild<QRadioButton *>(u"Rbtn6HiteiW"_s)->isChecked()) {
        SetEditState(edit(u"Edit6HiteiW"_s), true);
        SetEditState(edit(u"Edit6HiteiM"_s), false);
    } else if (findChild<QRadioButton *>(u"Rbtn6HiteiM"_s)->isChecked()) {
        SetEditState(edit(u"Edit6HiteiM"_s), true);
        SetEditState(edit(u"Edit6HiteiW"_s), false);
    }
}

void TFrmNotice::SetPanelEdits(QWidget *panel, bool on)
{
    // Only the direct children of the panel are affected; boxes nested deeper keep their state.
    for (QLineEdit *box : panel->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
        SetEditState(box, on);
}

void TFrmNotice::SetEditState(QLineEdit *box, bool on)
{
    // A box that is switched off is also emptied, so the next save writes an empty entry for it.
    if (!on)
        box->clear();
    box->setEnabled(on);
    setFieldColor(box, on ? kWhite : greyColor());
}

void TFrmNotice::SetBreakEditState(QLineEdit *box)
{
    // Break minutes that come from staff data are fixed, while an empty break box stays open for
    // typing. FormatAmount gives an empty text for 0.
    const bool filled = !box->text().isEmpty();
    box->setReadOnly(filled);
    setFieldColor(box, filled ? greyColor() : kWhite);
}

QDate TFrmNotice::ParseYYYYMMDD(const QString &text)
{
    // Only exactly eight ASCII digits are parsed. Eight digits that name no real day, such as
    // month 13, give an invalid date, and this also throws.
    bool digits = text.size() == 8;
    for (const QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    const QDate date =
        digits ? QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt())
               : QDate();
    if (!date.isValid())
        throw Exception(u"日付「%1」が正しくありません。"_s.arg(text));
    return date;
}

QString TFrmNotice::FormatAmount(int value, bool separators)
{
    // Zero or a negative value prints nothing.
    if (value <= 0)
        return {};
    QString digits = QString::number(value);
    if (separators)
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, u',');
    return digits;
}

void TFrmNotice::FormatHHMM(int value, QLabel *hourLabel, QLabel *minuteLabel, bool nextDayMark)
{
    if (value < 0) {
        hourLabel->clear();
        minuteLabel->clear();
        return;
    }
    // The value is padded to four digits, so 930 becomes "0930", with hour 9 and minutes "30".
    // With the mark on, 2530 gives the hour "翌 1". Hours under 24 get a full-width space instead,
    // so that the columns line up.
    const QString text = QString::asprintf("%4.4d", value);
    const int hour = text.left(2).toInt();
    if (!nextDayMark)
        hourLabel->setText(QString::asprintf("%2d", hour));
    else if (hour >= 24)
        hourLabel->setText(u"翌"_s + QString::asprintf("%2d", hour - 24));
    else
        hourLabel->setText(u"　"_s + QString::asprintf("%2d", hour));
    minuteLabel->setText(text.mid(2, 2));
}

void TFrmNotice::ClearEqualBand(int band)
{
    const QString prefix = u"LblSys8J%1"_s.arg(band);
    QLabel *sh = label(prefix + u"SH"_s);
    QLabel *sm = label(prefix + u"SM"_s);
    QLabel *eh = label(prefix + u"EH"_s);
    QLabel *em = label(prefix + u"EM"_s);
    // A band whose start equals its end is left empty. For example, a band starting at 2400
    // matches the fixed end "24"/"00". Two unused bands both starting at 0 also match, since each
    // band's end is the next band's start.
    if (sh->text() == eh->text() && sm->text() == em->text()) {
        sh->clear();
        sm->clear();
        eh->clear();
        em->clear();
    }
}

void TFrmNotice::FillFromStaff(TMemIniFile &ini)
{
    label(u"LblSys1Simei"_s)->setText(ini.ReadString(kStaff, u"Hito_Name"_s, QString()));

    // The caller always writes both contract dates; a notice without them
    // would state a wrong contract, so it does not open.
    auto contractDate = [&ini](const QString &key, const QString &what) {
        const QString text = ini.ReadString(kStaff, key, QString());
        try {
            return ParseYYYYMMDD(text);
        } catch (const Exception &) {
            throw Exception(u"契約期間の%1「%2」が正しくありません。"_s.arg(what, text));
        }
    };
    label(u"LblSys2Kikan3"_s)->setText(eraDate(contractDate(u"KeiyakuSYMD"_s, u"開始日"_s)));
    // The end value 99999999 stands for a contract without an end. It puts ■ on LblSys2Kikan1, the
    // box that prints beside 期間の定めなし, and ApplyTermRule checks for that ■.
    if (ini.ReadString(kStaff, u"KeiyakuEYMD"_s, QString()) == u"99999999") {
        label(u"LblSys2Kikan1"_s)->setText(u"■"_s);
        label(u"LblSys2Kikan2"_s)->setText(u"□"_s);
        label(u"LblSys2Kikan4"_s)->clear();
    } else {
        const QDate end = contractDate(u"KeiyakuEYMD"_s, u"終了日"_s);
        label(u"LblSys2Kikan1"_s)->setText(u"□"_s);
        label(u"LblSys2Kikan2"_s)->setText(u"■"_s);
        label(u"LblSys2Kikan4"_s)->setText(eraDate(end));
    }

    // d is the staff data's weekday number, so ShiftTimeS0 fills the LblSys5Sun labels. A missing
    // time reads as -1, which leaves the labels empty.
    for (int d = 0; d < 7; ++d) {
        const QString prefix = u"LblSys5"_s + QLatin1StringView(kWeekdays[d]);
        FormatHHMM(ini.ReadInteger(kStaff, u"ShiftTimeS%1"_s.arg(d), -1), label(prefix + u"SH"_s),
                   label(prefix + u"SM"_s), true);
        FormatHHMM(ini.ReadInteger(kStaff, u"ShiftTimeE%1"_s.arg(d), -1), label(prefix + u"EH"_s),
                   label(prefix + u"EM"_s), true);
    }

    // Each wage band ends where the next begins; the last at midnight.
    for (int b = 0; b < 6; ++b)
        FormatHHMM(ini.ReadInteger(kStaff, u"JikyuSTime%1"_s.arg(b), 0),
                   label(u"LblSys8J%1SH"_s.arg(b + 1)), label(u"LblSys8J%1SM"_s.arg(b + 1)), false);
    // Each band ends where the next one starts; all ends are copied before any band is cleared
    // below.
    for (int band = 1; band <= 5; ++band) {
        label(u"LblSys8J%1EH"_s.arg(band))->setText(label(u"LblSys8J%1SH"_s.arg(band + 1))->text());
        label(u"LblSys8J%1EM"_s.arg(band))->setText(label(u"LblSys8J%1SM"_s.arg(band + 1))->text());
    }
    label(u"LblSys8J6EH"_s)->setText(u"24"_s);
    label(u"LblSys8J6EM"_s)->setText(u"00"_s);
    for (int band = 1; band <= 6; ++band)
        ClearEqualBand(band);

    // Break minutes; Sunday's box is the seventh.
    for (int box = 1; box <= 7; ++box) {
        QLineEdit *breakEdit = edit(u"Edit5K%1"_s.arg(box));
        // The seventh box reads KyukeiSum0, the number for Sunday, because 7 % 7 is 0.
        breakEdit->setText(
            FormatAmount(ini.ReadInteger(kStaff, u"KyukeiSum%1"_s.arg(box % 7), 0), false));
        SetBreakEditState(breakEdit);
    }

    // Kind 0 is the weekday rate and kinds 1 and 2 are the two holiday rates. For example, kind 1
    // of the third band reads Jikyu212 into LblSys8K13.
    const char *const rateLabels[] = {"LblSys8H%1", "LblSys8K1%1", "LblSys8K2%1"};
    for (int kind = 0; kind < 3; ++kind)
        for (int b = 0; b < 6; ++b)
            label(QString::fromLatin1(rateLabels[kind]).arg(b + 1))
                ->setText(FormatAmount(ini.ReadInteger(kStaff, u"Jikyu2%1%2"_s.arg(kind).arg(b), 0),
                                       true));

    // All eight allowances are filled, although page 2 prints five. Their names come from SYSTEM,
    // and their amounts and units from STAFF, where a missing unit counts as 日.
    for (int a = 0; a < 8; ++a) {
        const QString prefix = u"LblSys8T%1"_s.arg(a + 1);
        label(prefix)->setText(ini.ReadString(kSystem, u"TeateName%1"_s.arg(a), QString()));
        label(prefix + u"V"_s)
            ->setText(FormatAmount(ini.ReadInteger(kStaff, u"TeateValue%1"_s.arg(a), 0), true));
        label(prefix + u"K"_s)
            ->setText(ini.ReadBool(kStaff, u"TeateKindIsDay%1"_s.arg(a), true) ? u"日"_s : u"月"_s);
    }
    label(u"LblSys8TK1V"_s)
        ->setText(FormatAmount(ini.ReadInteger(kStaff, u"HolidayTeate1"_s, 0), true));
    label(u"LblSys8TK2V"_s)
        ->setText(FormatAmount(ini.ReadInteger(kStaff, u"HolidayTeate2"_s, 0), true));

    auto box = [](bool on) { return on ? u"■"_s : u"□"_s; };
    label(u"LblAHoken1"_s)->setText(box(ini.ReadBool(kStaff, u"KenkoHoken"_s, false)));
    label(u"LblAHoken2"_s)->setText(box(ini.ReadBool(kStaff, u"KoseiNenkin"_s, false)));
    const bool koyo = ini.ReadBool(kStaff, u"KoyoHoken"_s, false);
    label(u"LblAKoyo1"_s)->setText(box(koyo));
    label(u"LblAKoyo0"_s)->setText(box(!koyo));

    // A closing or pay day of 29 or more is the month's end.
    auto day = [](int value) { return value < 29 ? QString::number(value) : u"末"_s; };
    label(u"LblSys8Shime"_s)->setText(day(ini.ReadInteger(kSystem, u"Shimebi"_s, 29)));
    // 0 means the same month and 1 the next; any other value prints 翌々月.
    const int payMonth = ini.ReadInteger(kSystem, u"Shiharaibi1"_s, 0);
    label(u"LblSys8Shiharai1"_s)
        ->setText(payMonth == 0   ? u"当月"_s
                  : payMonth == 1 ? u"翌月"_s
                                  : u"翌々月"_s);
    label(u"LblSys8Shiharai2"_s)->setText(day(ini.ReadInteger(kSystem, u"Shiharaibi2"_s, 29)));
}

// Saving writes every listed widget, labels included, so NOTICE also holds the staff data that the
// printed pages read. Loading takes only fields whose tag is 1, and reads edit boxes and buttons
// only, never labels.
void TFrmNotice::TransferNotice(TMemIniFile &ini, bool save)
{
    for (const Noticefields::NoticeField &field : Noticefields::Fields()) {
        QWidget *widget = findChild<QWidget *>(field.Name);
        if (!widget || (!save && field.Tag != 1))
            continue;
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (save) {
            if (button)
                ini.WriteBool(kNotice, field.Name, button->isChecked());
            else if (auto *box = qobject_cast<QLineEdit *>(widget))
                ini.WriteString(kNotice, field.Name, box->text());
            else if (auto *text = qobject_cast<QLabel *>(widget))
                ini.WriteString(kNotice, field.Name, text->text());
            continue;
        }
        if (auto *box = qobject_cast<QLineEdit *>(widget)) {
            box->setText(ini.ReadString(kNotice, field.Name, QString()));
        } else if (field.Kind == FieldKind::Check) {
            // Set on first so that the stored state always runs the box's rule.
            button->setChecked(true);
            button->setChecked(ini.ReadBool(kNotice, field.Name, false));
        } else if (field.Kind == FieldKind::Radio) {
            // A radio button with no stored entry keeps its current state.
            setRadio(button, ini.ReadBool(kNotice, field.Name, button->isChecked()));
        }
    }
    // The enable rules run again only after a load; saving changes no widget.
    if (!save)
        ApplyEnableRules();
}

void TFrmNotice::ApplyEnableRules()
{
    // The field order puts a button before the boxes it rules, which are
    // loaded after it: the rules run again once everything is in, so that a
    // stored 無 or an unchecked その他 leaves its boxes empty and grey.
    for (const Noticefields::NoticeField &field : Noticefields::Fields()) {
        if (field.Tag != 1)
            continue;
        auto *button = findChild<QAbstractButton *>(field.Name);
        const auto handler = m_clickHandlers.constFind(button);
        if (!button || handler == m_clickHandlers.constEnd())
            continue;
        // Check-box rules run in either state, radio-button rules only for the checked button, as
        // they do when clicked.
        if (field.Kind == FieldKind::Check || button->isChecked())
            (*handler)();
    }
}

void TFrmNotice::ApplyTermRule()
{
    // A contract without an end date is neither renewed nor judged.
    if (label(u"LblSys2Kikan1"_s)->text() != u"■")
        return;
    // The renewal choices are unchecked and switched off, overriding whatever was loaded, along
    // with all five judgement boxes and both free-text boxes.
    for (int i = 1; i <= 3; ++i) {
        auto *button = findChild<QRadioButton *>(u"Rbtn1Koshin%1"_s.arg(i));
        setRadio(button, false);
        button->setEnabled(false);
        setFieldColor(button, greyColor());
    }
    for (int i = 1; i <= 5; ++i) {
        auto *button = findChild<QCheckBox *>(u"Cbox1Handan%1"_s.arg(i));
        button->setChecked(false);
        button->setEnabled(false);
        setFieldColor(button, greyColor());
    }
    SetEditState(edit(u"Edit1Handan1"_s), false);
    SetEditState(edit(u"Edit1Handan2"_s), false);
}

// Entry point for the caller: owner is a QWidget pointer, and a null iniPath gives an empty path.
// The return is 1 only after a print job finished. It is 0 when nothing was printed or when an
// exception ended the dialog, in which case FormDestroy does not run and nothing is saved.
extern "C" int OpenKQSNotice(void *owner, int blankMode, const char *iniPath)
{
    QWidget *ownerWindow = static_cast<QWidget *>(owner);
    FrmNotice = nullptr;
    int result = 0;
    std::unique_ptr<TFrmNotice> dialog;
    try {
        dialog = std::make_unique<TFrmNotice>(ownerWindow);
        FrmNotice = dialog.get();
        dialog->FBlankMode = blankMode;
        dialog->FIniPath = QString::fromUtf8(iniPath ? iniPath : "");
        dialog->FormShow();
        dialog->exec();
        result = dialog->FPrinted;
        // Every way of closing keeps the entries.
        dialog->FormDestroy();
    } catch (const Exception &e) {
        TMsgBox::ErrorMsg(ownerWindow, e.Message());
    } catch (const std::exception &e) {
        TMsgBox::ErrorMsg(ownerWindow, QString::fromUtf8(e.what()));
    }
    // The dialog is destroyed before the global pointer is cleared, so FrmNotice never outlives
    // it.
    dialog.reset();
    FrmNotice = nullptr;
    return result;
}
