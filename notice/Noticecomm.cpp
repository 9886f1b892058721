/*
 * Shows the notice library's error box through Seams::ShowMessage, after removing every stacked
 * override cursor.
 */
#include "notice/Noticecomm.h"

#include "platform/Seams.h"

#include <QApplication>

void TMsgBox::ErrorMsg(QWidget *owner, const QString &text)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    Seams::ShowMessage(owner,
                       {Seams::MessageKind::Error, QStringLiteral("エラー"), text, Seams::IdOk});
}
