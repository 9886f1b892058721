/*
 * Loads a caption text from a resource into a small in-memory ini, then writes its texts onto
 * forms. ApplyForm makes the form's object name the current section and walks every descendant
 * object. Each one gets a caption, hint, title or tab text chosen by its exact class name. A
 * missing or empty library text falls back to the form's own design text. When IniFileControl is
 * set, the <DAI>, <CHU> and <SHO> markers are replaced in each result. The free functions read
 * through the global CaptionManager and MKCommCaptions, so InitCaptionManager must run before
 * them.
 */
#include "foundation/Captions.h"

#include "foundation/Mkutil2.h"
#include "foundation/Progini.h"
#include "foundation/Resmodule.h"
#include "platform/Exception.h"
#include "platform/Logging.h"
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
std::uintptr_t ExplanationModule = 0;

namespace Mkcommc {

// The captions text as the in-memory ini reads it: lines untrimmed; empty
// lines and lines beginning with ";" skipped; "[name]" starting a section;
// lines before the first section dropped. Sections and keys are found
// ignoring letter case, the first match winning.
class CaptionIni {
public:
    explicit CaptionIni(const QByteArray &text)
    {
        // Built once. "\r\n" is listed first so a CRLF file splits as one break per line.
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
        // Stays -1 until the first header, so lines before any section are dropped.
        qsizetype current = -1;
        for (const QString &line : QString::fromUtf8(text).split(lineEnd)) {
            if (line.isEmpty() || line.startsWith(u';'))
                continue;
            if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
                // A repeated section name becomes a second entry and is not merged; Read only ever
                // looks in the first one.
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
        for (const Section &s : m_sections) {
            if (s.name.compare(section, Qt::CaseInsensitive) != 0)
                continue;
            for (const QString &line : s.lines) {
                // The key is the untrimmed text before the first '=': "Name = x" has the key "Name
                // " and does not match "Name". For "a=b=c" the value is "b=c".
                const qsizetype eq = line.indexOf(u'=');
                if (eq >= 0 &&
                    QStringView(line).left(eq).compare(ident, Qt::CaseInsensitive) == 0) {
                    value = line.mid(eq + 1);
                    return true;
                }
            }
            // Stops at the first section with a matching name, so a key that appears only in a
            // later section of the same name is not found.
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

// Turns the two characters backslash and n into a real line break, so one ini line can hold a
// multi-line caption.
QString lineBreaks(QString text)
{
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

// For example, name "Button1", suffix "_CAPTION" and index 2 give "Button1_CAPTION2"; index -1
// gives "Button1_CAPTION".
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
    // Reset first, so a failed reload leaves HasCaptions false instead of keeping the old text.
    m_ini.reset();
    try {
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
    // A key that is present but empty yields an empty text here, not the default, unlike
    // GetCaption.
    if (m_ini && !m_ini->Read(section, key, value))
        value = defaultText;
    return Mkcommc::ReplaceCategoryWords(Mkcommc::lineBreaks(value));
}

// Reads from the section set by the last ApplyForm; a missing key or no ini gives an empty text.
QString TCaptionManager::readCurrent(const QString &key) const
{
    QString value;
    if (m_ini)
        m_ini->Read(m_section, key, value);
    return value;
}

// An empty library value counts as missing, so "X_CAPTION=" falls back to the design text.
QString TCaptionManager::GetCaption(const QString &name, int index, const QString &designText) const
{
    const QString text = Mkcommc::ReplaceCategoryWords(
        Mkcommc::lineBreaks(readCurrent(Mkcommc::indexedKey(name, "_CAPTION", index))));
    // The form's own text stands in for a missing library text, with the
    // category words replaced all the same.
    return text.isEmpty() ? Mkcommc::ReplaceCategoryWords(designText) : text;
}

QString TCaptionManager::GetHint(const QString &name, int index, const QString &designHint) const
{
    // Hints get no backslash-n conversion, unlike captions.
    const QString text =
        Mkcommc::ReplaceCategoryWords(readCurrent(Mkcommc::indexedKey(name, "_HINT", index)));
    return text.isEmpty() ? Mkcommc::ReplaceCategoryWords(designHint) : text;
}

void TCaptionManager::ApplyForm(QWidget *form)
{
    if (!form)
        return;
    // Set before any lookup so GetCaption reads this form's section. It stays set after the call
    // for later GetCaption and GetHint calls.
    m_section = form->objectName();
    try {
        form->setWindowTitle(GetCaption(form->objectName(), -1, form->windowTitle()));
        // Returns descendants at every depth, so controls inside panels and group boxes are looked
        // up in the form's section too.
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
    if (name.isEmpty())
        return;
    // The exact runtime class name is matched. A subclass that declares its own class name matches
    // no branch and is left as it is.
    const QLatin1String kind(component->metaObject()->className());
    // The current tooltip serves as the default, so a control with no library hint keeps its own,
    // with markers replaced.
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
        // Pages with an empty object name keep their tab text.
        for (int i = 0; i < w->count(); ++i) {
            const QString page = w->widget(i)->objectName();
            if (!page.isEmpty())
                w->setTabText(i, GetCaption(page, -1, w->tabText(i)));
        }
    } else if (kind == "QStatusBar") {
        // Its panels are the labels placed on it, in order; without any, the
        // bar shows one simple text.
        auto *w = static_cast<QStatusBar *>(component);
        // Only labels directly on the bar count as panels; panel i reads the key with index i.
        const QList<QLabel *> panels = w->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        if (panels.isEmpty()) {
            const QString text = GetCaption(name, -1, w->currentMessage());
            if (!text.isEmpty())
                w->showMessage(text);
        }
        for (int i = 0; i < panels.size(); ++i)
            panels[i]->setText(GetCaption(name, i, panels[i]->text()));
    } else if (kind == "QHeaderView") {
        auto *w = static_cast<QHeaderView *>(component);
        // Header sections are captioned by their index through the model; a header with no model
        // is skipped.
        if (QAbstractItemModel *model = w->model())
            for (int i = 0; i < w->count(); ++i)
                model->setHeaderData(
                    i, w->orientation(),
                    GetCaption(name, i, model->headerData(i, w->orientation()).toString()));
    } else if (kind == "TQRLabel") {
        // Set through the "text" property, since its class is handled only by name here.
        component->setProperty("text",
                               GetCaption(name, -1, component->property("text").toString()));
    }
}

namespace Mkcommc {

void InitCaptionManager()
{
    // The guards make repeated calls harmless: captions load only when the manager is first
    // created. ExplanationModule is reassigned on every call.
    if (!CaptionManager) {
        CaptionManager = new TCaptionManager;
        CaptionManager->LoadCaptions();
    }
    if (!MKCommCaptions)
        MKCommCaptions = new TMKCommCaptions;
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
    // Without IniFileControl, texts come back with their markers untouched.
    if (!IniFileControl)
        return text;
    QString result = Mkutil2::SREP(text, QStringLiteral("<DAI>"), IniFileControl->DaiBunrui);
    result = Mkutil2::SREP(result, QStringLiteral("<CHU>"), IniFileControl->ChuBunrui);
    return Mkutil2::SREP(result, QStringLiteral("<SHO>"), IniFileControl->ShoBunrui);
}

void LoadCommonCaptions()
{
    TMKCommCaptions &c = *MKCommCaptions;
    // Section and key are Latin-1; the defaults are UTF-8 because they hold Japanese text.
    const auto read = [](const char *section, const char *key, const char *defaultText) {
        return CaptionManager->ReadText(QString::fromLatin1(section), QString::fromLatin1(key),
                                        QString::fromUtf8(defaultText));
    };
    c.WD01 = read("mkcommc", "WD01", "日");
    c.WD02 = read("mkcommc", "WD02", "月");
    c.WD03 = read("mkcommc", "WD03", "火");
    c.WD04 = read("mkcommc", "WD04", "水");
    c.WD05 = read("mkcommc", "WD05", "木");
    c.WD06 = read("mkcommc", "WD06", "金");
    c.WD07 = read("mkcommc", "WD07", "土");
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
    // At most five hints are read. A shorter list is filled only as far as it goes, and each
    // entry's current text is its default.
    for (int i = 0; i < 5 && i < hints.size(); ++i)
        hints[i] = CaptionManager->ReadText(QStringLiteral("KKeikakuComm"),
                                            QString::fromLatin1(keys[i]), hints[i]);
}

int ReadConfDefaultColor()
{
    bool ok = false;
    // The text passes through marker replacement like any caption. When no captions are loaded,
    // the default number's text simply converts back.
    const int color =
        CaptionManager
            ->ReadText(QStringLiteral("ReadDirectFJ"), QStringLiteral("ConfDefaultColor"),
                       QString::number(ConfDefaultColor))
            .toInt(&ok);
    // A value that is not an integer, such as "abc", falls back to ConfDefaultColor.
    return ok ? color : ConfDefaultColor;
}

} // namespace Mkcommc
