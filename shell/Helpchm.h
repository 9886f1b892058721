// The help window and the help page of each help context.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// The help of the program: one HTML page per help context in the help folder
// beside the program, shown in a help window. F1 anywhere opens the page of the
// active form (its "helpContext" property, set on the form in its .ui).
class TSupportChmHelp : public QObject {
public:
    explicit TSupportChmHelp(QObject *owner = nullptr);
    ~TSupportChmHelp() override;

    // The application's help request: shows the topic `data` whatever the
    // command; always handled, so nothing else looks for help.
    bool ApplicationHelp(int command, int data, bool &callHelp);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

namespace Helpchm {

// The help folder (with a trailing '/').
QString GetHelpFilePath();
// Opens the help at topic 1, the greeting.
void ShowHelpGreeting();
// Opens the help at a topic number.
void ShowHelpContext(int context);
// The help context of a widget: its own or that of the nearest parent that has one.
int HelpContextOf(const QWidget *widget);
// What a help button does: the same as F1 on the active form.
void ShowHelpForActiveWindow();

// Tests replace the help window by a recorder of topic numbers.
void SetHelpViewer(std::function<void(int)> viewer);

} // namespace Helpchm
