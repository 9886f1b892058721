#include "results/Sckyuyo.h"

#include <QPushButton>

TFrmKyuyo::TFrmKyuyo(QWidget *owner) : QWidget(owner)
{
    for (const char *name : {"SpbDaySelect", "SpbPrint"}) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->hide();
    }
}

TFrmKyuyo::~TFrmKyuyo() = default;

void TFrmKyuyo::FormShow() {}
