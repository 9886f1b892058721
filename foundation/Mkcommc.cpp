/*
 * Collects the program-wide state and helpers shared by the screens: the settings ini with its
 * three category words, a per-work-type counter of staff-days, a grid edit tracker, the caption
 * manager that loads caption texts from a resource and applies them to forms by object name, the
 * common texts, weekday and minute texts, the time-ruler grid drawing, window and help-key
 * helpers, the calendar data of a month, the planned and actual labour cost, and hooks for the
 * month dialog and the palette. The globals are made by the Init functions and freed by the Free
 * functions. ReplaceCategoryWords reads IniFileControl, and LoadCommonCaptions needs
 * InitCaptionManager to have run first.
 */
#include "foundation/Mkcommc.h"

// ===== section: time, text, dates, ini and shared state =====

#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "platform/Logging.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>

// Null until InitIniFileControl; ReplaceCategoryWords leaves its placeholders untouched while it
// is null.
TIniFileControl *IniFileControl = nullptr;

namespace {

QString programIniPath()
{
    // The ini is named after the executable's base name and kept in the dat folder; an empty base
    // name falls back to kelmora.ini.
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("kelmora");
    return Paths::DatDir() + name + QStringLiteral(".ini");
}

// The section holding the three category words that replace <DAI>, <CHU> and <SHO>.
const QString CaptionSection = QStringLiteral("CAPTION");

} // namespace

TIniFileControlBase::TIniFileControlBase()
    : m_fileName(programIniPath()), m_ini(std::make_unique<TMemIniFile>(m_fileName))
{
}

TIniFileControlBase::~TIniFileControlBase()
{
    // An exception escaping a destructor would end the program through std::terminate, so a failed
    // write is only logged.
    try {
        UpdateFile();
    } catch (const Exception &e) {
        // Nobody is left to be told while the program ends: the log keeps it.
        qCWarning(kelmora).noquote() << e.Message();
    }
}

QString TIniFileControlBase::ReadString(const QString &section, const QString &ident,
                                        const QString &defaultValue)
{
    // Without an ini object every read gives the caller's default.
    return m_ini ? m_ini->ReadString(section, ident, defaultValue) : defaultValue;
}

void TIniFileControlBase::WriteString(const QString &section, const QString &ident,
                                      const QString &value)
{
    if (!m_ini)
        return;
    m_ini->WriteString(section, ident, value);
    // Every write is flushed to the file at once, so a value survives even if the program ends
    // abruptly.
    m_ini->UpdateFile();
}

void TIniFileControlBase::UpdateFile()
{
    if (m_ini)
        m_ini->UpdateFile();
}

TIniFileControl::TIniFileControl()
{
    // Each category word is read with its default and written back, so the file holds all three
    // keys after the first run and a user can edit them there.
    struct Entry {
        QString *member;
        const char16_t *key;
        const char16_t *defaultValue;
    };
    const Entry entries[] = {
        {&DaiBunrui, u"DAIBUNRUI", u"導入先"},
        {&ChuBunrui, u"CHUBUNRUI", u"＃＃＃＃＃"},
        {&ShoBunrui, u"SHOBUNRUI", u"グループ"},
    };
    for (const Entry &e : entries) {
        const QString key = QString::fromUtf16(e.key);
        *e.member = ReadString(CaptionSection, key, QString::fromUtf16(e.defaultValue));
        WriteString(CaptionSection, key, *e.member);
    }
    // Writes once more after the loop, although each WriteString has already flushed.
    UpdateFile();
}

TIniFileControl::~TIniFileControl() = default;

namespace Mkcommc {

void InitIniFileControl()
{
    // Calling it again keeps the existing object.
    if (!IniFileControl)
        IniFileControl = new TIniFileControl;
}

void FreeIniFileControl()
{
    delete IniFileControl;
    IniFileControl = nullptr;
}

} // namespace Mkcommc

// --- TSagyoNinzuCounter ------------------------------------------------------

TSagyoNinzuCounter::TSagyoNinzuCounter() = default;
// The counter keeps, per registered work type, a set of day and staff keys, so a staff member on a
// day counts once however often it is added.
TSagyoNinzuCounter::~TSagyoNinzuCounter() = default;

void TSagyoNinzuCounter::Clear()
{
    m_staff.clear();
}

void TSagyoNinzuCounter::AddSagyo(int sagyo)
{
    // try_emplace leaves the set of a work type that is already registered untouched.
    m_staff.try_emplace(sagyo);
}

void TSagyoNinzuCounter::ClearStaff()
{
    // The work types stay registered; only their staff-days are emptied.
    for (auto &entry : m_staff)
        entry.second.clear();
}

void TSagyoNinzuCounter::AddStaff(int sagyo, int day, int staff)
{
    const auto it = m_staff.find(sagyo);
    // Staff of an unregistered work type are ignored. Example: day 3, staff 12 gives the key
    // "0000000300000012"; adding it twice leaves the count at 1.
    if (it != m_staff.end())
        it->second.insert(QString::asprintf("%.8d%.8d", day, staff));
}

int TSagyoNinzuCounter::GetStaffCount(int sagyo) const
{
    const auto it = m_staff.find(sagyo);
    // An unregistered work type counts 0.
    return it == m_staff.end() ? 0 : int(it->second.size());
}

// --- TGridEditTracker --------------------------------------------------------

void TGridEditTracker::Reset(int maxLength)
{
    // The next IsEditDone compares against the sentinel, not against the last text seen, so
    // tracking starts afresh.
    m_last = m_sentinel;
    m_maxLength = maxLength;
}

bool TGridEditTracker::IsEditDone(const QString &text)
{
    // True only when the same text comes twice in a row. Example: "ab" gives false, "ab" again
    // true, then "abc" false.
    if (text == m_last)
        return true;
    m_last = text;
    return false;
}

// ===== end of section: time, text, dates, ini and shared state =====


// ===== section: captions and common texts =====

#include "foundation/Mkutil2.h"
#include "foundation/Resmodule.h"
#include "resources/Resourcelibs.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

TCaptionManager *CaptionManager = nullptr;
TMKCommCaptions *MKCommCaptions = nullptr;
// 0 until InitCaptionManager stores the module handle of the explanation pages, and 0 again after
// FreeCaptionManager.
std::uintptr_t ExplanationModule = 0;

namespace Mkcommc {

// The captions text as the in-memory ini reads it: lines untrimmed; empty
// lines and lines beginning with ";" skipped; "[name]" starting a section;
// lines before the first section dropped. Sections and keys are found
// ignoring letter case, the first match winning.
class CaptionIni {
public:
    // Example: the lines "[FrmA]" and "Label1_CAPTION=Name" give a section FrmA holding one line.
    // Since nothing is trimmed, "Key = v" has the key "Key " and does not match "Key".
    explicit CaptionIni(const QByteArray &text)
    {
        // Static, so the line-end pattern is compiled once for every caption text.
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
        qsizetype current = -1;
        for (const QString &line : QString::fromUtf8(text).split(lineEnd)) {
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            // A line needs both brackets to start a section; "[]" gives a section with an empty
            // name.
            if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
                m_sections.append({line.mid(1, line.size() - 2), {}});
                current = m_sections.size() - 1;
            } else if (current >= 0) {
                m_sections[current].lines.append(line);
            }
        }
    }

    // False when the section or key is missing.
    bool Read(const QString &section, const QString &ident, QString &value) const
    {
        // Only the first section with a matching name is searched; a later section of the same
        // name is never reached.
        for (const Section &s : m_sections) {
            if (s.name.compare(section, Qt::CaseInsensitive) != 0)
                continue;
            for (const QString &line : s.lines) {
                // The line is split at its first "=", so a value may itself contain "=".
                const qsizetype eq = line.indexOf(u'=');
                if (eq >= 0 &&
                    QStringView(line).left(eq).compare(ident, Qt::CaseInsensitive) == 0) {
                    value = line.mid(eq + 1);
                    return true;
                }
            }
            return false;
        }
        return false;
    }

private:
    struct Section {
        QString name;
        QStringList lines;
    };
    QList<Section> m_sections;
};

namespace {

QString lineBreaks(QString text)
{
    // The two characters backslash and n in a caption become a real line break.
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

// Example: ("Tab1", "_CAPTION", 2) gives "Tab1_CAPTION2"; an index of -1 gives "Tab1_CAPTION".
QString indexedKey(const QString &name, const char *suffix, int index)
{
    QString key = name + QLatin1String(suffix);
    if (index != -1)
        key += QString::number(index);
    return key;
}

} // namespace

} // namespace Mkcommc

TCaptionManager::TCaptionManager() = default;
TCaptionManager::~TCaptionManager() = default;

void TCaptionManager::LoadCaptions()
{
    // Reset before loading, so a failed load leaves HasCaptions false and every caller falls back
    // to its default text.
    m_ini.reset();
    try {
        // The caption text comes from the CAPTION_RESOURCE resource of type TEXT in the module of
        // vizodod_ModuleHandle.
        LoadCaptionsFromText(Resmodule::Load(
            vizodod_ModuleHandle(), QStringLiteral("CAPTION_RESOURCE"), QStringLiteral("TEXT")));
    } catch (const std::exception &e) {
        // Without the captions every form keeps its design texts.
        qCWarning(kelmora).noquote() << QString::fromUtf8(e.what());
        m_ini.reset();
    }
}

void TCaptionManager::LoadCaptionsFromText(const QByteArray &text)
{
    m_ini = std::make_unique<Mkcommc::CaptionIni>(text);
}

bool TCaptionManager::HasCaptions() const
{
    return m_ini != nullptr;
}

QString TCaptionManager::ReadText(const QString &section, const QString &key,
                                  const QString &defaultText) const
{
    QString value = defaultText;
    // Read leaves value untouched on a miss; assigning the default again makes the fallback
    // explicit. Without an ini the default stays.
    if (m_ini && !m_ini->Read(section, key, value))
        value = defaultText;
    // The default text goes through the same line-break and category-word replacement as a found
    // text.
    return Mkcommc::ReplaceCategoryWords(Mkcommc::lineBreaks(value));
}

QString TCaptionManager::readCurrent(const QString &key) const
{
    // Reads from the section of the form last given to ApplyForm; a missing key gives an empty
    // text.
    QString value;
    if (m_ini)
        m_ini->Read(m_section, key, value);
    return value;
}

QString TCaptionManager::GetCaption(const QString &name, int index, const QString &designText) const
{
    // An empty library text counts as missing, so a key present with no value also falls back to
    // the design text.
    const QString text = Mkcommc::ReplaceCategoryWords(
        Mkcommc::lineBreaks(readCurrent(Mkcommc::indexedKey(name, "_CAPTION", index))));
    // The form's own text stands in for a missing library text, with the
    // category words replaced all the same.
    return text.isEmpty() ? Mkcommc::ReplaceCategoryWords(designText) : text;
}

QString TCaptionManager::GetHint(const QString &name, int index, const QString &designHint) const
{
    // Unlike a caption, a hint is not given line breaks for the two characters backslash and n.
    const QString text =
        Mkcommc::ReplaceCategoryWords(readCurrent(Mkcommc::indexedKey(name, "_HINT", index)));
    return text.isEmpty() ? Mkcommc::ReplaceCategoryWords(designHint) : text;
}

void TCaptionManager::ApplyForm(QWidget *form)
{
    if (!form)
        return;
    // Every component of the form reads its keys from the section named after the form, so
    // GetCaption and GetHint depend on this call having run for that form.
    m_section = form->objectName();
    try {
        // The window title uses the form's own name with no index, as "<form>_CAPTION".
        form->setWindowTitle(GetCaption(form->objectName(), -1, form->windowTitle()));
        // findChildren searches recursively, so nested widgets, actions, menus and headers are all
        // captioned.
        const QList<QObject *> components = form->findChildren<QObject *>();
        for (QObject *component : components)
            applyComponent(component);
    } catch (const std::exception &e) {
        // A form whose captions cannot be applied keeps what it has so far.
        qCWarning(kelmora).noquote() << form->objectName() << QString::fromUtf8(e.what());
    }
}

// Which texts a component gets is decided by its own class, not by the class
// it derives from, so that a specialised control keeps the texts it sets
// itself.
void TCaptionManager::applyComponent(QObject *component)
{
    const QString name = component->objectName();
    // Unnamed components are skipped, since every key is built from the name.
    if (name.isEmpty())
        return;
    const QLatin1String kind(component->metaObject()->className());
    // Each widget's tooltip is the fallback for its own hint key "<name>_HINT".
    auto hint = [&](QWidget *w) { w->setToolTip(GetHint(name, -1, w->toolTip())); };

    if (kind == "QLabel") {
        auto *w = static_cast<QLabel *>(component);
        w->setText(GetCaption(name, -1, w->text()));
        hint(w);
    } else if (kind == "QPushButton" || kind == "QToolButton" || kind == "QCheckBox" ||
               kind == "QRadioButton") {
        auto *w = static_cast<QAbstractButton *>(component);
        w->setText(GetCaption(name, -1, w->text()));
        hint(w);
    } else if (kind == "QGroupBox") {
        auto *w = static_cast<QGroupBox *>(component);
        w->setTitle(GetCaption(name, -1, w->title()));
        hint(w);
    } else if (kind == "QFrame") {
        // A panel shows no caption of its own here; it keeps its hint.
        hint(static_cast<QWidget *>(component));
    } else if (kind == "QAction") {
        auto *a = static_cast<QAction *>(component);
        a->setText(GetCaption(name, -1, a->text()));
    } else if (kind == "QMenu") {
        auto *m = static_cast<QMenu *>(component);
        m->setTitle(GetCaption(name, -1, m->title()));
    } else if (kind == "QListWidget" || kind == "QComboBox" || kind == "QDateTimeEdit" ||
               kind == "QDateEdit" || kind == "QLineEdit" || kind == "QTextEdit" ||
               kind == "QPlainTextEdit" || kind == "TMoreStringGrid" || kind == "TREdit") {
        hint(static_cast<QWidget *>(component));
    } else if (kind == "QTabBar") {
        // Tab i of a stand-alone tab bar reads the key "<name>_CAPTIONi", starting at 0.
        auto *w = static_cast<QTabBar *>(component);
        hint(w);
        // The tab bar inside a tab widget belongs to the pages' captions.
        if (!qobject_cast<QTabWidget *>(w->parent()))
            for (int i = 0; i < w->count(); ++i)
                w->setTabText(i, GetCaption(name, i, w->tabText(i)));
    } else if (kind == "QTabWidget") {
        // Each page is captioned by its own name, as a tab sheet is.
        auto *w = static_cast<QTabWidget *>(component);
        hint(w);
        for (int i = 0; i < w->count(); ++i) {
            // An unnamed page keeps its tab text.
            const QString page = w->widget(i)->objectName();
            if (!page.isEmpty())
                w->setTabText(i, GetCaption(page, -1, w->tabText(i)));
        }
    } else if (kind == "QStatusBar") {
        // Its panels are the labels placed on it, in order; without any, the
        // bar shows one simple text.
        auto *w = static_cast<QStatusBar *>(component);
        // Only labels placed directly on the bar count as panels.
        const QList<QLabel *> panels = w->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        // An empty caption leaves the current message shown.
        if (panels.isEmpty()) {
            const QString text = GetCaption(name, -1, w->currentMessage());
            if (!text.isEmpty())
                w->showMessage(text);
        }
        // Panel i reads "<name>_CAPTIONi", so the first panel uses "<name>_CAPTION0".
        for (int i = 0; i < panels.size(); ++i)
            panels[i]->setText(GetCaption(name, i, panels[i]->text()));
    } else if (kind == "QHeaderView") {
        auto *w = static_cast<QHeaderView *>(component);
        // The header texts go into the model; a header view without a model is left alone, and
        // section i reads "<name>_CAPTIONi".
        if (QAbstractItemModel *model = w->model())
            for (int i = 0; i < w->count(); ++i)
                model->setHeaderData(
                    i, w->orientation(),
                    GetCaption(name, i, model->headerData(i, w->orientation()).toString()));
    } else if (kind == "TQRLabel") {
        // Set through the text property, so this class does not need to be known here.
        component->setProperty("text",
                               GetCaption(name, -1, component->property("text").toString()));
    }
}

namespace Mkcommc {

void InitCaptionManager()
{
    // The captions are loaded as the manager is made, before MKCommCaptions exists, so
    // LoadCommonCaptions can read them afterwards.
    if (!CaptionManager) {
        CaptionManager = new TCaptionManager;
        CaptionManager->LoadCaptions();
    }
    if (!MKCommCaptions)
        MKCommCaptions = new TMKCommCaptions;
    // Stored on every call, even when both objects already existed.
    ExplanationModule = dorude_ModuleHandle();
}

void FreeCaptionManager()
{
    delete MKCommCaptions;
    MKCommCaptions = nullptr;
    delete CaptionManager;
    CaptionManager = nullptr;
    ExplanationModule = 0;
}

QString ReplaceCategoryWords(const QString &text)
{
    // Without the ini control the placeholders are returned as they are.
    if (!IniFileControl)
        return text;
    // Example with the default words: "<SHO>一覧" becomes "グループ一覧"; every occurrence of each
    // placeholder is replaced.
    QString result = Mkutil2::SREP(text, QStringLiteral("<DAI>"), IniFileControl->DaiBunrui);
    result = Mkutil2::SREP(result, QStringLiteral("<CHU>"), IniFileControl->ChuBunrui);
    return Mkutil2::SREP(result, QStringLiteral("<SHO>"), IniFileControl->ShoBunrui);
}

void LoadCommonCaptions()
{
    // Dereferences MKCommCaptions and CaptionManager, so InitCaptionManager must have run first.
    TMKCommCaptions &c = *MKCommCaptions;
    const auto read = [](const char *section, const char *key, const char *defaultText) {
        return CaptionManager->ReadText(QString::fromLatin1(section), QString::fromLatin1(key),
                                        QString::fromUtf8(defaultText));
    };
    // WD01 is the text of weekday number 1, Sunday, as GetWeekdayText and GetWeekdayColor count.
    c.WD01 = read("mkcommc", "WD01", "日");
    c.WD02 = read("mkcommc", "WD02", "月");
    c.WD03 = read("mkcommc", "WD03", "火");
    c.WD04 = read("mkcommc", "WD04", "水");
    c.WD05 = read("mkcommc", "WD05", "木");
    c.WD06 = read("mkcommc", "WD06", "金");
    c.WD07 = read("mkcommc", "WD07", "土");
    // The format takes the hours first and then the remaining minutes, as MinutesToText passes
    // them.
    c.MinToDisp = read("mkcommc", "MinToDisp", "%d時間%d分");
    c.DateCaption = read("mkcommc", "DateCaption", "'今日は、'yyyy'年'm'月'd'日'");
    c.hatena = read("PRComm", "hatena", "?");
    c.GetSakuseiDate = read("PRComm", "GetSakuseiDate", "'作成日 'ggg' 'e'年'm'月'd'日'h'時'n'分'");
    c.UserAgent = read("ReadDirect", "UserAgent", "kelmora");
    c.FrmPRHito = read("ReadDirect", "FrmPRHito", "予定表");
    c.FrmPRNenkan = read("ReadDirect", "FrmPRNenkan", "年間人件費推移グラフ");
    c.FrmPRShift = read("ReadDirect", "FrmPRShift", "シフト予定計画表");
    c.FrmPRYotei = read("ReadDirect", "FrmPRYotei", "週間予定表");
}

void LoadGridHints(QStringList &hints)
{
    static const char *const keys[] = {"GRIDHINT_TIME", "GRIDHINT_ONESAGYO", "GRIDHINT_ALLSAGYO",
                                       "GRIDHINT_DISPHITO", "GRIDHINT_JIKYUFLAG"};
    // At most five hints are read, and no more than the list holds; each current entry is the
    // default of its key.
    for (int i = 0; i < 5 && i < hints.size(); ++i)
        hints[i] = CaptionManager->ReadText(QStringLiteral("KKeikakuComm"),
                                            QString::fromLatin1(keys[i]), hints[i]);
}

int ReadConfDefaultColor()
{
    bool ok = false;
    // A caption that is no integer falls back to ConfDefaultColor.
    const int color =
        CaptionManager
            ->ReadText(QStringLiteral("ReadDirectFJ"), QStringLiteral("ConfDefaultColor"),
                       QString::number(ConfDefaultColor))
            .toInt(&ok);
    return ok ? color : ConfDefaultColor;
}

} // namespace Mkcommc

// ===== end of section: captions and common texts =====


// ===== section: grids, combos and form helpers =====
#include "foundation/Confbuf.h"
#include "foundation/Dbunit.h"
#include "foundation/Extgrids.h"
#include "platform/Sysutils.h"
#include "foundation/Resmodule.h"
#include "platform/Era.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>
#include <QtEndian>

#include <QPainter>
#include <QWidget>


QString Mkcommc::GetWeekdayText(int n, const QStringList &weekdayLetters)
{
    // Number 1 is Sunday and 7 Saturday; anything outside 1 to 7, or past the end of a shorter
    // list, gives the empty text.
    if (n < 1 || n > 7 || n > weekdayLetters.size())
        return QString();
    return weekdayLetters.at(n - 1);
}

QColor Mkcommc::GetWeekdayColor(int n)
{
    // Sunday, number 1, is drawn red and Saturday, number 7, blue.
    if (n == 1)
        return Qt::red;
    if (n == 7)
        return Qt::blue;
    return Qt::black;
}

QString Mkcommc::MinutesToText(int minutes, const QString &minToDisp)
{
    // The magnitude is split so that the sign appears only once as a prefix. Example: -75 gives 1
    // and 15, so the default format shows "-1時間15分".
    const int magnitude = std::abs(minutes);
    const QString text = Sysutils::Format(minToDisp, {magnitude / 60, magnitude % 60}, true);
    return minutes < 0 ? u'-' + text : text;
}

bool Mkcommc::IsBlankText(const QString &text)
{
    QString rest = text;
    // Full-width spaces and line feeds are removed anywhere; the rest counts as blank when every
    // remaining character is a space or control character.
    rest.remove(QChar(0x3000));
    rest.remove(u'\n');
    qsizetype begin = 0;
    qsizetype end = rest.size();
    while (begin < end && rest.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && rest.at(end - 1).unicode() <= 32)
        --end;
    return begin == end;
}

bool Mkcommc::IsMinimized(const QWidget *window)
{
    // Tests the top-level window that holds the widget, so any child widget can be passed; null
    // gives false.
    return window && window->window()->isMinimized();
}

void Mkcommc::SetTimeRulerTitles(TMoreStringGrid *grid, int dateChangeHour)
{
    // Row 0 gets the tens digit of hour (dateChangeHour + k) mod 24 in column 4k and its units
    // digit in 4k + 1. Example: dateChangeHour 5 and k 1 give "06", so column 4 holds "0" and
    // column 5 "6".
    QString text = QStringLiteral(",");
    for (int k = 1; k <= 23; ++k) {
        const QString hour = QStringLiteral("%1").arg((dateChangeHour + k) % 24, 2, 10, QChar(u'0'));
        text += QStringLiteral(",,,") + hour.at(0) + u',' + hour.at(1);
    }
    grid->SetCells(0, text);
}

void Mkcommc::DrawTimeRulerCell(TMoreStringGrid *grid, int col, int row, const QRect &rect,
                                int dateChangeHour, const QColor &normalColor, const QColor &currentColor)
{
    QPainter *p = grid->UsingCanvas();
    if (!p)
        return;
    // The whole row and the whole column of the current cell are drawn in the current color.
    const bool current = row == grid->Row() || col == grid->Col();
    grid->FillBack(rect, current ? currentColor : normalColor);
    const QPen oldPen = p->pen();
    p->setPen(Qt::black);
    // A column narrower than 9 draws the digits stored in its cell; a wider one draws fixed marks
    // instead of the cell text.
    const bool narrow = grid->ColWidths(col) < 9;
    const QString text = grid->Cells(col, row);
    switch (col % 4) {
    case 1:
        if (narrow) {
            grid->DrawLT(rect, text);
        } else {
            if (col > 1)
                grid->DrawLT(rect, QStringLiteral("00"));
            grid->DrawRB(rect, QStringLiteral("1"));
        }
        break;
    case 2:
        if (narrow) {
            grid->DrawCT(rect, text);
        } else {
            grid->DrawLB(rect, QStringLiteral("5"));
            grid->DrawRB(rect, QStringLiteral("3"));
        }
        break;
    case 3:
        if (!narrow) {
            grid->DrawLB(rect, QStringLiteral("0"));
            grid->DrawRB(rect, QStringLiteral("4"));
        }
        break;
    default:
        if (narrow) {
            if (text != QStringLiteral("0"))
                grid->DrawRT(rect, text);
        } else {
            // The hour label of a wide column; example: dateChangeHour 22 and column 8 give 24,
            // which wraps to 0. The last column gets no label.
            int hour = dateChangeHour + col / 4;
            if (hour >= 24)
                hour -= 24;
            if (col < grid->ColCount() - 1)
                grid->DrawRT(rect, QString::number(hour) + u':');
            grid->DrawLB(rect, QStringLiteral("5"));
        }
        break;
    }
    p->setPen(oldPen);
    grid->LineH(rect, -2, 1, Qt::black);
}

namespace Mkcommc {

QString GetWeekdayText(int n)
{
    // Before the common captions are loaded the built-in weekday letters are used, Sunday first.
    if (!MKCommCaptions)
        return GetWeekdayText(n, {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"),
                                  QStringLiteral("木"), QStringLiteral("金"), QStringLiteral("土")});
    const TMKCommCaptions &c = *MKCommCaptions;
    return GetWeekdayText(n, {c.WD01, c.WD02, c.WD03, c.WD04, c.WD05, c.WD06, c.WD07});
}

QString MinutesToText(int minutes)
{
    const QString format = MKCommCaptions && !MKCommCaptions->MinToDisp.isEmpty() ? MKCommCaptions->MinToDisp
                                                                                  : QStringLiteral("%d時間%d分");
    return MinutesToText(minutes, format);
}

void ApplyCaptions(QWidget *form)
{
    if (CaptionManager)
        CaptionManager->ApplyForm(form);
}

static QString titlePrefix()
{
    return QStringLiteral("[") + QApplication::applicationDisplayName() + QStringLiteral("] ");
}

void ApplyCaptionsWithTitle(QWidget *form)
{
    ApplyCaptions(form);
    // The form's own caption without an earlier prefix, so that applying
    // twice does not stack the program's name.
    QString own = form->windowTitle();
    if (own.startsWith(titlePrefix()))
        own = own.mid(titlePrefix().size());
    form->setWindowTitle(titlePrefix() + own);
}

void ApplyCaptionsWithTitleAndDate(QWidget *form)
{
    ApplyCaptions(form);
    const QString format = MKCommCaptions && !MKCommCaptions->DateCaption.isEmpty()
                               ? MKCommCaptions->DateCaption
                               : QStringLiteral("yyyy'年'm'月'd'日'");
    const QDateTime now = QDateTime::currentDateTime();
    // Qt counts Monday 1 to Sunday 7, so dayOfWeek % 7 + 1 gives this file's numbering: Sunday 7
    // becomes 1 and Monday becomes 2.
    form->setWindowTitle(titlePrefix() + Era::FormatDateTime(format, now) + QStringLiteral("(")
                         + GetWeekdayText(now.date().dayOfWeek() % 7 + 1) + QStringLiteral(")"));
}

void SetAppWindowParams(QWidget *form)
{
    if (!form->isWindow())
        return;
    // winId creates the native window, so windowHandle is not null even for a form not yet shown.
    form->winId();
    if (QWindow *w = form->windowHandle())
        w->setTransientParent(nullptr);
}

void PressHelpKey()
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    if (!target)
        return;
    // A widget holding the mouse grab is released first, so the help key is handled as a normal
    // key press.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // A full F1 press and release are sent straight to the focus widget, the modal dialog or the
    // active window, in that order of choice.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

QString GetSystemTitle()
{
    // Without an open database the heading simply has no company name.
    if (!Database || !Database->IsOpen())
        return {};
    try {
        TRecordSet rs(Database);
        QString error;
        // The company name lives in system value 10010.
        if (!rs.Open(TSqlStatement("QM_SEL_SYSTEM_TITLE", {10010}), error)) {
            qCWarning(kelmora).noquote() << error;
            return {};
        }
        // No row for that system value gives the empty text.
        if (!rs.NotXOF())
            return {};
        return rs.NVLValue(QStringLiteral("TITLE"));
    } catch (const Exception &e) {
        // A print heading without the company name is still printed.
        qCWarning(kelmora).noquote() << e.Message();
        return {};
    }
}

QString GetBusinessMonthText()
{
    if (!ConfigBuffer)
        return {};
    // Formats the first day of the program's month in the era form; without ConfigBuffer the text
    // is empty.
    return Era::FormatDateTime(QStringLiteral("ggge'年' m'月分'"), QDate(ConfigBuffer->Year, ConfigBuffer->Month, 1));
}

void LoadExplanationPage(std::uintptr_t module, int page, QLabel *picture, const std::array<QLabel *, 10> &labels,
                         QLabel *background)
{
    const auto pixmapOf = [](const QByteArray &bytes) {
        QPixmap pixmap;
        pixmap.loadFromData(bytes);
        return pixmap;
    };
    // Page 0 or less shows the plain CAL0 background with the picture hidden and every label
    // emptied.
    if (page <= 0) {
        if (picture)
            picture->hide();
        for (QLabel *label : labels)
            if (label)
                label->clear();
        if (background)
            background->setPixmap(pixmapOf(Resmodule::Load(module, QStringLiteral("CAL0"), QStringLiteral("BITMAP"))));
        return;
    }
    if (picture)
        picture->show();
    // The page resource holds a little-endian int32 background number, then a length-prefixed
    // picture block, then a length-prefixed text block.
    const QByteArray data = Resmodule::Load(module, QStringLiteral("CAL%1").arg(page), QStringLiteral("EXPFILE"));
    // pos walks through the resource; each read checks the remaining bytes first and raises an
    // Exception for a page that ends too early.
    qsizetype pos = 0;
    const auto readInt = [&]() {
        if (pos + 4 > data.size())
            throw Exception(QStringLiteral("説明ページ %1 が壊れています。").arg(page));
        const qint32 v = qFromLittleEndian<qint32>(data.constData() + pos);
        pos += 4;
        return v;
    };
    const auto readBlock = [&]() {
        const qint32 n = readInt();
        // A negative length or one past the remaining bytes raises; comparing against data.size()
        // - pos keeps pos + n from overflowing.
        if (n < 0 || n > data.size() - pos)
            throw Exception(QStringLiteral("説明ページ %1 が壊れています。").arg(page));
        const QByteArray block = data.mid(pos, n);
        pos += n;
        return block;
    };
    // The background is the BACK resource numbered by this first value.
    const qint32 back = readInt();
    const QByteArray bitmap = readBlock();
    const QByteArray text = readBlock();
    if (background)
        background->setPixmap(
            pixmapOf(Resmodule::Load(module, QStringLiteral("BACK%1").arg(back), QStringLiteral("BITMAP"))));
    if (picture)
        picture->setPixmap(pixmapOf(bitmap));
    QString body = QString::fromUtf8(text);
    // All line-end forms become line feeds, so the text splits the same way whatever line ends it
    // was stored with.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = body.split(u'\n');
    // A text ending in a line break would give a last empty line; dropping it keeps the line count
    // right. Only the first ten lines are shown.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (int i = 0; i < 10 && i < lines.size(); ++i)
        if (labels[i])
            labels[i]->setText(ReplaceCategoryWords(lines[i]));
}

} // namespace Mkcommc

// ===== end of section: grids, combos and form helpers =====


// ===== section: calendar information =====

#include "foundation/Dbunit.h"
#include "foundation/Mkcomm.h"
#include "foundation/Mkutil2.h"
#include "platform/Exception.h"

namespace {

void showCalendarError(const QString &text)
{
    // Without MKCommon the error is not shown.
    if (MKCommon)
        MKCommon->ErrorMsg(text);
}

} // namespace

void TCalendarData::Load(const QString &date)
{
    m_days.clear();
    try {
        TRecordSet rs(Database);
        // The query parameter is the first six characters of date followed by the text Dbunit
        // gives for LIKE_WORD.
        const QString month = date.left(6) + Dbunit::SqlText(QStringLiteral("LIKE_WORD"));
        const auto open = [&](const char *name) {
            QString error;
            if (!rs.Open(TSqlStatement(name, {month}), error)) {
                showCalendarError(error);
                return false;
            }
            return true;
        };
        // A failed open shows the error and skips that query; the holiday rows come first, and
        // HOLIDAY "1" marks a holiday.
        if (open("CAL_SEL_HLD")) {
            // The first row of a date wins.
            for (; rs.NotXOF(); rs.MoveNext())
                m_days.try_emplace(
                    rs.NVLValue(QStringLiteral("YYYYMMDD")),
                    TCalendarDataInfo{rs.NVLValue(QStringLiteral("HOLIDAY")) == u"1", false});
            rs.Close();
        }
        // operator[] also creates an entry for a date that had no holiday row, so a mail-only date
        // is present as well.
        if (open("CAL_SEL_MIL")) {
            for (; rs.NotXOF(); rs.MoveNext())
                m_days[rs.NVLValue(QStringLiteral("SOSHIN_DATE"))].MailSent = true;
            rs.Close();
        }
    } catch (const Exception &e) {
        showCalendarError(e.Message());
    }
}

bool TCalendarData::IsMailSent(const QString &date) const
{
    const auto it = m_days.find(date);
    // A date not loaded counts as not sent.
    return it != m_days.end() && it->second.MailSent;
}

void TCalendarInfo::SetHoliday(int value)
{
    m_holiday = value;
    // Each setter marks the record modified, even when the value is unchanged.
    Modified = true;
}

void TCalendarInfo::SetTenkiAsa(int value)
{
    m_tenkiAsa = value;
    Modified = true;
}

void TCalendarInfo::SetTenkiHiru(int value)
{
    m_tenkiHiru = value;
    Modified = true;
}

void TCalendarInfo::SetTenkiYoru(int value)
{
    m_tenkiYoru = value;
    Modified = true;
}

void TCalendarInfo::SetComment(const QString &value)
{
    m_comment = value;
    Modified = true;
}

void TCalendarInfo::SetDate(const QString &value)
{
    m_date = value;
    Modified = true;
}

void TCalendarInfo::InitDetails(int n)
{
    // try_emplace adds rows 0 to n-1 and leaves any row already present with its text.
    for (int i = 0; i < n; ++i)
        m_details.try_emplace(i);
    Modified = true;
}

void TCalendarInfo::SetDetail(int row, const QString &dcomment, const QString &ymdhns)
{
    // A row not made by InitDetails is not created here, though the record is still marked
    // modified.
    const auto it = m_details.find(row);
    if (it != m_details.end()) {
        it->second.SEQ_NO = row;
        it->second.DCOMMENT = dcomment;
        it->second.YMDHNS = ymdhns;
    }
    Modified = true;
}

void TCalendarInfo::GetDetail(int row, QString &dcomment, QString &ymdhns) const
{
    const auto it = m_details.find(row);
    // A missing row gives two empty texts.
    dcomment = it != m_details.end() ? it->second.DCOMMENT : QString();
    ymdhns = it != m_details.end() ? it->second.YMDHNS : QString();
}

// ===== end of section: calendar information =====


// ===== section: labour cost =====

#include "foundation/Confbuf.h"
#include "foundation/Databuf.h"
#include "foundation/Dbunit.h"

namespace Mkcommc {

void CalcPlanCost(const TConfigBuffer &cb, const TQelDataBuffer &plan, int hitoNo, double &cost,
                  int &minutes)
{
    cost = 0;
    minutes = 0;
    // With -1 every staff member of the cache counts; a number not in HitoList leaves the list
    // empty, so cost and minutes stay 0.
    QList<int> staff;
    if (hitoNo == -1)
        staff = cb.HitoList;
    else if (cb.HitoList.contains(hitoNo))
        staff = {hitoNo};

    constexpr int PaidLeavePattern = 4;
    qint64 wage = 0; // sum of hourly wages over the quarter hours worked
    qint64 leave = 0;
    qint64 perDayA = 0; // commuting per day, and the monthly commuting once
    qint64 perDayB = 0; // the other allowances per day, and the monthly ones once
    qint64 quarters = 0;
    // Each staff member's monthly amounts are kept apart, so they are added once per staff member
    // at the end.
    for (const int s : std::as_const(staff)) {
        qint64 monthly1 = 0;
        qint64 monthly2 = 0;
        bool worked = false;
        // Each day uses the staff version valid on that day; days without a valid version add
        // nothing.
        for (int d = 1; d <= cb.DayCount; ++d) {
            const THito *version = cb.FindHito(d, s);
            if (!version || !version->VALID)
                continue;
            const THito &h = *version;
            // YUKYU_LEN counts hours, so times 4 gives quarter hours; example 7.5 gives 30.
            const int leaveQuarters = int(h.YUKYU_LEN * 4);
            // The monthly commuting and allowances come from the day-1 version only; without a
            // valid version on day 1 they stay 0.
            if (d == 1) {
                monthly1 = h.KotsuMonth;
                monthly2 = h.TeateMonthSum;
            }
            // The day's pattern picks the case below; the flag picks which of the three
            // hourly-rate rows and allowance sums apply.
            const int pattern = plan.GetHitoDayState(s, d);
            int type = plan.GetHitoDayFlag(s, d);
            if (type < 0 || type > 2)
                type = 0; // an unknown wage type is paid at the weekday rate
            // A paid-leave day adds its fixed paid-leave amount and its leave hours, but no hourly
            // wage.
            if (pattern == PaidLeavePattern) {
                leave += h.YUKYU_KIN;
                quarters += leaveQuarters;
            } else if (cb.IsWorkShift(pattern)) {
                bool dayWorked = false;
                for (int t = 1; t <= 96; ++t) {
                    if (plan.GetHitoSagyo(s, d, t) > 0) {
                        ++quarters;
                        wage += h.JikyuSlot[type][t - 1];
                        dayWorked = true;
                    }
                }
                // The part of the shift that runs on past midnight, paid at
                // the rates of the second planning day.
                for (int t = 1; t <= 96; ++t) {
                    if (plan.GetHitoSagyo(s, d + 1, t) < 0) {
                        ++quarters;
                        wage += h.JikyuSlot[type][96 + t - 1];
                        dayWorked = true;
                    }
                }
                // Daily commuting and allowances count only on a day with at least one quarter
                // hour worked, not just a work shift planned.
                if (dayWorked) {
                    worked = true;
                    perDayA += h.KotsuDay;
                    perDayB += type == 0 ? h.TeateDaySum : type == 1 ? h.TeateDaySum1 : h.TeateDaySum2;
                }
            }
        }
        // The monthly amounts count once for a staff member with any worked day, and not at all
        // otherwise.
        if (worked) {
            perDayA += monthly1;
            perDayB += monthly2;
        }
    }
    // wage sums hourly rates over quarter hours, so times 0.25 gives the pay. Example: 8 quarters
    // at 1000 yen per hour give a wage of 8000, costing 2000 yen, and 120 minutes.
    cost = double(wage) * 0.25 + double(leave + perDayA + perDayB);
    minutes = int(quarters * 15);
}

void CalcPlanCost(int hitoNo, double &cost, int &minutes)
{
    cost = 0;
    minutes = 0;
    // Without both buffers loaded the result stays 0.
    if (ConfigBuffer && QelDataBuffer)
        CalcPlanCost(*ConfigBuffer, *QelDataBuffer, hitoNo, cost, minutes);
}

bool CalcJissekiCost(const TConfigBuffer &cb, int /*hitoNo*/, double &cost, int &minutes,
                     QString &error)
{
    cost = 0;
    minutes = 0;
    // Ordered by staff member, so that each staff member's rows form one run
    // and a monthly-paid one counts exactly once.
    const QString format = QStringLiteral("yyyyMMdd");
    TRecordSet rs(Database);
    try {
        // A failed open or a thrown Exception returns false with cost and minutes still 0.
        if (!rs.Open(TSqlStatement("QR_SEL_JISSEKI_PERIOD",
                                   {cb.PeriodStart.toString(format), cb.PeriodEnd.toString(format)}),
                     error))
            return false;
    } catch (const Exception &e) {
        error = e.Message();
        return false;
    }

    bool ok = true;
    double total = 0;
    int quarters = 0;
    try {
        int previous = -1;
        bool firstTaken = false;
        // previous and firstTaken follow the current staff member's run; a new staff number starts
        // the run afresh.
        for (; rs.NotXOF(); rs.MoveNext()) {
            const int hito = rs.NVLAsInt(QStringLiteral("HITO_NO"), 0);
            if (hito != previous)
                firstTaken = false;
            // The row's date is turned into the cache's day number to find the staff version valid
            // on that day.
            const int d = cb.DateToDay(Fjutil::YYYYMMDDToDate(rs.NVLValue(QStringLiteral("YYYYMMDD"))));
            bool counts = false;
            if (const THito *h = cb.FindHito(d, hito)) {
                // A monthly-paid version (TSUKIBARAI not 0) counts only for its first row in the
                // staff member's run; other versions count every row. A row with no staff version
                // never counts.
                counts = h->TSUKIBARAI == 0 || !firstTaken;
                if (h->TSUKIBARAI != 0)
                    firstTaken = true;
            }
            // The four stored columns are added as quarter hours, which the end turns into minutes
            // at 15 each.
            if (counts) {
                quarters = int(quarters + rs.NVLAsDouble(QStringLiteral("KINTAI_HEI"), 0) +
                               rs.NVLAsDouble(QStringLiteral("KINTAI_KYU1"), 0) +
                               rs.NVLAsDouble(QStringLiteral("KINTAI_KYU2"), 0) +
                               rs.NVLAsDouble(QStringLiteral("KINTAI_YUKYU"), 0));
                total += rs.NVLAsInt(QStringLiteral("SASIHIKISIKYU"), 0);
            }
            previous = hito;
        }
    } catch (const Exception &e) {
        error = e.Message();
        ok = false;
    }
    // Also runs after a failure in the loop, so the sums hold the rows read before it.
    cost = total;
    minutes = quarters * 15;
    return ok;
}

bool CalcJissekiCost(int hitoNo, double &cost, int &minutes, QString &error)
{
    // Without the month's configuration nothing can be counted; the error text is set and the sums
    // are 0.
    if (!ConfigBuffer) {
        cost = 0;
        minutes = 0;
        error = QStringLiteral("月のマスタが読み込まれていません。");
        return false;
    }
    return CalcJissekiCost(*ConfigBuffer, hitoNo, cost, minutes, error);
}

} // namespace Mkcommc

// ===== end of section: labour cost =====

// ===== section: month choice and palette of the planning screens =====

#include <functional>

namespace {

// Set by the screens; while empty, SelectMonthFromMenu gives 0 and ClosePaletteIfMinimized does
// nothing.
std::function<bool(QWidget *, QDateTime &, bool)> MonthDialogHook;
std::function<void()> PaletteCloseHook;

} // namespace

void Mkcommc::SetMonthDialogHook(std::function<bool(QWidget *owner, QDateTime &date, bool firstChoice)> hook)
{
    MonthDialogHook = std::move(hook);
}

void Mkcommc::SetPaletteCloseHook(std::function<void()> hook)
{
    PaletteCloseHook = std::move(hook);
}

int Mkcommc::SelectMonthFromMenu(const QDateTime &date)
{
    // With no dialog hook set there is no choice, so 0 is returned.
    if (!MonthDialogHook)
        return 0;
    QDateTime chosen = date;
    // The hook may change chosen; a false answer means the choice was cancelled, giving 0.
    if (!MonthDialogHook(QApplication::activeWindow(), chosen, true))
        return 0;
    // Needs ConfigBuffer loaded: the chosen date becomes its day number within the cache's period.
    const int day = ConfigBuffer->DateToDay(chosen.date());
    ConfigBuffer->ShowPendingMessage();
    return day;
}

void Mkcommc::ClosePaletteIfMinimized(const QWidget *window)
{
    // Only a minimised window closes the palette, and only when a hook is set.
    if (!IsMinimized(window))
        return;
    if (PaletteCloseHook)
        PaletteCloseHook();
}

// ===== end of section: month choice and palette of the planning screens =====
