#include "platform/Seams.h"

#include "platform/LineText.h"
#include "platform/Logging.h"

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>

#include <memory>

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

// The folder last chosen in a file dialog that was given no folder of its own.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

// A dialog given no folder, or only a file name, starts in the folder last
// chosen, at first in the user's documents folder.
QString startingPath(const QString &directory)
{
    if (QDir::isAbsolutePath(directory))
        return directory;
    QString folder = lastFolder();
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QFileInfo(folder).isDir())
            folder = QDir::homePath();
    }
    return directory.isEmpty() ? folder : QDir(folder).filePath(directory);
}

// The file list's columns as the file system model gives them, with the
// texts it takes from the system's language, not the program's, put in
// Japanese: a folder's type, a file's size and the change date.
class JapaneseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale japanese(QLocale::Japanese, QLocale::Japan);
        switch (index.column()) {
        case 1:
            if (!files->isDir(source))
                return japanese.formattedDataSize(files->size(source));
            break;
        case 2:
            if (files->isDir(source))
                return QStringLiteral("フォルダー");
            break;
        case 3:
            return files->lastModified(source).toString(QStringLiteral("yyyy/MM/dd HH:mm"));
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};
} // namespace

void SetMessageResponder(MessageResponder responder)
{
    messageResponder() = std::move(responder);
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
    // A one-line answer: a pasted line break stays out of it.
    if (textResponder()) {
        const std::optional<QString> answer = textResponder()(request);
        return answer ? std::optional<QString>(LineText::Clean(*answer)) : std::nullopt;
    }
    bool ok = false;
    const QString text = QInputDialog::getText(parent, request.title, request.prompt,
                                               QLineEdit::Normal, request.initial, &ok);
    if (!ok)
        return std::nullopt;
    return LineText::Clean(text);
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
    struct Button {
        int id;
        QMessageBox::StandardButton button;
        const char *caption;
    };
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
    case MessageKind::RetryCancel:
        box.setIcon(QMessageBox::Question);
        buttons = {{IdRetry, QMessageBox::Retry, "再試行(&R)"},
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
    if (message.kind == MessageKind::QueryEx || message.kind == MessageKind::RetryCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    const int pressed = box.exec();
    for (const Button &b : buttons)
        if (pressed == b.button)
            return b.id;
    if (message.kind == MessageKind::Query)
        return IdNo;
    return message.kind == MessageKind::QueryEx || message.kind == MessageKind::RetryCancel
               ? IdCancel
               : IdOk;
}

QString AskFile(QWidget *parent, const FileRequest &request)
{
    FileRequest asked = request;
    asked.directory = startingPath(request.directory);
    QString chosen;
    if (fileResponder()) {
        chosen = fileResponder()(asked);
    } else {
        std::unique_ptr<QFileDialog> dialog(NewFileDialog(parent, asked));
        if (dialog->exec() == QDialog::Accepted)
            chosen = dialog->selectedFiles().value(0);
    }
    if (!chosen.isEmpty() && !QDir::isAbsolutePath(request.directory))
        lastFolder() =
            asked.kind == FileDialogKind::Folder ? chosen : QFileInfo(chosen).absolutePath();
    return chosen;
}

QFileDialog *NewFileDialog(QWidget *parent, const FileRequest &request)
{
    auto *dialog = new QFileDialog(parent, request.title);
    // The platform's own dialog would bring its own texts and columns.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setProxyModel(new JapaneseFileColumns(dialog));
    // Type and date show whole rather than cut to the dialog's first widths.
    if (auto *list = dialog->findChild<QTreeView *>(QStringLiteral("treeView")))
        for (int column : {1, 2, 3})
            list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // The places at the left show their names whole (コンピュータ, the home
    // folder) rather than cut to the splitter's first width.
    if (auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar")))
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth());
    switch (request.kind) {
    case FileDialogKind::Open:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogKind::Save:
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        break;
    case FileDialogKind::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (request.kind != FileDialogKind::Folder && !request.filter.isEmpty())
        dialog->setNameFilter(request.filter);
    // A proposed file path opens its folder with the name filled in.
    const QFileInfo start(request.directory);
    if (request.kind != FileDialogKind::Folder && !request.directory.isEmpty() &&
        !start.isDir()) {
        dialog->setDirectory(start.absolutePath());
        dialog->selectFile(start.fileName());
    } else {
        dialog->setDirectory(request.directory);
    }
    return dialog;
}

void SetFileResponder(FileResponder responder)
{
    fileResponder() = std::move(responder);
    lastFolder().clear();
}

} // namespace Seams
