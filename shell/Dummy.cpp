/*
 * A borderless tool window of no size, centred on the primary screen's work area when there is
 * one; FormCreate passes its work to ShowFrmCalendar with itself as owner and turns an escaped
 * Exception into an error message and false.
 */
#include "shell/Dummy.h"

#include "foundation/Mkcomm.h"
#include "platform/Exception.h"
#include "shell/Calendar.h"

#include <QGuiApplication>
#include <QScreen>

TFrmDummy *FrmDummy = nullptr;

TFrmDummy::TFrmDummy(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmDummy"));
    setWindowTitle(QStringLiteral("FrmDummy"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
    resize(0, 0);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + area.width() / 2, area.top() + area.height() / 2);
    }
}

bool TFrmDummy::FormCreate()
{
    try {
        return ShowFrmCalendar(this);
    } catch (const Exception &e) {
        MKCommon->ErrorMsg(e.Message());
        return false;
    }
}
