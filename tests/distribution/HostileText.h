// Names pasted with line breaks and other control characters, as a user may
// copy them out of a mail or a spreadsheet, and the paste that puts them in.
#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStringList>

namespace HostileText {

// Each would add lines, keys or sections to a file written line by line.
inline QStringList Names()
{
    return {
        QStringLiteral("取引先\r\nTOMAIL=evil@example.jp\r\n[20990101000000]\r\nTO=x"),
        QStringLiteral("\n[SETTINGS]\nFROMMAIL=evil@example.jp"),
        QStringLiteral("名\r前"),
        QStringLiteral("タブ\t\x01\x1b[0m\x7f"),
        QStringLiteral("行") + QChar(0x2028) + QStringLiteral("区切り") + QChar(0x0085),
    };
}

// Replaces the field's text by a paste from the clipboard.
inline void Paste(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QGuiApplication::clipboard()->setText(text);
    edit->paste();
}

} // namespace HostileText
