// The seams of message boxes, questions and file dialogs, answered by tests.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

// Every message box, question and common dialog of the program goes through
// these seams. The program shows real dialogs; a test installs a responder
// that records what was asked and answers from its script, so that screens run
// unattended.
namespace Seams {

// Button identifiers, as the screens compare them.
enum : int { IdOk = 1, IdCancel = 2, IdRetry = 4, IdYes = 6, IdNo = 7 };

enum class MessageKind { Info, Error, Stop, Query, QueryEx, RetryCancel };

struct Message {
    MessageKind kind;
    QString title;
    QString text;
    int defaultButton; // IdOk, IdYes, IdNo, IdRetry or IdCancel
};

using MessageResponder = std::function<int(const Message &)>;

// Shows a message box (modal, topmost) or hands it to the responder.
int ShowMessage(QWidget *parent, const Message &message);
void SetMessageResponder(MessageResponder responder); // empty: real boxes again

enum class FileDialogKind { Open, Save, Folder };

struct FileRequest {
    FileDialogKind kind;
    QString title;
    QString directory; // starting folder or proposed file path
    QString filter;    // Qt filter text, e.g. "バックアップファイル (*.qelb)"
};

using FileResponder = std::function<QString(const FileRequest &)>;

// The chosen path, or the empty text when the user cancelled. A request
// without a folder, or with a bare file name, starts in the folder last chosen
// in such a request (at first the user's documents folder); the responder
// sees the request so completed.
QString AskFile(QWidget *parent, const FileRequest &request);
// Setting a responder (or none) also forgets the folder last chosen.
void SetFileResponder(FileResponder responder);
// The file dialog AskFile shows for the request, made but not shown: the
// program's own dialog, whose columns speak Japanese whatever the system's
// language (folders as such, sizes in bytes, dates as yyyy/MM/dd HH:mm).
QFileDialog *NewFileDialog(QWidget *parent, const FileRequest &request);

using ColorResponder = std::function<QColor(const QColor &initial)>;

// The colour chosen in the colour dialog, which starts at the given one; an
// invalid colour when the user cancelled.
QColor AskColor(QWidget *parent, const QColor &initial);
void SetColorResponder(ColorResponder responder);

struct TextRequest {
    QString title;
    QString prompt;
    QString initial; // the text the box starts with
};

// The text confirmed, or no value when the user cancelled.
using TextResponder = std::function<std::optional<QString>(const TextRequest &request)>;

// A one-line input box.
std::optional<QString> AskText(QWidget *parent, const TextRequest &request);
void SetTextResponder(TextResponder responder);

} // namespace Seams
