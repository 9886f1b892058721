#include "platform/Seams.h"

#include "platform/Logging.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace Seams {

namespace {
MessageResponder &messageResponder()
{
    static MessageResponder responder;
    return responder;
}
FileResponder &fileResponder()
{
    static FileResponder responder;
    return responder;
}

ColorResponder &colorResponder()
{
    static ColorResponder responder;
    return responder;
}

TextResponder &textResponder()
{
    static TextResponder responder;
    return responder;
}
} // namespace

void SetMessageResponder(MessageResponder responder)
{
    messageResponder() = std::move(responder);
}

void SetFileResponder(FileResponder responder)
{
    fileResponder() = std::move(responder);
}

void SetColorResponder(ColorResponder responder)
{
    colorResponder() = std::move(responder);
}

QColor AskColor(QWidget *parent, const QColor &initial)
{
    if (colorResponder())
        return colorResponder()(initial);
    return QColorDialog::getColor(initial, parent);
}

void SetTextResponder(TextResponder responder)
{
    textResponder() = std::move(responder);
}

std::optional<QString> AskText(QWidget *parent, const TextRequest &request)
{
    if (textResponder())
        return textResponder()(request);
    bool ok = false;
    const QString text = QInputDialog::getText(parent, request.title, request.prompt,
                                               QLineEdit::Normal, request.initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

int ShowMessage(QWidget *parent, const Message &message)
{
    // What the user is told goes to the log as well: an error text of the
    // data layer carries its statement or file, so the log keeps the detail.
    if (message.kind == MessageKind::Error || message.kind == MessageKind::Stop)
        qCWarning(kelmora).noquote() << message.title << message.text;
    else if (message.kind == MessageKind::Info)
        qCInfo(kelmora).noquote() << message.title << message.text;
    if (messageResponder())
        return messageResponder()(message);

    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(message.title);
    box.setText(message.text);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(Qt::ApplicationModal);
    struct Button { int id; QMessageBox::StandardButton button; const char *caption; };
    QList<Button> buttons;
    switch (message.kind) {
    case MessageKind::Info:
        box.setIcon(QMessageBox::Information);
        buttons = {{IdOk, QMessageBox::Ok, "OK"}};
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Warning);
        buttons = {{IdOk, QMessageBox::Ok, "OK"}};
        break;
    case MessageKind::Stop:
        box.setIcon(QMessageBox::Critical);
        buttons = {{IdOk, QMessageBox::Ok, "OK"}};
        break;
    case MessageKind::Query:
        box.setIcon(QMessageBox::Question);
        buttons = {{IdYes, QMessageBox::Yes, "はい(&Y)"}, {IdNo, QMessageBox::No, "いいえ(&N)"}};
        break;
    case MessageKind::QueryEx:
        box.setIcon(QMessageBox::Question);
        buttons = {{IdYes, QMessageBox::Yes, "はい(&Y)"},
                   {IdNo, QMessageBox::No, "いいえ(&N)"},
                   {IdCancel, QMessageBox::Cancel, "キャンセル"}};
        break;
    }
    QMessageBox::StandardButtons set;
    for (const Button &b : buttons)
        set |= b.button;
    box.setStandardButtons(set);
    for (const Button &b : buttons) {
        box.button(b.button)->setText(QString::fromUtf8(b.caption));
        if (b.id == message.defaultButton)
            box.setDefaultButton(b.button);
    }
    if (message.kind == MessageKind::QueryEx)
        box.setEscapeButton(QMessageBox::Cancel);
    const int pressed = box.exec();
    for (const Button &b : buttons)
        if (pressed == b.button)
            return b.id;
    return message.kind == MessageKind::Query ? IdNo : (message.kind == MessageKind::QueryEx ? IdCancel : IdOk);
}

QString AskFile(QWidget *parent, const FileRequest &request)
{
    if (fileResponder())
        return fileResponder()(request);
    switch (request.kind) {
    case FileDialogKind::Open:
        return QFileDialog::getOpenFileName(parent, request.title, request.directory, request.filter);
    case FileDialogKind::Save:
        return QFileDialog::getSaveFileName(parent, request.title, request.directory, request.filter);
    case FileDialogKind::Folder:
        return QFileDialog::getExistingDirectory(parent, request.title, request.directory);
    }
    return {};
}

} // namespace Seams
