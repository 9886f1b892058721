#include "reports/Prjissekim.h"

void PrintJissekiMonth(QWidget *, const QStringList &) {}
