#include "results/Scjissekim.h"

#include <QPushButton>

TFrmJissekiMonth::TFrmJissekiMonth(QWidget *owner) : QWidget(owner)
{
    for (const char *name : {"SpbDaySelect", "SpbPrint"}) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->hide();
    }
}

TFrmJissekiMonth::~TFrmJissekiMonth() = default;

void TFrmJissekiMonth::FormShow() {}

bool TFrmJissekiMonth::QuerySave()
{
    return true;
}
