#include "distribution/Faxselect.h"

bool SelectFaxRecipients(QWidget *, QStringList &result)
{
    result.clear();
    return false;
}
