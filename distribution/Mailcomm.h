// The stored mail templates the document screen lists, loads, deletes and saves.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class QDialog;
class QLineEdit;
class QFont;
class QRect;
class TMoreStringGrid;

// The stored mail templates (雛型) that the document screen lists, loads,
// deletes and that the template save dialog writes. Names, bodies and
// subjects go into the statements as bound values, so any text is stored as
// typed.
// A mail document as the send log keeps it (TR_MAIL_BUF): an information
// mail has kind 0 and the placeholder work date and times.
struct TMailDocument {
    QString YMDHNS; // "yyyymmddhhnnss", the key of the log row
    int SAGYO_NO = 0;
    QString SAGYO_DATE;
    QString TIME_S;
    QString TIME_E;
    int SYURUI = 0;
    int SOSHIN_FLG = 0;
    QString SUBJECT;
};

// The search option of the recipients screen: which staff members the
// staff list holds. Each number restricts one column; 0 means any.
struct TMailOption {
    int SEIBETSU = 0;   // sex
    int KUBUN_NO = 0;   // employment type
    int HAISHIN_NO = 0; // delivery class
    int SAGYO_NO = 0;   // work type (M_HITOSKILL)
    int SKILL = 0;      // least skill in that work type
};

namespace Mailcomm {

// The values the staff search (MIL_SEL_HITO2) binds for its option: each
// number twice, in the order of the option's fields.
QVariantList SearchValues(const TMailOption &option);

struct TTemplateList {
    QStringList names;   // as listed
    QStringList numbers; // HINA_NO of each listed template
};

[[nodiscard]] bool LoadTemplateList(TTemplateList &list, QString &error);
[[nodiscard]] bool LoadTemplate(const QString &number, QString &body, QString &subject,
                                QString &error);
// A body's text as stored: every line followed by CR LF.
QString BodyText(const QStringList &lines);
// Stores the template into the row of overwriteNumber, or, when that is
// empty, into a free row or a new one; number receives the row's HINA_NO.
[[nodiscard]] bool StoreTemplate(const QString &name, const QStringList &bodyLines,
                                 const QString &subject, const QString &overwriteNumber,
                                 QString &number, QString &error);
[[nodiscard]] bool DeleteTemplate(const QString &number, QString &error);

// The template list grid of the document screen and the save dialog: two
// columns (a check-box column and the names), fonts and titles as given.
void SetUpTemplateGrid(TMoreStringGrid *grid, const QFont &font, const QString &titles,
                       int boxWidth);
// Fills the grid (column 0 "0", column 1 the name) and the numbers; one empty
// row when there are none.
[[nodiscard]] bool FillTemplateGrid(TMoreStringGrid *grid, QStringList &numbers, QString &error);
// Paints one cell; the check box of a named row is enabled while boxesActive.
void DrawTemplateCell(TMoreStringGrid *grid, int col, int row, const QRect &rect, int state,
                      bool boxesActive);

// The frame of the mail dialogs: a close box without minimise or maximise,
// the captions and the program's title; fixed to its designed size.
void SetUpDialog(QDialog *form, bool fixedSize);

// The mail subject holds at most this many bytes in the Shift-JIS count.
inline constexpr int SubjectBytes = 60;
// Cuts what the user types or pastes into the edit to n bytes in the
// Shift-JIS count.
void LimitBytes(QLineEdit *edit, int n);

} // namespace Mailcomm
