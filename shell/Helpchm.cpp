#include "shell/Helpchm.h"

#include "platform/Paths.h"
#include "shell/Sfirstboot.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace Helpchm {

namespace {

std::function<void(int)> &viewerOverride()
{
    static std::function<void(int)> viewer;
    return viewer;
}

// The one help window; it stays open beside the program until closed.
QPointer<QWidget> &helpWindow()
{
    static QPointer<QWidget> window;
    return window;
}

constexpr Qt::WindowFlags HelpWindowFlags = Qt::Dialog | Qt::WindowTitleHint |
                                            Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                            Qt::WindowCloseButtonHint;

QString topicPath(int context)
{
    return GetHelpFilePath() + QStringLiteral("%1.html").arg(context);
}

} // namespace

QString GetHelpFilePath()
{
    return Paths::ProgramDir() + QStringLiteral("help/");
}

void SetHelpViewer(std::function<void(int)> viewer)
{
    viewerOverride() = std::move(viewer);
}

void ShowHelpContext(int context)
{
    if (viewerOverride()) {
        viewerOverride()(context);
        return;
    }
    // A modal window blocks every window but its own: the help opened from it
    // becomes its window, so that it stays in front of it and its links and
    // keys work. It goes with that window, and comes again on the next call.
    QWidget *owner = QApplication::activeModalWidget();
    QWidget *window = helpWindow();
    if (window && window->parentWidget() != owner)
        window->setParent(owner, HelpWindowFlags);
    QTextBrowser *browser = nullptr;
    if (!window) {
        // A dialog-type window, so that the window system keeps it in front
        // of the window it belongs to (or of the whole program).
        window = new QWidget(owner, HelpWindowFlags);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("[Kumora] ヘルプ"));
        window->resize(640, 520);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        browser->setOpenExternalLinks(false);
        browser->setSearchPaths({GetHelpFilePath()});
        layout->addWidget(browser);
        // Esc closes the help only, never the window behind it.
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
        helpWindow() = window;
        // Whole on the screen, whatever window it comes from.
        Sfirstboot::CenterInWorkArea(window);
    } else {
        browser = window->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    }
    const QString path = topicPath(context);
    if (QFile::exists(path))
        browser->setSource(QUrl::fromLocalFile(path));
    else
        browser->setHtml(
            QStringLiteral("<h2>ヘルプ</h2><p>この画面のヘルプはありません（トピック %1）。</p>"
                           "<p><a href=\"1.html\">目次へ</a></p>")
                .arg(context));
    window->show();
    window->raise();
    window->activateWindow();
}

void ShowHelpGreeting()
{
    ShowHelpContext(1);
}

int HelpContextOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property("helpContext");
        if (v.isValid() && v.toInt() > 0)
            return v.toInt();
        if (w->isWindow())
            break;
    }
    return 0;
}

void ShowHelpForActiveWindow()
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activeWindow();
    int context = HelpContextOf(focus && active && active->isAncestorOf(focus) ? focus : active);
    if (context == 0)
        context = HelpContextOf(active);
    ShowHelpContext(context > 0 ? context : 1);
}

} // namespace Helpchm

TSupportChmHelp::TSupportChmHelp(QObject *owner) : QObject(owner)
{
    qApp->installEventFilter(this);
}

TSupportChmHelp::~TSupportChmHelp()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TSupportChmHelp::ApplicationHelp(int, int data, bool &callHelp)
{
    callHelp = false;
    Helpchm::ShowHelpContext(data);
    return true;
}

bool TSupportChmHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 &&
        watched->isWidgetType()) {
        Helpchm::ShowHelpForActiveWindow();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
