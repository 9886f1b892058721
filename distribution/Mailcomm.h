#pragma once

#include <QString>
#include <QStringList>

class QDialog;

// The stored mail templates (雛型) that the document screen lists, loads,
// deletes and that the template save dialog writes. Names, bodies and
// subjects go into the statements as bound values, so any text is stored as
// typed.
namespace Mailcomm {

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

// The frame of the mail dialogs: a close box without minimise or maximise,
// the captions and the program's title; fixed to its designed size.
void SetUpDialog(QDialog *form, bool fixedSize);

} // namespace Mailcomm
