#include "results/Scdaityo.h"

#include <QPushButton>

TFrmDaityo::TFrmDaityo(QWidget *owner) : QWidget(owner)
{
    for (const char *name : {"SpbPrint", "SbtnPrevYear", "SbtnNextYear"}) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->hide();
    }
}

TFrmDaityo::~TFrmDaityo() = default;

void TFrmDaityo::FormShow() {}

bool TFrmDaityo::CanLeave()
{
    return true;
}
